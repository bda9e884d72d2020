// Unit CommonQuickControls, first part: the kit's integer-valued control TCustomSelector, the
// graphic control that lets clicks through, the parent colour, the stylus setting, the three
// selector cursors and the mouse relocation (CommonQuickRelocation.h).
#pragma once

#include "controls/CommonQuickRelocation.h"
#include "controls/QuickControls.h"
#include "platform/vcl/Controls.h"

namespace pixtone {

// Screen cursors installed at load from the resources "SELDOWN", "SELUPDOWN" and "SELUP".
constexpr TCursor crSelDown = 128;
constexpr TCursor crSelUpDown = 129;
constexpr TCursor crSelUp = 130;

// NoValue (2147483647, bitmap/DIBCells.h) as DefaultValue: the control has no default.
class TCustomSelector : public TQuickGraphicControl {
public:
    explicit TCustomSelector(TComponent* AOwner);

    int Min() const { return FMin; }
    void SetMin(int V) { FMin = V; }
    int Max() const { return FMax; }
    void SetMax(int V) { FMax = V; }
    int Value() const { return FValue; }
    // Shows V without firing OnChange: ChangeValue(V, false).
    void SetValue(int V) { ChangeValue(V, false); }
    int DefaultValue() const { return FDefaultValue; }
    virtual void SetDefaultValue(int V) { FDefaultValue = V; }

    // Subclasses clamp V their own way, store it and fire OnChange when asked and it changed.
    virtual void ChangeValue(int V, bool Notify) = 0;
    // ChangeValue(DefaultValue, true), then OnRelease; nothing at all without a default.
    virtual void ResetValue();
    // Min + FixMul16(F, Max - Min + 1) kept within Min..Max; F is a 16-bit fraction.
    int FractionToValue(int F) const;

    TNotifyEvent OnChange;
    TNotifyEvent OnRelease;

protected:
    int FMin = 0;
    int FMax = 0;
    int FValue = 0;
    int FDefaultValue = NoValue;
};

// With csNoStdEvents in its style the hit test passes over it: clicks reach what lies behind.
class TNoClicksGraphicControl : public TQuickGraphicControl {
public:
    using TQuickGraphicControl::TQuickGraphicControl;
    void Dispatch(TMessage& Message) override;
};

// ColorToRGB of the parent's Color; clNone for a control without a parent.
TColor GetParentColor(TControl* Control);

// Screen cursors 128..130 from the module's cursor resources.
void LoadSelectorCursors();
// "UseStylus" under HKEY_CURRENT_USER\Software\Corvane\Shared\General, read-only: a string with a
// non-zero whole number, or a non-zero DWORD, switches stylus mode on; anything else leaves the
// current mode. Never raises.
void ReadStylusSetting();

// The load and unload step of the unit (plugin/LoadSteps.cpp).
void CommonQuickControlsInit();
void CommonQuickControlsDone();

}  // namespace pixtone
