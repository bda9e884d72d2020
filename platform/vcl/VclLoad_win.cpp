// Load step of the class library: the application, screen and pop-up list objects.
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/VclInternal.h"

namespace pixtone {

// No windows are made here (the loader lock may be held): they come on first use.
void VclInit() {
    Application = new TApplication(nullptr);
    Screen = new TScreen(nullptr);
    PopupList = new TPopupList;
}

void VclDone() {
    // Forms and components still owned by the application go first; then the shared objects.
    FreeAndNil(Application);
    FreeAndNil(PopupList);
    FreeAndNil(Screen);
    vclinternal::DestroyTimerWindow();
    vclinternal::DestroyParkingWindow();
    vclinternal::UnregisterWindowClasses();
    vclinternal::FreeCreationSlot();
}

}  // namespace pixtone
