#include "controls/CommonQuickControls.h"

#include "toolbox/Numeric.h"

TCustomSelector::TCustomSelector(TComponent* AOwner) : TGraphicControl(AOwner) { FDefaultValue = NoValue; }

void TCustomSelector::ResetValue() {
    ChangeValue(FDefaultValue, true);
    if (OnRelease) OnRelease(this);
}

int TCustomSelector::FractionToValue(int F) const {
    return pixtone::IntMin(FMin + pixtone::FixMul16(F, FMax - FMin + 1), FMax);
}
