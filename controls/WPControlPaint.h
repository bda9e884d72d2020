// Small painting scopes of the wallpaper unit and the caption bar: each undoes what it did when
// it goes, also when the painting in between throws.
#pragma once

#include <windows.h>

#include "platform/vcl/Graphics.h"
#include "platform/vcl/Types.h"

namespace pixtone {

// The canvas locked and bound to DC for the scope.
class TCanvasBinding {
public:
    TCanvasBinding(TCanvas* Canvas, HDC DC) : FCanvas(Canvas) {
        FCanvas->Lock();
        FCanvas->SetHandle(DC);
    }
    ~TCanvasBinding() {
        FCanvas->SetHandle(nullptr);
        FCanvas->Unlock();
    }
    TCanvasBinding(const TCanvasBinding&) = delete;
    TCanvasBinding& operator=(const TCanvasBinding&) = delete;

private:
    TCanvas* FCanvas;
};

// SaveDC and RestoreDC.
class TSavedDC {
public:
    explicit TSavedDC(HDC DC) : FDC(DC), FSaved(SaveDC(DC)) {}
    ~TSavedDC() {
        if (FSaved) RestoreDC(FDC, FSaved);
    }
    TSavedDC(const TSavedDC&) = delete;
    TSavedDC& operator=(const TSavedDC&) = delete;

private:
    HDC FDC;
    int FSaved;
};

// GetWindowDC and ReleaseDC.
class TWindowDC {
public:
    explicit TWindowDC(HWND Wnd) : FWnd(Wnd), FDC(GetWindowDC(Wnd)) {}
    ~TWindowDC() {
        if (FDC) ReleaseDC(FWnd, FDC);
    }
    operator HDC() const { return FDC; }
    TWindowDC(const TWindowDC&) = delete;
    TWindowDC& operator=(const TWindowDC&) = delete;

private:
    HWND FWnd;
    HDC FDC;
};

// A variable put back to its value at the start of the scope.
template <class T>
class TKeepValue {
public:
    explicit TKeepValue(T& Var) : FVar(Var), FOld(Var) {}
    ~TKeepValue() { FVar = FOld; }
    TKeepValue(const TKeepValue&) = delete;
    TKeepValue& operator=(const TKeepValue&) = delete;

private:
    T& FVar;
    T FOld;
};

// R within the DC's clip, in the DC's background colour.
inline void FillOpaque(HDC DC, const TRect& R) {
    const RECT W{R.Left, R.Top, R.Right, R.Bottom};
    ExtTextOutA(DC, 0, 0, ETO_OPAQUE, &W, nullptr, 0, nullptr);
}

// R in Color (a plain colour value); the background colour stays Color.
inline void FillSolid(HDC DC, const TRect& R, COLORREF Color) {
    SetBkColor(DC, Color);
    FillOpaque(DC, R);
}

// R shrunk by the four widths of Insets; never turned inside out.
inline void ShrinkRect(RECT& R, const TRect& Insets) {
    R.left += Insets.Left;
    R.top += Insets.Top;
    R.right -= Insets.Right;
    R.bottom -= Insets.Bottom;
    if (R.right < R.left) R.right = R.left;
    if (R.bottom < R.top) R.bottom = R.top;
}

}  // namespace pixtone
