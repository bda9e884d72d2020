// The scroll box on the editor's geometry: scroller placement, ranges, knobs and visibility,
// the content following the (smoothed) scroller positions, scrollers freed from outside, the
// drag of both axes, and the class library's ScrollBy underneath.
#include "tests/controls/SliderFixture.h"

namespace slidertest {
namespace {

// Each test starts from a 241 x 180 box at (10, 20) on the panel, with one graphic child at (5, 5)
// and no scrollers. SetHMax and SetVMax make the scrollers, so a test that needs their windows
// calls Windows() after them. No real timer runs: a glide moves on only through SmoothTick().
class ScrollBox : public SliderFixture {
protected:
    void SetUp() override {
        // The base goes first, because it makes the Form and Panel that the box is hung on and
        // swaps in the fake timers and pointer.
        SliderFixture::SetUp();
        Box = New<TQuickScrollBox>(Form);
        // Without a border the client area is the full 241 x 180, so an excess is simply the
        // content size less 241 or 180.
        Box->SetBorderStyle(TQuickBorderStyle::bsNone);
        Box->ScrollerSize = 14;
        Box->SetBounds(10, 20, 241, 180);
        Box->SetParent(Panel);
        Box->HandleNeeded();
        Content = New<TQuickGraphicControl>(Form);
        Content->SetBounds(5, 5, 50, 50);
        Content->SetParent(Box);
    }
    // The scrollers' windows (a hidden form makes none by itself).
    void Windows() {
        if (Box->HScroller()) Box->HScroller()->HandleNeeded();
        if (Box->VScroller()) Box->VScroller()->HandleNeeded();
    }
    // Ticks until both glides have ended.
    void FinishGlides() {
        // The bound of 100 rounds keeps a glide that never settles from hanging the test. The
        // scrollers are fetched anew in each round and may be null, as either axis can lack one.
        for (int i = 0; i < 100; ++i) {
            bool any = false;
            for (TNumBar* s : {Box->HScroller(), Box->VScroller()}) {
                if (s && s->ShownPos() != NoShownPos) {
                    s->SmoothTick();
                    any = true;
                }
            }
            if (!any) return;
        }
    }
    // The content sits where the offsets say.
    void ExpectContentAtOffsets() {
        // 5 is the child's unscrolled left and top, so an offset of 40 must put it at -35.
        EXPECT_EQ(Content->Left(), 5 - Box->HPos());
        EXPECT_EQ(Content->Top(), 5 - Box->VPos());
    }

    TQuickScrollBox* Box = nullptr;
    TQuickGraphicControl* Content = nullptr;
};

TEST_F(ScrollBox, EditorPanelHorizontalScroller) {
    struct Case {
        int HMax;
        int Max;
        bool Visible;
        int Knob;
    };
    // The three widths run on the same box, so the later rows also check that an existing scroller
    // is adjusted. 300 - 241 leaves a range of 59. 200 is narrower than the box, so the range
    // falls back to 0 and the scroller stays but is hidden and disabled.
    for (const Case& c : {Case{300, 59, true, 154}, Case{500, 259, true, 25}, Case{200, 0, false, 0}}) {
        Box->SetHMax(c.HMax);
        Windows();
        TNumBar* h = Box->HScroller();
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(h->Parent(), Panel) << "a sibling of the box";
        // The bar is one pixel wider than the box on both sides: left 10 - 1 = 9, width 241 + 2 =
        // 243, top 20 + 180 - 14 + 1 = 187.
        EXPECT_EQ(h->BoundsRect(), TRect(9, 187, 9 + 243, 187 + 14)) << c.HMax;
        EXPECT_EQ(h->Min(), 0);
        EXPECT_EQ(h->Max(), c.Max) << c.HMax;
        EXPECT_EQ(h->Visible(), c.Visible) << c.HMax;
        EXPECT_EQ(h->Enabled(), c.Max > 0) << c.HMax;
        if (c.Visible) {
            // The two 14-pixel arrow buttons take 28 of the 243 pixels, which leaves 215 for the
            // track.
            EXPECT_EQ(h->TrackLength(), 215);
            EXPECT_EQ(h->Knob()->Width(), c.Knob) << c.HMax;
            EXPECT_EQ(h->IncButton()->Width(), 14);
        }
        EXPECT_EQ(Box->VScroller(), nullptr);
    }
}

TEST_F(ScrollBox, BothAxesInExcess) {
    Box->SetHMax(300);
    Box->SetVMax(400);
    Windows();
    TNumBar* h = Box->HScroller();
    TNumBar* v = Box->VScroller();
    // Each scroller covers 13 pixels of the other axis (its size 14 less the one-pixel overlap),
    // so both ranges grow by 13: 59 becomes 72 and 220 becomes 233.
    EXPECT_EQ(h->Max(), 59 + 13);
    EXPECT_EQ(v->Max(), 220 + 13);
    EXPECT_EQ(v->BoundsRect(), TRect(238, 19, 238 + 14, 19 + 169));
    EXPECT_TRUE(h->Visible());
    EXPECT_TRUE(v->Visible());
    EXPECT_EQ(v->Orientation(), TTrackBarOrientation::trVertical);
    // The link must run both ways, since a drag of both axes sends its messages to one scroller
    // and moves the other along.
    EXPECT_EQ(h->LinkedNumBar(), v);
    EXPECT_EQ(v->LinkedNumBar(), h);
    EXPECT_EQ(h->Color(), static_cast<TColor>(AdjustBrightnessByLuma(static_cast<TColorValue>(ColorToRGB(Box->ScrollerColor())), 192)));
}

TEST_F(ScrollBox, ScrollingMovesTheContent) {
    Box->SetHMax(300);
    Windows();
    TNumBar* h = Box->HScroller();
    h->SetPositionEx(40, true, false);
    EXPECT_EQ(Box->HPos(), 40);
    ExpectContentAtOffsets();
    // A smoothed change glides the content; the offsets and the children stay together.
    h->SetPositionEx(50, true, true);
    // The first smoothing step runs inside the call: 27 % of the 10 from 40 to 50 is 2.7, shown as
    // 43.
    EXPECT_EQ(Box->HPos(), 43) << "27 % of the way at once";
    ExpectContentAtOffsets();
    h->SmoothTick();
    ExpectContentAtOffsets();
    FinishGlides();
    EXPECT_EQ(Box->HPos(), 50);
    ExpectContentAtOffsets();
    // An arrow button click moves by 8.
    SendMessageA(h->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(236, 7));
    SendMessageA(h->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(236, 7));
    // X = 236 lies in the last 14 pixels of the 243-pixel bar, on the increasing arrow. 50 + 8 =
    // 58 stays below the maximum of 59, so clamping can't hide a wrong step.
    EXPECT_EQ(h->Position(), 58);
    FinishGlides();
    EXPECT_EQ(Box->HPos(), 58);
    ExpectContentAtOffsets();
}

TEST_F(ScrollBox, RemovingTheScrollerPutsTheContentBack) {
    Box->SetHMax(300);
    Box->HScroller()->SetPositionEx(50, true, false);
    ASSERT_EQ(Content->Left(), -45);
    // A maximum of -1 removes the scroller altogether, unlike a small one such as 200, which only
    // hides it.
    Box->SetHMax(-1);
    EXPECT_EQ(Box->HScroller(), nullptr);
    EXPECT_EQ(Box->HPos(), 0);
    ExpectContentAtOffsets();
    // Also while a glide back to 0 is still on its way.
    Box->SetHMax(300);
    Box->HScroller()->SetPositionEx(50, true, false);
    Box->HScroller()->SetPositionEx(0, true, true);
    // The scroller's target is already 0 here while the content still lags behind. The removal
    // therefore has to undo the offset that is shown, not the target.
    ASSERT_GT(Box->HPos(), 0);
    Box->SetHMax(-1);
    EXPECT_EQ(Box->HPos(), 0);
    ExpectContentAtOffsets();
}

TEST_F(ScrollBox, PositionWritesMoveTheContent) {
    // No scroller: the content moves by itself.
    Box->SetHPos(20);
    EXPECT_EQ(Box->HPos(), 20);
    ExpectContentAtOffsets();
    // A new scroller starts where the content is, without a glide from 0.
    Log.Clear();
    Box->SetHMax(300);
    TNumBar* h = Box->HScroller();
    // The offset of 20 was set while there was no scroller, so the new one has to take it over.
    // Starting at 0 would make the content jump.
    EXPECT_EQ(h->Position(), 20);
    EXPECT_EQ(h->ShownPos(), NoShownPos);
    EXPECT_EQ(Box->HPos(), 20);
    ExpectContentAtOffsets();
    // Through the scroller, clamped to its range, at once.
    Box->SetHPos(1000);
    EXPECT_EQ(h->Position(), 59);
    EXPECT_EQ(Box->HPos(), 59);
    ExpectContentAtOffsets();
    Box->SetVPos(7);
    EXPECT_EQ(Box->VPos(), 7);
    ExpectContentAtOffsets();
}

TEST_F(ScrollBox, ScrollerColour) {
    Box->SetScrollerColor(0x574934);
    Box->SetHMax(300);
    // The colour is worked out when the scroller is made, which is why it is set before SetHMax.
    EXPECT_EQ(Box->HScroller()->Color(), 0x8A7C67);
    // Existing scrollers keep theirs.
    Box->SetScrollerColor(0x000000);
    EXPECT_EQ(Box->HScroller()->Color(), 0x8A7C67);
}

TEST_F(ScrollBox, ScrollersFreedFromOutside) {
    Box->SetHMax(300);
    Box->SetVMax(400);
    TNumBar* v = Box->VScroller();
    // Freed behind the box's back, the scroller must vanish from the box and from its partner's
    // link. The resize, the removal and the drag that follow would otherwise use a dead pointer.
    FreeObject(Box->HScroller());
    EXPECT_EQ(Box->HScroller(), nullptr);
    EXPECT_EQ(v->LinkedNumBar(), nullptr);
    Box->SetBounds(10, 20, 200, 150);
    Box->SetHMax(-1);
    Box->BeginDragScroll(Content, 5, 5);
    ReleaseCapture();
    // The parent goes first: the scrollers lose their parent, the box goes on working.
    auto* holder = New<TPlainPanel>(nullptr);
    holder->SetBounds(0, 0, 300, 300);
    holder->SetParent(Panel);
    auto* box = New<TQuickScrollBox>(Form);
    box->SetBounds(0, 0, 100, 100);
    box->SetParent(holder);
    box->SetHMax(500);
    ASSERT_EQ(box->HScroller()->Parent(), holder);
    // The holder has no owner and is freed by hand, while the box belongs to the form and outlives
    // it. The calls after this lay out the box, and make a vertical scroller, without any parent.
    holder->Free();
    EXPECT_EQ(box->Parent(), nullptr);
    EXPECT_EQ(box->HScroller()->Parent(), nullptr);
    box->SetHMax(800);
    box->SetVMax(800);
    box->SetBounds(0, 0, 120, 120);
    box->Free();
}

TEST_F(ScrollBox, DragOfBothAxes) {
    Box->SetHMax(300);
    Box->SetVMax(400);
    Windows();
    PointerAt(Content, 10, 10);
    Box->BeginDragScroll(Content, 10, 10);
    TNumBar* h = Box->HScroller();
    TNumBar* v = Box->VScroller();
    ASSERT_EQ(h->KnobDrag(), 2);
    ASSERT_EQ(GetCapture(), h->Handle());
    EXPECT_EQ(TFakePointer::Shows, -1);
    // The child hasn't scrolled yet, so its client coordinates still give a motion of 5 right and
    // 3 down, doubled to 10 and 6.
    PointerAt(Content, 15, 13);
    // The message carries the point (0, 0); the motion is read from the fake pointer instead.
    SendMessageA(h->Handle(), WM_MOUSEMOVE, 0, 0);
    EXPECT_EQ(h->Position(), 10) << "two pixels per pointer pixel";
    EXPECT_EQ(v->Position(), 6);
    FinishGlides();
    EXPECT_EQ(Box->HPos(), 10);
    EXPECT_EQ(Box->VPos(), 6);
    ExpectContentAtOffsets();
    // Clamped at the excess; travel beyond it is undone first.
    TFakePointer::Pos.X += 500;
    SendMessageA(h->Handle(), WM_MOUSEMOVE, 0, 0);
    EXPECT_EQ(h->Position(), 72);
    TFakePointer::Pos.X -= 1;
    SendMessageA(h->Handle(), WM_MOUSEMOVE, 0, 0);
    // The 500 pixels asked for 1000 more positions, far beyond 72. One pixel back takes off only 2
    // of that surplus, so the position stays at the end.
    EXPECT_EQ(h->Position(), 72);
    // Up and left past 0.
    TFakePointer::Pos.Y -= 300;
    SendMessageA(h->Handle(), WM_MOUSEMOVE, 0, 0);
    EXPECT_EQ(v->Position(), 0);
    SendMessageA(h->Handle(), WM_LBUTTONUP, 0, 0);
    EXPECT_EQ(h->KnobDrag(), -1);
    // Hiding and showing the cursor are counted, so they must balance to 0 or it would stay hidden
    // after the drag.
    EXPECT_EQ(TFakePointer::Shows, 0);
    FinishGlides();
    ExpectContentAtOffsets();
}

// The editor's way: the picture display's mouse-down starts the drag while the box's window
// holds the capture for the display.
TEST_F(ScrollBox, DragStartedFromTheContentsMouseDown) {
    struct TStarter : TObject {
        TQuickScrollBox* Box = nullptr;
        void Down(TObject* Sender, TMouseButton, TShiftState, int X, int Y) {
            Box->BeginDragScroll(static_cast<TControl*>(Sender), X, Y);
        }
    } starter;
    starter.Box = Box;
    Content->OnMouseDown = TMouseEvent(&starter, &TStarter::Down);
    Box->SetHMax(300);
    Box->SetVMax(400);
    Windows();
    TNumBar* h = Box->HScroller();
    PointerAt(Box, 20, 20);
    // The child is a graphic control without a window, so the press goes to the box's window,
    // which passes it on. (20, 20) lies inside the child's 5..55.
    SendMessageA(Box->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 20));
    ASSERT_EQ(h->KnobDrag(), 2);
    EXPECT_EQ(GetCapture(), h->Handle());
    PointerAt(Box, 24, 21);
    SendMessageA(h->Handle(), WM_MOUSEMOVE, MK_LBUTTON, 0);
    EXPECT_EQ(h->Position(), 8);
    EXPECT_EQ(Box->VScroller()->Position(), 2);
    SendMessageA(h->Handle(), WM_LBUTTONUP, 0, 0);
    EXPECT_EQ(h->KnobDrag(), -1);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_FALSE(RelocationPending());
    EXPECT_EQ(TFakePointer::Shows, 0);
}

TEST_F(ScrollBox, ScrollByMovesEveryChild) {
    auto* inner = New<TPlainPanel>(Form);
    inner->SetBounds(60, 70, 40, 30);
    inner->SetParent(Box);
    inner->HandleNeeded();
    Box->ScrollBy(-10, -4);
    EXPECT_EQ(Content->BoundsRect(), TRect(-5, 1, 45, 51));
    EXPECT_EQ(inner->BoundsRect(), TRect(50, 66, 90, 96)) << "the child window moved with the scroll";
    // The real window is measured too, because the stored bounds could be right while the window
    // itself was left behind.
    RECT r;
    GetWindowRect(inner->Handle(), &r);
    POINT p{r.left, r.top};
    ScreenToClient(Box->Handle(), &p);
    EXPECT_EQ(p.x, 50);
    EXPECT_EQ(p.y, 66);
}

}  // namespace
}  // namespace slidertest
