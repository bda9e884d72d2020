// The kit's integer-valued control: TCustomSelector's value contract (Min, Max, Value,
// DefaultValue, SetValue without the change event, FractionToValue, ResetValue, OnChange,
// OnRelease). Interim: it derives from the class library's TGraphicControl until the kit's
// painting base TQuickGraphicControl exists; look, mouse relocation and cursors come with the
// control kit.
#pragma once

#include "platform/vcl/Controls.h"

// The integer that stands for an absent value in the controls' defaults.
constexpr int NoValue = 2147483647;

class TCustomSelector : public TGraphicControl {
public:
    // DefaultValue starts as the no-value.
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
    // ChangeValue(DefaultValue, true), then OnRelease.
    virtual void ResetValue();
    // Min + FixMul16(F, Max - Min + 1), at most Max; F is a 16-bit fraction with no lower clamp.
    int FractionToValue(int F) const;

    TNotifyEvent OnChange;
    TNotifyEvent OnRelease;

protected:
    int FMin = 0;
    int FMax = 0;
    int FValue = 0;
    int FDefaultValue = NoValue;
};
