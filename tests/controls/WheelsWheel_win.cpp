// The wheels' mouse handling through synthetic messages to their parent: drags, OnRelease
// rules, the reset gesture, pop-up clicks, hot sides with their repeat, linked wheels, a
// stolen capture and destruction during a press; the line wheel's pointer on a memory DC.
#include <climits>

#include "controls/CommonQuickControlsWheels.h"
#include "tests/controls/WheelsFixture.h"

namespace wheelstest {
namespace {

using namespace pixtone;

class WheelTest : public WheelsFixture {
protected:
    // A 0..4096 wheel at (100, 100), 29 x 29, moving 32 values a pixel, 8 with Ctrl.
    TLineWheel* AddWheel() {
        auto* w = Add<TLineWheel>(100, 100, 29, 29);
        w->SetMax(4096);
        // A drag moves MoveSpeed / 16 values a pixel: 512 / 16 = 32, which the default
        // SlowMotionDiv of 4 reduces to 8 in fine motion.
        w->SetMoveSpeed(512);
        w->SetValue(2048);
        // The handlers are attached last, so that nothing the set-up does can reach the log.
        w->OnChange = TNotifyEvent(&Log, &TEventLog::Change);
        w->OnRelease = TNotifyEvent(&Log, &TEventLog::Release);
        w->OnMouseUp = TMouseEvent(&Log, &TEventLog::MouseUp);
        return w;
    }
    static constexpr int CX = 114, CY = 114;  // the wheel's centre in the panel
};

TEST_F(WheelTest, ConstructionValues) {
    auto* w = Add<TLineWheel>(0, 0, 29, 29);
    auto* fresh = new TLineWheel(Form);
    EXPECT_EQ(fresh->Width(), 29);
    EXPECT_EQ(fresh->Height(), 29);
    EXPECT_EQ(fresh->Max(), 65536);
    EXPECT_EQ(fresh->MoveSpeed(), 32);
    EXPECT_EQ(fresh->SlowMotionDiv(), 4);
    EXPECT_EQ(fresh->DefaultValue(), INT_MAX);
    EXPECT_EQ(fresh->Options(), wwAutoSize);
    EXPECT_EQ(fresh->FineMask(), ssCtrl | ssRight);
    EXPECT_TRUE(fresh->ParentColor());
    w->SetMouseButton(TMouseButton::mbRight);
    // The mask holds the button opposite to the wheel's own, so giving the wheel the right button
    // swaps ssRight for ssLeft.
    EXPECT_EQ(w->FineMask(), ssCtrl | ssLeft);
    w->SetSlowMotionDiv(0);
    EXPECT_EQ(w->SlowMotionDiv(), 1);
}

TEST_F(WheelTest, DragChangesTheValueAndReleaseFollowsTheRules) {
    TLineWheel* w = AddWheel();
    const int before = CursorCount();
    Send(WM_LBUTTONDOWN, MK_LBUTTON, CX, CY);
    EXPECT_TRUE(w->Pressed());
    // PressValue keeps the value from the moment of the press, for comparison at the release;
    // INT_MAX means that no press is going on.
    EXPECT_EQ(PressValue, 2048);
    EXPECT_EQ(CursorCount(), before - 1) << "the pointer hides for the drag";
    MoveTo(CX, CY - 1);
    EXPECT_EQ(w->Value(), 2080);
    // Switching to Ctrl in mid-drag must not make the value jump: the log below has two changes
    // for three moves.
    MoveTo(CX, CY - 1, MK_LBUTTON | MK_CONTROL);  // no motion, no change
    MoveTo(CX, CY - 2, MK_LBUTTON | MK_CONTROL);
    EXPECT_EQ(w->Value(), 2088) << "Ctrl: fine motion";
    Send(WM_LBUTTONUP, 0, CX, CY - 2);
    EXPECT_EQ(Log.Events, (std::vector<std::string>{"change", "change", "release", "mouseup"}));
    EXPECT_FALSE(w->Pressed());
    EXPECT_EQ(PressValue, INT_MAX);
    EXPECT_EQ(CursorCount(), before);
    EXPECT_EQ(GetCapture(), nullptr);

    // Back and forth to the press value: no OnRelease, unless wwNeedRelease.
    for (bool needRelease : {false, true}) {
        Log.Clear();
        w->SetOptions(needRelease ? TWheelOptions(wwAutoSize | wwNeedRelease) : wwAutoSize);
        // The press value is 2088 in both rounds. One pixel up gives 2120 and one back 2088 again,
        // so both moves report a change while the release finds no difference.
        Send(WM_LBUTTONDOWN, MK_LBUTTON, CX, CY);
        MoveTo(CX, CY - 1);
        MoveTo(CX, CY);
        Send(WM_LBUTTONUP, 0, CX, CY);
        std::vector<std::string> expected = {"change", "change"};
        if (needRelease) expected.push_back("release");
        expected.push_back("mouseup");
        EXPECT_EQ(Log.Events, expected) << needRelease;
    }
}

TEST_F(WheelTest, AltClickResetsInOrderAndWithoutDefaultStartsADrag) {
    TLineWheel* w = AddWheel();
    w->SetDefaultValue(1000);
    {
        // Mouse messages carry no flag for Alt, so the key has to be held apart from them. The
        // block lets go of it before the middle button is tried.
        TAltHeld alt;
        // The reset is complete within the button-down: the value is set, no press starts and no
        // capture is kept. The real button-up then finds no press to end and adds just its own
        // mouseup.
        Send(WM_LBUTTONDOWN, MK_LBUTTON, CX, CY);
        EXPECT_EQ(w->Value(), 1000);
        EXPECT_FALSE(w->Pressed());
        EXPECT_EQ(GetCapture(), nullptr);
        Send(WM_LBUTTONUP, 0, CX, CY);
    }
    // Both mouse-ups fire: the reset's own and the real one.
    EXPECT_EQ(Log.Events, (std::vector<std::string>{"change", "release", "mouseup", "mouseup"}));

    // The middle button resets too; a wheel without default takes the middle press as a press.
    Log.Clear();
    w->SetValue(5);
    Send(WM_MBUTTONDOWN, MK_MBUTTON, CX, CY);
    EXPECT_EQ(w->Value(), 1000);
    Send(WM_MBUTTONUP, 0, CX, CY);
    w->SetDefaultValue(INT_MAX);
    Log.Clear();
    const int before = CursorCount();
    Send(WM_MBUTTONDOWN, MK_MBUTTON, CX, CY);
    EXPECT_TRUE(w->Pressed());
    // The capture belongs to the panel's window, which receives the mouse messages on the wheel's
    // behalf.
    EXPECT_EQ(GetCapture(), Panel->Handle()) << "the middle press holds the capture";
    Send(WM_MBUTTONUP, 0, CX, CY);
    EXPECT_FALSE(w->Pressed());
    EXPECT_EQ(CursorCount(), before);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(WheelTest, RightClickWithAPopupMenuChangesNothing) {
    TLineWheel* w = AddWheel();
    auto* menu = new TFakePopupMenu(Form);
    w->SetPopupMenu(menu);
    Send(WM_RBUTTONDOWN, MK_RBUTTON, CX, CY);
    EXPECT_FALSE(w->Pressed());
    EXPECT_EQ(PressValue, INT_MAX);
    Send(WM_RBUTTONUP, 0, CX, CY);
    EXPECT_EQ(w->Value(), 2048);
    EXPECT_EQ(Log.Events, (std::vector<std::string>{"mouseup"}));
    EXPECT_EQ(menu->Shown.size(), 1u) << "the context menu took the click";

    // Without a menu the right button drags, in fine motion (the second button is in FineMask).
    w->SetPopupMenu(nullptr);
    Log.Clear();
    Send(WM_RBUTTONDOWN, MK_RBUTTON, CX, CY);
    EXPECT_TRUE(w->Pressed());
    // The message has no Ctrl, yet the step is 32 / 4 = 8: the right button itself is in the mask
    // of a wheel whose own button is the left one.
    MoveTo(CX, CY - 1, MK_RBUTTON);
    EXPECT_EQ(w->Value(), 2056);
    Send(WM_RBUTTONUP, 0, CX, CY - 1);
    EXPECT_EQ(Log.Events, (std::vector<std::string>{"change", "release", "mouseup"}));
}

TEST_F(WheelTest, HotSidePressStepsAtOnceAndOnEachRepeatTick) {
    TLineWheel* w = AddWheel();
    w->SetOptions(wwAutoSize | wwIncMode);
    w->SetHotSideY(4);
    EXPECT_EQ(w->ClientRect(), TRect(0, -4, 29, 33));
    // The bands lie outside the wheel, in panel rows 96..99 and 129..132. Row 98 is -2 to the
    // wheel, hence side 1; row 130 is 30, hence side -1.
    MoveTo(CX, 98, 0);  // the band just above the wheel
    EXPECT_EQ(w->HotSide(), 1);
    // Without this check a cursor that failed to load could compare equal to a null GetCursor
    // result, and the test would pass.
    ASSERT_NE(Screen->Cursors(crSelUp), nullptr);
    EXPECT_EQ(GetCursor(), Screen->Cursors(crSelUp));
    MoveTo(CX, 130, 0);
    EXPECT_EQ(w->HotSide(), -1);
    EXPECT_EQ(GetCursor(), Screen->Cursors(crSelDown));
    MoveTo(CX, 97, 0);
    ASSERT_EQ(w->HotSide(), 1);
    const int before = CursorCount();
    Send(WM_LBUTTONDOWN, MK_LBUTTON, CX, 97);
    EXPECT_EQ(w->Value(), 2048 + 32) << "MoveSpeed shr 4";
    // The ticks are called directly, so the test need not wait for the timer. 32 from the press
    // and 32 from each of two ticks make 96.
    w->RepeatTick(nullptr);
    w->RepeatTick(nullptr);
    EXPECT_EQ(w->Value(), 2048 + 96);
    Send(WM_LBUTTONUP, 0, CX, 97);
    EXPECT_EQ(w->HotSide(), 0);
    EXPECT_EQ(CursorCount(), before);
    w->RepeatTick(nullptr);
    EXPECT_EQ(w->Value(), 2048 + 96) << "a late tick after the release changes nothing";
    EXPECT_EQ(Log.Events, (std::vector<std::string>{"change", "change", "change", "release", "mouseup"}));
    EXPECT_EQ(w->GetRepeatInterval(true), 25);
}

TEST_F(WheelTest, DigitWheelRepeatsAfter250msThenEvery50ms) {
    auto* w = Add<TDigiWheel>(100, 100, 25, 16);
    w->SetHotSideY(4);
    w->Loaded();  // adds wwIncMode
    w->SetMax(999);
    // 4 shr 4 is 0, so the step is raised to 1; otherwise a press on the hot side of a slow wheel
    // would do nothing.
    w->SetMoveSpeed(4);
    MoveTo(110, 117, 0);  // the band just below
    ASSERT_EQ(w->HotSide(), -1);
    w->SetValue(10);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, 110, 117);
    EXPECT_EQ(w->Value(), 9) << "one step at once, at least one";
    ASSERT_NE(RepeatTimer, nullptr);
    EXPECT_TRUE(RepeatTimer->Enabled());
    EXPECT_EQ(RepeatTimer->Interval(), 250);
    // The first tick ends the long initial delay and switches the timer to the short interval.
    w->RepeatTick(nullptr);
    EXPECT_EQ(w->Value(), 8);
    EXPECT_EQ(RepeatTimer->Interval(), 50);
    Send(WM_LBUTTONUP, 0, 110, 117);
    EXPECT_FALSE(RepeatTimer->Enabled()) << "the release stops the repeat";
}

TEST_F(WheelTest, LinkedWheelFollowsHorizontalMotionAndIsClearedWhenFreed) {
    TLineWheel* w = AddWheel();
    auto* linked = Add<TLineWheel>(150, 100, 29, 29);
    linked->SetMax(4096);
    linked->SetMoveSpeed(512);
    TEventLog linkedLog;
    linked->OnChange = TNotifyEvent(&linkedLog, &TEventLog::Change);
    linked->OnRelease = TNotifyEvent(&linkedLog, &TEventLog::Release);
    w->SetLinkedWheel(linked);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, CX, CY);
    // Motion to the right raises the linked wheel by 32 a pixel, so two pixels give 64. The
    // dragged wheel follows the vertical part, which is zero here.
    MoveTo(CX + 1, CY);
    MoveTo(CX + 2, CY);
    EXPECT_EQ(linked->Value(), 64);
    EXPECT_EQ(w->Value(), 2048);
    Send(WM_LBUTTONUP, 0, CX + 2, CY);
    EXPECT_EQ(linkedLog.Events, (std::vector<std::string>{"change", "change"})) << "never pressed, no OnRelease";
    EXPECT_FALSE(linked->Pressed());

    // The dragged wheel has to forget the freed one, or the diagonal move below would reach a dead
    // object. Its upward pixel still counts: 2048 + 32 = 2080.
    linked->Free();
    EXPECT_EQ(w->LinkedWheel(), nullptr);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, CX, CY);
    MoveTo(CX + 1, CY - 1);
    Send(WM_LBUTTONUP, 0, CX + 1, CY - 1);
    EXPECT_EQ(w->Value(), 2080);
}

TEST_F(WheelTest, AStolenCaptureEndsThePress) {
    TLineWheel* w = AddWheel();
    HWND thief = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(thief, nullptr);
    for (bool hotSide : {false, true}) {
        Log.Clear();
        w->SetOptions(hotSide ? TWheelOptions(wwAutoSize | wwIncMode) : wwAutoSize);
        w->SetHotSideY(hotSide ? 4 : 0);
        const int y = hotSide ? 97 : CY;
        // The hover picks the hot side before the press. A hot side steps at the press itself
        // while a drag needs a pixel of motion, so both rounds log exactly one change.
        if (hotSide) MoveTo(CX, y, 0);
        const int before = CursorCount();
        Send(WM_LBUTTONDOWN, MK_LBUTTON, CX, y);
        if (!hotSide) MoveTo(CX, y - 1);
        const int during = w->Value();
        SetCapture(thief);  // a message box, the host grabbing the mouse
        EXPECT_FALSE(w->Pressed()) << hotSide;
        EXPECT_EQ(PressValue, INT_MAX);
        EXPECT_EQ(CursorCount(), before) << "the pointer shows again";
        EXPECT_EQ(w->HotSide(), 0);
        w->RepeatTick(nullptr);
        EXPECT_EQ(w->Value(), during) << "no repeat after the press ended";
        // There is no mouseup, as the press ended through the lost capture before a button-up
        // arrived. OnRelease fires because the value differs from the press value.
        EXPECT_EQ(Log.Events, (std::vector<std::string>{"change", "release"})) << hotSide;
        ReleaseCapture();
        Send(WM_LBUTTONUP, 0, CX, y);
    }
    DestroyWindow(thief);
}

TEST_F(WheelTest, DestroyedDuringAPressShowsThePointerAgain) {
    TLineWheel* w = AddWheel();
    auto* digits = Add<TDigiWheel>(40, 40, 25, 16);
    // With wwNoPress the wheel does not report itself as pressed, so the clean-up cannot rely on
    // Pressed() to tell that the pointer is hidden and PressValue is set.
    digits->SetOptions(wwNoPress);
    for (TCustomWheel* victim : {static_cast<TCustomWheel*>(w), static_cast<TCustomWheel*>(digits)}) {
        const int before = CursorCount();
        const int x = victim->Left() + 5, y = victim->Top() + 5;
        Send(WM_LBUTTONDOWN, MK_LBUTTON, x, y);
        ASSERT_EQ(CursorCount(), before - 1);
        victim->Free();
        EXPECT_EQ(CursorCount(), before) << "the press of a wheel that never looked pressed ends too";
        EXPECT_EQ(PressValue, INT_MAX);
        Send(WM_LBUTTONUP, 0, x, y);
    }
}

TEST_F(WheelTest, FreedByItsOwnOnRelease) {
    TLineWheel* w = AddWheel();
    struct TKiller : TObject {
        TLineWheel* W;
        // The wheel is deleted while its own release code is still on the call stack. Once the
        // handler returns, that code must not touch the wheel's members.
        void Kill(TObject*) { W->Free(); }
    } killer;
    killer.W = w;
    w->OnRelease = TNotifyEvent(&killer, &TKiller::Kill);
    const int before = CursorCount();
    Send(WM_LBUTTONDOWN, MK_LBUTTON, CX, CY);
    // Without this pixel the value would equal the press value and OnRelease would not fire.
    MoveTo(CX, CY - 1);
    Send(WM_LBUTTONUP, 0, CX, CY - 1);
    EXPECT_EQ(Panel->ControlCount(), 0);
    EXPECT_EQ(CursorCount(), before);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(PressValue, INT_MAX);
}

TEST_F(WheelTest, PausesFromTheDefaultAndOptions) {
    TLineWheel* w = AddWheel();
    w->SetDefaultValue(1024);
    EXPECT_TRUE(w->Pauses().empty());
    w->SetOptions(wwAutoSize | wwPause);
    EXPECT_EQ(w->Pauses(), (std::vector<int>{1024}));
    // 100 pixels beyond Max and back: the value stays at Max until they are undone.
    w->SetValue(4000);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, CX, CY);
    // 3 pixels take 4000 to 4096 and the next 100 pile up as excess. The way back to 3 pixels
    // above the start uses up that excess, and one pixel more gives 4096 - 32 = 4064.
    for (int i = 1; i <= 103; ++i) MoveTo(CX, CY - i);
    EXPECT_EQ(w->Value(), 4096);
    for (int i = 102; i >= 3; --i) MoveTo(CX, CY - i);
    EXPECT_EQ(w->Value(), 4096);
    MoveTo(CX, CY - 2);
    EXPECT_EQ(w->Value(), 4064);
    Send(WM_LBUTTONUP, 0, CX, CY - 2);
}

TEST_F(WheelTest, LinePointerAtMinMiddleMaxAndWithAnEmptyRange) {
    auto* w = Add<TLineWheel>(10, 10, 13, 13);
    w->SetMax(100);
    w->SetLineColor(clRed);
    const struct {
        int Value, X, Y;
    } tips[] = {{0, 2, 10}, {50, 6, 0}, {100, 10, 10}};
    for (auto t : tips) {
        w->SetValue(t.Value);
        // The picture starts black, so the grey found in the opposite corner has to come from the
        // wheel's own paint.
        TMemPicture pic(13, 13, RGB(0, 0, 0));
        PaintControlInto(w, pic.DC());
        const COLORREF c = pic.Pixel(t.X, t.Y);
        // The test measures how far red exceeds green, since the line's pixels may be blended with
        // the grey background, whose equal channels give 0.
        EXPECT_GT(GetRValue(c) - GetGValue(c), 60) << "value " << t.Value;
        // The opposite corner stays background.
        EXPECT_EQ(pic.Pixel(12 - t.X, t.Value == 50 ? 12 : 0), RGB(192, 192, 192)) << "value " << t.Value;
    }
    // The pointer falls back to where value 0 put it, with its tip at (2, 10).
    w->SetMax(0);  // Max = Min: the Min angle, no division by zero
    TMemPicture pic(13, 13, RGB(0, 0, 0));
    PaintControlInto(w, pic.DC());
    EXPECT_GT(GetRValue(pic.Pixel(2, 10)) - GetGValue(pic.Pixel(2, 10)), 60);
}

}  // namespace
}  // namespace wheelstest
