// The load steps the menus stand on, around the whole run, as the DLL runs them; and the
// fixture's message window.
#include <gtest/gtest.h>

#include <algorithm>

#include "controls/CommonQuickControls.h"
#include "controls/MyTransBtn.h"
#include "controls/QuickPopup.h"
#include "controls/QuickRegistry.h"
#include "controls/QuickTimers.h"
#include "controls/WPControl.h"
#include "MenusFixture.h"
#include "tests/common/LoadStepsEnvironment.h"
#include "toolbox/Colors.h"

namespace pixtone {
void RtlInit();
void RtlDone();
void VclInit();
void VclDone();
void BitmapLibraryInit();
void BitmapLibraryDone();
}  // namespace pixtone

namespace menustest {

TMessageWindow::TMessageWindow() {
    // Window classes are registered per process and a second registration of the same name would
    // fail, so later windows skip it.
    static bool registered = false;
    if (!registered) {
        WNDCLASSA wc{};
        wc.lpfnWndProc = Proc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "MenusTestMessageWindow";
        RegisterClassA(&wc);
        registered = true;
    }
    Handle = CreateWindowExA(0, "MenusTestMessageWindow", "", WS_POPUP, 600, 500, 50, 50, nullptr, nullptr,
                             GetModuleHandleA(nullptr), nullptr);
    // Messages sent during CreateWindowExA arrive before the pointer is stored. Proc then finds
    // null, records nothing and leaves them to the default handling, so Messages begins with what
    // comes after creation.
    SetWindowLongPtrA(Handle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

// The messages sent while the window is destroyed still reach Proc; Messages is alive until the
// destructor body ends.
TMessageWindow::~TMessageWindow() { DestroyWindow(Handle); }

bool TMessageWindow::Got(UINT Msg) const {
    return std::find(Messages.begin(), Messages.end(), Msg) != Messages.end();
}

LRESULT CALLBACK TMessageWindow::Proc(HWND W, UINT Msg, WPARAM WParam, LPARAM LParam) {
    if (auto* self = reinterpret_cast<TMessageWindow*>(GetWindowLongPtrA(W, GWLP_USERDATA)))
        self->Messages.push_back(Msg);
    return DefWindowProcA(W, Msg, WParam, LParam);
}

}  // namespace menustest

namespace {
// Initialising this constant hands over the load steps, so it works without being named elsewhere
// and before the tests run. Two of the pairs have no closing step and pass null.
const ::testing::Environment* const gMenusEnvironment = pixtone::test::AddLoadSteps({
    {pixtone::InitClampTable, nullptr},
    {pixtone::RtlInit, pixtone::RtlDone},
    {pixtone::VclInit, pixtone::VclDone},
    {pixtone::BitmapLibraryInit, pixtone::BitmapLibraryDone},
    {pixtone::QuickTimersInit, pixtone::QuickTimersDone},
    {pixtone::QuickRegistryInit, pixtone::QuickRegistryDone},
    {pixtone::CommonQuickControlsInit, pixtone::CommonQuickControlsDone},
    {pixtone::MyTransBtnInit, pixtone::MyTransBtnDone},
    {pixtone::WPControlInit, nullptr},
    {pixtone::QuickPopupInit, pixtone::QuickPopupFinal},
});
}  // namespace
