// Window helpers on real windows: the thread's message queue, a form's caption, window regions,
// the minimize animation, the timer resolution and the picture-format filter.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/vcl/Forms.h"
#include "platform/vcl/Pictures.h"
#include "toolbox/WindowHelpers.h"

namespace pixtone {
namespace {

// ---------------------------------------------------------------------------------------------
// Discarding messages

class MessageQueue : public ::testing::Test {
protected:
    void SetUp() override {
        for (HWND& w : Wnd) {
            w = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
            ASSERT_NE(w, nullptr);
        }
        // The queue belongs to the thread, not to a test, so whatever is already waiting must go
        // first or it would turn up in Pending().
        Drain();
    }
    void TearDown() override {
        Drain();
        for (HWND w : Wnd) DestroyWindow(w);
    }
    // The null window and the empty range take everything the thread has queued, a pending quit
    // included. The loop ends because the fixture's windows are created without WS_VISIBLE: a
    // visible one could owe a WM_PAINT, which PM_REMOVE does not take away.
    static void Drain() {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
    // The posted messages still waiting, in order.
    static std::vector<UINT> Pending() {
        // Reading also empties the queue, so a test can post a second batch after checking the
        // first.
        std::vector<UINT> list;
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) list.push_back(msg.message);
        return list;
    }
    // Null from the start, because TearDown runs even when an ASSERT in SetUp stops halfway;
    // DestroyWindow merely fails on the entries never created.
    HWND Wnd[2] = {};
};

TEST_F(MessageQueue, DiscardMouseMessageRemovesOnlyTheFirstMouseMessageOfItsWindow) {
    // Nothing of the mouse pending: nothing goes.
    PostMessageW(Wnd[0], WM_USER + 1, 0, 0);
    DiscardMouseMessage(Wnd[0]);
    EXPECT_EQ(Pending(), (std::vector<UINT>{WM_USER + 1}));

    PostMessageW(Wnd[0], WM_USER + 1, 0, 0);
    PostMessageW(Wnd[1], WM_LBUTTONDOWN, 0, 0);  // another window's
    PostMessageW(Wnd[0], WM_LBUTTONDOWN, 0, 0);
    PostMessageW(Wnd[0], WM_MOUSEWHEEL, 0, 0);
    // Four messages are waiting. The filter skips the other window's click although it is older,
    // takes the click of Wnd[0] and stops before the wheel, so three remain.
    DiscardMouseMessage(Wnd[0]);
    EXPECT_EQ(Pending(), (std::vector<UINT>{WM_USER + 1, WM_LBUTTONDOWN, WM_MOUSEWHEEL}));
}

TEST_F(MessageQueue, DiscardMouseMoveTakesAMoveOfAnyWindowOfTheThread) {
    PostMessageW(Wnd[0], WM_LBUTTONDOWN, 0, 0);
    PostMessageW(Wnd[1], WM_MOUSEMOVE, 0, 0);
    PostMessageW(Wnd[0], WM_MOUSEMOVE, 0, 0);
    // A null window matches every window of the thread. One of the two moves goes, and the click
    // ahead of them stays because it is outside the range.
    DiscardMouseMove(nullptr);
    EXPECT_EQ(Pending(), (std::vector<UINT>{WM_LBUTTONDOWN, WM_MOUSEMOVE}));
}

// PeekMessage hands out WM_QUIT whatever message range is asked for, so a discarding helper can
// pick it up by accident. If it were swallowed, the message loop would never learn that it should
// end.
TEST_F(MessageQueue, AQuitTakenOnTheWayIsPostedAgainWithItsCode) {
    struct {
        const char* Name;
        // Lambdas without captures convert to plain function pointers, which lets the
        // three-argument range call share a table with the one-argument helpers.
        void (*Discard)(HWND);
    } const discards[] = {
        {"DiscardMouseMessage", DiscardMouseMessage},
        {"DiscardMouseMove", DiscardMouseMove},
        {"whole range", [](HWND w) { DiscardMessageInRange(0, 0, w); }},
        {"WM_QUIT only", [](HWND w) { DiscardMessageInRange(WM_QUIT, WM_QUIT, w); }},
    };
    for (const auto& d : discards) {
        SCOPED_TRACE(d.Name);
        PostQuitMessage(42);
        d.Discard(nullptr);
        MSG msg;
        ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
        EXPECT_EQ(msg.message, UINT(WM_QUIT));
        EXPECT_EQ(msg.wParam, WPARAM(42));
        // Exactly one quit may come back. This also leaves the queue empty for the next row.
        EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    }
}

// ---------------------------------------------------------------------------------------------
// Forms: caption and region

class OnAForm : public ::testing::Test {
protected:
    TForm* MakeForm(TFormBorderStyle Border, int Height = 300) {
        TForm* f = New<TForm>(nullptr);
        f->SetBorderStyle(Border);
        f->SetBounds(40, 40, 320, Height);
        // The window is created only after border and bounds are set, so the tests start from a
        // real window that already has both.
        f->HandleNeeded();
        Forms.push_back(f);
        return f;
    }
    void TearDown() override {
        for (TForm* f : Forms) f->Free();
    }
    // Asks the window itself rather than the form's properties, so a change that never reached
    // Windows is noticed.
    static LONG Style(TForm* f) { return GetWindowLongW(f->Handle(), GWL_STYLE); }
    std::vector<TForm*> Forms;
};

TEST_F(OnAForm, HidingTheCaptionTakesItsHeightAndShowingGivesItBack) {
    TForm* f = MakeForm(TFormBorderStyle::bsSizeable);
    const int caption = GetSystemMetrics(SM_CYCAPTION);
    ASSERT_EQ(f->Height(), 300);
    // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME, so it is compared as a whole; a test for
    // nonzero would also pass with the caption hidden.
    ASSERT_EQ(Style(f) & WS_CAPTION, WS_CAPTION);

    SetCaptionVisible(f, false);
    EXPECT_EQ(f->Height(), 300 - caption);
    EXPECT_EQ(Style(f) & WS_CAPTION, WS_BORDER);  // WS_BORDER kept, WS_DLGFRAME gone
    // With a caption of 23 pixels the height goes from 300 to 277 and must stay there; taking the
    // caption off twice would give 254.
    SetCaptionVisible(f, false);                  // already hidden: nothing changes
    EXPECT_EQ(f->Height(), 300 - caption);
    EXPECT_EQ(Style(f) & WS_CAPTION, WS_BORDER);

    SetCaptionVisible(f, true);
    EXPECT_EQ(f->Height(), 300);
    EXPECT_EQ(Style(f) & WS_CAPTION, WS_CAPTION);
}

TEST_F(OnAForm, TheStyleFollowsTheBorderStyle) {
    using enum TFormBorderStyle;
    struct {
        const char* Name;
        TFormBorderStyle Border;
        LONG Hidden;  // WS_CAPTION and DS_MODALFRAME bits with the caption hidden
        int Caption;  // metric of the caption's height
    } const cases[] = {
        {"bsSingle", bsSingle, WS_BORDER, SM_CYCAPTION},
        {"bsSizeable", bsSizeable, WS_BORDER, SM_CYCAPTION},
        {"bsDialog", bsDialog, WS_DLGFRAME | DS_MODALFRAME, SM_CYCAPTION},
        {"bsToolWindow", bsToolWindow, WS_DLGFRAME, SM_CYSMCAPTION},
        {"bsSizeToolWin", bsSizeToolWin, WS_BORDER, SM_CYSMCAPTION},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TForm* f = MakeForm(c.Border);
        const int height = f->Height();
        const LONG modalBefore = Style(f) & DS_MODALFRAME;
        SetCaptionVisible(f, false);
        // Only the dialog row states DS_MODALFRAME in its expected bits. For the other borders the
        // bit is left out of the mask and compared with its value before the call.
        const LONG keep = c.Border == bsDialog ? DS_MODALFRAME : 0;
        EXPECT_EQ(Style(f) & (WS_CAPTION | keep), c.Hidden);
        if (c.Border != bsDialog) {
            EXPECT_EQ(Style(f) & DS_MODALFRAME, modalBefore);
        }
        // The two tool-window borders have the small caption, so taking off SM_CYCAPTION for them
        // would give a wrong height.
        EXPECT_EQ(f->Height(), height - GetSystemMetrics(c.Caption));
        SetCaptionVisible(f, true);
        EXPECT_EQ(Style(f) & WS_CAPTION, WS_CAPTION);
        if (c.Border == bsDialog) {
            EXPECT_EQ(Style(f) & DS_MODALFRAME, DS_MODALFRAME);
        }
        EXPECT_EQ(f->Height(), height);
    }
}

TEST_F(OnAForm, ABorderlessFormIsLeftAlone) {
    TForm* f = MakeForm(TFormBorderStyle::bsNone);
    const LONG style = Style(f);
    SetCaptionVisible(f, true);
    SetCaptionVisible(f, false);
    EXPECT_EQ(Style(f), style);
    EXPECT_EQ(f->Height(), 300);
}

TEST_F(OnAForm, AMaximizedFormKeepsItsHeightEitherWay) {
    TForm* f = MakeForm(TFormBorderStyle::bsSizeable);
    f->Show();
    f->SetWindowState(TWindowState::wsMaximized);
    ASSERT_EQ(f->WindowState(), TWindowState::wsMaximized);
    // Measured after maximizing, since the height is no longer the 300 that MakeForm asked for.
    const int height = f->Height();
    SetCaptionVisible(f, false);
    EXPECT_EQ(f->Height(), height);
    EXPECT_EQ(Style(f) & WS_CAPTION, WS_BORDER);
    SetCaptionVisible(f, true);
    EXPECT_EQ(f->Height(), height);
    EXPECT_EQ(Style(f) & WS_CAPTION, WS_CAPTION);
}

TEST_F(OnAForm, HideByRegionEmptiesTheWindowRegionAndRestoreRegionRemovesIt) {
    TForm* f = MakeForm(TFormBorderStyle::bsNone);
    // GetWindowRgn copies into a region that must already exist. The copy stays the test's own,
    // hence the DeleteObject at the end.
    const HRGN probe = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(GetWindowRgn(f->Handle(), probe), ERROR);  // no region at first
    for (int round = 0; round < 3; ++round) {
        HideByRegion(f);
        // NULLREGION means a region is set but empty, so nothing of the window shows; ERROR means
        // no region is set at all. The rounds check that the pair can be repeated.
        EXPECT_EQ(GetWindowRgn(f->Handle(), probe), NULLREGION);
        RestoreRegion(f);
        EXPECT_EQ(GetWindowRgn(f->Handle(), probe), ERROR);
    }
    DeleteObject(probe);
}

// ---------------------------------------------------------------------------------------------
// System settings

TEST(WindowHelpers, MinAnimateSwitchesAndReadsBack) {
    ANIMATIONINFO info{};
    info.cbSize = sizeof info;
    const bool known = SystemParametersInfoW(SPI_GETANIMATION, sizeof info, &info, 0);
    const bool before = GetMinAnimate();
    // When the system cannot be asked, the helper is expected to report false.
    EXPECT_EQ(before, known && info.iMinAnimate != 0);
    SetMinAnimate(!before);
    if (GetMinAnimate() == before) {
        SetMinAnimate(before);
        GTEST_SKIP() << "this system keeps no minimize-animation setting (Wine ignores SPI_SETANIMATION)";
    }
    // The setting belongs to the whole desktop, not to this process, so it is put back on both
    // ways out.
    SetMinAnimate(before);
    EXPECT_EQ(GetMinAnimate(), before);
}

// A multimedia timer device that records the calls made to it.
struct TFakeTimer {
    // Static, because the API table holds plain function pointers that carry no object.
    static inline std::vector<std::string> Calls;
    static inline bool CapsFail = false, BeginFails = false;
    static MMRESULT WINAPI Begin(UINT p) {
        // Recorded before the outcome is decided, so a refused request shows up too.
        Calls.push_back("begin " + std::to_string(p));
        return BeginFails ? TIMERR_NOCANDO : TIMERR_NOERROR;
    }
    static MMRESULT WINAPI End(UINT p) {
        Calls.push_back("end " + std::to_string(p));
        return TIMERR_NOERROR;
    }
    static MMRESULT WINAPI Caps(LPTIMECAPS caps, UINT) {
        if (CapsFail) return TIMERR_NOCANDO;
        caps->wPeriodMin = 1;
        caps->wPeriodMax = 1000000;
        return TIMERR_NOERROR;
    }
};

class TimerResolution : public ::testing::Test {
protected:
    void SetUp() override {
        Saved = TimerResolutionApi;
        TimerResolutionApi = {TFakeTimer::Begin, TFakeTimer::End, TFakeTimer::Caps};
        TFakeTimer::Calls.clear();
        TFakeTimer::CapsFail = TFakeTimer::BeginFails = false;
        TimerPeriod = -1;
    }
    void TearDown() override {
        // Forgets the fake's period before the real functions return; otherwise a later call could
        // end a period on the real device that was never begun there.
        TimerPeriod = -1;
        TimerResolutionApi = Saved;
    }
    // Hands over the list and clears it, so each check sees only the calls since the last one.
    static std::vector<std::string> Calls() { return std::exchange(TFakeTimer::Calls, {}); }
    TTimerResolutionApi Saved{};
};

TEST_F(TimerResolution, OneRequestAtATimeClampedToTheDevice) {
    SetTimerResolution(-1);  // none made, none to end
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(TimerPeriod, -1);

    SetTimerResolution(5);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"begin 5"}));
    EXPECT_EQ(TimerPeriod, 5);
    // 0 lies below the device's minimum of 1 and is raised to it. The old request is ended first,
    // with the same period it began with, as timeEndPeriod demands.
    SetTimerResolution(0);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"end 5", "begin 1"}));
    EXPECT_EQ(TimerPeriod, 1);
    // Capped at 1000000. The clamped value is the one kept, so the unload step below ends 1000000
    // and not 2000000.
    SetTimerResolution(2000000);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"end 1", "begin 1000000"}));
    WindowHelpersUnloadStep();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"end 1000000"}));
    EXPECT_EQ(TimerPeriod, -1);
}

TEST_F(TimerResolution, WithoutDeviceCapsThePeriodGoesUnclamped) {
    TFakeTimer::CapsFail = true;
    SetTimerResolution(0);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"begin 0"}));
    // 0 counts as a request in force here; only -1 stands for none.
    EXPECT_EQ(TimerPeriod, 0);
}

TEST_F(TimerResolution, ARefusedRequestIsNotKept) {
    TFakeTimer::BeginFails = true;
    SetTimerResolution(3);
    EXPECT_EQ(TimerPeriod, -1);
    SetTimerResolution(-1);  // so nothing is ended that never began
    EXPECT_EQ(Calls(), (std::vector<std::string>{"begin 3"}));
}

TEST_F(TimerResolution, TheSystemGrantsARealRequest) {
    TimerResolutionApi = Saved;
    SetTimerResolution(1);
    // Not an exact 1, since a device may have a higher minimum.
    EXPECT_GE(TimerPeriod, 1);
    // Ends the real request here, because TearDown only resets the variable and calls nothing.
    SetTimerResolution(-1);
    EXPECT_EQ(TimerPeriod, -1);
}

// ---------------------------------------------------------------------------------------------
// Picture formats

TEST(WindowHelpers, GraphicFilterListsEveryRegisteredFormatNewestFirst) {
    // Starts filled to show that the text is replaced and not appended to.
    std::string filter = "old";
    GetGraphicFilter(filter);
    // Descriptions and masks alternate, split by bars with none at the end. The first pair joins
    // all the masks, then each extension gets its own pair, so JPEG appears twice.
    EXPECT_EQ(filter,
              "All (*.jpeg;*.jpg;*.bmp;*.ico;*.emf;*.wmf)|*.jpeg;*.jpg;*.bmp;*.ico;*.emf;*.wmf"
              "|JPEG Image File (*.jpeg)|*.jpeg|JPEG Image File (*.jpg)|*.jpg|Bitmaps (*.bmp)|*.bmp"
              "|Icons (*.ico)|*.ico|Enhanced Metafiles (*.emf)|*.emf|Metafiles (*.wmf)|*.wmf");
}

}  // namespace
}  // namespace pixtone
