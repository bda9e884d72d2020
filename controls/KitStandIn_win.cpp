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

namespace {
void Fill(HDC DC, const TRect& R, TColorValue C) {
    SetBkColor(DC, C);
    ExtTextOutA(DC, 0, 0, ETO_OPAQUE, PRect(R), nullptr, 0, nullptr);
}
void Ring(HDC DC, const TRect& R, TColorValue TL, TColorValue BR) {
    Fill(DC, TRect(R.Left, R.Top, R.Right, R.Top + 1), TL);
    Fill(DC, TRect(R.Left, R.Top, R.Left + 1, R.Bottom), TL);
    Fill(DC, TRect(R.Left, R.Bottom - 1, R.Right, R.Bottom), BR);
    Fill(DC, TRect(R.Right - 1, R.Top, R.Right, R.Bottom), BR);
}
}  // namespace

void DrawBtnFrame(TBtnFrameStyle Style, TCanvas* Canvas, const TRect& Rect, const TShades& Shades, int State) {
    if (Style == TBtnFrameStyle::FS_Bitmap || Style == TBtnFrameStyle::FS_Transparent) return;
    DrawFrameVekFlat(Canvas, Rect, Shades, State);
}

void DrawFrameVekFlat(TCanvas* Canvas, const TRect& Rect, const TShades& Shades, int State) {
    HDC dc = Canvas->Handle();
    if (State == 1)
        Ring(dc, Rect, Shades.Dark, Shades.Light);
    else
        Ring(dc, Rect, Shades.Light, Shades.Dark);
    Fill(dc, TRect(Rect.Left + 1, Rect.Top + 1, Rect.Right - 1, Rect.Bottom - 1), Shades.Color);
}

void DrawQuickBorder(TQuickBorderStyle Style, TCanvas* Canvas, const TRect& R, const TShades& Shades) {
    if (Style == TQuickBorderStyle::bsNone) return;
    HDC dc = Canvas->Handle();
    Ring(dc, R, Shades.Light, Shades.Dark);
    if (QuickBorderWidths[int(Style)] == 2) Ring(dc, TRect(R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1), 0, 0);
}

void DrawArrow(HDC DC, int X, int Y, int Size, int Direction, TColor Color, uint8_t) {
    if (Direction != 3) return;
    const int half = (Size + 1) >> 1, thick = 2 - (Size & 1);
    for (int j = 0; j < half; ++j)
        Fill(DC, TRect(X - j, Y + (half >> 1) - j, X + thick + j, Y + (half >> 1) - j + 1), TColorValue(Color));
}

TDIBmpList::TDIBmpList(TComponent* AOwner) : TComponent(AOwner), FGlyph(new TDIBmp) {
    FGlyph->OnChange = TNotifyEvent(this, &TDIBmpList::GlyphChanged);
}
TDIBmpList::~TDIBmpList() { delete FGlyph; }
void TDIBmpList::GlyphChanged(TObject*) {
    if (FGlyph->GetEmpty()) return;
    DefaultWidth = FGlyph->CellWidth();
    DefaultHeight = FGlyph->Height();
}

int AnimationInterval = 24;
bool AddAnimation(const TTickMethod& Tick) {
    Tick();
    return true;
}
void RemoveAnimation(const void*) {}
void StartRepeatTimer(int, const TNotifyEvent&) {}
void SetRepeatInterval(int) {}
void StopRepeatTimerFor(const TNotifyEvent&) {}

}  // namespace pixtone
