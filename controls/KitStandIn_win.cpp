#include "controls/KitStandIn.h"

#include <climits>

namespace pixtone {

TQuickGraphicControl::TQuickGraphicControl(TComponent* AOwner) : TGraphicControl(AOwner) {
    FControlStyle |= csOpaque;
}

void TQuickGraphicControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    TGraphicControl::SetBounds(ALeft, ATop, AWidth, AHeight);
    UpdateClientRect();
}

void TQuickGraphicControl::PaintTo(HDC DC) {
    FCanvas->Lock();
    FCanvas->SetHandle(DC);
    try {
        Paint();
    } catch (...) {
        FCanvas->SetHandle(nullptr);
        FCanvas->Unlock();
        throw;
    }
    FCanvas->SetHandle(nullptr);
    FCanvas->Unlock();
}

void TQuickGraphicControl::Dispatch(TMessage& Message) {
    if (Message.Msg == WM_PAINT) {
        if (Message.WParam) PaintTo(reinterpret_cast<HDC>(Message.WParam));
        return;
    }
    TGraphicControl::Dispatch(Message);
}

void TQuickGraphicControl::RedrawNow() {
    if (!FVisible || !FParent || !FParent->HandleAllocated()) return;
    HWND wnd = FParent->WindowHandle();
    HDC dc = GetDC(wnd);
    if (!dc) return;
    const int saved = SaveDC(dc);
    MoveWindowOrg(dc, FLeft, FTop);
    if (IntersectClipRect(dc, 0, 0, FWidth, FHeight) != NULLREGION) PaintTo(dc);
    RestoreDC(dc, saved);
    ReleaseDC(wnd, dc);
}

TDIB* TQuickGraphicControl::GrabBackground(const TDIBArea& Area) {
    TDIB* dib = GetTempDIB(FWidth, FHeight);
    PaintBackgroundTo(Area, dib);
    return dib;
}

void TQuickGraphicControl::PaintBackgroundTo(const TDIBArea&, TDIB* DIB) {
    if (!FParent) return;
    HDC d = DIB->GetMemDC();
    const int s = SaveDC(d);
    IntersectClipRect(d, 0, 0, FWidth, FHeight);
    MoveWindowOrg(d, -FLeft, -FTop);
    FParent->PaintWindow(d);
    RestoreDC(d, s);
}

void TQuickGraphicControl::DrawBuffer(const TDIBArea&, TDIB* DIB) {
    DIB->BltTo(FCanvas->Handle(), 0, 0, TDIBArea{0, 0, FWidth, FHeight});
    ReleaseTempDIB(DIB);
}

void TNoClicksGraphicControl::Dispatch(TMessage& Message) {
    if (Message.Msg == CM_HITTEST) {
        Message.Result = (FControlStyle & csNoStdEvents) ? 0 : 1;
        return;
    }
    TQuickGraphicControl::Dispatch(Message);
}

TColor GetParentColor(TControl* Control) {
    return Control && Control->Parent() ? ColorToRGB(Control->Parent()->Color()) : ColorToRGB(clBtnFace);
}

int DragDeltaX = 0, DragDeltaY = 0;
namespace {
TPoint gPress(INT_MAX, 0), gLast;
}

void BeginMouseRelocation(const TPoint& P) {
    if (gPress.X != INT_MAX) return;
    ShowCursor(FALSE);
    gPress = gLast = P;
}

void GetRelocatedMouseDelta() {
    POINT c;
    GetCursorPos(&c);
    DragDeltaX = gLast.X - c.x;
    DragDeltaY = gLast.Y - c.y;
    gLast = TPoint(c.x, c.y);
}

bool EndMouseRelocation() {
    if (gPress.X == INT_MAX) return false;
    SetCursorPos(gPress.X, gPress.Y);
    ShowCursor(TRUE);
    gPress.X = INT_MAX;
    return true;
}

void TQuickCustomControl::Dispatch(TMessage& Message) {
    if (Message.Msg == WM_ERASEBKGND) {
        Message.Result = 1;
        return;
    }
    TCustomControl::Dispatch(Message);
}

}  // namespace pixtone
