// The picture-open dialog with its preview and the colour dialog, driven through comdlg32 by a
// timer that acts like the user.
#include <gtest/gtest.h>

#include <windows.h>
#include <commdlg.h>
#include <dlgs.h>

#include <functional>

#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Pictures.h"
#include "tests/graphics/BmpFixtures.h"
#include "tests/graphics/WinFixtures.h"

namespace {

// Runs Act on the dialog window of this thread once it is shown (polled by a thread timer
// inside the dialog's own message loop).
std::function<void(HWND)> gAct;
// Id given by SetTimer; Poll and RunDialog both need it to stop the timer.
UINT_PTR gTimer = 0;

// EnumThreadWindows callback: FALSE ends the walk at the first visible window of class #32770, the
// system's class for dialog boxes, and Out receives it. Hidden dialogs are passed over, so Poll
// doesn't act before the dialog is on screen.
BOOL CALLBACK FindDialog(HWND W, LPARAM Out) {
    char Class[16] = {};
    GetClassNameA(W, Class, sizeof(Class));
    if (IsWindowVisible(W) && std::string(Class) == "#32770") {
        *reinterpret_cast<HWND*>(Out) = W;
        return FALSE;
    }
    return TRUE;
}

void CALLBACK Poll(HWND, UINT, UINT_PTR, DWORD) {
    HWND Dialog = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindDialog, reinterpret_cast<LPARAM>(&Dialog));
    if (Dialog == nullptr) return;
    // Stopped before Act runs, or a later tick would act again while the dialog is still closing.
    KillTimer(nullptr, gTimer);
    gAct(Dialog);
}

// Execute blocks until the dialog closes, so the timer has to be running first; the dialog's loop
// then dispatches its ticks to Poll.
bool RunDialog(TCommonDialog& D, std::function<void(HWND)> Act) {
    gAct = std::move(Act);
    // With no window the id argument is ignored and the system picks one, so the returned value
    // must be kept.
    gTimer = SetTimer(nullptr, 0, 50, Poll);
    const bool Result = D.Execute();
    // Matters when Execute returns without Poll having found a dialog: Act refers to the caller's
    // locals and must not be run by a later loop.
    KillTimer(nullptr, gTimer);
    return Result;
}

struct TFind {
    int Id;
    HWND Found;
};

// EnumChildWindows also visits children of children, so a control inside a nested dialog is found
// too; the first match ends the walk.
BOOL CALLBACK MatchId(HWND W, LPARAM P) {
    auto* F = reinterpret_cast<TFind*>(P);
    if (GetDlgCtrlID(W) != F->Id) return TRUE;
    F->Found = W;
    return FALSE;
}

HWND FindChildById(HWND Parent, int Id) {
    TFind F{Id, nullptr};
    EnumChildWindows(Parent, MatchId, reinterpret_cast<LPARAM>(&F));
    return F.Found;
}

std::vector<uint8_t> SmallBmp() {
    bmpfix::TBmpBuilder B;
    B.Width = 3, B.Height = 2;
    B.PatternPixels();
    return B.File();
}

}  // namespace

TEST(OpenPictureDialog, FilterIsEveryRegisteredFormatAndThePreviewShowsThePicture) {
    TOpenPictureDialog D(nullptr);
    EXPECT_EQ(D.Filter(), GraphicFilter(&TGraphic::ClassInfo));
    EXPECT_EQ(D.PreviewCaption(), "(None)");
    winfix::TTempFile Picture("preview.bmp", SmallBmp());
    // The BM signature is right but the file ends inside its header, so loading fails after the
    // type looks plausible.
    winfix::TTempFile Broken("broken.bmp", {'B', 'M', 1});
    D.UpdatePreview(Picture.Path);
    EXPECT_EQ(D.PreviewCaption(), "3 x 2");
    ASSERT_NE(D.PreviewPicture()->Graphic(), nullptr);
    // Follows a good picture, so the caption must be reset and not left at 3 x 2.
    D.UpdatePreview(Broken.Path);
    EXPECT_EQ(D.PreviewCaption(), "(None)");
    D.UpdatePreview("");
    EXPECT_EQ(D.PreviewPicture()->Graphic(), nullptr);
}

// Each modal run costs about two seconds under Wine without a window manager (closing waits
// for the window to be withdrawn), so each dialog runs once.
TEST(OpenPictureDialog, ShowsThePanelAndTakesTheChosenFile) {
    winfix::TTempFile Picture("chosen.bmp", SmallBmp());
    TOpenPictureDialog D(nullptr);
    D.SetTitle("Choose a bitmap");
    D.SetOptions(ofFileMustExist | ofEnableSizing);
    D.SetFileName("C:\\nowhere\\Default.bmp");
    bool PanelShown = false;
    std::string Title;
    EXPECT_TRUE(RunDialog(D, [&](HWND Dialog) {
        PanelShown = FindChildById(Dialog, TOpenPictureDialog::PreviewPanelId) != nullptr &&
                     FindChildById(Dialog, TOpenPictureDialog::PreviewCaptionId) != nullptr;
        char Text[64] = {};
        GetWindowTextA(Dialog, Text, sizeof(Text));
        Title = Text;
        // The name field is the combo box cmb13 or the edit box edt1 depending on the dialog's
        // style, so both are addressed.
        SendMessageA(Dialog, CDM_SETCONTROLTEXT, cmb13, reinterpret_cast<LPARAM>(Picture.Path.c_str()));
        SendMessageA(Dialog, CDM_SETCONTROLTEXT, edt1, reinterpret_cast<LPARAM>(Picture.Path.c_str()));
        // Posted, not sent, so this callback returns before the dialog handles OK and closes.
        PostMessageA(Dialog, WM_COMMAND, IDOK, 0);
    }));
    EXPECT_TRUE(PanelShown);
    EXPECT_EQ(Title, "Choose a bitmap");
    EXPECT_TRUE(SameText(D.FileName(), Picture.Path)) << D.FileName();
    EXPECT_EQ(D.Handle(), nullptr);
}

TEST(ColorDialog, CustomColoursTravelAsLinesOfHexDigits) {
    TStringList Lines;
    Lines.Add("ColorA=0000FF");
    // The top two digits are dropped: FF00FF00 reads as 00FF00.
    Lines.Add("ColorC=FF00FF00");  // eight digits, as the rename dialog writes them
    Lines.Add("ColorD=nonsense");
    // The letter picks the slot, A for 0 up to P for 15; a slot with no line or an unreadable
    // value becomes white.
    const std::array<COLORREF, 16> C = CustomColorsFromStrings(&Lines);
    EXPECT_EQ(C[0], 0x0000FFu);
    EXPECT_EQ(C[1], 0xFFFFFFu);  // missing
    EXPECT_EQ(C[2], 0x00FF00u);
    EXPECT_EQ(C[3], 0xFFFFFFu);
    CustomColorsToStrings(C, &Lines);
    // The three old lines are replaced; appending would give 19.
    ASSERT_EQ(Lines.Count(), 16);
    EXPECT_EQ(Lines.Strings(0), "ColorA=0000FF");
    EXPECT_EQ(Lines.Strings(15), "ColorP=FFFFFF");
}

TEST(ColorDialog, OkKeepsTheStartingColourAndTheCustomColours) {
    TColorDialog D(nullptr);
    D.SetOptions(cdFullOpen);
    D.SetColor(0x336699);
    D.CustomColors()->Add("ColorB=123456");
    bool Shown = false;
    EXPECT_TRUE(RunDialog(D, [&](HWND Dialog) {
        // Handle is the dialog window only while it is shown; after Execute it is null again.
        Shown = D.Handle() == Dialog;
        PostMessageA(Dialog, WM_COMMAND, IDOK, 0);
    }));
    EXPECT_TRUE(Shown);
    EXPECT_EQ(D.Color(), 0x336699);
    EXPECT_EQ(D.CustomColors()->Values("ColorB"), "123456");
    EXPECT_EQ(D.Handle(), nullptr);
}
