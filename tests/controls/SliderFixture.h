// A hidden form with a panel for the sliders and scroll boxes, fake multimedia timers (ticks
// are delivered by hand), a fake pointer for the relocation, memory DIBs and an event log.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "controls/CommonQuickControls2.h"
#include "controls/CommonQuickRelocation.h"
#include "controls/MyTransBtn.h"
#include "controls/NumB.h"
#include "controls/QuickRegistry.h"
#include "controls/QuickTimers.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "tests/common/MemoryPicture.h"
#include "toolbox/Colors.h"

namespace slidertest {

using namespace pixtone;

struct TLog : TObject {
    std::vector<std::string> Events;
    std::vector<int> Shown;  // GetShownPosition at each OnChange
    void Change(TObject* Sender) {
        Events.push_back("change");
        if (auto* B = dynamic_cast<TNumBar*>(Sender)) Shown.push_back(B->GetShownPosition());
    }
    void Release(TObject*) { Events.push_back("release"); }
    void Enter(TObject*) { Events.push_back("enter"); }
    int Count(const std::string& E) const {
        int n = 0;
        for (const auto& s : Events) n += s == E;
        return n;
    }
    void Clear() {
        Events.clear();
        Shown.clear();
    }
};

struct TFakeTimers {
    static inline bool Refuse = false;
    static inline UINT NextId = 500;
    static MMRESULT WINAPI SetEvent(UINT, UINT, LPTIMECALLBACK, DWORD_PTR, UINT) { return Refuse ? 0 : ++NextId; }
    static MMRESULT WINAPI KillEvent(UINT) { return TIMERR_NOERROR; }
};

// The pointer of the relocation: a position that only the test and SetPos move, ShowCursor
// counted, the screen as the clip.
struct TFakePointer {
    static inline TPoint Pos{500, 500};
    static inline int Shows = 0;  // ShowCursor(TRUE) minus ShowCursor(FALSE)
    static inline std::vector<TPoint> Moves;
    static bool GetPos(TPoint& P) {
        P = Pos;
        return true;
    }
    static void SetPos(int X, int Y) {
        Pos = TPoint(X, Y);
        Moves.push_back(Pos);
    }
    static void Show(bool Visible) { Shows += Visible ? 1 : -1; }
    static bool GetClip(TRect& R) {
        R = TRect(0, 0, 1920, 1080);
        return true;
    }
};
inline const TCursorApi kFakePointer = {TFakePointer::GetPos, TFakePointer::SetPos, TFakePointer::Show,
                                        TFakePointer::GetClip};

class TPlainPanel : public TCustomControl {
public:
    explicit TPlainPanel(TComponent* AOwner) : TCustomControl(AOwner) { FControlStyle |= csAcceptsControls; }

protected:
    void Paint() override {
        Canvas()->Brush()->SetColor(Color());
        Canvas()->FillRect(ClientRect());
    }
};

// A pop-up menu that never opens.
class TQuietMenu : public TPopupMenu {
public:
    using TPopupMenu::TPopupMenu;
    void Popup(int, int) override {}
};

// A 32-bit DIB section in a memory DC, filled with magenta.
class TMemPicture : public pixtone::test::TMemoryPicture {
public:
    TMemPicture(int W, int H) : TMemoryPicture(W, H) {
        for (int i = 0; i < W * H; ++i) Bits()[i] = 0x00FF00FF;
    }
    // As a colour value (red in the low byte).
    uint32_t Pixel(int X, int Y) const { return static_cast<uint32_t>(ColorAt(X, Y)); }
};

class SliderFixture : public ::testing::Test {
protected:
    void SetUp() override {
        InitClampTable();  // the toolbox's load step, for the colour arithmetic
        FSavedTimers = MultimediaTimerApi;
        MultimediaTimerApi = {TFakeTimers::SetEvent, TFakeTimers::KillEvent};
        TFakeTimers::Refuse = false;
        SetAnimationInterval(24);
        SetCursorApi(&kFakePointer);
        TFakePointer::Pos = TPoint(500, 500);
        TFakePointer::Shows = 0;
        TFakePointer::Moves.clear();
        Form = New<TForm>(nullptr);
        Form->SetBounds(100, 100, 500, 400);
        Panel = New<TPlainPanel>(Form);
        Panel->SetBounds(0, 0, 480, 380);
        Panel->SetColor(clSilver);
        Panel->SetParent(Form);
        Panel->HandleNeeded();
    }
    void TearDown() override {
        if (GetCapture()) ReleaseCapture();
        Form->Free();
        EndMouseRelocation();
        MyTransBtnDone();
        QuickRegistryDone();
        MyTransBtnInit();
        SetCursorApi(nullptr);
        MultimediaTimerApi = FSavedTimers;
        MSG m;
        while (PeekMessageA(&m, TimerWindow(), WM_QUICKTIMER, WM_QUICKTIMER, PM_REMOVE)) {
        }
    }
    // A horizontal bar on the panel, its window made; by default 200 x 16 without a border.
    TNumBar* AddBar(int L = 10, int T = 10, int W = 200, int H = 16) {
        auto* B = New<TNumBar>(Form);
        B->SetBounds(L, T, W, H);
        B->SetParent(Panel);
        B->HandleNeeded();
        B->OnChange = TNotifyEvent(&Log, &TLog::Change);
        B->OnRelease = TNotifyEvent(&Log, &TLog::Release);
        return B;
    }
    static LRESULT Send(TWinControl* C, UINT Msg, WPARAM W, int X, int Y) {
        return SendMessageA(C->Handle(), Msg, W, MAKELPARAM(X, Y));
    }
    // The fake pointer moved to a point of C's client area.
    static void PointerAt(TControl* C, int X, int Y) { TFakePointer::Pos = C->ClientToScreen(TPoint(X, Y)); }
    // One tick of the shared animation timer, as its window would deliver it.
    static void AnimationTick() {
        if (AnimationTimer)
            TimerWindowProc(TimerWindow(), WM_QUICKTIMER, reinterpret_cast<WPARAM>(AnimationTimer), 0);
    }

    TForm* Form = nullptr;
    TPlainPanel* Panel = nullptr;
    TLog Log;
    TMultimediaTimerApi FSavedTimers{};
};

}  // namespace slidertest
