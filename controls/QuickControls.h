// The painting bases of the control kit: TQuickGraphicControl (window-less, repaints at once into
// its parent's window, optionally through an off-screen bitmap over the parent's background),
// TQuickWinControl (windowed, never erases, paints itself and its graphic children into one DC),
// TQuickCustomControl (adds a canvas and Paint) and TExtraQuickCustomControl (adds shell drops).
#pragma once

#include <windows.h>

#include <cstdint>

#include "bitmap/DIBCells.h"
#include "platform/vcl/Classes.h"
#include "platform/vcl/Controls.h"

namespace pixtone {

class TDIB;

// Painting options of TQuickGraphicControl (a one-byte set).
using TQuickPaintFlags = uint8_t;
constexpr TQuickPaintFlags qpBuffered = 1u << 0;             // redraws go through an off-screen bitmap
constexpr TQuickPaintFlags qpParentBackground = 1u << 1;     // ... over the parent's own painting
constexpr TQuickPaintFlags qpBackgroundInCanvas = 1u << 2;   // the background is taken from the canvas
constexpr TQuickPaintFlags qpDesignHitTest = 1u << 3;        // CM_DESIGNHITTEST answers 1

// ---------------------------------------------------------------------------------------

class TQuickGraphicControl : public TGraphicControl {
public:
    // Opaque: a parent's painting leaves the control's rectangle out.
    explicit TQuickGraphicControl(TComponent* AOwner);

    void Dispatch(TMessage& Message) override;
    // ClientArea: also the area that takes the mouse, so it may stick out of the bounds.
    TRect GetClientRect() override { return ClientArea; }
    // After every bounds change: ClientArea := (0, 0, Width, Height).
    virtual void UpdateClientRect();

    // Repaints at once into the parent's window, without invalidating; does nothing for a
    // hidden control, one without a parent or whose parent has no window yet (none is made).
    void RedrawNow();
    void GetLocalRect(TRect& R) const { R = TRect(0, 0, FWidth, FHeight); }
    // Borrows the scratch bitmap at Width x Height and fills it with the background; the caller
    // draws its face into it and hands it to DrawBuffer, which gives it back.
    TDIB* GrabBackground(const TDIBArea& Area);
    void PaintBackgroundTo(const TDIBArea& Area, TDIB* DIB);
    void DrawBuffer(const TDIBArea& Area, TDIB* DIB);

    TRect ClientArea;
    TQuickPaintFlags PaintFlags = 0;
    // The kit's own enter and leave events (fired before the class library's OnMouseEnter/Leave).
    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;

private:
    // The buffered paint of Area (control coordinates) into DC at (X, Y).
    void PaintBuffered(HDC DC, const TRect& Area, int X, int Y);
};

// ---------------------------------------------------------------------------------------

class TQuickWinControl : public TWinControl {
public:
    explicit TQuickWinControl(TComponent* AOwner);
    void Dispatch(TMessage& Message) override;

    // The class library's painting of a window with its graphic children: the window's own with
    // the visible opaque children clipped out (skipped when they cover the whole clip), then
    // every visible child that meets the clip, in list order, each with its own origin and clip.
    // WM_PAINT paints so too.
    void PaintWithChildren(HDC DC) { PaintWithControls(DC); }
    // InvalidateRect(Handle, R, False) when the window exists; never makes it.
    void InvalidateRectNoErase(const TRect& R);

    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;
};

class TQuickCustomControl : public TQuickWinControl {
public:
    explicit TQuickCustomControl(TComponent* AOwner);
    ~TQuickCustomControl() override;
    TCanvas* Canvas() const { return FCanvas; }

    void PaintWindow(HDC DC) override;

protected:
    virtual void Paint() {}
    TControlCanvas* FCanvas;
};

// The names dropped from the shell and the drop point in client coordinates (changeable).
using TOnDropFilesEvent = TMethod<void(TStringList* FileList, TPoint& DropPoint)>;

class TExtraQuickCustomControl : public TQuickCustomControl {
public:
    explicit TExtraQuickCustomControl(TComponent* AOwner) : TQuickCustomControl(AOwner) {}
    void Dispatch(TMessage& Message) override;

    const TOnDropFilesEvent& OnDropFiles() const { return FOnDropFiles; }
    // Stores the event; an existing window starts or stops accepting drops at once, a window
    // made later picks it up when it is created.
    void SetOnDropFiles(const TOnDropFilesEvent& Value);

    // Names longer than this are not paths Windows can have; such entries are skipped.
    static constexpr uint32_t MaxDropNameLength = 32767;

private:
    void WMDropFiles(TMessage& Message);
    TOnDropFilesEvent FOnDropFiles;
};

}  // namespace pixtone
