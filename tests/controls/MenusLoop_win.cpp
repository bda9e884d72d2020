// The menu's modal loop: keys, accelerators, mouse, hover timer, fades, help, hooks and the
// robustness of the loop against quit requests, re-entry and handlers that free things.
#include <malloc.h>

#include <stdexcept>

#include "MenusFixture.h"

using namespace menustest;

namespace {

TEST(MenuLoop, ChosenItemClicksAfterPopupReturns) {
    TClickRecorder rec;
    TQuickPopupMenu* m = MakeMenu({Item("Open"), Item("Save")}, &rec);
    TScript s;
    // A step posts its keys and returns; the loop handles them before it is idle again, so the
    // effect is checked in the next step.
    s.Steps = {[](TQuickPopupMenu* M) { Key(M, VK_DOWN); },
               [](TQuickPopupMenu* M) {
                   EXPECT_EQ(SelectedCaption(M), "Open");
                   Key(M, VK_DOWN);
               },
               [](TQuickPopupMenu* M) { Key(M, VK_RETURN); }};
    Screen->SetCursor(crHourGlass);
    EXPECT_TRUE(s.Run(m));
    EXPECT_EQ(Screen->Cursor(), crHourGlass);  // the cursor from before, not crDefault
    Screen->SetCursor(crDefault);
    EXPECT_TRUE(rec.Clicks.empty());  // the command is posted
    EXPECT_EQ(m->WindowCount(), 0);
    EXPECT_FALSE(m->Running);
    EXPECT_EQ(ActivePopupMenu, nullptr);
    EXPECT_EQ(CallWndProcHookHandle, nullptr);
    EXPECT_EQ(MouseHookHandle, nullptr);
    Pump();
    EXPECT_EQ(rec.Clicks, (std::vector<std::string>{"Save"}));
    m->Free();
}


// A key script: each row posts one key to the top window and names what the next step sees.
struct TKeyRow {
    WPARAM Key;
    // 0 also ends the table: no row after it is used.
    int Levels;            // open levels after the key
    // Null means the selection is not compared.
    const char* Selected;  // selection of the top window after it
};

void RunKeys(const std::vector<TEntry>& Entries, const std::vector<TKeyRow>& Rows, TClickRecorder* Rec = nullptr) {
    TQuickPopupMenu* m = MakeMenu(Entries, Rec);
    TScript s;
    for (size_t i = 0; i < Rows.size(); ++i) {
        // The row is copied because the lambdas run later, inside s.Run, when this loop variable
        // is gone.
        const TKeyRow r = Rows[i];
        // Windows reports Alt as a system key, so that row needs the other message.
        s.Steps.push_back([r](TQuickPopupMenu* M) { Key(M, r.Key, r.Key == VK_MENU ? WM_SYSKEYDOWN : WM_KEYDOWN); });
        s.Steps.push_back([r, i](TQuickPopupMenu* M) {
            EXPECT_EQ(M->WindowCount(), r.Levels) << "row " << i;
            if (r.Selected) { EXPECT_EQ(SelectedCaption(M), r.Selected) << "row " << i; }
        });
        if (r.Levels == 0) break;
    }
    s.Run(m);
    // The script closes the menu once its steps run out, so no level may be open here even when
    // the table did not close it.
    EXPECT_EQ(m->WindowCount(), 0);
    // Clicks reach Rec at this point, before the items they come from are freed.
    Pump();
    m->Free();
}

TEST(MenuKeys, UpDownWrapAndSkip) {
    const std::vector<TEntry> menu = {Item("-"), Item("A"), Disabled("B"), Hidden("C"), Item("D"), Item("-")};
    // A and D are the ones that can be selected. Up from nothing takes the last, D; Up skips the
    // hidden C and the disabled B to A; Up again passes the separators and wraps to D.
    RunKeys(menu, {{VK_UP, 1, "D"}, {VK_UP, 1, "A"}, {VK_UP, 1, "D"}, {VK_DOWN, 1, "A"}, {VK_DOWN, 1, "D"},
                   {VK_DOWN, 1, "A"}});
    RunKeys(menu, {{VK_DOWN, 1, "A"}});
    // Only separators and disabled items: no selection, and Return or Left change nothing.
    RunKeys({Item("-"), Disabled("X"), Item("-T")},
            {{VK_DOWN, 1, "<none>"}, {VK_UP, 1, "<none>"}, {VK_LEFT, 1, "<none>"}, {VK_RIGHT, 1, "<none>"},
             {VK_RETURN, 1, "<none>"}, {VK_ESCAPE, 0, nullptr}});
}

TEST(MenuKeys, LevelsOpenAndCloseOneAtATime) {
    const std::vector<TEntry> menu = {Item("A", {Item("A1", {Item("A11"), Item("A12")}), Item("A2")}), Item("B")};
    // A level opens with nothing selected, so Down is needed to reach its first item. Closing a
    // level brings back the selection of the one below: A1 is still selected after Escape, A after
    // the second Left.
    RunKeys(menu, {{VK_DOWN, 1, "A"}, {VK_RIGHT, 2, nullptr}, {VK_DOWN, 2, "A1"}, {VK_RIGHT, 3, nullptr},
                   {VK_ESCAPE, 2, "A1"}, {VK_RIGHT, 3, nullptr}, {VK_LEFT, 2, "A1"}, {VK_LEFT, 1, "A"},
                   {VK_ESCAPE, 0, nullptr}});
    // Left on a submenu with nothing selected closes it; Alt closes everything.
    RunKeys(menu, {{VK_DOWN, 1, "A"}, {VK_RIGHT, 2, "<none>"}, {VK_LEFT, 1, "A"}, {VK_RIGHT, 2, nullptr},
                   {VK_MENU, 0, nullptr}});
    // Nothing selected on level 0: Left and Right do nothing (they read no item).
    RunKeys(menu, {{VK_LEFT, 1, "<none>"}, {VK_RIGHT, 1, "<none>"}, {VK_ESCAPE, 0, nullptr}});
}

TEST(MenuKeys, LeftAndRightAcrossColumns) {
    const std::vector<TEntry> menu = {Item("A"), Item("B"), BreakItem("C"), Item("D"), BreakItem("E")};
    // The columns are A B, C D and E. From B in the second row Right goes to D, then to E as the
    // last item of a shorter column, then wraps to A, since E stands in the first row. Left wraps
    // back to E and goes on to C.
    RunKeys(menu, {{VK_DOWN, 1, "A"}, {VK_DOWN, 1, "B"}, {VK_RIGHT, 1, "D"}, {VK_RIGHT, 1, "E"},
                   {VK_RIGHT, 1, "A"}, {VK_LEFT, 1, "E"}, {VK_LEFT, 1, "C"}});
    // In a multi-column submenu Left moves between columns instead of closing.
    RunKeys({Item("P", {Item("X"), BreakItem("Y")})},
            {{VK_DOWN, 1, "P"}, {VK_RIGHT, 2, nullptr}, {VK_DOWN, 2, "X"}, {VK_LEFT, 2, "Y"}, {VK_LEFT, 2, "X"}});
}

TEST(MenuKeys, AcceleratorsAndFirstLetters) {
    TClickRecorder rec;
    // "Sa&ve as" begins with S but has its own accelerator V, so S passes it by and moves between
    // the two others. V has a single match, which is chosen and closes the menu.
    const std::vector<TEntry> menu = {Item("&Save"), Item("Sa&ve as"), Item("&Sort"), Hidden("&Zoom"),
                                     Item("zap"), Item("&Quit")};
    // Two "S" accelerators cycle; a key matching nothing changes nothing; "V" is unique and chosen.
    RunKeys(menu, {{'S', 1, "&Save"}, {'S', 1, "&Sort"}, {'S', 1, "&Save"}, {'X', 1, "&Save"}, {'V', 0, nullptr}},
            &rec);
    EXPECT_EQ(rec.Clicks, (std::vector<std::string>{"Sa&ve as"}));
    rec.Clicks.clear();
    // "Z": the hidden accelerator is skipped, the first letter of "zap" (no "&") matches.
    RunKeys(menu, {{'Z', 0, nullptr}}, &rec);
    EXPECT_EQ(rec.Clicks, (std::vector<std::string>{"zap"}));
    rec.Clicks.clear();
    // Plain captions make no accelerator, but their first letter counts; keypad digits are digits.
    TEntry plain = Item("&Plain");
    // With this flag the "&" gives no accelerator, and P then finds nothing. VK_NUMPAD1 is turned
    // into the digit 1, the first letter of "1 one", a single match and so chosen at once.
    plain.Flags = qmfNormalCaption;
    RunKeys({plain, Item("1 one"), Item("")}, {{'P', 1, "<none>"}, {VK_NUMPAD1, 0, nullptr}}, &rec);
    EXPECT_EQ(rec.Clicks, (std::vector<std::string>{"1 one"}));
}

TEST(MenuMouse, ClickOutsideClosesAndReachesItsWindow) {
    TMessageWindow target;
    TQuickPopupMenu* m = MakeMenu({Item("A")}, nullptr);
    TScript s;
    // target stands at (600, 500), clear of the menu at (100, 100). The press must close the menu
    // and still arrive at target, not be swallowed on the way.
    s.Steps = {[&](TQuickPopupMenu*) { PostMessageA(target.Handle, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5)); }};
    EXPECT_TRUE(s.Run(m, 100, 100));
    EXPECT_EQ(m->WindowCount(), 0);
    Pump();
    EXPECT_TRUE(target.Got(WM_LBUTTONDOWN));
    m->Free();
}

TEST(MenuMouse, IgnoredReleaseMovesAndDoubleClick) {
    TClickRecorder rec;
    TQuickPopupMenu* m = MakeMenu({Item("A"), Item("P", {Item("P1"), DefaultItem("P2")}),
                                   Item("Q", {Hidden("Q1")})},
                                  &rec);
    TMenuItem* root = m->Items();
    TScript s;
    s.Steps = {[&](TQuickPopupMenu* M) {
                   EXPECT_TRUE(M->IgnoreNextUp);  // the right button was down when it opened
                   BYTE keys[256];
                   GetKeyboardState(keys);
                   // Posted mouse messages do not change the key state, so the release has to be
                   // written into the thread's table by hand before WM_RBUTTONUP is posted.
                   keys[VK_RBUTTON] = 0;
                   SetKeyboardState(keys);
                   MouseOn(M, 0, root->Items(0), WM_RBUTTONUP);
               },
               [&](TQuickPopupMenu* M) {
                   // Without the flag this release over A would count as a choice. The flag is
                   // used up by one release.
                   EXPECT_EQ(M->WindowCount(), 1);  // the release was swallowed
                   EXPECT_FALSE(M->IgnoreNextUp);
                   MouseOn(M, 0, root->Items(0), WM_MOUSEMOVE);
               },
               [&](TQuickPopupMenu* M) {
                   EXPECT_EQ(SelectedCaption(M), "A");
                   MouseOn(M, 0, root->Items(2), WM_LBUTTONDBLCLK);  // default child hidden: nothing
               },
               [&](TQuickPopupMenu* M) {
                   EXPECT_EQ(M->WindowCount(), 1);
                   // A double click on a parent stands for its default child, here P2, which is
                   // the click recorded below.
                   MouseOn(M, 0, root->Items(1), WM_LBUTTONDBLCLK);
               }};
    root->Items(2)->Items(0)->SetDefault(true);
    BYTE keys[256];
    GetKeyboardState(keys);
    keys[VK_RBUTTON] = 0x80;  // a right-button press opens the menu
    SetKeyboardState(keys);
    EXPECT_TRUE(s.Run(m));
    Pump();
    EXPECT_EQ(rec.Clicks, (std::vector<std::string>{"P2"}));
    m->Free();
}

TEST(MenuMouse, HoverOpensAndClosesSubmenusOnTimerTicks) {
    TQuickPopupMenu* m = MakeMenu({Item("A"), Item("P", {Item("P1")}), Item("B"), Item("C")}, nullptr);
    TMenuItem* root = m->Items();
    TScript s;
    s.Steps = {[&](TQuickPopupMenu* M) { MouseOn(M, 0, root->Items(0), WM_MOUSEMOVE); },
               [&](TQuickPopupMenu* M) {
                   EXPECT_EQ(M->PendingItem(), nullptr);  // nothing open, nothing pending: no timer
                   MouseOn(M, 0, root->Items(1), WM_MOUSEMOVE);
               },
               [&](TQuickPopupMenu* M) {
                   EXPECT_EQ(M->PendingItem(), root->Items(1));
                   EXPECT_EQ(M->SubmenuTimer->Interval(), 300u);
                   EXPECT_TRUE(M->SubmenuTimer->Enabled());
                   // The tick is called directly, so the test does not wait out the 300 ms.
                   M->SubmenuTimerTick(M->SubmenuTimer);
                   EXPECT_EQ(M->WindowCount(), 2);
                   MouseOn(M, 0, root->Items(2), WM_MOUSEMOVE);
               },
               [&](TQuickPopupMenu* M) {
                   EXPECT_EQ(M->PendingItem(), root->Items(2));
                   // B has no children, so what is pending is the closing of P's submenu, with the
                   // longer wait of 450 ms.
                   EXPECT_EQ(M->SubmenuTimer->Interval(), 450u);
                   MouseOn(M, 0, root->Items(3), WM_MOUSEMOVE);  // re-aimed, not restarted
               },
               [&](TQuickPopupMenu* M) {
                   EXPECT_EQ(M->PendingItem(), root->Items(3));
                   EXPECT_EQ(M->WindowCount(), 2);
                   // The tick acts on the item now pending. C has no children, so it closes P's
                   // submenu and opens nothing, and with nothing left to do the timer stops.
                   M->SubmenuTimerTick(M->SubmenuTimer);
                   EXPECT_EQ(M->WindowCount(), 1);
                   EXPECT_FALSE(M->SubmenuTimer->Enabled());
               }};
    EXPECT_TRUE(s.Run(m));
    m->Free();
}

TEST(MenuLoop, SubmenuOpensBesideItsItem) {
    TQuickPopupMenu* m = MakeMenu({Item("A"), Item("P", {Item("P1"), Item("P2")})}, nullptr);
    TScript s;
    s.Steps = {[](TQuickPopupMenu* M) {
                   Key(M, VK_UP);
                   Key(M, VK_RIGHT);
               },
               [](TQuickPopupMenu* M) {
                   ASSERT_EQ(M->WindowCount(), 2);
                   TQuickPopupMenuWindow* p = M->Windows(0);
                   TRect r;
                   p->GetItemRect(p->Selected, r);
                   // GetItemRect gives client coordinates while Left and Top are in screen
                   // coordinates, so the corner is converted before the comparison. The 2 pixels
                   // are the submenu's frame above its first item.
                   POINT pt{r.Right, r.Top};
                   ClientToScreen(p->Handle(), &pt);
                   EXPECT_EQ(M->Windows(1)->Left(), pt.x);
                   EXPECT_EQ(M->Windows(1)->Top(), pt.y - 2);  // its first item level with P
                   EXPECT_EQ(p->SubmenuItem, p->Selected);
                   EXPECT_EQ(M->CurrentWindow, p);  // current once the keys or the mouse use it
               }};
    EXPECT_TRUE(s.Run(m, 100, 100));
    m->Free();
}

TEST(MenuFade, LevelsBelowTheCurrentOne) {
    TQuickPopupMenu* m = MakeMenu({Item("A", {Item("B", {Item("C")})})}, nullptr);
    std::vector<int> faded, plain;
    TScript s;
    // Five keys go out in one step: A is selected and opened, then B, then C is selected, which
    // makes the third level the current one.
    auto open = [](TQuickPopupMenu* M) {
        Key(M, VK_DOWN);
        Key(M, VK_RIGHT);
        Key(M, VK_DOWN);
        Key(M, VK_RIGHT);
        Key(M, VK_DOWN);
    };
    auto read = [](std::vector<int>& Out) {
        return [&Out](TQuickPopupMenu* M) {
            for (int i = 0; i < M->WindowCount(); ++i)
                Out.push_back(M->Windows(i)->AlphaBlend() ? M->Windows(i)->AlphaBlendValue() : 255);
        };
    };
    std::vector<int> back;
    s.Steps = {open, read(faded), [](TQuickPopupMenu* M) { Key(M, VK_ESCAPE); }, read(back)};
    s.Run(m);
    // Each level under the current one is 22 fainter: 251 - 22 = 229, 229 - 22 = 207. Escape
    // removes the top level, and the two left move up a step.
    EXPECT_EQ(faded, (std::vector<int>{207, 229, 251}));
    EXPECT_EQ(back, (std::vector<int>{229, 251}));  // the level below became current
    m->SetOptions(m->Options() & ~poMultiAlphaBlend);
    s.Steps = {open, read(plain)};
    s.Run(m);
    EXPECT_EQ(plain, (std::vector<int>{251, 251, 251}));
    m->Free();
}

TEST(MenuLoop, HelpContextsFromTheItemUpwards) {
    struct THelpLog : TObject {
        std::vector<int> Contexts;
        bool Help(uint16_t, int Data, bool&) {
            Contexts.push_back(Data);
            return true;
        }
    } log;
    Application->OnHelp = THelpEvent(&log, &THelpLog::Help);
    TQuickPopupMenu* m = MakeMenu({Item("A", {Item("A1"), Item("A2")}), Item("B")}, nullptr);
    TMenuItem* a = m->Items()->Items(0);
    // The contexts are told apart by number: 11 is A1's, 22 A's and 33 the menu's own. A2 is left
    // without one, so the search goes up to A and gives 22.
    a->Items(0)->SetHelpContext(11);
    a->SetHelpContext(22);
    m->SetHelpContext(33);
    TScript s;
    // Windows refuses to post WM_HELP (its parameter is a pointer): the loop's handling is called.
    auto help = [](TQuickPopupMenu* M) { M->HandleHelp(); };
    s.Steps = {help,  // nothing selected on level 0: the menu's
               [](TQuickPopupMenu* M) {
                   Key(M, VK_DOWN);
                   Key(M, VK_RIGHT);
                   Key(M, VK_DOWN);
               },
               help,  // A1's own
               [](TQuickPopupMenu* M) { Key(M, VK_DOWN); },
               help};  // A2 has none: its parent's
    s.Run(m);
    // log is a local of this test and Application outlives it, so the handler must be taken off
    // before the test returns.
    Application->OnHelp = nullptr;
    EXPECT_EQ(log.Contexts, (std::vector<int>{33, 11, 22}));
    m->Free();
}

TEST(MenuLoop, HooksCloseOnDeactivationAndFrameClicks) {
    TMessageWindow other;
    TQuickPopupMenu* m = MakeMenu({Item("A")}, nullptr);
    TScript s;
    s.Steps = {[&](TQuickPopupMenu* M) {
        EXPECT_NE(CallWndProcHookHandle, nullptr);
        EXPECT_NE(MouseHookHandle, nullptr);
        New<TQuickPopupMenu>(nullptr)->Free();  // another menu going leaves the running one's hooks
        EXPECT_NE(CallWndProcHookHandle, nullptr);
        // SendMessageA does not return before the message is handled, and the hook sees it ahead
        // of the window procedure, so the menu is closed by the next line.
        SendMessageA(other.Handle, WM_ACTIVATEAPP, FALSE, 0);  // seen by the thread's hook
        EXPECT_EQ(M->WindowCount(), 0);
    }};
    EXPECT_TRUE(s.Run(m));
    EXPECT_TRUE(other.Got(WM_ACTIVATEAPP));  // passed on
    s.Steps = {[&](TQuickPopupMenu* M) {
        MOUSEHOOKSTRUCT mh{};
        PopupMouseHook(HC_ACTION, WM_NCLBUTTONDOWN, reinterpret_cast<LPARAM>(&mh));
        EXPECT_EQ(M->WindowCount(), 0);
    }};
    EXPECT_TRUE(s.Run(m));
    EXPECT_EQ(CallWndProcHookHandle, nullptr);
    m->Free();
}

TEST(MenuMouse, MiddleReleaseAndWindowCloseRequests) {
    TMessageWindow other;
    TQuickPopupMenu* m = MakeMenu({Item("P", {Item("P1")}), Item("B")}, nullptr);
    TScript s;
    s.Steps = {[](TQuickPopupMenu* M) {
                   Key(M, VK_DOWN);
                   Key(M, VK_RIGHT);
               },
               [](TQuickPopupMenu* M) {
                   ASSERT_EQ(M->WindowCount(), 2);
                   // Item of a window is the entry whose children it shows, so its Items(0) is P1.
                   // The middle release closes the level under the pointer and leaves level 0
                   // open.
                   MouseOn(M, 1, M->Windows(1)->Item->Items(0), WM_MBUTTONUP);  // that level closes
               },
               [&](TQuickPopupMenu* M) {
                   EXPECT_EQ(M->WindowCount(), 1);
                   PostMessageA(other.Handle, WM_CLOSE, 0, 0);  // closes the menu, then reaches the window
               },
               [](TQuickPopupMenu* M) { EXPECT_EQ(M->WindowCount(), 0); }};
    // The result of Run is left unchecked because the menu may be closed before the last step gets
    // its turn; the count is checked after it instead.
    s.Run(m);
    EXPECT_EQ(m->WindowCount(), 0);
    EXPECT_TRUE(other.Got(WM_CLOSE));
    m->Free();
}

TEST(MenuRobustness, IdleHandlerExceptionIsReportedAndTheLoopGoesOn) {
    struct TErrors : TObject {
        std::vector<std::string> Messages;
        void Report(TObject*, const std::exception* E) { Messages.push_back(E ? E->what() : "?"); }
    } errors;
    Application->OnException = TExceptionEvent(&errors, &TErrors::Report);
    TQuickPopupMenu* m = MakeMenu({Item("A")}, nullptr);
    TScript s;
    // TScript counts a step as done before calling it, so the throwing step is not repeated and
    // the next idle call goes on with the following one.
    s.Steps = {[](TQuickPopupMenu*) { throw std::runtime_error("idle went wrong"); },
               [](TQuickPopupMenu* M) { EXPECT_EQ(M->WindowCount(), 1); }};
    EXPECT_TRUE(s.Run(m));
    Application->OnException = nullptr;
    EXPECT_EQ(errors.Messages, (std::vector<std::string>{"idle went wrong"}));
    m->Free();
}

TEST(MenuRobustness, QuitRequestClosesAndIsPostedAgain) {
    TQuickPopupMenu* m = MakeMenu({Item("A")}, nullptr);
    TScript s;
    // The menu's loop takes WM_QUIT from the queue. It has to post it again with the same exit
    // code, 7, or the program's own loop would not learn of it.
    s.Steps = {[](TQuickPopupMenu*) { PostQuitMessage(7); }};
    EXPECT_TRUE(s.Run(m));
    EXPECT_EQ(m->WindowCount(), 0);
    MSG msg;
    bool quit = false;
    // Pump would skip over WM_QUIT, so the queue is read here. That also removes the quit request,
    // which would otherwise be met by a later test.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        if (msg.message == WM_QUIT) {
            quit = true;
            EXPECT_EQ(msg.wParam, 7u);
        }
    EXPECT_TRUE(quit);
    m->Free();
}

TEST(MenuRobustness, SameMenuPoppedUpFromItsOwnLoop) {
    TClickRecorder rec;
    TQuickPopupMenu* m = MakeMenu({Item("A"), Item("P", {Item("P1")})}, &rec);
    TScript s;
    s.Steps = {[](TQuickPopupMenu* M) {
        Key(M, VK_DOWN);
        Key(M, VK_DOWN);
        Key(M, VK_RIGHT);
    },
               [](TQuickPopupMenu* M) {
                   ASSERT_EQ(M->WindowCount(), 2);
                   // The outer Popup is still on the call stack and needs its timer. The nested
                   // call must neither free nor replace it; the pointer goes null once the outer
                   // one returns.
                   TTimer* outer = M->SubmenuTimer;
                   M->Popup(10, 10);  // closes the running pop-up, opens nothing
                   EXPECT_EQ(M->WindowCount(), 0);
                   EXPECT_EQ(M->SubmenuTimer, outer);
               }};
    EXPECT_TRUE(s.Run(m));
    EXPECT_EQ(m->SubmenuTimer, nullptr);
    EXPECT_EQ(_heapchk(), _HEAPOK);
    // Still usable.
    s.Steps = {[](TQuickPopupMenu* M) { Key(M, VK_DOWN); }, [](TQuickPopupMenu* M) { Key(M, VK_RETURN); }};
    EXPECT_TRUE(s.Run(m));
    Pump();
    EXPECT_EQ(rec.Clicks, (std::vector<std::string>{"P", "A"}));  // opening a level clicks its item
    m->Free();
}

TEST(MenuRobustness, AnotherMenuPoppedUpFromTheLoopClosesTheFirst) {
    TClickRecorder rec;
    TQuickPopupMenu* a = MakeMenu({Item("A")}, &rec);
    TQuickPopupMenu* b = MakeMenu({Item("B")}, &rec);
    TScript s;
    // OnIdle is one handler for the application, so b's loop goes on with this same script. The
    // steps below therefore run inside this call, with b as the sender.
    s.Steps = {[&](TQuickPopupMenu*) { b->Popup(50, 50); },  // runs b's loop, nested
               [&](TQuickPopupMenu* M) {
                   EXPECT_EQ(M, b);
                   EXPECT_EQ(a->WindowCount(), 0);
                   EXPECT_EQ(ActivePopupMenu, b);
                   EXPECT_NE(CallWndProcHookHandle, nullptr);
                   Key(M, VK_DOWN);
               },
               [](TQuickPopupMenu* M) { Key(M, VK_RETURN); }};
    EXPECT_TRUE(s.Run(a));
    EXPECT_EQ(ActivePopupMenu, nullptr);
    EXPECT_EQ(CallWndProcHookHandle, nullptr);
    EXPECT_FALSE(a->Running);
    Pump();
    EXPECT_EQ(rec.Clicks, (std::vector<std::string>{"B"}));
    a->Free();
    b->Free();
}

TEST(MenuRobustness, APopupOpenedWhileAnotherRunsPutsBackTheCursorFromBeforeBoth) {
    TQuickPopupMenu* a = MakeMenu({Item("A")}, nullptr);
    TQuickPopupMenu* b = MakeMenu({Item("B")}, nullptr);
    std::vector<TCursor> seen;
    TScript s;
    // The hourglass is what a found, the arrow what b finds. So b's return leaves the arrow, and
    // the hourglass comes back when a's own Popup ends.
    s.Steps = {[&](TQuickPopupMenu*) {
                   seen.push_back(Screen->Cursor());
                   b->Popup(50, 50);
                   seen.push_back(Screen->Cursor());
               },
               [&](TQuickPopupMenu*) { seen.push_back(Screen->Cursor()); }};
    Screen->SetCursor(crHourGlass);
    s.Run(a);
    EXPECT_EQ(Screen->Cursor(), crHourGlass);
    Screen->SetCursor(crDefault);
    // Before b, inside b's loop and after b returned: the arrow, as a is still on the way out.
    EXPECT_EQ(seen, (std::vector<TCursor>{crArrow, crArrow, crArrow}));
    a->Free();
    b->Free();
}

TEST(MenuRobustness, ComponentAndMenuFreedInsideTheLoop) {
    auto* owner = New<TComponent>(nullptr);
    TQuickPopupMenu* m = MakeMenu({Item("A")}, nullptr);
    m->SetPopupComponent(owner);
    TScript s;
    s.Steps = {[&](TQuickPopupMenu* M) {
                   // The component goes while the menu still refers to it. The reference must be
                   // cleared, and the loop must go on as before.
                   owner->Free();
                   EXPECT_EQ(M->PopupComponent(), nullptr);
                   Key(M, VK_DOWN);
               },
               [](TQuickPopupMenu* M) { EXPECT_EQ(SelectedCaption(M), "A"); }};
    EXPECT_TRUE(s.Run(m));
    // The menu itself freed by a handler running inside its loop.
    s.Steps = {[](TQuickPopupMenu* M) { M->Free(); }};
    // Run reads its own fields after Popup returns and does not touch the menu, so it can report
    // on a menu that is gone. For the same reason m is not freed again at the end of this test.
    EXPECT_TRUE(s.Run(m));
    EXPECT_EQ(ActivePopupMenu, nullptr);
    EXPECT_EQ(CallWndProcHookHandle, nullptr);
    Pump();  // the released windows free themselves
    EXPECT_EQ(_heapchk(), _HEAPOK);
}

}  // namespace

namespace {

// Mouse buttons as GetKeyState reports them to the menu.
void SetButtons(bool Left, bool Right) {
    BYTE keys[256];
    // The table is read first so that the other keys keep their state; the call works on the
    // calling thread's table, which GetKeyState reads.
    GetKeyboardState(keys);
    keys[VK_LBUTTON] = Left ? 0x80 : 0;
    keys[VK_RBUTTON] = Right ? 0x80 : 0;
    SetKeyboardState(keys);
}

TEST(MenuMouse, ALeftPressOverTheNewWindowOnlyIsNotTakenAsAChoice) {
    // The window opens at the pop-up point (200, 150); its frame is 2 rings, the rule keeps
    // twice that clear of its edges.
    struct TCase {
        const char* Name;
        int X, Y;
        bool Left, Right;
        bool WantIgnore;
    } cases[] = {
        {"left down inside", 210, 160, true, false, true},
        {"left down on the frame band", 203, 153, true, false, false},
        {"left down outside", 190, 140, true, false, false},
        {"no button down, inside", 210, 160, false, false, false},
        {"right down outside", 190, 140, false, true, true},
    };
    // The window starts at (200, 150) and the margin is 4 pixels. (210, 160) is 10 inside and
    // counts, (203, 153) is 3 inside and does not. A right button held down sets the flag even
    // with the pointer outside.
    TQuickPopupMenu* m = MakeMenu({Item("First item"), Item("Second item")}, nullptr);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_TRUE(SetCursorPos(c.X, c.Y));
        // The pointer is read back, since a position that did not take would make the case test
        // something else.
        POINT p{};
        GetCursorPos(&p);
        ASSERT_EQ(p.x, c.X);
        ASSERT_EQ(p.y, c.Y);
        SetButtons(c.Left, c.Right);
        // Starting from the opposite value makes the check fail if the step is not run.
        bool ignore = !c.WantIgnore;
        TRect bounds;
        TScript s;
        s.Steps = {[&](TQuickPopupMenu* M) {
            ignore = M->IgnoreNextUp;
            bounds = M->Windows(0)->BoundsRect();
        }};
        EXPECT_TRUE(s.Run(m, 200, 150));
        SetButtons(false, false);
        EXPECT_EQ(bounds.Left, 200);
        EXPECT_EQ(bounds.Top, 150);
        EXPECT_EQ(ignore, c.WantIgnore);
    }
    SetCursorPos(790, 590);
    m->Free();
}

TEST(MenuMouse, OnePendingMouseMoveIsDroppedWhenALevelOpensOrAWindowGoes) {
    SetCursorPos(790, 590);  // the real pointer away from the menus
    TQuickPopupMenu* m = MakeMenu({Item("A"), Item("P", {Item("P1")})}, nullptr);
    TMenuItem* root = m->Items();
    // A submenu opened by a click: the move queued behind the click would select A.
    TScript s;
    s.Steps = {[&](TQuickPopupMenu* M) {
                   // Both messages are queued in one step, the move directly behind the release
                   // that opens P's submenu. If it got through, A would be selected and the close
                   // of the new submenu would be pending.
                   MouseOn(M, 0, root->Items(1), WM_LBUTTONUP);
                   MouseOn(M, 0, root->Items(0), WM_MOUSEMOVE);
               },
               [&](TQuickPopupMenu* M) {
                   EXPECT_EQ(M->WindowCount(), 2);
                   EXPECT_EQ(SelectedCaption(M, 0), "<none>");
                   EXPECT_EQ(M->PendingItem(), nullptr);
               }};
    EXPECT_TRUE(s.Run(m));
    // A closing window drops the move queued behind its release.
    s.Steps = {[](TQuickPopupMenu* M) {
                   Key(M, VK_UP);
                   Key(M, VK_RIGHT);
               },
               [&](TQuickPopupMenu* M) {
                   ASSERT_EQ(M->WindowCount(), 2);
                   // The move is posted after CloseMenu has been called and before the loop gets
                   // to run again. P must stay selected, not A.
                   M->CloseMenu(M->Windows(1));
                   MouseOn(M, 0, root->Items(0), WM_MOUSEMOVE);
               },
               [&](TQuickPopupMenu* M) {
                   EXPECT_EQ(M->WindowCount(), 1);
                   EXPECT_EQ(SelectedCaption(M, 0), "P");
               }};
    EXPECT_TRUE(s.Run(m));
    m->Free();
}

TEST(MenuMouse, ReAimingAPendingCloseKeepsItsDeadline) {
    SetCursorPos(790, 590);
    TQuickPopupMenu* m = MakeMenu({Item("A"), Item("P", {Item("P1")}), Item("B"), Item("C")}, nullptr);
    TMenuItem* root = m->Items();
    TScript s;
    s.Steps = {[&](TQuickPopupMenu* M) { MouseOn(M, 0, root->Items(1), WM_MOUSEMOVE); },
               [&](TQuickPopupMenu* M) {
                   M->SubmenuTimerTick(M->SubmenuTimer);  // P's submenu opens
                   MouseOn(M, 0, root->Items(2), WM_MOUSEMOVE);  // B: its close is due in 450 ms
               },
               [&](TQuickPopupMenu* M) {
                   ASSERT_EQ(M->PendingItem(), root->Items(2));
                   ASSERT_EQ(M->WindowCount(), 2);
                   Sleep(300);
                   MouseOn(M, 0, root->Items(3), WM_MOUSEMOVE);  // C, 300 ms later
               },
               [&](TQuickPopupMenu* M) {
                   EXPECT_EQ(M->PendingItem(), root->Items(3));
                   // Times from B: C follows at 300 ms and this wait ends at 550. The deadline of
                   // B is 450; a restart at C would have put it at 750, and the submenu would
                   // still be open.
                   Sleep(250);  // past B's deadline, short of a deadline restarted at C
               },
               [&](TQuickPopupMenu* M) {
                   EXPECT_EQ(M->WindowCount(), 1);
                   EXPECT_EQ(M->PendingItem(), nullptr);
               }};
    EXPECT_TRUE(s.Run(m));
    m->Free();
}

TEST(MenuLoop, TheMessageFilterTakesNothing) {
    for (UINT msg : {UINT(WM_KEYDOWN), UINT(WM_MOUSEMOVE), UINT(WM_LBUTTONUP), UINT(WM_PAINT), UINT(WM_QUIT),
                     UINT(WM_COMMAND)}) {
        MSG m{};
        m.message = msg;
        m.wParam = 3;
        m.lParam = 4;
        // False lets the message go on to the loop. The fields are compared afterwards because the
        // filter must not alter what it was shown.
        EXPECT_FALSE(PopupMessageFilter(m)) << msg;
        EXPECT_EQ(m.message, msg);
        EXPECT_EQ(m.wParam, 3u);
        EXPECT_EQ(m.lParam, 4);
    }
}

}  // namespace
