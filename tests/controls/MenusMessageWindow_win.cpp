// The fixture's plain window that records the messages it gets.
#include <algorithm>

#include "MenusFixture.h"

namespace menustest {

// Registers the window class on the first construction only and keeps that in a static flag. The
// object's address is stored after CreateWindowExA returns, so messages sent during creation are
// not recorded.
TMessageWindow::TMessageWindow() {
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
    SetWindowLongPtrA(Handle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

// Messages sent while the window is destroyed still reach Proc and are recorded, because Messages
// outlives the destructor's body.
TMessageWindow::~TMessageWindow() { DestroyWindow(Handle); }

bool TMessageWindow::Got(UINT Msg) const {
    return std::find(Messages.begin(), Messages.end(), Msg) != Messages.end();
}

LRESULT CALLBACK TMessageWindow::Proc(HWND W, UINT Msg, WPARAM WParam, LPARAM LParam) {
    // Null until the constructor has stored the address.
    if (auto* self = reinterpret_cast<TMessageWindow*>(GetWindowLongPtrA(W, GWLP_USERDATA)))
        self->Messages.push_back(Msg);
    return DefWindowProcA(W, Msg, WParam, LParam);
}

}  // namespace menustest
