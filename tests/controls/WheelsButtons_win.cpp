// Buttons and check boxes: the press behaviours through synthetic messages, values, keyboard
// accelerators, disabling, the pop-up press, borrowed strips whose owner goes, fades by direct
// ticks, the editor check box's shrinking, cells past the strip and the framed face's arrow.
#include <algorithm>

#include "controls/MyTransBtnButtons.h"
#include "controls/QuickTimers.h"
#include "tests/controls/WheelsFixture.h"

namespace wheelstest {
namespace {

using namespace pixtone;

// Logs every change of Down.
class TBtnProbe : public TQuickBtn {
public:
    using TQuickBtn::TQuickBtn;
    // Null until Probe points it at the fixture's log, so calls made before that, during
    // construction for instance, go unrecorded.
    std::vector<std::string>* Events = nullptr;
    void SetDown(bool Value) override {
        const bool was = Down();
        TQuickBtn::SetDown(Value);
        // SetDown may be called with the state the button already has. Comparing with the state
        // before the call keeps such repeats out of the log, so the expected lists hold real
        // transitions alone.
        if (Events && Down() != was) Events->push_back(Down() ? "down" : "up");
    }
};

// A strip of Cells flat cells of W x H, cell i coloured CellRGB(i).
COLORREF CellRGB(int I) { return RGB(30 + 40 * I, 220 - 30 * I, 90); }
// The strip must be a 24-bit bitmap at least Cells * W wide and H high, because the pixels are
// written without a check. The cells lie side by side, so x / W gives the cell: with W = 7, column
// 20 belongs to cell 2.
void FillCells(TDIBmp& Strip, int Cells, int W, int H) {
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < Cells * W; ++x) {
            uint8_t* p = Strip.PixelAddr24(x, y);
            const COLORREF c = CellRGB(x / W);
            // A 24-bit DIB stores blue first, the reverse of RGB(), so the channels are swapped
            // here. CellRGB can then be compared directly with what TMemPicture::Pixel returns.
            p[0] = GetBValue(c);
            p[1] = GetGValue(c);
            p[2] = GetRValue(c);
        }
    Strip.SetILCount(Cells);
}

// Builds buttons on the fixture's panel and hands them strips whose cells can be told apart by
// colour, so a test can see from one painted pixel which cell was drawn.
class ButtonTest : public WheelsFixture {
protected:
    // Gives a button on the panel that logs into Log. The default rectangle covers x 100 to 129
    // and y 100 to 119, which is why the tests press at (110, 110) or (105, 105) and use x = 200
    // as a point outside.
    TBtnProbe* Probe(int L = 100, int T = 100, int W = 30, int H = 20) {
        auto* b = Add<TBtnProbe>(L, T, W, H);
        b->SetOptions(b->Options() & ~tbAutoSize);
        // Add has already set these bounds, but with the constructor's options in force. Setting
        // them again once tbAutoSize is off makes the requested size hold.
        b->SetBounds(L, T, W, H);
        b->Events = &Log.Events;
        b->OnClick = TNotifyEvent(&Log, &TEventLog::Click);
        return b;
    }
    // A glyph list of the form's holding four cells of 7 x 7.
    TDIBmpList* FourCellList() {
        // The form owns the list, so a test that doesn't free it leaves that to TearDown. The
        // strip below is a local, and the tests read the list's glyph long after it is gone.
        auto* list = new TDIBmpList(Form);
        TDIBmp strip(28, 7, 24, true);
        FillCells(strip, 4, 7, 7);
        list->SetGlyph(&strip);
        return list;
    }
    // A strip of its own with Cells cells of 7 x 7.
    static void GiveStrip(TCustomQuickBtn* B, int Cells, int W = 7, int H = 7) {
        // The strip ends with this function while the tests go on painting from the button's
        // glyph, so they rely on SetGlyph not keeping this pointer.
        TDIBmp strip(Cells * W, H, 24, true);
        FillCells(strip, Cells, W, H);
        B->SetGlyph(&strip);
    }
};

TEST_F(ButtonTest, ConstructionValues) {
    auto* b = new TQuickBtn(Form);
    EXPECT_EQ(b->Options(), 0x3200u);
    EXPECT_EQ(b->Max(), 1);
    EXPECT_EQ(b->DefaultValue(), 0);
    EXPECT_EQ(b->Width(), 32);
    // 2 is the resting value: the tests below expect it again after each finished, cancelled or
    // swallowed press.
    EXPECT_EQ(b->PressState(), 2);
    EXPECT_TRUE(b->StayDown);
    EXPECT_EQ(b->FXAttack(), 85);
    EXPECT_EQ(b->FXRelease(), 64);
    EXPECT_FALSE(b->ControlStyle() & csDoubleClicks);
    EXPECT_EQ(b->DownOffset(), 0) << "the map is built when a strip arrives";
    auto* c = new TQuickCheckBox(Form);
    EXPECT_EQ(c->Style(), TBtnFrameStyle::FS_Plain);
    EXPECT_EQ(c->TextAlign(), TTextAlign::ttaBitmapRight);
    EXPECT_EQ(c->Spacing(), 4);
    EXPECT_EQ(c->PopupAlign, TPopupAlign::Popup_Normal);
    EXPECT_TRUE(c->PaintFlags & qpBuffered);
}

// Each row runs one press, move and release and compares the exact order of events. A push button
// clicks before it comes up. A toggle clicks at the release and reverts if that happens outside.
// With tbDirectClick the click comes at the press, so leaving no longer undoes it. With
// tbNoRelease a button that is down stays down, yet an inside release still clicks.
TEST_F(ButtonTest, PressBehaviours) {
    const struct {
        const char* Name;
        bool StayDown;
        TTransBtnOptions Options;
        bool StartDown;
        bool ReleaseOutside;
        std::vector<std::string> Expected;
        bool EndDown;
    } rows[] = {
        {"push, inside", false, 0, false, false, {"down", "click", "up"}, false},
        {"push, outside", false, 0, false, true, {"down", "up"}, false},
        {"toggle, inside", true, 0, false, false, {"down", "click"}, true},
        {"toggle, outside", true, 0, false, true, {"down", "up"}, false},
        {"toggle from down, inside", true, 0, true, false, {"up", "click"}, false},
        {"direct, inside", true, tbDirectClick, false, false, {"down", "click"}, true},
        {"direct, outside", true, tbDirectClick, false, true, {"down", "click"}, true},
        {"sticky, up", true, tbNoRelease, false, false, {"down", "click"}, true},
        {"sticky, down", true, tbNoRelease, true, false, {"click"}, true},
        {"sticky, down, outside", true, tbNoRelease, true, true, {}, true},
    };
    for (const auto& r : rows) {
        // A new button takes the same place in each row, so the one before has to be freed at the
        // end of the loop, or two would overlap under the pointer.
        TBtnProbe* b = Probe();
        b->StayDown = r.StayDown;
        b->SetOptions(b->Options() | r.Options);
        b->SetDown(r.StartDown);
        // Must follow SetDown: rows that start down would otherwise begin with a "down" the press
        // didn't cause.
        Log.Clear();
        Send(WM_LBUTTONDOWN, MK_LBUTTON, 110, 110);
        const int x = r.ReleaseOutside ? 200 : 110;
        // The move is sent for inside releases too, which shows that moving within the button logs
        // nothing.
        Send(WM_MOUSEMOVE, MK_LBUTTON, x, 110);
        Send(WM_LBUTTONUP, 0, x, 110);
        EXPECT_EQ(Log.Events, r.Expected) << r.Name;
        EXPECT_EQ(b->Down(), r.EndDown) << r.Name;
        EXPECT_EQ(b->PressState(), 2) << r.Name;
        EXPECT_EQ(b->Value(), r.EndDown ? 1 : 0) << r.Name;
        b->Free();
    }
}

// Leaving with the mouse button held lifts the button without a click and returning presses it
// again. Only the release inside clicks, and the final "up" follows that click.
TEST_F(ButtonTest, PushButtonFollowsThePointerOutAndBackIn) {
    TBtnProbe* b = Probe();
    b->StayDown = false;
    Send(WM_LBUTTONDOWN, MK_LBUTTON, 110, 110);
    Send(WM_MOUSEMOVE, MK_LBUTTON, 200, 110);
    Send(WM_MOUSEMOVE, MK_LBUTTON, 115, 112);
    Send(WM_LBUTTONUP, 0, 115, 112);
    EXPECT_EQ(Log.Events, (std::vector<std::string>{"down", "up", "down", "click", "up"}));
}

TEST_F(ButtonTest, AStolenCaptureRestoresTheStateThePressBeganFrom) {
    TBtnProbe* b = Probe();
    // A window of this same thread, because SetCapture works only for windows of the calling
    // thread. Taking the capture makes the system tell the panel that it lost it.
    HWND thief = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, 110, 110);
    EXPECT_TRUE(b->Down());
    SetCapture(thief);
    // The button has its default StayDown, so the press had toggled it on. Losing the capture puts
    // it back to up instead of keeping the half-finished toggle.
    EXPECT_FALSE(b->Down());
    EXPECT_EQ(b->PressState(), 2);
    ReleaseCapture();
    DestroyWindow(thief);
    Send(WM_MOUSEMOVE, MK_LBUTTON, 110, 110);
    EXPECT_FALSE(b->Down()) << "no pointer-following after the press ended";
}

TEST_F(ButtonTest, CheckBoxValuesAndDisabling) {
    auto* c = Add<TQuickCheckBox>(10, 10, 67, 12);
    c->OnClick = TNotifyEvent(&Log, &TEventLog::Click);
    c->OnRelease = TNotifyEvent(&Log, &TEventLog::Release);
    // 5 is above the maximum of 1, so it is cut to 1 and the box counts as checked.
    c->SetValue(5);
    EXPECT_TRUE(c->Checked());
    EXPECT_EQ(c->Value(), 1);
    EXPECT_TRUE(Log.Events.empty()) << "a host value reaches it without OnClick";
    // Unlike SetValue, going back to the default value reports itself as a user action would, with
    // OnClick first and OnRelease after it.
    c->ResetValue();
    EXPECT_FALSE(c->Checked());
    EXPECT_EQ(Log.Events, (std::vector<std::string>{"click", "release"}));
    // Kept as the system has it: disabling drops the check, enabling leaves it off.
    c->SetValue(1);
    Log.Clear();
    c->SetEnabled(false);
    EXPECT_FALSE(c->Checked());
    c->SetEnabled(true);
    EXPECT_FALSE(c->Checked());
    EXPECT_TRUE(Log.Events.empty());
}

TEST_F(ButtonTest, Accelerators) {
    TBtnProbe* b = Probe();
    b->SetCaption("&Open");
    // The letter after & matches in either case. The result 1 says that the key was taken, 0 that
    // it wasn't meant for this button.
    EXPECT_EQ(b->Perform(CM_DIALOGCHAR, 'o', 0), 1);
    EXPECT_EQ(Log.Events, (std::vector<std::string>{"down", "click"})) << "StayDown toggles";
    b->StayDown = false;
    Log.Clear();
    EXPECT_EQ(b->Perform(CM_DIALOGCHAR, 'O', 0), 1);
    EXPECT_EQ(Log.Events, (std::vector<std::string>{"click"})) << "otherwise a click";
    EXPECT_EQ(b->Perform(CM_DIALOGCHAR, 'x', 0), 0);
    // AccelKey works beside the caption's letter: 'x' was refused a line earlier and is accepted
    // now, though the caption is unchanged.
    b->AccelKey = 'x';
    EXPECT_EQ(b->Perform(CM_DIALOGCHAR, 'x', 0), 1);
    b->AccelKey = 255;
    Log.Clear();
    EXPECT_EQ(b->Perform(CM_DIALOGCHAR, 'o', 0), 0);
    EXPECT_TRUE(Log.Events.empty()) << "255 switches both off";
}

TEST_F(ButtonTest, PopupPressOpensBesideTheButtonAndLooksPressedMeanwhile) {
    TBtnProbe* b = Probe(100, 100, 30, 20);
    b->PopupAlign = TPopupAlign::Popup_Bottom;
    auto* menu = new TFakePopupMenu(Form);
    b->SetPopupMenu(menu);
    bool downMeanwhile = false;
    // Its Look runs inside the fake menu's Popup, the one moment at which the button's look during
    // an open menu can be read.
    struct TPeek : TObject {
        TBtnProbe* B;
        bool* Down;
        HWND Panel;
        void Look(TObject*) {
            *Down = B->Down();
            PostMessageA(Panel, WM_MOUSEMOVE, 0, MAKELPARAM(1, 1));  // to be discarded after the menu
        }
    } peek;
    peek.B = b;
    peek.Down = &downMeanwhile;
    peek.Panel = Panel->Handle();
    menu->Action = TNotifyEvent(&peek, &TPeek::Look);
    Send(WM_RBUTTONDOWN, MK_RBUTTON, 105, 105);
    ASSERT_EQ(menu->Shown.size(), 1u);
    // The button spans (100, 100) to (130, 120) in the panel, so its lower left corner is (100,
    // 120). The menu is given screen coordinates, hence the conversion.
    POINT corner{100, 120};
    ClientToScreen(Panel->Handle(), &corner);
    EXPECT_EQ(menu->Shown[0], TPoint(corner.x, corner.y)) << "its lower left corner";
    EXPECT_TRUE(downMeanwhile);
    EXPECT_FALSE(b->Down());
    EXPECT_EQ(menu->PopupComponent(), b);
    MSG m;
    // The move that Look posted is gone: mouse messages queued for the panel while the menu ran
    // are thrown away before the press returns.
    EXPECT_FALSE(PeekMessageA(&m, Panel->Handle(), WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE));
    Send(WM_RBUTTONUP, 0, 105, 105);

    // Popup_Normal: the right press itself does nothing; the context-menu path opens it.
    b->PopupAlign = TPopupAlign::Popup_Normal;
    Log.Clear();
    Send(WM_RBUTTONDOWN, MK_RBUTTON, 105, 105);
    // Still 1, which also shows that the right release after the Popup_Bottom press opened no
    // second menu.
    EXPECT_EQ(menu->Shown.size(), 1u);
    EXPECT_TRUE(Log.Events.empty());
    // The default handling of a right release produces the context-menu message, so with
    // Popup_Normal the menu count rises here and not at the press.
    Send(WM_RBUTTONUP, 0, 105, 105);
    EXPECT_EQ(menu->Shown.size(), 2u);

    // Freed while its menu runs: nothing touches it afterwards.
    b->PopupAlign = TPopupAlign::Popup_Right;
    // Frees the button from within its own menu call, so the press code returns into a button that
    // no longer exists. From here on b must not be used; the menu belongs to the form and stays
    // valid.
    struct TKill : TObject {
        TBtnProbe* B;
        void Kill(TObject*) { B->Free(); }
    } kill;
    kill.B = b;
    menu->Action = TNotifyEvent(&kill, &TKill::Kill);
    Send(WM_RBUTTONDOWN, MK_RBUTTON, 105, 105);
    EXPECT_EQ(menu->Shown.size(), 3u);
    Send(WM_RBUTTONUP, 0, 105, 105);
}

// With Popup_Normal the press of PopupButton is swallowed, even when that is the left button,
// which would otherwise toggle. BeforePopup isn't called either, as the press handler opens
// nothing.
TEST_F(ButtonTest, APopupNormalPressStopsWhicheverButtonOpensTheMenu) {
    TBtnProbe* b = Probe();
    b->PopupAlign = TPopupAlign::Popup_Normal;
    struct TCount : TObject {
        int Calls = 0;
        void Before(TObject*, TPoint&) { ++Calls; }
    } before;
    b->BeforePopup = TBeforePopup(&before, &TCount::Before);
    const struct {
        TMouseButton Button;
        UINT Down, Up;
        WPARAM Keys;
    } rows[] = {
        {TMouseButton::mbRight, WM_RBUTTONDOWN, WM_RBUTTONUP, MK_RBUTTON},
        {TMouseButton::mbLeft, WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON},
    };
    for (const auto& r : rows) {
        // The same button serves both rows, so a toggle left over from the first would show up in
        // the second.
        b->PopupButton = r.Button;
        Log.Clear();
        Send(r.Down, r.Keys, 105, 105);
        EXPECT_FALSE(b->Down()) << int(r.Button) << ": neither toggled nor pressed";
        EXPECT_EQ(b->PressState(), 2) << int(r.Button);
        Send(r.Up, 0, 105, 105);
        EXPECT_FALSE(b->Down()) << int(r.Button);
        EXPECT_EQ(std::count(Log.Events.begin(), Log.Events.end(), "down"), 0) << int(r.Button);
    }
    EXPECT_EQ(before.Calls, 0);
}

// PeekMessage hands out WM_QUIT whatever message range it is asked for, so the loop that discards
// mouse messages after the menu can pick it up. The quit must still be in the queue afterwards,
// with its exit code and not doubled.
TEST_F(ButtonTest, AQuitPostedWhileTheMenuRanSurvivesTheDiscard) {
    TBtnProbe* b = Probe();
    auto* menu = new TFakePopupMenu(Form);
    b->SetPopupMenu(menu);
    struct TQuit : TObject {
        void Post(TObject*) { PostQuitMessage(7); }
    } quit;
    menu->Action = TNotifyEvent(&quit, &TQuit::Post);
    Send(WM_RBUTTONDOWN, MK_RBUTTON, 105, 105);
    MSG m;
    // Taking the message out also protects the rest of the run: a WM_QUIT left in the thread's
    // queue would end any later message loop.
    ASSERT_TRUE(PeekMessageA(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(m.wParam, 7u);
    EXPECT_FALSE(PeekMessageA(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "once";
    Send(WM_RBUTTONUP, 0, 105, 105);
}

TEST_F(ButtonTest, BeforePopupWithoutMenuDiscardsNothing) {
    TBtnProbe* b = Probe();
    b->PopupAlign = TPopupAlign::Popup_Right;
    struct TMove : TObject {
        TPoint Seen;
        void Before(TObject*, TPoint& P) { Seen = P; }
    } move;
    b->BeforePopup = TBeforePopup(&move, &TMove::Before);
    // Posted before the press, so it stands for input that was already waiting. The discard
    // belongs to a menu that has run, and here there is none.
    PostMessageA(Panel->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(2, 2));
    Send(WM_RBUTTONDOWN, MK_RBUTTON, 105, 105);
    // The handler gets the point relative to the button: for Popup_Right the upper right corner of
    // a 30 wide button is (30, 0). The button still goes down and up around the call, without a
    // click.
    EXPECT_EQ(move.Seen, TPoint(30, 0));
    MSG m;
    EXPECT_TRUE(PeekMessageA(&m, Panel->Handle(), WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE)) << "no menu ran";
    EXPECT_EQ(Log.Events, (std::vector<std::string>{"down", "up"}));
}

// A button can show a strip that belongs to a glyph list or to another button. When that owner is
// freed, the borrower must fall back to an empty strip of its own: Glyph stays non-null,
// SharedGlyph becomes null, and painting and SetNumGlyphs keep working.
TEST_F(ButtonTest, BorrowedStripsWhoseOwnerGoes) {
    auto* list = FourCellList();
    TBtnProbe* b = Probe();
    b->SetOptions(b->Options() | tbAutoSize);
    b->SetBmpList(list);
    EXPECT_EQ(b->Glyph(), list->Glyph());
    EXPECT_EQ(b->SharedGlyph(), list->Glyph());
    EXPECT_EQ(b->CellWidth, 7);
    EXPECT_EQ(b->Width(), 7) << "FS_Bitmap with tbAutoSize takes the cell size";
    b->SetNumGlyphs(2);
    EXPECT_EQ(list->Glyph()->ILCount(), 4) << "a borrowed strip is left alone";

    // Dropping the list: a strip of its own again, empty.
    auto* dropped = Probe(300, 100);
    dropped->SetBmpList(list);
    dropped->SetBmpList(nullptr);
    EXPECT_NE(dropped->Glyph(), list->Glyph());
    EXPECT_TRUE(dropped->Glyph()->GetEmpty());
    EXPECT_EQ(dropped->SharedGlyph(), nullptr);

    auto* copy = Probe(150, 100);
    copy->SetSourceButton(b);
    // No form is being loaded here, so the test makes this call itself.
    copy->Loaded();
    // The copy has the list's strip although its source only borrows it, so freeing the list has
    // to reach both buttons.
    EXPECT_EQ(copy->Glyph(), list->Glyph());

    list->Free();
    for (TBtnProbe* x : {b, copy}) {
        ASSERT_NE(x->Glyph(), nullptr);
        EXPECT_TRUE(x->Glyph()->GetEmpty());
        EXPECT_EQ(x->SharedGlyph(), nullptr);
        TMemPicture pic(30, 20);
        // Painting straight after the owner's end would read freed memory if a pointer to the old
        // strip were still held anywhere on the paint path.
        PaintControlInto(x, pic.DC());
        x->SetNumGlyphs(3);  // its own strip now
        EXPECT_EQ(x->Glyph()->ILCount(), 3);
    }

    // A button borrowing from a button with a strip of its own.
    TBtnProbe* owner = Probe(200, 100);
    GiveStrip(owner, 2);
    TBtnProbe* follower = Probe(250, 100);
    follower->CopyGlyphFrom(owner);
    EXPECT_EQ(follower->Glyph(), owner->Glyph());
    owner->Free();
    EXPECT_TRUE(follower->Glyph()->GetEmpty());
    TMemPicture pic(30, 20);
    PaintControlInto(follower, pic.DC());
}

// Taken out of its owner's list, a glyph list no longer tells the owner's components when it goes:
// the button lets go of the strip then, not later when the strip is already freed.
TEST_F(ButtonTest, BorrowedStripOfAListTakenFromItsOwner) {
    auto* list = FourCellList();
    TBtnProbe* b = Probe();
    b->SetBmpList(list);
    ASSERT_EQ(b->SharedGlyph(), list->Glyph());
    // This also ends the form's ownership, so the list has to be freed here by hand; TearDown
    // would no longer do it.
    Form->RemoveComponent(list);
    list->Free();
    // An assertion that stops the test, because the lines below read through Glyph and would touch
    // freed memory if the strip were still borrowed.
    ASSERT_EQ(b->SharedGlyph(), nullptr) << "still lent the freed list's strip";
    ASSERT_NE(b->Glyph(), nullptr);
    EXPECT_TRUE(b->Glyph()->GetEmpty());
    TMemPicture pic(30, 20);
    PaintControlInto(b, pic.DC());
}

TEST_F(ButtonTest, CopyGlyphFromTakesTheSourcesOffsetsAndCellSize) {
    TBtnProbe* source = Probe(200, 100);
    // The options stand before the strip arrives, since the offsets are worked out at that moment.
    // The flagged cells follow the base cell in order: down 1, disabled 2, hover 3.
    source->SetOptions(tbHasDownGlyph | tbHasDisabledGlyph | tbHasOnOverGlyph);
    GiveStrip(source, 4);
    source->CellWidth = 5;  // a cell size of its own, not the strip's
    source->CellHeight = 6;
    // The offsets come along only for the same base cell; the cell size always.
    const struct {
        int ILIndex;
        int Down, Disabled, OnOver;
    } rows[] = {
        {0, 1, 2, 3},
        {1, 1, 0, 0},  // the follower's own options: a down cell only
    };
    for (const auto& r : rows) {
        TBtnProbe* follower = Probe(250, 100);
        // Has to come before the copy, which compares the two base cells. At 0 both match and the
        // offsets 1, 2, 3 are taken over; at 1 the follower keeps those of its own options.
        follower->SetILIndex(r.ILIndex);
        follower->CopyGlyphFrom(source);
        EXPECT_EQ(follower->Glyph(), source->Glyph()) << r.ILIndex;
        EXPECT_EQ(follower->DownOffset(), r.Down) << r.ILIndex;
        EXPECT_EQ(follower->DisabledOffset(), r.Disabled) << r.ILIndex;
        EXPECT_EQ(follower->OnOverOffset(), r.OnOver) << r.ILIndex;
        EXPECT_EQ(follower->CellWidth, 5) << r.ILIndex;
        EXPECT_EQ(follower->CellHeight, 6) << r.ILIndex;
        follower->Free();
    }
}

TEST_F(ButtonTest, GlyphCellsByStateAndCellsPastTheStrip) {
    TBtnProbe* b = Probe(100, 100, 7, 7);
    b->SetOptions(tbHasDownGlyph | tbHasDisabledGlyph | tbHasOnOverGlyph);
    GiveStrip(b, 4);
    EXPECT_EQ(b->DownOffset(), 1);
    EXPECT_EQ(b->DisabledOffset(), 2);
    EXPECT_EQ(b->OnOverOffset(), 3);
    TMemPicture pic(7, 7);
    // Paints the button in its present state and returns the centre pixel of the 7 x 7 face,
    // enough to name the cell because each cell has one flat colour.
    auto shown = [&] {
        PaintControlInto(b, pic.DC());
        return pic.Pixel(3, 3);
    };
    EXPECT_EQ(shown(), CellRGB(0));
    b->SetDown(true);
    EXPECT_EQ(shown(), CellRGB(1));
    b->SetEnabled(false);
    EXPECT_EQ(shown(), CellRGB(2));
    b->SetEnabled(true);
    b->SetILIndex(3);  // down cell 4 lies past the end: nothing drawn
    // Filled with a colour that no cell has, so a pixel nobody drew can be told from a drawn one.
    // The strip's cells are 0 to 3, and base 3 plus down offset 1 asks for cell 4.
    TMemPicture untouched(7, 7, RGB(9, 9, 9));
    b->SetDown(true);
    PaintControlInto(b, untouched.DC());
    EXPECT_EQ(untouched.Pixel(3, 3), RGB(9, 9, 9));

    // A face smaller than the cell: cut to the face.
    b->SetILIndex(0);
    b->SetDown(false);
    b->SetBounds(100, 100, 4, 4);
    TMemPicture small(7, 7, RGB(9, 9, 9));
    PaintControlInto(b, small.DC());
    // (3, 3) is the last pixel of the 4 x 4 face and shows the cell; (5, 5) would lie inside the 7
    // x 7 cell but is outside the face and keeps the fill.
    EXPECT_EQ(small.Pixel(3, 3), CellRGB(0));
    EXPECT_EQ(small.Pixel(5, 5), RGB(9, 9, 9));
}

TEST_F(ButtonTest, FadesBySevenTicksUpAndEightDown) {
    TBtnProbe* b = Probe(100, 100, 7, 7);
    b->SetOptions(tbHasDownGlyph | tbHiddenAnim);  // fades run though the form is hidden
    GiveStrip(b, 2);
    b->SetFXType(TFXType::FX_Blend);
    // The expected levels depend on this interval. Up, a tick adds 24 * FXAttack 85 = 2040, so six
    // ticks give 12240 and the seventh is cut to 12288. Down, it takes away 24 * FXRelease 64 =
    // 1536, and 12288 / 1536 is exactly 8.
    ASSERT_EQ(AnimationInterval, 24);
    b->SetDown(true);  // the first tick runs at once
    std::vector<int> levels{b->FadeLevel()};
    // The size limit ends the loop should the level stop rising, so a broken fade fails the
    // comparison instead of hanging the run.
    while (b->FadeLevel() < FadeFull && levels.size() < 20) {
        b->FadeTick();
        levels.push_back(b->FadeLevel());
    }
    EXPECT_EQ(levels, (std::vector<int>{2040, 4080, 6120, 8160, 10200, 12240, 12288}));
    b->SetDown(false);  // from full, down
    // Starts at 1 because SetDown(false) has already run the first tick.
    int ticks = 1;
    while (b->FadeLevel() > 0 && ticks < 20) {
        b->FadeTick();
        ++ticks;
    }
    EXPECT_EQ(ticks, 8);

    // Any interval ends a fade; 0 or less moves one unit a tick.
    for (int interval : {0, -24}) {
        // A global that the other fades share, so it is put back within each round. At one unit a
        // tick the whole fade takes 12288 ticks, which is why the loop below is bounded by
        // FadeFull and not by 20.
        AnimationInterval = interval;
        b->SetDown(true);
        int n = 0;
        while (b->FadeLevel() < FadeFull && n <= FadeFull) {
            b->FadeTick();
            ++n;
        }
        EXPECT_EQ(b->FadeLevel(), FadeFull) << interval;
        AnimationInterval = 24;
        // Drops to level 0 without a fade, so the next interval starts from the bottom again.
        b->SetDownImmediate(false);
    }
    AnimationInterval = 24;

    // Mid-fade on a one-cell strip: the missing down cell blends with nothing.
    TBtnProbe* one = Probe(150, 100, 7, 7);
    one->SetOptions(tbHasDownGlyph | tbHiddenAnim);
    GiveStrip(one, 1);
    one->SetFXType(TFXType::FX_Blend);
    one->SetDown(true);
    // After the single tick made by SetDown the level is 2040, strictly between the ends, so the
    // paint below really goes through the blending path.
    ASSERT_GT(one->FadeLevel(), 0);
    ASSERT_LT(one->FadeLevel(), FadeFull);
    TMemPicture pic(7, 7);
    PaintControlInto(one, pic.DC());
    // Down offset 1 points past the only cell. The base cell must come out in its full colour, not
    // darkened towards an absent partner.
    EXPECT_EQ(pic.Pixel(3, 3), CellRGB(0));
    one->Free();
    b->Free();
}

TEST_F(ButtonTest, HiddenFadesJumpToTheirEnd) {
    TBtnProbe* b = Probe(100, 100, 7, 7);
    // Without tbHiddenAnim a button on a hidden form skips the ticks: the level goes to its end
    // within SetDown, in both directions.
    b->SetOptions(tbHasDownGlyph);
    GiveStrip(b, 2);
    b->SetFXType(TFXType::FX_Blend);
    b->SetDown(true);  // the form is hidden: nothing animates
    EXPECT_EQ(b->FadeLevel(), FadeFull);
    TMemPicture pic(7, 7);
    PaintControlInto(b, pic.DC());
    EXPECT_EQ(pic.Pixel(3, 3), CellRGB(1));
    b->SetDown(false);
    EXPECT_EQ(b->FadeLevel(), 0);
}

TEST_F(ButtonTest, HoverRepaintsOrFadesOnlyWhileTheMouseIsFree) {
    TBtnProbe* b = Probe(100, 100, 7, 7);
    // There is no disabled cell among these options, so the hover cell moves up to offset 2 and a
    // strip of three is enough.
    b->SetOptions(tbHasDownGlyph | tbHasOnOverGlyph | tbOnOver);
    GiveStrip(b, 3);
    TMemPicture pic(7, 7);
    b->Perform(CM_MOUSEENTER, 0, 0);
    EXPECT_TRUE(b->Hover());
    PaintControlInto(b, pic.DC());
    EXPECT_EQ(pic.Pixel(3, 3), CellRGB(2)) << "the hover cell";
    b->Perform(CM_MOUSELEAVE, 0, 0);
    EXPECT_FALSE(b->Hover());

    // FX_OnOver with a blend: entering fades up (here at once, the form being hidden), leaving down;
    // Down itself no longer picks the cell.
    b->SetFXType(TFXType::FX_Blend);
    b->FXWhen = TFXWhen::FX_OnOver;
    b->Perform(CM_MOUSEENTER, 0, 0);
    EXPECT_EQ(b->FadeLevel(), FadeFull);
    b->Perform(CM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(b->FadeLevel(), 0);
    b->SetDown(true);
    EXPECT_EQ(b->FadeLevel(), 0) << "pressing starts no fade";
    PaintControlInto(b, pic.DC());
    EXPECT_EQ(pic.Pixel(3, 3), CellRGB(0)) << "the cell follows the level, not Down";
    b->SetDownImmediate(false);

    // Another window holding the capture: the enter changes the state but starts no fade.
    HWND thief = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    // The button is still told that the pointer came in, but while another window holds the mouse
    // the level must stay at 0.
    SetCapture(thief);
    b->Perform(CM_MOUSEENTER, 0, 0);
    EXPECT_TRUE(b->Hover());
    EXPECT_EQ(b->FadeLevel(), 0);
    ReleaseCapture();
    DestroyWindow(thief);

    // A disabled button never hovers.
    b->Perform(CM_MOUSELEAVE, 0, 0);
    b->SetEnabled(false);
    b->Perform(CM_MOUSEENTER, 0, 0);
    EXPECT_FALSE(b->Hover());
}

// The multimedia timer refuses to start.
MMRESULT WINAPI RefuseTimer(UINT, UINT, LPTIMECALLBACK, DWORD_PTR, UINT) { return 0; }
// Nothing was started, so there is nothing to stop; it reports success so that a stop call, if one
// comes, looks normal.
MMRESULT WINAPI KillNothing(UINT) { return TIMERR_NOERROR; }

TEST_F(ButtonTest, AFadeThatCannotRunJumpsToItsEnd) {
    TBtnProbe* b = Probe(100, 100, 7, 7);
    // tbHiddenAnim rules out the jump that a hidden form causes, so a full level after SetDown can
    // come only from the refused timer.
    b->SetOptions(tbHasDownGlyph | tbHiddenAnim);
    GiveStrip(b, 2);
    b->SetFXType(TFXType::FX_Blend);
    const TMultimediaTimerApi saved = MultimediaTimerApi;
    MultimediaTimerApi = {RefuseTimer, KillNothing};
    b->SetDown(true);
    // Restored right after the one call that needs the refusal, because the table is global and
    // later fades need the real timer.
    MultimediaTimerApi = saved;
    EXPECT_EQ(b->FadeLevel(), FadeFull);
    b->FadeTick();  // a stray tick keeps the level in range
    EXPECT_EQ(b->FadeLevel(), FadeFull);
}

TEST_F(ButtonTest, EditorCheckBoxShrinksToItsLampAndKeepsItsClickArea) {
    auto* c = Add<TQuickCheckBox>(100, 50, 67, 12);
    c->SetStyle(TBtnFrameStyle::FS_Transparent);
    c->SetOptions(tbDirectClick | tbHasDownGlyph | tbTransparent);
    c->SetFXType(TFXType::FX_Blend);
    c->OnClick = TNotifyEvent(&Log, &TEventLog::Click);
    GiveStrip(c, 2);
    EXPECT_TRUE(c->AutoSized());
    // The 7 x 7 lamp sits 4 right of and 2 below the old corner (100, 50), which gives (104, 52)
    // to (111, 59).
    EXPECT_EQ(c->BoundsRect(), TRect(104, 52, 111, 59));
    // The old rectangle seen from the lamp's new corner: 100 - 104 = -4, 50 - 52 = -2, 167 - 104 =
    // 63 and 62 - 52 = 10. Clicks in the former area therefore still count.
    EXPECT_EQ(c->ClientRect(), TRect(-4, -2, 63, 10));
    EXPECT_EQ(c->Style(), TBtnFrameStyle::FS_Bitmap);
    EXPECT_FALSE(c->Options() & tbTransparent);
    EXPECT_FALSE(c->PaintFlags & qpBuffered);
    // In the lamp's coordinates this is (56, 6), well beyond its 7 pixels but inside the kept area
    // that ends at (63, 10).
    Send(WM_LBUTTONDOWN, MK_LBUTTON, 160, 58);  // far right in the old rectangle
    EXPECT_TRUE(c->Checked());
    EXPECT_EQ(Log.Events, (std::vector<std::string>{"click"}));
    Send(WM_MOUSEMOVE, MK_LBUTTON, 300, 200);
    Send(WM_LBUTTONUP, 0, 300, 200);
    EXPECT_TRUE(c->Checked());
    EXPECT_EQ(Log.Events, (std::vector<std::string>{"click"})) << "no second click at the release";
    c->SetBounds(104, 52, 20, 20);
    EXPECT_EQ(c->ClientRect(), TRect(-4, -2, 63, 10)) << "no longer reset";
}

// Checks the drop-down arrow by single pixels for two button heights, as the arrow is 7 wide at
// height 20 and 5 wide at height 16.
TEST_F(ButtonTest, FramedFaceArrowSizeAndColour) {
    for (int h : {20, 16}) {
        TBtnProbe* b = Probe(100, 100, 60, h);
        b->SetStyle(TBtnFrameStyle::FS_Plain);
        b->SetOptions(tbDownArrow);
        b->SetColor(clSilver);
        b->Font()->SetColor(clBlack);
        TMemPicture pic(60, h, RGB(9, 9, 9));
        PaintControlInto(b, pic.DC());
        const int size = h == 20 ? 7 : 5;
        const int x = 60 - (size / 2 + 5), y = h / 2 - 1;
        // The arrow is the face colour blended with black. The mask drops the top byte, since the
        // pixels read back carry colour in the lower three bytes alone.
        const COLORREF faint = BlendColors(TColorValue(ColorToRGB(clSilver)), 0, 176) & 0xFFFFFF;
        // half leads from y down to the tip, n from the tip out to the base corners. Height 20: x
        // = 52, y = 9, half = 2, n = 3, so the tip is (52, 11) and the base corners (49, 8) and
        // (55, 8). Height 16: x = 53, y = 7, half = 1, n = 2, so the tip is (53, 8) and the
        // corners (51, 6) and (55, 6).
        const int half = ((size + 1) >> 1) >> 1, n = ((size + 1) >> 1) - 1;
        EXPECT_EQ(pic.Pixel(x, y + half), faint) << "tip, height " << h;
        EXPECT_EQ(pic.Pixel(x - n, y + half - n), faint) << "base, height " << h;
        EXPECT_EQ(pic.Pixel(x + n, y + half - n), faint) << "base, height " << h;
        // Face colour three pixels left of the tip shows that the shape narrows downwards and
        // isn't a filled block.
        EXPECT_EQ(pic.Pixel(x - 3, y + half), RGB(192, 192, 192)) << "beside the tip";
        EXPECT_EQ(pic.Pixel(2, 2), RGB(192, 192, 192));
        b->Free();
    }
}

}  // namespace
}  // namespace wheelstest
