/*
 * Reflection goes from message to child window to control and gives up at the first step that
 * yields nothing; focus selection walks the control tree depth first.
 */
#include "platform/vcl/Notifications.h"

namespace vclinternal {

namespace {

HWND NotifyingChild(const TMessage& M) {
    switch (M.Msg) {
        case WM_COMMAND:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORLISTBOX:
            // Zero for menu and accelerator commands, which therefore stay with the parent.
            return reinterpret_cast<HWND>(M.LParam);
        case WM_DRAWITEM: {
            const auto* D = reinterpret_cast<const DRAWITEMSTRUCT*>(M.LParam);
            // For a menu item hwndItem holds a menu handle, not a window.
            return D && D->CtlType != ODT_MENU ? D->hwndItem : nullptr;
        }
    }
    return nullptr;
}

TWinControl* FirstTabStop(TWinControl* Parent) {
    // Children in list order are in tab order among the windowed ones.
    for (int I = 0; I < Parent->ControlCount(); ++I) {
        auto* W = dynamic_cast<TWinControl*>(Parent->Controls(I));
        // A control that cannot take the focus is skipped with everything inside it.
        if (!W || !W->CanFocus()) continue;
        if (W->TabStop()) return W;
        if (TWinControl* Inner = FirstTabStop(W)) return Inner;
    }
    return nullptr;
}

}  // namespace

bool ReflectNotification(TMessage& Message) {
    HWND Child = NotifyingChild(Message);
    if (!Child) return false;
    TWinControl* Control = FindControl(Child);
    if (!Control) return false;
    const LRESULT R = Control->Perform(CN_BASE + Message.Msg, Message.WParam, Message.LParam);
    // Zero counts as unanswered, and Message.Result stays untouched for the parent.
    if (R == 0) return false;
    Message.Result = R;
    return true;
}

void SetInitialFocus(TCustomForm* Form) {
    if (!Form->HandleAllocated() || IsIconic(Form->WindowHandle())) return;
    HWND Focus = GetFocus();
    // Focus on the form's own window does not count, so a control is still sought.
    if (Focus && Focus != Form->WindowHandle() && IsChild(Form->WindowHandle(), Focus)) return;
    TWinControl* Target = Form->ActiveControl();
    if (!Target || !Target->CanFocus()) Target = FirstTabStop(Form);
    if (Target) Target->SetFocus();
}

}  // namespace vclinternal
