// The kit's pop-up menus as they show on the screen: marks, disabled and titled entries, a
// submenu with the highlighted path to it, two columns with the band between them and the
// scroller of a menu taller than the work area, each with the gutter and the arrow zone hidden
// or not. The places come from the windows' own layout; the colours from their look.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "tests/controls/MenusFixture.h"
#include "tests/look/KitBoard.h"

namespace pixtone::test {
namespace {

using menustest::Item;
using menustest::TEntry;

uint32_t Role(TColor C) { return LookColour(static_cast<uint32_t>(C)); }

// The union of the open levels on the screen, and each level's place in it.
struct TShownMenu {
    RECT Screen{};
    std::vector<POINT> Origins;
    explicit TShownMenu(TQuickPopupMenu* M) {
        for (int I = 0; I < M->WindowCount(); ++I) {
            RECT R;
            GetWindowRect(M->Windows(I)->Handle(), &R);
            if (I == 0) Screen = R;
            UnionRect(&Screen, &Screen, &R);
        }
        for (int I = 0; I < M->WindowCount(); ++I) {
            RECT R;
            GetWindowRect(M->Windows(I)->Handle(), &R);
            Origins.push_back({R.left - Screen.left, R.top - Screen.top});
        }
    }
    // Item I's rectangle of level L in the picture.
    TRect Rect(TQuickPopupMenu* M, int L, int I) const {
        TRect R;
        M->Windows(L)->GetItemRect(M->Windows(L)->Item->Items(I), R);
        return TRect(R.Left + Origins[L].x, R.Top + Origins[L].y, R.Right + Origins[L].x, R.Bottom + Origins[L].y);
    }
};

// What the screen shows of every open level, as one picture kept as Name.
void CheckMenuLook(const std::string& Name, TQuickPopupMenu* M, const std::vector<TLookRow>& Rows) {
    std::vector<HWND> Levels;
    for (int I = 0; I < M->WindowCount(); ++I) Levels.push_back(M->Windows(I)->Handle());
    CheckScreenLook(Name, TShownMenu(M).Screen, Levels, Rows);
}

struct TOptionCase {
    const char* Suffix;
    TQuickPopupOptions Options;
};
const TOptionCase kOptionCases[] = {
    {"", 0},
    {"-nogutter", poHideGutter},
    {"-noarrows", poHideSubArrows},
    {"-nogutter-noarrows", poHideGutter | poHideSubArrows},
};

using TStep = std::function<void(TQuickPopupMenu*)>;

TStep KeyStep(WPARAM K) {
    return [K](TQuickPopupMenu* Menu) { menustest::Key(Menu, K); };
}

// Runs M's pop-up at the look origin: one step per idle call of its loop, then Look.
void PopupAndLook(TQuickPopupMenu* M, std::vector<TStep> Steps, TStep Look) {
    menustest::TScript S;
    S.Steps = std::move(Steps);
    bool Looked = false;
    S.Steps.push_back([&](TQuickPopupMenu* Menu) {
        Looked = true;
        Look(Menu);
    });
    const POINT O = LookOrigin();
    SetCursorPos(O.x + 900, O.y + 900);  // the pointer off the menus
    S.Run(M, O.x, O.y);
    EXPECT_TRUE(Looked);
}

TEST(KitMenuLook, MarksDisabledTitledAndTheSubmenuPath) {
    TEntry Checked = Item("Checked");
    Checked.Checked = true;
    const std::vector<TEntry> Entries = {Checked, menustest::Disabled("Disabled"), Item("-Section"),
                                         Item("Submenu", {Item("Inner one"), Item("Inner two")}), Item("Plain")};
    for (const TOptionCase& C : kOptionCases) {
        SCOPED_TRACE(C.Suffix);
        TQuickPopupMenu* M = menustest::MakeMenu(Entries, nullptr);
        M->SetOptions(M->Options() | C.Options);
        // Down to Submenu (past the disabled and the titled entries) and open it; the pointer
        // then crosses Plain on its way into the submenu, whose first entry it highlights: the
        // path to the level in use is highlighted again.
        TMenuItem* Root = M->Items();
        PopupAndLook(M, {KeyStep(VK_DOWN), KeyStep(VK_DOWN), KeyStep(VK_RIGHT),
                         [Root](TQuickPopupMenu* Menu) { menustest::MouseOn(Menu, 0, Root->Items(4), WM_MOUSEMOVE); },
                         [](TQuickPopupMenu* Menu) {
                             EXPECT_EQ(menustest::SelectedCaption(Menu, 0), "Plain");
                             menustest::MouseOn(Menu, 1, Menu->Windows(1)->Item->Items(0), WM_MOUSEMOVE);
                         }},
                     [&](TQuickPopupMenu* Menu) {
            ASSERT_EQ(Menu->WindowCount(), 2);
            const TShownMenu S(Menu);
            const TQuickMenuProp* P = Menu->Windows(0)->Prop;
            const int G = P->GutterWidth, A = P->ArrowWidth, B = P->FrameWidth;
            const TRect Chk = S.Rect(Menu, 0, 0), Off = S.Rect(Menu, 0, 1), Title = S.Rect(Menu, 0, 2);
            const TRect Sub = S.Rect(Menu, 0, 3), Plain = S.Rect(Menu, 0, 4);
            const TRect In1 = S.Rect(Menu, 1, 0), In2 = S.Rect(Menu, 1, 1);
            // Level 1 has no marks and no submenus: the options take its gutter and arrow zone.
            const int G1 = (C.Options & poHideGutter) ? P->NoGutterIndent : G;
            const int A1 = (C.Options & poHideSubArrows) ? P->NoArrowIndent : A;
            const int Text1 = std::max(TextWidthIn(P->Font, "Inner one"), TextWidthIn(P->Font, "Inner two"));
            const int Right1 = S.Origins[1].x + B + Text1 + G1 + A1;
            const int Mid2 = (In2.Top + In2.Bottom) / 2;
            const uint32_t Frame = Role(P->FrameColor), Back = Role(P->BackColor), Text = Role(P->TextColor);
            const uint32_t Hi = Role(P->HighlightColor), HiText = Role(P->HighlightTextColor);
            using enum TLookMatch;
            CheckMenuLook(std::string("kit-menu") + C.Suffix, Menu, {
                {"outer frame ring", 0, 0, Frame, 0, All, B, 30},
                {"checked entry's background", Chk.Right - 3, Chk.Top + 1, Back},
                {"check mark in the gutter", Chk.Left, Chk.Top, Text, 0, Some, G, Chk.Height()},
                {"no mark for an unchecked entry", Plain.Left, Plain.Top, Text, 0, None, G, Plain.Height()},
                {"disabled caption", Off.Left + G, Off.Top, Role(P->DisabledTextColor), 0, Some, 30, Off.Height()},
                {"disabled caption not in the text colour", Off.Left + G, Off.Top, Text, 0, None, 30, Off.Height()},
                {"titled separator's band", Title.Right - 3, Title.Top + 1, Role(P->SeparatorColor)},
                {"titled separator's title", Title.Left + P->TitleIndent, Title.Top, Role(P->TitleTextColor), 0, Some,
                 30, Title.Height()},
                {"submenu entry highlighted on the path", Sub.Left + G + 40, Sub.Top + 1, Hi},
                {"its caption", Sub.Left + G, Sub.Top, HiText, 0, Some, 30, Sub.Height()},
                {"its arrow", Sub.Right - A + 1, Sub.Top, HiText, 0, Some, A - 1, Sub.Height()},
                {"no arrow without children", Plain.Right - A + 1, Plain.Top, Text, 0, None, A - 1, Plain.Height()},
                {"level 1 highlighted entry", In1.Right - 3, In1.Top + 1, Hi},
                {"level 1 entry", In2.Right - 3, In2.Top + 1, Back},
                {"level 1 caption starts after the gutter", In2.Left + G1, In2.Top, Text, 0, Some, 6, In2.Height()},
                {"level 1 nothing before it", In2.Left, In2.Top, Text, 0, None, G1, In2.Height()},
                {"level 1 right frame ring", Right1, Mid2, Frame, 0, All, B, 1},
                {"level 1 last column pixel", Right1 - 1, Mid2, Back},
            });
        });
        M->Free();
    }
}

TEST(KitMenuLook, TwoColumnsAndTheBandBetween) {
    std::vector<TEntry> Entries = {Item("Alpha"), Item("Beta"), menustest::BreakItem("Gamma"), Item("Delta"),
                                   Item("Epsilon")};
    Entries[1].Checked = true;
    for (const TOptionCase& C : kOptionCases) {
        SCOPED_TRACE(C.Suffix);
        TQuickPopupMenu* M = menustest::MakeMenu(Entries, nullptr);
        M->SetOptions(M->Options() | C.Options);
        PopupAndLook(M, {KeyStep(VK_DOWN)}, [&](TQuickPopupMenu* Menu) {
            ASSERT_EQ(Menu->Windows(0)->ColumnCount, 2);
            const TShownMenu S(Menu);
            const TQuickMenuProp* P = Menu->Windows(0)->Prop;
            const TRect A0 = S.Rect(Menu, 0, 0), G0 = S.Rect(Menu, 0, 2), E0 = S.Rect(Menu, 0, 4);
            // The check mark keeps the gutter; no entry has children, so the option takes the arrows.
            const int Az = (C.Options & poHideSubArrows) ? P->NoArrowIndent : P->ArrowWidth;
            const int Col0 = P->GutterWidth + std::max({TextWidthIn(P->Font, "Alpha"), TextWidthIn(P->Font, "Beta")}) + Az;
            const int Band = P->FrameWidth + Col0;
            const uint32_t Frame = Role(P->FrameColor), Back = Role(P->BackColor);
            using enum TLookMatch;
            CheckMenuLook(std::string("kit-menu-columns") + C.Suffix, Menu, {
                {"first column's entries end before the band", A0.Right - 1, A0.Top + 1, Role(P->HighlightColor)},
                {"band between the columns, all the way down", Band, P->FrameWidth, Frame, 0, All, P->ColumnGap,
                 E0.Bottom - P->FrameWidth},
                {"second column starts after it", G0.Left, G0.Top + 1, Back},
                {"second column's left edge", Band + P->ColumnGap, G0.Top, Back, 0, All, 1, G0.Height()},
                {"below the shorter column", Band - 3, E0.Top + 1, Back},
                {"second column's caption", G0.Left + P->GutterWidth, G0.Top, Role(P->TextColor), 0, Some, 20,
                 G0.Height()},
            });
        });
        M->Free();
    }
}

TEST(KitMenuLook, TheScrollerOfAMenuTallerThanTheWorkArea) {
    RECT Work{};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &Work, 0);
    const int Rows = (Work.bottom - Work.top) / 18 * 3 + 5;  // more than three columns' worth
    std::string Long = "Entry";
    while (TextWidthIn(DefaultMenuProp->Font, Long) < (Work.right - Work.left) / 3) Long += " with more words";
    std::vector<TEntry> Entries;
    for (int I = 0; I < Rows; ++I) Entries.push_back(Item(Long + " " + std::to_string(I)));
    for (const TOptionCase& C : kOptionCases) {
        SCOPED_TRACE(C.Suffix);
        TQuickPopupMenu* M = menustest::MakeMenu(Entries, nullptr);
        M->SetOptions(M->Options() | C.Options);
        PopupAndLook(M, {}, [&](TQuickPopupMenu* Menu) {
            TQuickPopupMenuWindow* W = Menu->Windows(0);
            ASSERT_TRUE(W->ScrollBar->Visible());
            const TQuickMenuProp* P = W->Prop;
            const int Wd = W->ClientWidth(), Ht = W->ClientHeight();
            const int BarTop = W->ScrollBar->Top(), BarH = W->ScrollBar->Height();
            const uint32_t Frame = Role(P->FrameColor), Back = Role(P->BackColor);
            const uint32_t Knob = Role(ColorToRGB(W->ScrollBar->Color()));
            const uint32_t Track = Role(static_cast<TColor>(W->ScrollBar->Shades.Dark));
            EXPECT_EQ(W->Width(), Work.right - Work.left - ScreenPad.Left - ScreenPad.Right);  // as wide as it may be
            using enum TLookMatch;
            CheckMenuLook(std::string("kit-menu-scroller") + C.Suffix, Menu, {
                {"outer ring under the scroller", 0, Ht - 1, Frame, 0, All, Wd, 1},
                {"left arrow button in the window colour", 3, BarTop + BarH / 2, Knob},
                {"its black arrow", 9, BarTop + BarH / 2 - 3, 0x000000, 0, Some, 7, 7},
                {"knob at the start, in the window colour", 40, BarTop + BarH / 2, Knob},
                {"track past the knob in the bar's dark shade", Wd / 2, BarTop + BarH / 2, Track},
                {"right arrow button in the window colour", Wd - 5, BarTop + BarH / 2, Knob},
                {"its black arrow", Wd - 16, BarTop + BarH / 2 - 3, 0x000000, 0, Some, 7, 7},
                {"entries end above the scroller", 2 + P->GutterWidth + 40, BarTop - 1, Back},
            });
        });
        M->Free();
    }
}

}  // namespace
}  // namespace pixtone::test
