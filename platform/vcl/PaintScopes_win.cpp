/*
 * Takes paint resources in constructors and gives them back in destructors; for window and buffer
 * DCs, null marks failure and makes cleanup a no-op.
 */
#include "platform/vcl/PaintScopes.h"

TCanvasBinding::TCanvasBinding(TCanvas* Canvas, HDC DC) : FCanvas(Canvas) {
    FCanvas->Lock();
    FCanvas->SetHandle(DC);
}

TCanvasBinding::~TCanvasBinding() {
    FCanvas->SetHandle(nullptr);
    FCanvas->Unlock();
}

TWindowDC::TWindowDC(HWND Wnd) : FWnd(Wnd), FDC(Wnd ? GetDC(Wnd) : nullptr) {}

TWindowDC::~TWindowDC() {
    if (FDC) ReleaseDC(FWnd, FDC);
}

TBufferDC::TBufferDC(const TRect& Area) : FArea(Area) {
    int W = Area.Right - Area.Left, H = Area.Bottom - Area.Top;
    if (W <= 0 || H <= 0) return;
    HDC Screen = GetDC(nullptr);
    if (!Screen) return;
    FBitmap = CreateCompatibleBitmap(Screen, W, H);
    FDC = FBitmap ? CreateCompatibleDC(Screen) : nullptr;
    ReleaseDC(nullptr, Screen);
    // The destructor skips a null FDC, so the bitmap has to be freed here.
    if (!FDC) {
        if (FBitmap) DeleteObject(FBitmap);
        FBitmap = nullptr;
        return;
    }
    FOldBitmap = SelectObject(FDC, FBitmap);
    // For Area (10, 20, 110, 70), logical point (10, 20) lands on pixel (0, 0) of a 100 by 50
    // bitmap.
    SetWindowOrgEx(FDC, Area.Left, Area.Top, nullptr);
}

TBufferDC::~TBufferDC() {
    if (!FDC) return;
    // GDI does not delete a bitmap that is still selected into a DC.
    SelectObject(FDC, FOldBitmap);
    DeleteDC(FDC);
    DeleteObject(FBitmap);
}

void TBufferDC::BlitTo(HDC Dest, int X, int Y) const {
    if (!FDC) return;
    BitBlt(Dest, X, Y, FArea.Right - FArea.Left, FArea.Bottom - FArea.Top, FDC, FArea.Left, FArea.Top, SRCCOPY);
}
