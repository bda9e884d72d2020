// The slider on a real window: layout, presses and drags through synthetic mouse messages and
// the fake pointer, keys, arrow buttons with their repeat, smoothing ticks delivered by hand,
// teardown in the middle of a drag or a glide, painting into memory DCs.
#include <stdexcept>

#include "tests/controls/SliderFixture.h"
#include "toolbox/Colors.h"

namespace slidertest {
namespace {

// Reaches the protected handlers.
class TTestBar : public TNumBar {
public:
    using TNumBar::TNumBar;
    using TNumBar::MouseMove;
};

// Fails inside the bar's own call to OnChange, to show what the bar restores when an exception
// passes through it.
struct TThrower : TObject {
    void Change(TObject*) { throw std::runtime_error("handler failed"); }
};

using Slider = SliderFixture;

TEST_F(Slider, LayoutWithAndWithoutArrows) {
    struct Case {
        bool Arrows;
        int TrackStart, TrackLength;
        int Left0, Left50, Left100;
    };
    // The bar is 200 pixels long. Knob left is TrackStart - 1 + (TrackLength - KnobSpan) *
    // position / 100: without arrows 0 + 178 * 0.5 = 89, with arrows 22 + 134 * 0.5 = 89. The knob
    // is 22 wide but spans 20, so it overlaps the track's end by one pixel on either side.
    for (const Case& c : {Case{false, 1, 198, 0, 89, 178}, Case{true, 23, 154, 22, 89, 156}}) {
        TNumBar* b = AddBar();
        if (c.Arrows) b->SetOptions(nbSlideKnob);
        EXPECT_EQ(b->TrackStart(), c.TrackStart);
        EXPECT_EQ(b->TrackLength(), c.TrackLength);
        EXPECT_EQ(b->Knob()->Width(), 22);
        EXPECT_EQ(b->Knob()->Height(), 16);
        EXPECT_EQ(b->KnobSpan(), 20);
        EXPECT_TRUE(b->Knob()->Visible());
        const int expected[] = {c.Left0, c.Left50, c.Left100};
        const int positions[] = {0, 50, 100};
        for (int i = 0; i < 3; ++i) {
            b->SetPosition(positions[i]);
            EXPECT_EQ(b->Knob()->Left(), expected[i]) << "position " << positions[i] << (c.Arrows ? " arrows" : "");
        }
        EXPECT_EQ(b->DecButton() != nullptr, c.Arrows);
        if (c.Arrows) {
            EXPECT_EQ(b->DecButton()->BoundsRect(), TRect(0, 0, 23, 16));
            EXPECT_EQ(b->IncButton()->BoundsRect(), TRect(177, 0, 200, 16));
            EXPECT_EQ(b->DecButton()->ILIndex(), 0);
            EXPECT_EQ(b->IncButton()->ILIndex(), 1);
        }
        b->Free();
    }
}

TEST_F(Slider, ArrowsShowFrom45PixelsAndFollowOrientationAndOptions) {
    TNumBar* b = AddBar(10, 10, 44, 16);
    // SetOptions replaces the whole set, so leaving out nbHideArrows is what creates the buttons.
    // Below 45 pixels they exist but are hidden, and the track starts at 1 as if there were none;
    // with nbHideArrows the pointers are null.
    b->SetOptions(nbSlideKnob);
    EXPECT_FALSE(b->DecButton()->Visible());
    EXPECT_EQ(b->TrackStart(), 1);
    b->SetWidth(45);
    EXPECT_TRUE(b->DecButton()->Visible());
    EXPECT_TRUE(b->IncButton()->Visible());
    EXPECT_EQ(b->TrackStart(), 23);
    b->SetBounds(10, 10, 16, 200);
    b->SetOrientation(TTrackBarOrientation::trVertical);
    EXPECT_EQ(b->DecButton()->ILIndex(), 2);
    EXPECT_EQ(b->IncButton()->ILIndex(), 3);
    // The increment button is at the bottom, so positions on a vertical bar grow downwards.
    EXPECT_EQ(b->IncButton()->BoundsRect(), TRect(0, 177, 16, 200));
    EXPECT_EQ(b->Knob()->Width(), 16);
    EXPECT_EQ(b->Knob()->Height(), 22);
    b->SetOptions(nbHideArrows);
    EXPECT_EQ(b->DecButton(), nullptr);
    EXPECT_EQ(b->IncButton(), nullptr);
    EXPECT_EQ(b->TrackStart(), 1);
}

TEST_F(Slider, PositionWriterClampsOrWrapsWithoutEvents) {
    TNumBar* b = AddBar();
    b->SetPosition(150);
    EXPECT_EQ(b->Position(), 100);
    // Wrapping counts 101 values in 0..100. 150 - 101 = 49, -1 + 101 = 100, and -1000000000 leaves
    // a remainder of -10, which gives 91.
    b->SetOptions(nbSlideKnob | nbHideArrows | nbEndless);
    b->SetPosition(150);
    EXPECT_EQ(b->Position(), 49);
    b->SetPosition(-1);
    EXPECT_EQ(b->Position(), 100);
    b->SetPosition(-1000000000);
    EXPECT_EQ(b->Position(), 91);
    EXPECT_TRUE(Log.Events.empty());
}

TEST_F(Slider, RangesAndMoveRanges) {
    TNumBar* b = AddBar();
    b->SetPosition(80);
    Log.Clear();
    b->SetMax(50);
    EXPECT_EQ(b->Position(), 50) << "a parented bar moves its position into the range";
    EXPECT_EQ(Log.Events, (std::vector<std::string>{"change"}));
    EXPECT_EQ(b->MoveMin(), 0);
    EXPECT_EQ(b->MoveMax(), 50);
    b->SetMoveMax(5);
    EXPECT_EQ(b->MoveMax(), 5);
    EXPECT_EQ(b->MoveMin(), 0);
    // 70 is first cut to the range's Max, 50, and MoveMax, then 5, is pushed up to it so that
    // MoveMin never exceeds MoveMax.
    b->SetMoveMin(70);
    EXPECT_EQ(b->MoveMin(), 50) << "within the range";
    EXPECT_EQ(b->MoveMax(), 50);
    // A range with a single value leaves nothing to move, so the bar disables itself and hides the
    // knob. A reversed range such as 9..3 collapses to Min, and a real range brings both back.
    b->SetRange(5, 5);
    EXPECT_FALSE(b->Enabled());
    EXPECT_FALSE(b->Knob()->Visible());
    b->SetRange(9, 3);
    EXPECT_EQ(b->Min(), 9);
    EXPECT_EQ(b->Max(), 9);
    EXPECT_FALSE(b->Enabled());
    EXPECT_EQ(b->Position(), 9);
    b->SetRange(0, 100);
    EXPECT_TRUE(b->Enabled());
    EXPECT_TRUE(b->Knob()->Visible());
    // A range wider than 32 bits holds: no overflow in the layout or the positions.
    b->SetRange(INT_MIN, INT_MAX);
    // The position travels as 64 bits, so INT_MAX + 10 arrives whole and is clamped to Max. In 32
    // bits it would overflow before the clamp.
    b->SetPositionEx(int64_t(INT_MAX) + 10, true, true);
    EXPECT_EQ(b->Position(), INT_MAX);
    EXPECT_EQ(b->Knob()->Left(), 178);
}

TEST_F(Slider, ShowNumberWidensTheKnob) {
    TNumBar* b = AddBar();
    b->SetOptions(nbShowNumber | nbHideArrows);
    b->SetRange(-1000, 50);
    b->SetPositionEx(-1000, true, true);
    EXPECT_EQ(b->Text, "-1000");
    // The canvas must carry the bar's font before measuring, or the width would belong to another
    // font. The range -1000..50 has its widest number at Min, so the knob has to make room for
    // that and not for Max.
    b->Canvas()->SetFont(b->Font());
    EXPECT_GE(b->Knob()->Width(), b->Canvas()->TextWidth("1000") + 16);
}

TEST_F(Slider, AbsolutePressAndKnobGrab) {
    TNumBar* b = AddBar();
    Send(b, WM_LBUTTONDOWN, MK_LBUTTON, 111, 8);
    // A press centres the knob on the pointer: (111 - 1 - 10) * 100 / 178 = 56.2, rounded to 56.
    // The move to 100 gives 89 * 100 / 178 = 50.
    EXPECT_EQ(b->Position(), 56);
    // KnobDrag holds the button that drags, 0 left, 1 right and 2 middle, and -1 when there is no
    // drag.
    EXPECT_EQ(b->KnobDrag(), 0);
    EXPECT_EQ(GetCapture(), b->Handle());
    Send(b, WM_MOUSEMOVE, MK_LBUTTON, 100, 8);
    EXPECT_EQ(b->Position(), 50);
    Send(b, WM_LBUTTONUP, 0, 100, 8);
    EXPECT_EQ(b->KnobDrag(), -1);
    EXPECT_EQ(Log.Events.back(), "release");
    EXPECT_EQ(TFakePointer::Shows, 0) << "an absolute drag never hides the pointer";

    // Grabbing the knob (left edge 89 at position 50) 3 pixels in.
    struct Case {
        TNumBarOptions Options;
        int Expected;
    };
    // With nbSlideKnob a press on the knob keeps the grab offset, and the position stays 50.
    // Without it the press is absolute like one on the track: 81 * 100 / 178 = 45.5, rounded to
    // 46.
    for (const Case& c : {Case{nbSlideKnob | nbHideArrows, 50}, Case{nbHideArrows, 46}}) {
        b->SetOptions(c.Options);
        b->SetPosition(50);
        ASSERT_EQ(b->Knob()->Left(), 89);
        Send(b, WM_LBUTTONDOWN, MK_LBUTTON, 92, 8);
        EXPECT_EQ(b->Position(), c.Expected) << int(c.Options);
        EXPECT_EQ(b->KnobDrag(), 0);
        Send(b, WM_LBUTTONUP, 0, 92, 8);
        EXPECT_EQ(b->KnobDrag(), -1);
    }
}

TEST_F(Slider, VerticalBarWorksAlongY) {
    TNumBar* b = AddBar(10, 10, 16, 200);
    b->SetOrientation(TTrackBarOrientation::trVertical);
    EXPECT_EQ(b->TrackLength(), 198);
    b->SetPosition(50);
    EXPECT_EQ(b->Knob()->Top(), 89);
    EXPECT_EQ(b->Knob()->Left(), 0);
    // The same numbers as on the horizontal bar, now along Y: the knob covers 89 to 110, so 111 is
    // the first pixel past it.
    Send(b, WM_LBUTTONDOWN, MK_LBUTTON, 8, 111);
    EXPECT_EQ(b->Position(), 56);
    Send(b, WM_MOUSEMOVE, MK_LBUTTON, 3, 100);
    EXPECT_EQ(b->Position(), 50) << "X plays no part";
    Send(b, WM_LBUTTONUP, 0, 3, 100);
    EXPECT_EQ(b->KnobDrag(), -1);
}

TEST_F(Slider, RelocatedDragThroughThePointerSeam) {
    TNumBar* b = AddBar();
    // MoveSpeed is the number of pixels to a step, and the fraction is carried from move to move:
    // 10.25, 10.5 and 10.75 show as 10, and the fourth pixel makes 11.
    b->MoveSpeed = 4;
    b->SetPosition(10);
    PointerAt(b, 50, 8);
    Send(b, WM_RBUTTONDOWN, MK_RBUTTON, 50, 8);
    ASSERT_EQ(b->KnobDrag(), 1);
    EXPECT_TRUE(RelocationPending());
    EXPECT_EQ(TFakePointer::Shows, -1);
    std::vector<int> seen;
    for (int i = 1; i <= 4; ++i) {
        // The fake pointer and the message move together, so both give the drag the same place.
        PointerAt(b, 50 + i, 8);
        Send(b, WM_MOUSEMOVE, MK_RBUTTON, 50 + i, 8);
        seen.push_back(b->Position());
    }
    EXPECT_EQ(seen, (std::vector<int>{10, 10, 10, 11}));
    const TPoint press = b->ClientToScreen(TPoint(50, 8));
    Send(b, WM_RBUTTONUP, 0, 54, 8);
    EXPECT_EQ(b->KnobDrag(), -1);
    EXPECT_FALSE(RelocationPending());
    EXPECT_EQ(TFakePointer::Shows, 0);
    EXPECT_EQ(TFakePointer::Pos, press) << "the pointer comes back where the press began";
    EXPECT_EQ(Log.Events.back(), "release");

    // 30 pixels past Max at MoveSpeed 16 need 31 back.
    b->MoveSpeed = 16;
    b->SetPosition(100);
    PointerAt(b, 100, 8);
    b->BeginDrag(2, 100, 8);
    PointerAt(b, 130, 8);
    Send(b, WM_MOUSEMOVE, 0, 130, 8);
    EXPECT_EQ(b->Position(), 100);
    int back = 0;
    // The overshoot is kept, not clamped away. After 30 pixels back the drag is at exactly 100
    // again, and the 31st makes 100 - 1/16, which truncates to 99. The bound of 40 ends the loop
    // if the position never moves.
    while (b->Position() == 100 && back < 40) {
        ++back;
        PointerAt(b, 130 - back, 8);
        Send(b, WM_MOUSEMOVE, 0, 130 - back, 8);
    }
    EXPECT_EQ(back, 31);
    // BeginDrag was called directly, so no button message will end this drag; losing the capture
    // does.
    ReleaseCapture();
    EXPECT_FALSE(RelocationPending());
}

TEST_F(Slider, LinkedVerticalBarFollowsY) {
    TNumBar* h = AddBar();
    TNumBar* v = AddBar(300, 10, 16, 200);
    v->SetOrientation(TTrackBarOrientation::trVertical);
    h->SetLinkedNumBar(v);
    h->SetPosition(20);
    v->SetPosition(30);
    PointerAt(h, 50, 8);
    h->BeginDrag(2, 50, 8);
    // One drag drives two bars: 3 pixels along X take h from 20 to 23, and 5 along Y take v from
    // 30 to 35.
    PointerAt(h, 53, 13);
    Send(h, WM_MOUSEMOVE, 0, 53, 13);
    EXPECT_EQ(h->Position(), 23);
    EXPECT_EQ(v->Position(), 35);
    ReleaseCapture();
    // The link goes with the linked bar.
    v->Free();
    EXPECT_EQ(h->LinkedNumBar(), nullptr);
    PointerAt(h, 50, 8);
    h->BeginDrag(2, 50, 8);
    // With v freed the 12 pixels along Y have nowhere to go, and only the one along X counts. A
    // link left in place would point at a freed bar.
    PointerAt(h, 51, 20);
    Send(h, WM_MOUSEMOVE, 0, 51, 20);
    EXPECT_EQ(h->Position(), 24);
    ReleaseCapture();
}

TEST_F(Slider, RightPressWithAPopupMenuStartsNothing) {
    TNumBar* b = AddBar();
    auto* menu = New<TQuietMenu>(Form);
    b->SetPopupMenu(menu);
    // With a popup menu set, the right button belongs to the menu. Capturing the mouse or hiding
    // the pointer here would get in the menu's way.
    Send(b, WM_RBUTTONDOWN, MK_RBUTTON, 50, 8);
    EXPECT_EQ(b->KnobDrag(), -1);
    EXPECT_FALSE(RelocationPending());
    EXPECT_NE(GetCapture(), b->Handle());
    EXPECT_EQ(TFakePointer::Shows, 0);
    // The middle button still drags.
    Send(b, WM_MBUTTONDOWN, MK_MBUTTON, 50, 8);
    EXPECT_EQ(b->KnobDrag(), 2);
    Send(b, WM_MBUTTONUP, 0, 50, 8);
    EXPECT_EQ(b->KnobDrag(), -1);
    EXPECT_EQ(TFakePointer::Shows, 0);
}

TEST_F(Slider, EndlessComesBackAfterADragEvenWhenOnChangeThrows) {
    auto* b = New<TTestBar>(Form);
    b->SetBounds(10, 10, 200, 16);
    b->SetParent(Panel);
    b->HandleNeeded();
    b->SetOptions(nbSlideKnob | nbHideArrows | nbEndless);
    b->SetPosition(95);
    PointerAt(b, 50, 8);
    b->BeginDrag(2, 50, 8);
    // 95 + 20 = 115 stops at 100; wrapping would have given 115 - 101 = 14.
    PointerAt(b, 70, 8);
    Send(b, WM_MOUSEMOVE, 0, 70, 8);
    EXPECT_EQ(b->Position(), 100) << "a drag clamps instead of wrapping";
    EXPECT_TRUE(b->Options() & nbEndless);
    TThrower thrower;
    b->OnChange = TNotifyEvent(&thrower, &TThrower::Change);
    PointerAt(b, 0, 8);
    // Calls the handler directly, so that the exception reaches EXPECT_THROW without crossing a
    // window procedure. nbEndless must be set afterwards even though the move did not finish
    // normally.
    EXPECT_THROW(b->MouseMove(0, 0, 8), std::runtime_error);
    EXPECT_TRUE(b->Options() & nbEndless);
    ReleaseCapture();
    // Keys wrap.
    b->OnChange = nullptr;
    b->SetPosition(100);
    SendMessageA(b->Handle(), WM_KEYDOWN, VK_RIGHT, 0);
    EXPECT_EQ(b->Position(), 0);
}

TEST_F(Slider, CaptureTakenAgainBySameWindowKeepsTheDrag) {
    TNumBar* b = AddBar();
    PointerAt(b, 50, 8);
    b->BeginDrag(2, 50, 8);
    ASSERT_TRUE(RelocationPending());
    // The message names the window gaining the capture. When that is the bar itself nothing has
    // been lost, so the drag goes on and no release is fired.
    SendMessageA(b->Handle(), WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(b->Handle()));
    SetCapture(b->Handle());
    EXPECT_EQ(b->KnobDrag(), 2);
    EXPECT_TRUE(RelocationPending());
    EXPECT_EQ(Log.Count("release"), 0);
    // Anyone else taking it ends the drag.
    SetCapture(Panel->Handle());
    EXPECT_EQ(b->KnobDrag(), -1);
    EXPECT_FALSE(RelocationPending());
    EXPECT_EQ(TFakePointer::Shows, 0);
    EXPECT_EQ(Log.Count("release"), 1);
}

TEST_F(Slider, DestroyedDuringARelocatedDrag) {
    TNumBar* b = AddBar();
    TNumBar* other = AddBar(10, 40);
    other->SetLinkedNumBar(b);
    PointerAt(b, 50, 8);
    b->BeginDrag(2, 50, 8);
    ASSERT_EQ(GetCapture(), b->Handle());
    // The destructor has to undo what the drag took: the capture, the pending relocation and the
    // hidden pointer, whose show count returns to 0. It also clears the link another bar holds to
    // this one.
    b->Free();
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_FALSE(RelocationPending());
    EXPECT_EQ(TFakePointer::Shows, 0);
    EXPECT_EQ(other->LinkedNumBar(), nullptr);
}

TEST_F(Slider, Keys) {
    TNumBar* b = AddBar();
    b->SetRange(-5, 0);
    Log.Clear();
    SendMessageA(b->Handle(), WM_KEYDOWN, VK_INSERT, 0);
    // Insert goes to the middle of the range: -5 / 2 truncates towards zero to -2, where rounding
    // down would give -3.
    EXPECT_EQ(b->Position(), -2);
    EXPECT_TRUE(b->KeyChanged());
    SendMessageA(b->Handle(), WM_KEYUP, VK_INSERT, 0);
    // OnRelease belongs to a key that changed the position. The key-up fires it and clears the
    // flag, so the Up key below, which changes nothing, logs no release either.
    EXPECT_FALSE(b->KeyChanged());
    EXPECT_EQ(Log.Events, (std::vector<std::string>{"change", "release"}));
    // Up and Down are not the bar's.
    Log.Clear();
    SendMessageA(b->Handle(), WM_KEYDOWN, VK_UP, 0);
    SendMessageA(b->Handle(), WM_KEYUP, VK_UP, 0);
    EXPECT_TRUE(Log.Events.empty());
    EXPECT_EQ(SendMessageA(b->Handle(), WM_GETDLGCODE, 0, 0), DLGC_WANTARROWS);
    // A key still down when the focus goes: OnRelease then.
    SendMessageA(b->Handle(), WM_KEYDOWN, VK_LEFT, 0);
    EXPECT_EQ(b->Position(), -3);
    SendMessageA(b->Handle(), WM_KILLFOCUS, 0, 0);
    EXPECT_EQ(Log.Events, (std::vector<std::string>{"change", "release"}));
    // Taking the focus clears the flag and still runs the library's focus handling.
    b->OnEnter = TNotifyEvent(&Log, &TLog::Enter);
    SendMessageA(b->Handle(), WM_SETFOCUS, 0, 0);
    EXPECT_FALSE(b->KeyChanged());
    EXPECT_EQ(Log.Events.back(), "enter");
}

TEST_F(Slider, ArrowButtonsStepAndRepeat) {
    TNumBar* b = AddBar();
    b->SetOptions(nbSlideKnob);
    b->SetPosition(50);
    Log.Clear();
    TNumBarButton* inc = b->IncButton();
    Send(b, WM_LBUTTONDOWN, MK_LBUTTON, 190, 8);
    EXPECT_EQ(b->Position(), 51);
    EXPECT_TRUE(inc->Down());
    ASSERT_NE(RepeatTimer, nullptr);
    EXPECT_TRUE(RepeatTimer->Enabled());
    EXPECT_EQ(RepeatTimer->Interval(), 250);
    // Ticks are delivered by hand. The press itself makes the first step, the first wait is 250
    // ms, and from the first tick on the interval is 50, so two ticks take 51 to 53. The whole
    // press ends in a single release.
    inc->RepeatTick(RepeatTimer);
    EXPECT_EQ(RepeatTimer->Interval(), 50);
    inc->RepeatTick(RepeatTimer);
    EXPECT_EQ(b->Position(), 53);
    Send(b, WM_LBUTTONUP, 0, 190, 8);
    EXPECT_FALSE(RepeatTimer->Enabled());
    EXPECT_FALSE(inc->Down());
    EXPECT_EQ(Log.Events, (std::vector<std::string>{"change", "change", "change", "release"}));
    // The decrement button, and a right press on a button drags instead.
    Send(b, WM_LBUTTONDOWN, MK_LBUTTON, 5, 8);
    EXPECT_EQ(b->Position(), 52);
    Send(b, WM_LBUTTONUP, 0, 5, 8);
    PointerAt(b, 5, 8);
    Send(b, WM_RBUTTONDOWN, MK_RBUTTON, 5, 8);
    EXPECT_EQ(b->KnobDrag(), 1);
    Send(b, WM_RBUTTONUP, 0, 5, 8);
    EXPECT_EQ(b->KnobDrag(), -1);
}

TEST_F(Slider, ArrowRepeatEndsWithTheCaptureAndBelongsToItsButton) {
    TNumBar* a = AddBar();
    TNumBar* other = AddBar(10, 40);
    a->SetOptions(nbSlideKnob);
    other->SetOptions(nbSlideKnob);
    Send(a, WM_LBUTTONDOWN, MK_LBUTTON, 190, 8);
    ASSERT_TRUE(RepeatTimer->Enabled());
    // Another bar's arrow buttons going leave this repeat alone.
    other->SetOptions(nbHideArrows);
    EXPECT_TRUE(RepeatTimer->Enabled());
    Log.Clear();
    // The capture taken away mid-press (a message box): the repeat stops, the press ends.
    SetCapture(Panel->Handle());
    EXPECT_FALSE(RepeatTimer->Enabled());
    EXPECT_EQ(Log.Events, (std::vector<std::string>{"release"}));
    EXPECT_FALSE(a->IncButton()->Down());
    ReleaseCapture();
    // Its own button going stops it.
    Send(a, WM_LBUTTONDOWN, MK_LBUTTON, 190, 8);
    ASSERT_TRUE(RepeatTimer->Enabled());
    a->SetOptions(nbHideArrows);
    EXPECT_FALSE(RepeatTimer->Enabled());
}

// --- smoothing ---

TEST_F(Slider, GlideOf350msAt24ms) {
    TNumBar* b = AddBar();
    b->SetSmoothingTime(350);
    b->SetPositionEx(100, true, true);
    // Each tick leaves 0.729 of the remaining distance, and the result is rounded: 100 - 72.9
    // gives 27, the next ticks 47 and 61.
    EXPECT_EQ(Log.Shown, (std::vector<int>{27, 27})) << "the tick run at once and the change itself";
    EXPECT_EQ(b->Knob()->Left(), 178) << "the knob jumps";
    ASSERT_NE(AnimationTimer, nullptr);
    EXPECT_EQ(AnimationTimer->HandlerCount(), 1);
    Log.Clear();
    int ticks = 0;
    while (b->ShownPos() != NoShownPos && ticks < 40) {
        b->SmoothTick();
        ++ticks;
    }
    EXPECT_EQ(ticks, 16) << "100 at the 17th tick, the first of them at once";
    // Sixteen ticks log thirteen values, because a tick whose rounded value stays the same fires
    // no event: 98 comes up twice and 99 three times.
    EXPECT_EQ(Log.Shown, (std::vector<int>{47, 61, 72, 79, 85, 89, 92, 94, 96, 97, 98, 99, 100}));
    EXPECT_EQ(b->GetShownPosition(), 100);
    EXPECT_EQ(AnimationTimer->HandlerCount(), 0);
    EXPECT_EQ(b->Knob()->Left(), 178);
}

TEST_F(Slider, GlideChangesAndStops) {
    TNumBar* b = AddBar();
    b->SetSmoothingTime(350);
    b->SetPositionEx(100, true, true);
    b->SmoothTick();
    b->SmoothTick();
    ASSERT_EQ(b->GetShownPosition(), 61);
    // A new target mid-glide: on from 61, no jump.
    b->SetPositionEx(0, true, true);
    EXPECT_EQ(b->GetShownPosition(), 61);
    b->SmoothTick();
    EXPECT_EQ(b->GetShownPosition(), 45) << "61.2 x 0.729: on from the smoother's own value";
    // SetRange clamps the shown position.
    b->SetPositionEx(100, true, true);
    b->SmoothTick();
    b->SetRange(0, 30);
    EXPECT_EQ(b->Position(), 30);
    EXPECT_EQ(b->GetShownPosition(), 30);
    // A change without smoothing stops the glide at once.
    b->SetRange(0, 100);
    b->SetPositionEx(90, true, true);
    ASSERT_NE(b->ShownPos(), NoShownPos);
    // The third argument allows smoothing. With false the shown position has to drop the glide
    // towards 90 and follow the true one at once.
    b->SetPositionEx(10, true, false);
    EXPECT_EQ(b->ShownPos(), NoShownPos);
    EXPECT_EQ(b->GetShownPosition(), 10);
    EXPECT_EQ(AnimationTimer->HandlerCount(), 0);
}

TEST_F(Slider, TheTickRunAtOnceIsOneStepWhateverTheTimerMissed) {
    // A fade (any other animation) keeps the timer running; four periods pass while its tick waits.
    struct TOther : TObject {
        int Ticks = 0;
        void Tick() { ++Ticks; }
    } other;
    ASSERT_TRUE(AddAnimation(TTickMethod(&other, &TOther::Tick)));
    const DWORD_PTR key = reinterpret_cast<DWORD_PTR>(AnimationTimer);
    TimerCallbackCoalesce(0, 0, key, 0, 0);
    AnimationTick();
    // Five periods pass before one tick runs, so one is served and four count as missed. The step
    // run at once must ignore that count and show 27, not the 79 of five steps. The later
    // SmoothTick does take five, six in total, which gives 85.
    for (int i = 0; i < 5; ++i) TimerCallbackCoalesce(0, 0, key, 0, 0);
    AnimationTick();
    TimerCallbackCoalesce(0, 0, key, 0, 0);
    AnimationTick();
    ASSERT_EQ(AnimationTimer->LastMissed(), 4);
    TNumBar* b = AddBar();
    b->SetSmoothingTime(350);
    b->SetPositionEx(100, true, true);
    EXPECT_EQ(b->GetShownPosition(), 27);
    // A real tick catches up the missed periods: 4 + 1 steps.
    b->SmoothTick();
    EXPECT_EQ(b->GetShownPosition(), 85);
    // The timer holds a pointer to this local object, so it must be taken off before the object
    // goes out of scope.
    RemoveAnimation(&other);
}

TEST_F(Slider, GlidesThatCannotRun) {
    TNumBar* b = AddBar();
    // The timer refuses to start: no glide, the true position at once.
    TFakeTimers::Refuse = true;
    b->SetSmoothingTime(350);
    b->SetPositionEx(100, true, true);
    EXPECT_EQ(b->ShownPos(), NoShownPos);
    EXPECT_EQ(Log.Shown, (std::vector<int>{100}));
    TFakeTimers::Refuse = false;
    // The timer stops running mid-glide: the glide is dropped, not frozen.
    b->SetPositionEx(0, true, true);
    ASSERT_NE(b->ShownPos(), NoShownPos);
    AnimationTimer->SetEnabled(false);
    // Reading the shown position is what notices the stopped timer: the getter ends the glide,
    // unregisters the bar and returns the true position.
    EXPECT_EQ(b->GetShownPosition(), 0);
    EXPECT_EQ(b->ShownPos(), NoShownPos);
    EXPECT_EQ(AnimationTimer->HandlerCount(), 0);
    // An interval <= 0 turns smoothing off instead of dividing by it.
    AnimationInterval = 0;
    b->SetSmoothingTime(350);
    // The interval is back at 24 before the position changes, so smoothing must already have been
    // turned off inside SetSmoothingTime.
    AnimationInterval = 24;
    Log.Clear();
    b->SetPositionEx(50, true, true);
    EXPECT_EQ(b->ShownPos(), NoShownPos);
    EXPECT_EQ(Log.Shown, (std::vector<int>{50}));
    // A glide shorter than one interval ends in the tick run at once, leaving nothing on the timer.
    b->SetSmoothingTime(10);
    Log.Clear();
    b->SetPositionEx(60, true, true);
    EXPECT_EQ(b->ShownPos(), NoShownPos);
    EXPECT_EQ(Log.Shown, (std::vector<int>{60, 60}));
    EXPECT_EQ(AnimationTimer->HandlerCount(), 0);
}

TEST_F(Slider, DestroyedMidGlideGetsNoTick) {
    TNumBar* b = AddBar();
    b->SetSmoothingTime(350);
    b->SetPositionEx(100, true, true);
    ASSERT_EQ(AnimationTimer->HandlerCount(), 1);
    b->Free();
    EXPECT_EQ(AnimationTimer->HandlerCount(), 0);
    AnimationTick();
    // Freed by its own OnChange in the tick run at once: nothing stays registered.
    struct TKiller : TObject {
        TNumBar* Bar = nullptr;
        void Change(TObject*) { FreeAndNil(Bar); }
    } killer;
    killer.Bar = AddBar();
    killer.Bar->SetSmoothingTime(350);
    killer.Bar->OnChange = TNotifyEvent(&killer, &TKiller::Change);
    // The handler frees the bar while this call is still running. The call must touch no member
    // after that, nor register the freed bar with the animation timer.
    killer.Bar->SetPositionEx(100, true, true);
    EXPECT_EQ(killer.Bar, nullptr);
    EXPECT_EQ(AnimationTimer->HandlerCount(), 0);
    AnimationTick();
}

// --- painting ---

struct TPaintLog : TObject {
    std::vector<std::pair<int, int>> Calls;  // DrawWhat, State
    std::vector<TRect> Rects;
    // Adds one entry to both lists for each call, so the same index in Calls and Rects describes
    // one painted part.
    void Paint(TObject*, TCanvas*, const TRect& R, int DrawWhat, int State) {
        Calls.push_back({DrawWhat, State});
        Rects.push_back(R);
    }
};

TEST_F(Slider, FlatPainting) {
    TNumBar* b = AddBar();
    b->SetColor(0x808080);
    b->SetPosition(50);
    TMemPicture pic(200, 16);
    static_cast<TQuickWinControl*>(b)->PaintWithChildren(pic.DC());
    const TShades& s = b->Shades;
    // Black or equal shades would let the pixel checks below pass without telling frame, track and
    // grip lines apart.
    ASSERT_NE(s.Dark, 0u);
    ASSERT_NE(s.Dark, s.Light);
    // Track: black frame, the dark shade inside (not focused).
    EXPECT_EQ(pic.Pixel(0, 0), 0u);
    EXPECT_EQ(pic.Pixel(199, 15), 0u);
    EXPECT_EQ(pic.Pixel(40, 8), s.Dark);
    // Knob at 89: its black outer frame, the first dark grip line at x = 89 + 4.
    EXPECT_EQ(pic.Pixel(89, 0), 0u);
    EXPECT_EQ(pic.Pixel(89, 8), 0u);
    EXPECT_EQ(pic.Pixel(89 + 4, 8), s.Dark);
    EXPECT_EQ(pic.Pixel(89 + 5, 8), s.Light);
    EXPECT_NE(pic.Pixel(89 + 6, 8), s.Dark);
    // Arrow buttons: a black arrow at the button's centre.
    b->SetOptions(nbSlideKnob);
    TMemPicture arrows(200, 16);
    static_cast<TQuickWinControl*>(b)->PaintWithChildren(arrows.DC());
    EXPECT_EQ(arrows.Pixel(11, 7), 0u);
    EXPECT_EQ(arrows.Pixel(188, 7), 0u);
}

TEST_F(Slider, OwnerPainting) {
    TNumBar* b = AddBar();
    b->SetOptions(nbSlideKnob | nbOnBackPaint);
    TPaintLog log;
    b->OnPaintKnob = TOnPaintEvent(&log, &TPaintLog::Paint);
    TMemPicture pic(200, 16);
    static_cast<TQuickWinControl*>(b)->PaintWithChildren(pic.DC());
    // Painting runs from the back forwards: -1 is the track, -2 the knob, then 0 and 1 the arrow
    // buttons. The track's rectangle, 22 to 178, is one pixel wider at each end than the track
    // itself.
    std::vector<std::pair<int, int>> expected = {{-1, 0}, {-2, 0}, {0, 0}, {1, 0}};
    EXPECT_EQ(log.Calls, expected);
    EXPECT_EQ(log.Rects[0], TRect(22, 0, 178, 16)) << "the track";
    EXPECT_EQ(log.Rects[1], TRect(0, 0, 22, 16)) << "the knob's own rectangle";
    // The knob paints pressed during a drag.
    log.Calls.clear();
    b->BeginDrag(0, 100, 8);
    // WM_PAINT with a DC in wParam draws into that DC, so the knob can be painted alone, without
    // the bar or an update region.
    b->Knob()->Perform(WM_PAINT, reinterpret_cast<WPARAM>(pic.DC()), 0);
    ASSERT_FALSE(log.Calls.empty());
    EXPECT_EQ(log.Calls.back(), (std::pair<int, int>{-2, 1}));
    ReleaseCapture();
}

}  // namespace
}  // namespace slidertest
