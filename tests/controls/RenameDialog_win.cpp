// The rename dialog: its form, its close glyph, and the modal runs driven from the loop's idle step.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "controls/NameEdit.h"
#include "platform/vcl/Forms.h"
#include "tests/common/MemoryPicture.h"
#include "tests/common/Owned.h"
#include "tests/common/ShownForm.h"

namespace pixtone {
namespace {

using pixtone::test::TOwned;

// Only construction is exercised: the form is built and freed without being shown, so these are
// the sizes and links it has before either editor function adjusts it.
TEST(RenameForm, BuiltFromItsDescription) {
    TOwned<TNameEditForm> F(New<TNameEditForm>(nullptr));
    EXPECT_EQ(F->ClientWidth(), 129);
    EXPECT_EQ(F->ClientHeight(), 33);
    // The outer size is what placement works with: 129 + 2 = 131 wide and 33 + 2 = 35 high, the
    // same figures the modal runs expect on screen.
    EXPECT_EQ(F->Width(), 131);  // SetFrame(1, 1): a one-pixel border round the client area
    EXPECT_EQ(F->Height(), 35);
    EXPECT_EQ(F->MinClientWidth, 129);
    EXPECT_EQ(F->MaxClientWidth, 129);
    EXPECT_EQ(F->MinClientHeight, 33);
    EXPECT_EQ(F->MaxClientHeight, 33);
    EXPECT_TRUE(F->Options & wpPlainBackground);
    EXPECT_EQ(F->Color(), clBlack);
    EXPECT_EQ(F->CaptionBar, F->NewCaption);
    EXPECT_EQ(F->NewCaption->BoundsRect(), TRect(0, 0, 129, 16));
    EXPECT_EQ(F->NameEdit->BoundsRect(), TRect(2, 16, 127, 34));
    EXPECT_EQ(F->NameEdit->TabOrder(), 0);
    EXPECT_EQ(F->NameEdit->Font()->Style(), fsBold);
    EXPECT_EQ(F->CloseBtn->Parent(), F->NewCaption);
    // Coordinates are relative to the caption bar, the button's parent. ClickClose depends on this
    // rectangle, so moving the button means moving its click point too.
    EXPECT_EQ(F->CloseBtn->BoundsRect(), TRect(114, 1, 128, 15));
    // 27 is the Escape key code.
    EXPECT_EQ(F->CloseBtn->AccelKey, 27);
    EXPECT_EQ(F->ColorBtn->Color(), 6709335);
    // The swatch starts at 114, inside the edit's span of 2 to 127. Runs that show it therefore
    // expect the edit narrowed to 111, which ends it at 113.
    EXPECT_EQ(F->ColorBtn->BoundsRect(), TRect(114, 18, 128, 32));
    EXPECT_EQ(GetLongHint(F->ColorBtn->Hint()), "Select color");
}

TEST(RenameForm, CloseGlyphFromItsPixelTable) {
    TOwned<TNameEditForm> F(New<TNameEditForm>(nullptr));
    TDIBmp* G = F->CloseBtn->Glyph();
    ASSERT_EQ(G->Width(), 28);
    ASSERT_EQ(G->Height(), 14);
    // This has to hold before any pixel is read, because Rgb goes through PixelAddr8 and treats
    // each pixel as a one-byte palette index.
    ASSERT_EQ(G->BitCount(), 8);
    EXPECT_EQ(G->CellCount(), 2);
    EXPECT_EQ(G->CellWidth(), 14);
    // Palette entries as the stream holds them: blue, green, red, 0.
    const uint32_t Black = 0, Light = 0x8F989D, Field = 0x5F686D, Dark = 0x3D464B;
    // The four palette bytes are read as one little-endian number, so 9D 98 8F 00 becomes
    // 0x008F989D. The mask drops the fourth byte.
    auto Rgb = [&](int X, int Y) { return G->ColorTablePtr[*G->PixelAddr8(X, Y)] & 0xFFFFFF; };
    struct TPixel {
        int X, Y;
        uint32_t Want;
    } Pixels[] = {
        // up cell: outline, light frame, field, the cross from (4, 4)
        {0, 0, Black}, {13, 0, Black}, {0, 13, Black}, {13, 13, Black},
        {1, 1, Light}, {12, 1, Light}, {1, 12, Light}, {12, 12, Light},
        {2, 2, Field}, {11, 11, Field}, {4, 4, Black}, {5, 4, Dark}, {6, 4, Field}, {9, 4, Black},
        {6, 6, Black}, {7, 7, Black}, {4, 9, Black}, {9, 9, Black}, {3, 3, Field},
        // down cell: outline, dark along the top and left only, the cross from (5, 5)
        {14, 0, Black}, {27, 0, Black}, {14, 13, Black}, {27, 13, Black},
        {15, 1, Dark}, {26, 1, Dark}, {15, 12, Dark}, {26, 12, Field}, {26, 2, Field},
        {16, 2, Field}, {18, 4, Field}, {19, 5, Black}, {20, 5, Dark}, {24, 5, Black}, {19, 10, Black},
    };
    // Coordinates span the whole 28-pixel glyph, so subtract 14 from X for the down cell: (19, 5)
    // is its pixel (5, 5), where the cross has moved one right and one down.
    for (const TPixel& P : Pixels) EXPECT_EQ(Rgb(P.X, P.Y), P.Want) << P.X << "," << P.Y;
}

// The close button paints its up cell, and the down cell while pressed.
TEST(RenameForm, CloseButtonFaces) {
    TOwned<TNameEditForm> F(New<TNameEditForm>(nullptr));
    pixtone::test::TMemoryPicture Pic(14, 14);
    uint32_t* Bits = Pic.Bits();
    HDC DC = Pic.DC();
    auto Paint = [&] {
        // Magenta is none of the four expected colours, so a pixel the button leaves unpainted
        // can't pass by keeping the value of an earlier paint.
        std::fill(Bits, Bits + 14 * 14, 0x00FF00FFu);
        // The device context travels in WPARAM, which makes the control draw into the picture
        // instead of a window on screen.
        F->CloseBtn->Perform(WM_PAINT, reinterpret_cast<WPARAM>(DC), 0);
        // GDI may hold drawing calls back in a batch. They must be finished before At reads the
        // memory directly.
        GdiFlush();
    };
    auto At = [&](int X, int Y) { return Bits[Y * 14 + X] & 0xFFFFFF; };  // 0x00RRGGBB
    const uint32_t Black = 0, Light = 0x8F989D, Field = 0x5F686D, Dark = 0x3D464B;
    ASSERT_EQ(F->CloseBtn->Width(), 14);
    Paint();
    EXPECT_EQ(At(0, 0), Black);
    EXPECT_EQ(At(13, 13), Black);
    EXPECT_EQ(At(1, 1), Light);
    EXPECT_EQ(At(12, 12), Light);
    EXPECT_EQ(At(2, 2), Field);
    EXPECT_EQ(At(4, 4), Black);
    EXPECT_EQ(At(5, 4), Dark);
    F->CloseBtn->SetDown(true);
    Paint();
    EXPECT_EQ(At(0, 0), Black);
    EXPECT_EQ(At(1, 1), Dark);
    EXPECT_EQ(At(12, 12), Field);
    // (4, 4) was black in the up face. It turns to field colour here because the pressed cross
    // starts at (5, 5).
    EXPECT_EQ(At(4, 4), Field);
    EXPECT_EQ(At(5, 5), Black);
}

// ---------------------------------------------------------------------------------------------
// Modal runs: the idle step finds the dialog, records what it sees and acts once.

struct TSeen {
    // Doubles as the latch that keeps Idle from acting a second time.
    bool Found = false;
    TRect Bounds;
    int EditWidth = 0;
    bool ColorShown = false;
    bool EditFocused = false;
    std::string Caption;
    std::string Text;
};

TNameEditForm* OpenDialog() { return test::ShownForm<TNameEditForm>(); }

struct TDriver {
    std::function<void(TNameEditForm*)> Act;
    TSeen Seen;
    int Idles = 0;
    void Idle(TObject*, bool& Done) {
        // Tells the message loop that idle work is finished, so it waits for the next message
        // instead of calling Idle again at once.
        Done = true;
        ++Idles;
        TNameEditForm* F = OpenDialog();
        // Idle can run before the dialog is up. Such calls only add to the count.
        if (!F) return;
        // This stands ahead of the Found test because it is needed after Act has run. Behind that
        // test it would never be reached once the dialog had been seen.
        if (Idles > 200) {  // a case whose action didn't close the dialog ends, failing
            F->SetModalResult(mrAbort);
            return;
        }
        if (Seen.Found) return;
        // Set before Act is called, so an idle step that came in during the action would find the
        // latch closed.
        Seen.Found = true;
        Seen.Bounds = F->BoundsRect();
        Seen.EditWidth = F->NameEdit->Width();
        Seen.ColorShown = F->ColorBtn->Visible();
        Seen.EditFocused = GetFocus() == F->NameEdit->WindowHandle();
        Seen.Caption = F->NewCaption->Caption();
        Seen.Text = F->NameEdit->Text();
        // Runs last, so that Seen describes the dialog as it opened: Text is still the starting
        // name even when the action types a new one.
        Act(F);
    }
};

void Type(TNameEditForm* F, const char* Text) { SetWindowTextA(F->NameEdit->Handle(), Text); }
// Posted, not sent: Idle returns first and the dialog's modal loop then fetches the key like one
// from the keyboard.
void Key(TNameEditForm* F, WPARAM VK) { PostMessageA(F->NameEdit->Handle(), WM_KEYDOWN, VK, 1); }
void ClickClose(TNameEditForm* F) {
    HWND Bar = F->NewCaption->Handle();
    // A point in the caption bar's client area, within the close button's 114 to 128 across and 1
    // to 15 down. The messages go to the bar's window for that reason.
    const LPARAM At = MAKELPARAM(120, 7);
    PostMessageA(Bar, WM_LBUTTONDOWN, MK_LBUTTON, At);
    PostMessageA(Bar, WM_LBUTTONUP, 0, At);
}

// Takes the place of the system colour dialog and returns true, as if the user had accepted the
// colour.
bool PickColor(TColorDialog* D) {
    D->SetColor(0x123456);
    return true;
}

// Filled by CancelColor during a modal run and checked after the whole table has run.
std::vector<std::string> gDialogLines;
bool CancelColor(TColorDialog* D) {
    gDialogLines.clear();
    for (int I = 0; I < D->CustomColors()->Count(); ++I) gDialogLines.push_back(D->CustomColors()->Strings(I));
    // The colour is changed although the dialog reports a cancel. The row using this expects Given
    // back, so the form has to go by the return value and not by the dialog's colour.
    D->SetColor(0x654321);
    return false;
}

TEST(RenameDialog, ModalRunsTable) {
    // Longer than 32,767 characters, an edit control's default limit for typed text, so a name cut
    // to that limit would show up.
    const std::string Long(40000, 'n');
    const TColor Given = 0x0000FF;
    struct TCase {
        const char* Name;
        int X, Y;
        bool WithColor;
        std::string Start;
        std::function<void(TNameEditForm*)> Act;
        bool WantResult;
        std::string WantName;
        TColor WantColor;
        // Last and with a default, so a row names it only when it starts from another colour.
        TColor StartColor = Given;
    } Cases[] = {
        {"enter with new text", 100, 120, false, "Old",
         [](TNameEditForm* F) { Type(F, "New name"); Key(F, VK_RETURN); }, true, "New name", Given},
        // The no-value colour through the colour editor: no swatch, and the caller's value stays.
        {"enter unchanged, no colour", 100, 120, false, "Old", [](TNameEditForm* F) { Key(F, VK_RETURN); }, true,
         "Old", TColor(NoNameColor), TColor(NoNameColor)},
        {"enter keeps a long name whole", 100, 120, false, Long, [](TNameEditForm* F) { Key(F, VK_RETURN); }, true,
         Long, Given},
        {"escape", 100, 120, true, "Old", [](TNameEditForm* F) { Type(F, "Typed"); Key(F, VK_ESCAPE); }, false,
         "Old", Given},
        {"close button", 100, 120, true, "Old",
         [](TNameEditForm* F) {
             Type(F, "Typed");
             ClickClose(F);
         },
         false, "Old", Given},
        {"WM_CLOSE after a colour was picked", -1, 5000, true, "Old",
         [](TNameEditForm* F) {
             // Must be replaced before the click, since the click is a direct call that runs the
             // dialog function at once.
             ExecuteNameColorDialog = PickColor;
             F->ColorBtnClick(F->ColorBtn);
             PostMessageA(F->WindowHandle(), WM_CLOSE, 0, 0);
         },
         false, "Old", Given},
        {"enter after a picked colour", 100, 100000, true, "Old",
         [](TNameEditForm* F) {
             ExecuteNameColorDialog = PickColor;
             F->ColorBtnClick(F->ColorBtn);
             Key(F, VK_RETURN);
         },
         true, "Old", 0x123456},
        {"enter after a cancelled colour dialog", 100000, 120, true, "Old",
         [](TNameEditForm* F) {
             ExecuteNameColorDialog = CancelColor;
             F->ColorBtnClick(F->ColorBtn);
             Key(F, VK_RETURN);
         },
         true, "Old", Given},
    };
    const TRect Work = Screen->WorkAreaRect();
    auto* const SystemDialog = ExecuteNameColorDialog;
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        TDriver D;
        D.Act = C.Act;
        // Hooked up first because the editor call below returns only when the dialog has closed.
        // Until then this handler is what drives it.
        Application->OnIdle = TIdleEvent(&D, &TDriver::Idle);
        std::string Name = C.Start;
        TColor Color = C.StartColor;
        // The no-colour row has WithColor false but a StartColor other than Given, so it too goes
        // through the colour editor. The remaining rows without colour use ShowNameEditor, which
        // never receives Color.
        const bool R = C.WithColor || C.StartColor != Given ? ShowNameColorEditor(C.X, C.Y, "Rename", Name, Color)
                                                           : ShowNameEditor(C.X, C.Y, "Rename", Name);
        // D lives for one pass of the loop, so the handler must be gone before it. Both resets
        // precede the ASSERT, which leaves the test at once on failure.
        Application->OnIdle = nullptr;
        ExecuteNameColorDialog = SystemDialog;
        ASSERT_TRUE(D.Seen.Found);
        EXPECT_EQ(R, C.WantResult);
        EXPECT_EQ(Name, C.WantName);
        EXPECT_EQ(Color, C.WantColor);
        EXPECT_EQ(D.Seen.Caption, "Rename");
        EXPECT_EQ(D.Seen.Text, C.Start);
        EXPECT_TRUE(D.Seen.EditFocused);  // the first control in tab order
        EXPECT_EQ(D.Seen.ColorShown, C.WithColor);
        EXPECT_EQ(D.Seen.EditWidth, C.WithColor ? 111 : 125);
        const int W = D.Seen.Bounds.Width(), H = D.Seen.Bounds.Height();
        EXPECT_EQ(W, 131);
        EXPECT_EQ(H, 35);
        // X of -1 asks for centring and makes Y irrelevant, hence the row's 5000. On a work area
        // 1280 wide starting at 0, Left would be (1280 - 131) / 2 = 574.
        if (C.X == -1) {
            EXPECT_EQ(D.Seen.Bounds.Left, Work.Left + (Work.Width() - W) / 2);
            EXPECT_EQ(D.Seen.Bounds.Top, Work.Top + (Work.Height() - H) / 2);
        } else {
            // Only the right and bottom edges are clamped: an X of 100000 puts the form's right
            // edge on the desktop's, while 100 stays as asked.
            EXPECT_EQ(D.Seen.Bounds.Left, std::min(C.X, DesktopBounds.Right - W));
            EXPECT_EQ(D.Seen.Bounds.Top, std::min(C.Y, DesktopBounds.Bottom - H));
        }
    }
    // The cancelled dialog saw the swatch's colour first, then fifteen hues further on.
    ASSERT_EQ(gDialogLines.size(), 16u);
    EXPECT_EQ(gDialogLines[0], "ColorA=000000FF");
    // Eight sixteenths are half the hue circle, which leads from red to cyan. The digits run blue,
    // green, red.
    EXPECT_EQ(gDialogLines[8], "ColorI=00FFFF00");
}

}  // namespace
}  // namespace pixtone
