// A patterned panel lent to a shown host window, for the kit's controls to be placed on and
// looked at on the screen.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "controls/QuickControls.h"
#include "tests/common/LookCapture.h"
#include "tests/common/Owned.h"

namespace pixtone::test {

// A colour per pixel (its blue always 0x60), so a background taken from the wrong place shows.
inline uint32_t PatternAt(int X, int Y) {
    return static_cast<uint32_t>((X * 5 & 0xFF) << 16 | (Y * 7 & 0xFF) << 8 | 0x60);
}

class TPatternPanel : public TQuickCustomControl {
public:
    explicit TPatternPanel(TComponent* AOwner) : TQuickCustomControl(AOwner) { FControlStyle |= csAcceptsControls; }

protected:
    void Paint() override {
        HDC DC = Canvas()->Handle();
        for (int Y = 0; Y < Height(); ++Y)
            for (int X = 0; X < Width(); ++X) {
                const uint32_t C = PatternAt(X, Y);
                SetPixelV(DC, X, Y, RGB(C >> 16, C >> 8 & 0xFF, C & 0xFF));
            }
    }
};

// The width DrawText gives S in Font, on one line.
inline int TextWidthIn(TFont* Font, const std::string& S) {
    HDC DC = CreateCompatibleDC(nullptr);
    HGDIOBJ Old = SelectObject(DC, Font->Handle());
    RECT R{0, 0, 0, 0};
    DrawTextA(DC, S.c_str(), static_cast<int>(S.size()), &R, DT_CALCRECT | DT_SINGLELINE);
    SelectObject(DC, Old);
    DeleteDC(DC);
    return R.right;
}

struct TKitBoard {
    TLookHost Host;
    TOwned<TComponent> Owner{New<TComponent>(nullptr)};
    TPatternPanel* Panel = nullptr;
    TKitBoard(int W, int H) : Host(W, H) {
        Panel = New<TPatternPanel>(Owner.P);
        Panel->SetBounds(0, 0, W, H);
        Panel->SetParentWindow(Host.Handle());
        Panel->SetVisible(true);
    }
    ~TKitBoard() { Panel->SetParentWindow(nullptr); }
    template <class T>
    T* Add(int L, int Top, int W, int H) {
        auto* C = New<T>(Owner.P);
        C->SetParent(Panel);
        C->SetBounds(L, Top, W, H);
        return C;
    }
};

}  // namespace pixtone::test
