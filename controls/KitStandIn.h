// Interim: the few pieces of the kit's foundations that the wheels and buttons stand on,
// until the foundation units land (then this file goes): the graphic painting base, the
// selector, mouse relocation, the parent colour, the bordered control's base, the frame
// painters, the glyph list and the two shared timers' entry points.
#pragma once

#include <windows.h>

#include <cstdint>

#include "bitmap/DIBmp.h"
#include "controls/CommonQuickControls.h"
#include "platform/vcl/Controls.h"
#include "toolbox/Colors.h"

namespace pixtone {

using TQuickPaintFlags = uint8_t;
constexpr TQuickPaintFlags qpBuffered = 1u << 0;
constexpr TQuickPaintFlags qpParentBackground = 1u << 1;
constexpr TQuickPaintFlags qpBackgroundInCanvas = 1u << 2;
constexpr TQuickPaintFlags qpDesignHitTest = 1u << 3;

constexpr TCursor crSelDown = 128;
constexpr TCursor crSelUpDown = 129;
constexpr TCursor crSelUp = 130;

class TQuickGraphicControl : public TGraphicControl {
public:
    explicit TQuickGraphicControl(TComponent* AOwner);
    TRect GetClientRect() override { return ClientArea; }
    void Dispatch(TMessage& Message) override;
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;

    void RedrawNow();
    TRect GetLocalRect() const { return TRect(0, 0, FWidth, FHeight); }
    TDIB* GrabBackground(const TDIBArea& Area);
    void PaintBackgroundTo(const TDIBArea& Area, TDIB* DIB);
    void DrawBuffer(const TDIBArea& Area, TDIB* DIB);
    virtual void UpdateClientRect() { ClientArea = TRect(0, 0, FWidth, FHeight); }
    // Paints into DC as the parent's WM_PAINT would (origin at the control's corner).
    void PaintTo(HDC DC);

    TRect ClientArea;
    TQuickPaintFlags PaintFlags = 0;

protected:
    void Paint() override {}
};

class TNoClicksGraphicControl : public TQuickGraphicControl {
public:
    using TQuickGraphicControl::TQuickGraphicControl;
    void Dispatch(TMessage& Message) override;
};

class TCustomSelector : public TQuickGraphicControl {
public:
    explicit TCustomSelector(TComponent* AOwner) : TQuickGraphicControl(AOwner) {}
    int Min() const { return FMin; }
    void SetMin(int V) { FMin = V; }
    int Max() const { return FMax; }
    void SetMax(int V) { FMax = V; }
    int Value() const { return FValue; }
    void SetValue(int V) { ChangeValue(V, false); }
    int DefaultValue() const { return FDefaultValue; }
    virtual void SetDefaultValue(int V) { FDefaultValue = V; }
    virtual void ChangeValue(int V, bool Notify) = 0;
    virtual void ResetValue() {
        ChangeValue(FDefaultValue, true);
        if (OnRelease) OnRelease(this);
    }
    TNotifyEvent OnChange;
    TNotifyEvent OnRelease;

protected:
    int FMin = 0;
    int FMax = 0;
    int FValue = 0;
    int FDefaultValue = ::NoValue;
};

TColor GetParentColor(TControl* Control);

extern int DragDeltaX, DragDeltaY;
void BeginMouseRelocation(const TPoint& ScreenPoint);
void GetRelocatedMouseDelta();
bool EndMouseRelocation();

class TQuickCustomControl : public TCustomControl {
public:
    explicit TQuickCustomControl(TComponent* AOwner) : TCustomControl(AOwner) {}
    void Dispatch(TMessage& Message) override;
};
using TExtraQuickCustomControl = TQuickCustomControl;

// Frame painters.
enum class TBtnFrameStyle : uint8_t {
    FS_Bitmap, FS_Transparent, FS_Vek3D, FS_Vek3D2, FS_VekFlat, FS_VekFlat2, FS_VekGradient, FS_Raised,
    FS_Engraved, FS_Plain, FS_FlatBorder, FS_Glass, FS_Glass2
};
enum class TQuickBorderStyle : uint8_t { bsNone, bsBlack, bsSingle, bsDouble, bsFlatSingle, bsFlatDouble };
constexpr int QuickBorderWidths[6] = {0, 1, 1, 2, 1, 2};
void DrawBtnFrame(TBtnFrameStyle Style, TCanvas* Canvas, const TRect& Rect, const TShades& Shades, int State);
void DrawFrameVekFlat(TCanvas* Canvas, const TRect& Rect, const TShades& Shades, int State);
void DrawQuickBorder(TQuickBorderStyle Style, TCanvas* Canvas, const TRect& Rect, const TShades& Shades);
void DrawArrow(HDC DC, int X, int Y, int Size, int Direction, TColor Color, uint8_t Options);

class TDIBmpList : public TComponent {
public:
    explicit TDIBmpList(TComponent* AOwner);
    ~TDIBmpList() override;
    TDIBmp* Glyph() const { return FGlyph; }
    int DefaultWidth = 0;
    int DefaultHeight = 0;

private:
    void GlyphChanged(TObject*);
    TDIBmp* FGlyph;
};

// The shared timers.
using TTickMethod = TMethod<void()>;
extern int AnimationInterval;
bool AddAnimation(const TTickMethod& Tick);
void RemoveAnimation(const void* Obj);
void StartRepeatTimer(int Interval, const TNotifyEvent& Handler);
void SetRepeatInterval(int Interval);
void StopRepeatTimerFor(const TNotifyEvent& Handler);

}  // namespace pixtone
