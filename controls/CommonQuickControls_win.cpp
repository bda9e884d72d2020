#include "controls/CommonQuickControls.h"

#include <cstdint>

#include "platform/vcl/Forms.h"
#include "controls/QuickRegistry.h"
#include "platform/vcl/Registry.h"
#include "toolbox/Numeric.h"

namespace pixtone {

// ---------------------------------------------------------------------------------------
// TCustomSelector

TCustomSelector::TCustomSelector(TComponent* AOwner) : TQuickGraphicControl(AOwner) { FDefaultValue = NoValue; }

void TCustomSelector::ResetValue() {
    // Without a default there is nothing to go back to (the no-value would reach ChangeValue).
    if (FDefaultValue == NoValue) return;
    TSafePointer<TCustomSelector> Self(this);
    ChangeValue(FDefaultValue, true);
    if (Self && OnRelease) OnRelease(this);
}

int TCustomSelector::FractionToValue(int F) const {
    // In 64 bits: the range of a full-width selector does not fit an int. A negative fraction
    // floors below Min, so the result is kept inside the range at both ends.
    int64_t Range = static_cast<int64_t>(FMax) - FMin + 1;
    int64_t V = static_cast<int64_t>(FMin) + ((static_cast<int64_t>(F) * Range) >> 16);
    if (V > FMax) V = FMax;
    if (V < FMin) V = FMin;
    return static_cast<int>(V);
}

// ---------------------------------------------------------------------------------------
// TNoClicksGraphicControl

void TNoClicksGraphicControl::Dispatch(TMessage& Message) {
    if (Message.Msg == CM_HITTEST) {
        Message.Result = (FControlStyle & csNoStdEvents) ? 0 : 1;
        return;
    }
    TQuickGraphicControl::Dispatch(Message);
}

// ---------------------------------------------------------------------------------------
// Free routines

TColor GetParentColor(TControl* Control) {
    if (!Control || !Control->Parent()) return clNone;
    return ColorToRGB(Control->Parent()->Color());
}

void LoadSelectorCursors() {
    static const char* const Names[] = {"SELDOWN", "SELUPDOWN", "SELUP"};
    if (!Screen) return;
    for (int I = 0; I < 3; ++I) Screen->SetCursors(crSelDown + I, LoadCursorA(ModuleInstance(), Names[I]));
}

void ReadStylusSetting() {
    static const char* const Section = "Software\\Corvane\\Shared\\General";
    static const char* const Ident = "UseStylus";
    bool Mode = StylusMode;
    try {
        TQuickRegIniFile Reg;
        Mode = Reg.ReadBool(Section, Ident, Mode);
        // A DWORD put there by hand counts by its number rather than being taken as missing.
        if (Reg.OpenKeyReadOnly(Section) && Reg.GetDataType(Ident) == TRegDataType::rdInteger)
            Mode = Reg.TRegistry::ReadInteger(Ident) != 0;
    } catch (...) {
        // A setting that cannot be read leaves the mode as it was; loading goes on.
    }
    SetStylusMode(Mode);
}

// ---------------------------------------------------------------------------------------
// The real pointer behind the relocation

namespace {

bool WinGetPos(TPoint& P) {
    POINT Q;
    if (!GetCursorPos(&Q)) return false;
    P = TPoint(Q.x, Q.y);
    return true;
}
void WinSetPos(int X, int Y) { SetCursorPos(X, Y); }
void WinShow(bool Visible) { ShowCursor(Visible ? TRUE : FALSE); }
bool WinGetClip(TRect& R) {
    RECT Q;
    if (!GetClipCursor(&Q)) return false;
    R = AsTRect(Q);
    return true;
}

const TCursorApi kWinCursor = {WinGetPos, WinSetPos, WinShow, WinGetClip};

}  // namespace

void CommonQuickControlsInit() {
    InstallCursorApi(&kWinCursor);
    ReadStylusSetting();
    DragPressPoint.X = RelocationIdle;
    UpdateDragArea();
    LoadSelectorCursors();
}

void CommonQuickControlsDone() {
    // Unloading during a drag shows the pointer again and puts it back.
    EndMouseRelocation();
}

}  // namespace pixtone
