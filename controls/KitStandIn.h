// Interim: the few pieces of the kit's foundations that the wheels and buttons stand on,
// until the foundation units land (then this file goes): the graphic painting base, the
// selector, mouse relocation, the parent colour and the bordered control's base.
#pragma once

#include <windows.h>

#include <cstdint>

#include "bitmap/DIBmp.h"
#include "controls/BmpLists.h"
#include "controls/BtnFrames.h"
#include "controls/MyTransBtn.h"
#include "controls/QuickRegistry.h"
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

}  // namespace pixtone
