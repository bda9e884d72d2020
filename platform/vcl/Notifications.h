// Notifications a window gets about its child windows, offered to the child's object first.
#pragma once

#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"

namespace vclinternal {

// WM_COMMAND, WM_CTLCOLOR* and WM_DRAWITEM from a child window of ours go to that child as
// CN_COMMAND, CN_CTLCOLOR* and CN_DRAWITEM. True (with the child's result in Message) when the
// child answered with a nonzero result; otherwise the parent handles the message as usual.
bool ReflectNotification(TMessage& Message);

// On activation: the form's ActiveControl, or else its first windowed control in tab order that
// is a tab stop and can take the focus, gets the focus unless the focus is on one of its
// controls already.
void SetInitialFocus(TCustomForm* Form);

}  // namespace vclinternal
