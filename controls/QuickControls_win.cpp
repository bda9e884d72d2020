#include "controls/QuickControls.h"

#include <shellapi.h>

#include <memory>
#include <string>
#include <vector>

#include "bitmap/DIBmp.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/vcl/PaintScopes.h"
#include "toolbox/RectMemStr.h"

namespace pixtone {

namespace {

void FillWithColor(HDC DC, const TRect& R, TColor Color) {
    HBRUSH B = CreateSolidBrush(static_cast<COLORREF>(ColorToRGB(Color)));
    if (!B) return;
    FillRect(DC, PRect(R), B);
    DeleteObject(B);
}

// The kit's own enter and leave events, graphic and windowed alike: for the control itself
// (not a child passing the message on) and only while it is enabled.
void KitEnterLeave(TControl* Self, const TMessage& Message, const TNotifyEvent& Enter, const TNotifyEvent& Leave,
                   bool Enabled) {
    if (Message.LParam != 0 || !Enabled) return;
    const TNotifyEvent Event = Message.Msg == CM_MOUSEENTER ? Enter : Leave;
    if (Event) Event(Self);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// TQuickGraphicControl

TQuickGraphicControl::TQuickGraphicControl(TComponent* AOwner) : TGraphicControl(AOwner) {
    FControlStyle |= csOpaque;
}

void TQuickGraphicControl::UpdateClientRect() { ClientArea = TRect(0, 0, FWidth, FHeight); }

void TQuickGraphicControl::Dispatch(TMessage& Message) {
    switch (Message.Msg) {
        case WM_PAINT: {
            HDC DC = reinterpret_cast<HDC>(Message.WParam);
            if (!DC) return;
            if (!(PaintFlags & qpBuffered)) {
                TCanvasBinding Binding(FCanvas, DC);
                Paint();
                return;
            }
            RECT Clip;
            if (GetClipBox(DC, &Clip) == ERROR) return;  // no DC to paint into
            TRect R;
            if (!IntersectRect(R, AsTRect(Clip), TRect(0, 0, FWidth, FHeight))) return;
            PaintBuffered(DC, R, R.Left, R.Top);
            return;
        }
        case WM_WINDOWPOSCHANGED:
            TGraphicControl::Dispatch(Message);
            UpdateClientRect();
            return;
        case CM_MOUSEENTER:
        case CM_MOUSELEAVE:
            KitEnterLeave(this, Message, OnMouseEnter, OnMouseLeave, FEnabled);
            break;
        case CM_DESIGNHITTEST:
            Message.Result = (PaintFlags & qpDesignHitTest) ? 1 : 0;
            return;
    }
    TGraphicControl::Dispatch(Message);
}

void TQuickGraphicControl::PaintBuffered(HDC DC, const TRect& Area, int X, int Y) {
    // Background, face, then one transfer: the screen never shows the background alone.
    TBufferDC Buffer(Area);
    if (!Buffer.Valid()) return;
    HDC M = Buffer.DC();
    if ((PaintFlags & qpParentBackground) && FParent) {
        // A parent that paints no background of its own still gives its colour, not stale bits.
        FillWithColor(M, Area, FParent->Color());
        MoveWindowOrg(M, -FLeft, -FTop);
        FParent->PaintWindow(M);
        MoveWindowOrg(M, FLeft, FTop);
    }
    {
        TCanvasBinding Binding(FCanvas, M);
        Paint();
    }
    Buffer.BlitTo(DC, X, Y);
}

void TQuickGraphicControl::RedrawNow() {
    if (!FVisible || !FParent || !FParent->HandleAllocated()) return;
    TWindowDC WindowDC(FParent->WindowHandle());
    if (!WindowDC) return;
    HDC DC = WindowDC.DC();
    RECT Clip;
    if (GetClipBox(DC, &Clip) <= NULLREGION) return;  // nothing shown, or ERROR
    if (!(PaintFlags & qpBuffered)) {
        MoveWindowOrg(DC, FLeft, FTop);
        if (IntersectClipRect(DC, 0, 0, FWidth, FHeight) == NULLREGION) return;
        TCanvasBinding Binding(FCanvas, DC);
        Paint();
        return;
    }
    TRect R = AsTRect(Clip);
    OffsetRectBy(R, -FLeft, -FTop);
    if (!IntersectRect(R, R, TRect(0, 0, FWidth, FHeight))) return;
    PaintBuffered(DC, R, FLeft + R.Left, FTop + R.Top);
}

TDIB* TQuickGraphicControl::GrabBackground(const TDIBArea& Area) {
    TDIB* DIB = GetTempDIB(FWidth, FHeight);
    try {
        PaintBackgroundTo(Area, DIB);
    } catch (...) {
        ReleaseTempDIB(DIB);
        throw;
    }
    return DIB;
}

void TQuickGraphicControl::PaintBackgroundTo(const TDIBArea& Area, TDIB* DIB) {
    if (!DIB) return;
    if (PaintFlags & qpBackgroundInCanvas) {
        // Inside Paint: the canvas already holds the background; no DC is made for it.
        if (!FCanvas->HandleAllocated()) return;
        BitBlt(DIB->GetMemDC(), Area.Left, Area.Top, Area.Width, Area.Height, FCanvas->Handle(), Area.Left, Area.Top,
               SRCCOPY);
        return;
    }
    if (!FParent) return;
    HDC D = DIB->GetMemDC();
    if (!D) return;
    TSavedDC Saved(D);
    IntersectClipRect(D, 0, 0, FWidth, FHeight);
    MoveWindowOrg(D, -FLeft, -FTop);
    FParent->PaintWindow(D);
}

void TQuickGraphicControl::DrawBuffer(const TDIBArea& Area, TDIB* DIB) {
    if (!DIB) return;
    TScopeExit GiveBack([&] { ReleaseTempDIB(DIB); });
    HDC DC = FCanvas->Handle();
    if (PaintFlags & qpBackgroundInCanvas) DIB->BltTo(DC, Area.Left, Area.Top, Area);
    else DIB->BltTo(DC, 0, 0, TDIBArea{0, 0, FWidth, FHeight});
}

// ---------------------------------------------------------------------------------------
// TQuickWinControl

TQuickWinControl::TQuickWinControl(TComponent* AOwner) : TWinControl(AOwner) {}

void TQuickWinControl::Dispatch(TMessage& Message) {
    switch (Message.Msg) {
        case WM_ERASEBKGND:
            // Every subclass paints every pixel of its window.
            Message.Result = 1;
            return;
        case CM_MOUSEENTER:
        case CM_MOUSELEAVE:
            KitEnterLeave(this, Message, OnMouseEnter, OnMouseLeave, FEnabled);
            break;
    }
    TWinControl::Dispatch(Message);
}

void TQuickWinControl::InvalidateRectNoErase(const TRect& R) {
    if (FHandle) InvalidateRect(FHandle, PRect(R), FALSE);
}

// ---------------------------------------------------------------------------------------
// TQuickCustomControl

TQuickCustomControl::TQuickCustomControl(TComponent* AOwner) : TQuickWinControl(AOwner), FCanvas(new TControlCanvas) {
    FCanvas->SetControl(this);
}

TQuickCustomControl::~TQuickCustomControl() {
    delete FCanvas;
    FCanvas = nullptr;
}

void TQuickCustomControl::PaintWindow(HDC DC) {
    TCanvasBinding Binding(FCanvas, DC);
    Paint();
}

// ---------------------------------------------------------------------------------------
// TExtraQuickCustomControl

void TExtraQuickCustomControl::SetOnDropFiles(const TOnDropFilesEvent& Value) {
    FOnDropFiles = Value;
    if (FHandle) DragAcceptFiles(FHandle, Value ? TRUE : FALSE);
}

void TExtraQuickCustomControl::Dispatch(TMessage& Message) {
    switch (Message.Msg) {
        case WM_CREATE:
            TQuickCustomControl::Dispatch(Message);
            // A recreated window keeps accepting drops.
            if (FHandle) DragAcceptFiles(FHandle, FOnDropFiles ? TRUE : FALSE);
            return;
        case WM_DROPFILES:
            WMDropFiles(Message);
            return;
    }
    TQuickCustomControl::Dispatch(Message);
}

void TExtraQuickCustomControl::WMDropFiles(TMessage& Message) {
    HDROP Drop = reinterpret_cast<HDROP>(Message.WParam);
    // The drop is finished in every case and the handle is not passed on afterwards.
    TScopeExit Finish([&] {
        if (Drop) DragFinish(Drop);
    });
    Message.Result = 0;
    if (!Drop) return;
    UINT Count = DragQueryFileA(Drop, 0xFFFFFFFF, nullptr, 0);
    if (Count == 0 || !FOnDropFiles) return;
    std::unique_ptr<TStringList> List(new TStringList);
    std::string Name;
    for (UINT I = 0; I < Count; ++I) {
        // Each name is read whole, into a buffer of its own length.
        UINT Length = DragQueryFileA(Drop, I, nullptr, 0);
        if (Length == 0 || Length > MaxDropNameLength) continue;
        Name.assign(static_cast<size_t>(Length) + 1, '\0');
        UINT Got = DragQueryFileA(Drop, I, Name.data(), Length + 1);
        if (Got > Length) Got = Length;
        Name.resize(Got);
        List->Add(Name);
    }
    // A drop whose entries were all empty or refused is a drop with no files.
    if (List->Count() == 0) return;
    POINT P = {0, 0};
    DragQueryPoint(Drop, &P);
    TPoint DropPoint(P.x, P.y);
    FOnDropFiles(List.get(), DropPoint);
}

}  // namespace pixtone
