// A hidden form with one windowed panel that the wheels and buttons sit on, an event log,
// memory DIBs to paint into and helpers for synthetic mouse input.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "tests/common/MemoryPicture.h"

namespace wheelstest {

// Records events by name, in order.
struct TEventLog : TObject {
    std::vector<std::string> Events;
    void Change(TObject*) { Events.push_back("change"); }
    void Release(TObject*) { Events.push_back("release"); }
    void Click(TObject*) { Events.push_back("click"); }
    void MouseUp(TObject*, TMouseButton, TShiftState, int, int) { Events.push_back("mouseup"); }
    void Clear() { Events.clear(); }
};

// A pop-up menu whose Popup records the point instead of opening a menu; Action runs inside.
class TFakePopupMenu : public TPopupMenu {
public:
    explicit TFakePopupMenu(TComponent* AOwner) : TPopupMenu(AOwner) {}
    std::vector<TPoint> Shown;
    TNotifyEvent Action;
    void Popup(int X, int Y) override {
        Shown.push_back(TPoint(X, Y));
        if (Action) Action(this);
    }
};

class TPlainPanel : public TCustomControl {
public:
    explicit TPlainPanel(TComponent* AOwner) : TCustomControl(AOwner) { FControlStyle |= csAcceptsControls; }

protected:
    void Paint() override {
        Canvas()->Brush()->SetColor(Color());
        Canvas()->FillRect(ClientRect());
    }
};

// The current ShowCursor count of this thread.
inline int CursorCount() {
    ShowCursor(FALSE);
    return ShowCursor(TRUE);
}

// A 32-bit DIB section selected into a memory DC, filled with one colour (0x00BBGGRR).
class TMemPicture : public pixtone::test::TMemoryPicture {
public:
    TMemPicture(int W, int H, COLORREF Fill = RGB(10, 20, 30)) : TMemoryPicture(W, H) {
        for (int i = 0; i < W * H; ++i) Bits()[i] = (GetRValue(Fill) << 16) | (GetGValue(Fill) << 8) | GetBValue(Fill);
    }
    // 0x00BBGGRR like COLORREF.
    COLORREF Pixel(int X, int Y) const { return ColorAt(X, Y); }
};

// Paints a graphic control into DC at (X, Y) as its parent's painting would.
inline void PaintControlInto(TControl* C, HDC DC, int X = 0, int Y = 0) {
    const int s = SaveDC(DC);
    MoveWindowOrg(DC, X, Y);
    IntersectClipRect(DC, 0, 0, C->Width(), C->Height());
    C->Perform(WM_PAINT, reinterpret_cast<WPARAM>(DC), 0);
    RestoreDC(DC, s);
}

// Alt held for the thread's key state (what the mouse messages' shift state reads).
class TAltHeld {
public:
    TAltHeld() { Set(true); }
    ~TAltHeld() { Set(false); }

private:
    static void Set(bool Down) {
        BYTE keys[256];
        GetKeyboardState(keys);
        keys[VK_MENU] = Down ? 0x80 : 0;
        SetKeyboardState(keys);
    }
};

class WheelsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Form = New<TForm>(nullptr);
        Form->SetBounds(200, 200, 400, 300);
        Panel = new TPlainPanel(Form);
        Panel->SetBounds(0, 0, 380, 280);
        Panel->SetColor(clSilver);
        Panel->SetParent(Form);
        Panel->HandleNeeded();
    }
    void TearDown() override {
        if (GetCapture()) ReleaseCapture();
        Form->Free();
    }
    template <class T>
    T* Add(int L, int T0, int W, int H) {
        auto* c = new T(Form);
        c->SetBounds(L, T0, W, H);
        c->SetParent(Panel);
        return c;
    }
    // Mouse messages to the panel, in the panel's client coordinates.
    LRESULT Send(UINT Msg, WPARAM Keys, int X, int Y) {
        return SendMessageA(Panel->Handle(), Msg, Keys, MAKELPARAM(X, Y));
    }
    // Puts the pointer at the panel point and tells the panel the mouse moved there.
    void MoveTo(int X, int Y, WPARAM Keys = MK_LBUTTON) {
        POINT p{X, Y};
        ClientToScreen(Panel->Handle(), &p);
        SetCursorPos(p.x, p.y);
        Send(WM_MOUSEMOVE, Keys, X, Y);
    }
    void PointerTo(int X, int Y) {
        POINT p{X, Y};
        ClientToScreen(Panel->Handle(), &p);
        SetCursorPos(p.x, p.y);
    }

    TForm* Form = nullptr;
    TPlainPanel* Panel = nullptr;
    TEventLog Log;
};

}  // namespace wheelstest
