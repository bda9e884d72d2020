// The editor's scale combo with its menu open: the menu lies right under the combo, as wide as
// it at least, captured from inside the menu's own loop.
#include <gtest/gtest.h>

#include <algorithm>

#include "controls/QuickCombo.h"
#include "tests/look/ShownEditor.h"

namespace pixtone::test {
namespace {

struct TMenuLook {
    HWND Host = nullptr;
    std::vector<TLookRow> Rows;
    bool Seen = false;
    bool Back = false;  // the press has returned
    RECT Menu{};        // the menu window's rectangle, in the host's client coordinates
};
TMenuLook* gMenuLook = nullptr;

void CloseMenus() {
    if (ComboPopupMenu) ComboPopupMenu->CloseMenu(nullptr);
}

// Keeps closing until the press has returned: a menu that ignores one request still ends.
void CALLBACK KeepClosing(HWND, UINT, UINT_PTR Id, DWORD) {
    if (!gMenuLook || gMenuLook->Back) {
        KillTimer(nullptr, Id);
        return;
    }
    CloseMenus();
}

void CALLBACK LookAtMenu(HWND, UINT, UINT_PTR Id, DWORD) {
    KillTimer(nullptr, Id);
    try {
        if (!gMenuLook) return;
        TMenuLook& L = *gMenuLook;
        const std::vector<HWND> Menus = ShownThreadWindows(L.Host);
        L.Seen = !Menus.empty();
        if (L.Seen) {
            RECT Area{};
            GetWindowRect(L.Host, &Area);
            const POINT Origin{Area.left, Area.top};
            std::vector<HWND> Windows{L.Host};
            for (HWND M : Menus) {
                RECT R{};
                GetWindowRect(M, &R);
                UnionRect(&Area, &Area, &R);
                L.Menu = {R.left - Origin.x, R.top - Origin.y, R.right - Origin.x, R.bottom - Origin.y};
                Windows.push_back(M);
            }
            // Rows are in the host's coordinates; the menu may reach beyond it, right and down.
            Area.left = Origin.x;
            Area.top = Origin.y;
            CheckScreenLook("combo-menu", Area, Windows, L.Rows);
        }
    } catch (...) {
        ADD_FAILURE() << "combo-menu: the look raised an exception";
    }
    CloseMenus();
    SetTimer(nullptr, 0, 300, KeepClosing);
}

TEST(ComboLook, MenuOpensUnderTheCombo) {
    TShownEditor E(200, 50);
    PumpUntilPainted(E.Window.Handle());
    TMenuLook L;
    L.Host = E.Window.Handle();
    L.Rows = {
        {"menu's frame right under the combo", 78, 24, 0x000000, 0, TLookMatch::All, 70, 2},
        {"menu's left frame", 78, 24, 0x000000, 0, TLookMatch::All, 2, 55},
        {"wallpaper left of the menu", 74, 30, 0x344957, 0, TLookMatch::All, 4, 10},
        {"the current line highlighted", 80, 26, 0x4F7084, 0, TLookMatch::All, 66, 4},
        {"highlighted line's text", 80, 26, 0xD7F8FF, 0, TLookMatch::Some, 66, 17},
        {"other lines' face", 80, 43, 0xB0C4D0, 0, TLookMatch::All, 66, 3},
        {"other lines' text", 80, 47, 0x000000, 0, TLookMatch::Some, 60, 8},
        {"Linear's L close to the left: no gutter", 83, 47, 0x000000, 0, TLookMatch::All, 1, 8},
        {"nothing right of the text: no submenu arrows", 136, 43, 0xB0C4D0, 0, TLookMatch::All, 10, 34},
    };
    gMenuLook = &L;
    SetTimer(nullptr, 0, 400, LookAtMenu);
    SendMessageA(E.Form().SynthPanel->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 15));
    SendMessageA(E.Form().SynthPanel->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(100, 15));
    // Without a menu loop the look still comes, from here.
    for (int I = 0; I < 100 && !L.Seen && ShownThreadWindows(L.Host).empty(); ++I) PumpFor(10);
    PumpFor(500);
    L.Back = true;
    gMenuLook = nullptr;
    ASSERT_TRUE(L.Seen) << "combo-menu: no menu window was shown";
    // Under the combo (79, 8)-(147, 24), starting one pixel left of it, at least as wide.
    EXPECT_EQ(L.Menu.left, 78);
    EXPECT_EQ(L.Menu.top, 24);
    EXPECT_GE(L.Menu.right - L.Menu.left, 70);
}

}  // namespace
}  // namespace pixtone::test
