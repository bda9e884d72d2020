// Menus, the pop-up list window, the context-menu path and timers.
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/vcl/Controls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"

namespace {

// Shared by the tests in this file, so a test that checks the order of events clears it first.
std::vector<std::string> gEvents;

// A menu that shows nothing: its Popup chooses one item the way an owner-drawn menu does, by
// posting the item's command to the pop-up list window.
class TChoosingMenu : public TPopupMenu {
public:
    explicit TChoosingMenu(TComponent* AOwner) : TPopupMenu(AOwner) {}
    TMenuItem* Choice = nullptr;
    void Popup(int X, int Y) override {
        // The point is stored before DoPopup, which fires OnPopup, so a handler can already read
        // PopupPoint.
        SetPopupPoint(TPoint(X, Y));
        DoPopup(this);
        gEvents.push_back("popup");
        // Posted, not sent: the command waits in the queue while Popup returns, and the click runs
        // only when messages are next processed. A sent message would log the click before "popup
        // returns".
        if (Choice) PostMessageA(PopupList->Window(), WM_COMMAND, Choice->Command(), 0);
        gEvents.push_back("popup returns");
    }
};

struct TClicks : TObject {
    // The cast is unchecked, so this handler may be bound only to the OnClick of a TMenuItem.
    void ItemClick(TObject* Sender) { gEvents.push_back("click " + static_cast<TMenuItem*>(Sender)->Caption()); }
    void MenuPopup(TObject*) { gEvents.push_back("OnPopup"); }
};

// Owner and Parent play different parts: Owner decides when the item is freed, Parent where it
// stands in the menu tree. With a null C the item gets no OnClick.
TMenuItem* AddItem(TMenuItem* Parent, TComponent* Owner, const char* Caption, TClicks* C) {
    auto* I = new TMenuItem(Owner);
    I->SetCaption(Caption);
    if (C) I->OnClick = TNotifyEvent(C, &TClicks::ItemClick);
    Parent->Add(I);
    return I;
}

TEST(Menus, APostedCommandRunsTheItemAfterPopupReturns) {
    gEvents.clear();
    TClicks C;
    auto* Owner = new TComponent(nullptr);
    auto* Menu = new TChoosingMenu(Owner);
    Menu->OnPopup = TNotifyEvent(&C, &TClicks::MenuPopup);
    AddItem(Menu->Items(), Owner, "&Reset", &C);
    TMenuItem* Sub = AddItem(Menu->Items(), Owner, "More", nullptr);
    // Deep sits one level below the menu's own items, so its command is found only if the search
    // goes down into submenus.
    Menu->Choice = AddItem(Sub, Owner, "Deep", &C);
    Menu->Popup(10, 20);
    // No click yet, as the command is still queued. ProcessMessages below adds exactly one entry,
    // which makes four.
    EXPECT_EQ(gEvents, (std::vector<std::string>{"OnPopup", "popup", "popup returns"}));
    EXPECT_EQ(Menu->PopupPoint(), TPoint(10, 20));
    Application->ProcessMessages();
    EXPECT_EQ(gEvents.back(), "click Deep");
    EXPECT_EQ(gEvents.size(), 4u);
    Owner->Free();
}

TEST(Menus, CommandsAreUniqueAndACommandOfAFreedItemReachesNothing) {
    gEvents.clear();
    TClicks C;
    auto* Owner = new TComponent(nullptr);
    auto* Menu = new TChoosingMenu(Owner);
    TMenuItem* A = AddItem(Menu->Items(), Owner, "A", &C);
    TMenuItem* B = AddItem(Menu->Items(), Owner, "B", &C);
    EXPECT_NE(A->Command(), 0);
    EXPECT_NE(A->Command(), B->Command());
    // Copied while B is alive, because the number is used again after B has been freed.
    uint16_t Stale = B->Command();
    Menu->Choice = B;
    Menu->Popup(0, 0);
    B->Free();  // goes before the posted command is handled
    // The queue still holds B's command number. It is looked up when the message arrives, finds no
    // item, and so the log gains no click.
    Application->ProcessMessages();
    EXPECT_EQ(gEvents, (std::vector<std::string>{"popup", "popup returns"}));
    EXPECT_FALSE(Menu->DispatchCommand(Stale));
    // Freeing B also took it out of its parent's list, leaving only A.
    EXPECT_EQ(Menu->Items()->Count(), 1);
    Owner->Free();
}

TEST(Menus, TreeOperationsRadioGroupsAndLines) {
    // A local owner: the menu and items created with it are freed when it goes out of scope, so
    // the test has no Free calls.
    TComponent Owner(nullptr);
    auto* Menu = new TPopupMenu(&Owner);
    TMenuItem* Root = Menu->Items();
    EXPECT_EQ(Root->GetParentMenu(), Menu);
    auto* A = AddItem(Root, &Owner, "A", nullptr);
    auto* B = AddItem(Root, &Owner, "B", nullptr);
    A->SetRadioItem(true);
    B->SetRadioItem(true);
    A->SetChecked(true);
    // Radio items under one parent exclude each other, so checking B unchecks A.
    B->SetChecked(true);
    EXPECT_FALSE(A->Checked());
    // An item has at most one parent. It must be taken out of the tree before it can be inserted
    // again, as the next lines do.
    EXPECT_THROW(Root->Add(A), EMenuError);  // already inserted
    // Delete unlinks the item without freeing it, so A can be used again. The root now holds only
    // B, and Insert(1, A) puts A behind it.
    Root->Delete(0);
    EXPECT_EQ(A->Parent(), nullptr);
    Root->Insert(1, A);
    EXPECT_EQ(Root->IndexOf(A), 1);
    // Find ignores case: "a" finds the item captioned "A".
    EXPECT_EQ(Root->Find("a"), A);

    // Separators at the ends and doubled ones are hidden.
    Root->Clear();
    EXPECT_EQ(Root->Count(), 0);
    auto* L0 = AddItem(Root, &Owner, "-", nullptr);
    AddItem(Root, &Owner, "X", nullptr);
    auto* L1 = AddItem(Root, &Owner, "-", nullptr);
    auto* L2 = AddItem(Root, &Owner, "-", nullptr);
    AddItem(Root, &Owner, "Y", nullptr);
    auto* L3 = AddItem(Root, &Owner, "-", nullptr);
    EXPECT_TRUE(L0->IsLine());
    // The list is - X - - Y -. The first and last lines have nothing to separate, and of the two
    // in the middle the first stays. The result is true here, where three lines change to hidden.
    EXPECT_TRUE(Root->RethinkLines());
    EXPECT_FALSE(L0->Visible());
    EXPECT_TRUE(L1->Visible());
    EXPECT_FALSE(L2->Visible());
    EXPECT_FALSE(L3->Visible());
}

TEST(Menus, AMenusHelpContextIsThatOfItsRootItem) {
    TComponent Owner(nullptr);
    auto* Menu = new TPopupMenu(&Owner);
    auto* Sub = AddItem(Menu->Items(), &Owner, "Sub", nullptr);
    auto* Leaf = AddItem(Sub, &Owner, "Leaf", nullptr);
    // An item without a context of its own reports 0 and does not inherit one. Looking further up
    // is left to the caller, who walks through Parent.
    EXPECT_EQ(Leaf->HelpContext(), 0);
    Sub->SetHelpContext(12);
    Menu->SetHelpContext(7);
    // Walking up from an item reaches the menu's own context last.
    EXPECT_EQ(Menu->Items()->HelpContext(), 7);
    EXPECT_EQ(Leaf->Parent()->HelpContext(), 12);
    Menu->Items()->SetHelpContext(9);
    // The menu and its root item share one value, so setting it on either side shows on the other.
    EXPECT_EQ(Menu->HelpContext(), 9);
}

TEST(Menus, ShortCutText) {
    EXPECT_EQ(ShortCutToText(ShortCut('C', ssCtrl)), "Ctrl+C");
    // Modifiers come out in a fixed order, Shift before Ctrl, whatever the order of the flags.
    EXPECT_EQ(ShortCutToText(ShortCut(VK_F5, ssShift | ssCtrl)), "Shift+Ctrl+F5");
    EXPECT_EQ(ShortCutToText(ShortCut(VK_DELETE, 0)), "Del");
    // Zero stands for no shortcut and gives an empty text.
    EXPECT_EQ(ShortCutToText(0), "");
    EXPECT_EQ(TextToShortCut("Ctrl+C"), ShortCut('C', ssCtrl));
    // Key names are read without regard to case.
    EXPECT_EQ(TextToShortCut("shift+ctrl+F5"), ShortCut(VK_F5, ssShift | ssCtrl));
}

// ---------------------------------------------------------------------------------------
// The context-menu path of a control

class TTarget : public TGraphicControl {
public:
    // A graphic control has no window of its own, so its mouse and menu messages arrive at the
    // parent's window and have to be passed on by position.
    explicit TTarget(TComponent* O) : TGraphicControl(O) {}
};

class TWindowed : public TCustomControl {
public:
    // The windowed parent in these tests: it owns the handle that messages are sent to, and
    // TTarget controls are placed on it.
    explicit TWindowed(TComponent* O) : TCustomControl(O) { FControlStyle |= csAcceptsControls; }
};

TEST(Menus, ContextMenuGoesToTheControlUnderThePointWithItsPopupComponent) {
    gEvents.clear();
    auto* Form = New<TForm>(nullptr);
    auto* Panel = new TWindowed(Form);
    Panel->SetBounds(0, 0, 200, 100);
    Panel->SetParent(Form);
    auto* Target = new TTarget(Form);
    Target->SetBounds(50, 20, 30, 30);
    Target->SetParent(Panel);
    auto* Menu = new TChoosingMenu(Form);
    Target->SetPopupMenu(Menu);
    // WM_CONTEXTMENU carries screen coordinates, hence the conversion. Target covers 50 to 79
    // across and 20 to 49 down in the panel, so (60, 30) falls on it.
    TPoint P = Panel->ClientToScreen(TPoint(60, 30));
    SendMessageA(Panel->Handle(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(Panel->Handle()), MAKELPARAM(P.X, P.Y));
    EXPECT_EQ(gEvents, (std::vector<std::string>{"popup", "popup returns"}));
    EXPECT_EQ(Menu->PopupComponent(), Target);
    EXPECT_EQ(Menu->PopupPoint(), P);

    // Elsewhere on the panel, which has no menu, nothing pops up.
    gEvents.clear();
    // (150, 80) is outside Target, so the panel itself is asked.
    P = Panel->ClientToScreen(TPoint(150, 80));
    SendMessageA(Panel->Handle(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(Panel->Handle()), MAKELPARAM(P.X, P.Y));
    EXPECT_TRUE(gEvents.empty());

    // The pop-up component is a watched reference: freeing the control clears it.
    Target->Free();
    EXPECT_EQ(Menu->PopupComponent(), nullptr);
    // And a freed menu leaves no reference behind in a control.
    auto* T2 = new TTarget(Form);
    T2->SetParent(Panel);
    T2->SetPopupMenu(Menu);
    Menu->Free();
    EXPECT_EQ(T2->PopupMenu(), nullptr);
    Form->Free();
}

TEST(Menus, AMenuSharedByControlsClearsEveryControlsReferenceWhenFreed) {
    auto* Form = New<TForm>(nullptr);
    auto* A = new TTarget(Form);
    auto* B = new TTarget(Form);
    // Made without an owner, so the test can free the menu before or after the controls. Freeing
    // the form would not free it.
    auto* Menu = new TChoosingMenu(nullptr);
    A->SetPopupMenu(Menu);
    B->SetPopupMenu(Menu);
    // Right-clicked in turn: the pop-up component moves from A to B.
    Menu->SetPopupComponent(A);
    // A is no longer the pop-up component but still has this menu as its PopupMenu. Moving on to B
    // must not cut that second link, or freeing the menu would leave A with a dangling pointer.
    Menu->SetPopupComponent(B);
    Menu->Free();
    EXPECT_EQ(A->PopupMenu(), nullptr);
    EXPECT_EQ(B->PopupMenu(), nullptr);

    // And the other way round: a control freed after the menu moved on leaves nothing behind.
    Menu = new TChoosingMenu(nullptr);
    A->SetPopupMenu(Menu);
    Menu->SetPopupComponent(A);
    Menu->SetPopupComponent(B);
    // Returning to A has to set up the watch on it again, since the step to B may have ended it.
    Menu->SetPopupComponent(A);
    A->Free();
    EXPECT_EQ(Menu->PopupComponent(), nullptr);
    Menu->Free();

    // A control that changes its menu while still the old menu's pop-up component.
    auto* C = new TTarget(Form);
    Menu = new TChoosingMenu(nullptr);
    C->SetPopupMenu(Menu);
    Menu->SetPopupComponent(C);
    // The reverse case: the control gives up the menu, yet the menu still names it as pop-up
    // component. That watch has to survive, so that freeing C clears the pointer.
    C->SetPopupMenu(nullptr);
    C->Free();
    EXPECT_EQ(Menu->PopupComponent(), nullptr);
    Menu->Free();
    Form->Free();
}

TEST(Menus, ARightClickOnAGraphicControlReachesItsMenu) {
    gEvents.clear();
    auto* Form = New<TForm>(nullptr);
    auto* Panel = new TWindowed(Form);
    Panel->SetBounds(0, 0, 200, 100);
    Panel->SetParent(Form);
    auto* Target = new TTarget(Form);
    Target->SetBounds(50, 20, 30, 30);
    Target->SetParent(Panel);
    auto* Menu = new TChoosingMenu(Form);
    Target->SetPopupMenu(Menu);
    // The window's default processing turns the right release into WM_CONTEXTMENU. Windows
    // reports the pointer's screen position with it, so the pointer is put on the control.
    Form->SetBounds(0, 0, 300, 200);
    // (5, 5) in Target is (50 + 5, 20 + 5) = (55, 25) in the panel, the same spot the two mouse
    // messages below report.
    TPoint P = Target->ClientToScreen(TPoint(5, 5));
    SetCursorPos(P.X, P.Y);
    SendMessageA(Panel->Handle(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(55, 25));
    // SendMessage calls the window procedure directly, and the default processing sends
    // WM_CONTEXTMENU from within it, so the menu has popped up by the time this returns.
    SendMessageA(Panel->Handle(), WM_RBUTTONUP, 0, MAKELPARAM(55, 25));
    EXPECT_EQ(Menu->PopupComponent(), Target);
    EXPECT_EQ(gEvents, (std::vector<std::string>{"popup", "popup returns"}));
    Form->Free();
}

// ---------------------------------------------------------------------------------------
// Timers

struct TTicks : TObject {
    int Count = 0;
    TTimer* Timer = nullptr;
    bool Throw = false;
    void OnTimer(TObject*) {
        // Counted before the throw, so a failing tick is included and the number of reported
        // errors can be compared with the number of ticks.
        ++Count;
        if (Throw) throw Exception("tick failed");
    }
};

// Keeps messages flowing for about Ms milliseconds, since timer ticks arrive as messages. Between,
// if given, runs once in each round, roughly every 5 ms or slower.
void Pump(DWORD Ms, const std::function<void()>& Between = {}) {
    DWORD End = GetTickCount() + Ms;
    // The signed difference stays right when GetTickCount wraps to zero. With End = 0x10 and the
    // clock at 0xFFFFFFF0 it is 32, so the loop goes on, where a plain comparison would stop at
    // once.
    while (static_cast<int>(End - GetTickCount()) > 0) {
        Application->ProcessMessages();
        if (Between) Between();
        Sleep(5);
    }
}

TEST(Timers, SettingTheSameIntervalOrEnabledAgainDoesNotPostponeTheTick) {
    TTicks T;
    TTimer Timer(nullptr);
    Timer.SetInterval(40);
    Timer.SetOnTimer(TNotifyEvent(&T, &TTicks::OnTimer));
    EXPECT_TRUE(Timer.Running());
    // If every repeated assignment restarted the timer, no tick would ever come.
    Pump(400, [&] {
        Timer.SetInterval(40);
        Timer.SetEnabled(true);
        Timer.SetOnTimer(TNotifyEvent(&T, &TTicks::OnTimer));
    });
    // About ten ticks of 40 ms fit into 400 ms. Asking for only two leaves room for coarse timers
    // and a busy machine.
    EXPECT_GE(T.Count, 2);
    Timer.SetEnabled(false);
    EXPECT_FALSE(Timer.Running());
    int Before = T.Count;
    // Three intervals long, so a timer that was still running would show up in the count.
    Pump(120);
    EXPECT_EQ(T.Count, Before);
    Timer.SetInterval(0);
    Timer.SetEnabled(true);
    EXPECT_FALSE(Timer.Running());  // no interval, no timer
}

TEST(Timers, AnExceptionInOnTimerIsReportedAndTheTimerGoesOn) {
    struct TErrors : TObject {
        int N = 0;
        void OnException(TObject*, const std::exception*) { ++N; }
    } E;
    // Application outlives this test while E is a local, so the handler has to be removed before
    // the test returns.
    Application->OnException = TExceptionEvent(&E, &TErrors::OnException);
    TTicks T;
    T.Throw = true;
    {
        TTimer Timer(nullptr);
        Timer.SetInterval(20);
        Timer.SetOnTimer(TNotifyEvent(&T, &TTicks::OnTimer));
        Pump(200);
    }
    int After = T.Count;
    Pump(60);  // a freed timer ticks no more
    EXPECT_EQ(T.Count, After);
    EXPECT_GE(E.N, 1);
    // Each tick throws once and each exception is reported once, so none is lost or reported
    // twice.
    EXPECT_EQ(E.N, T.Count);
    Application->OnException = nullptr;
}

}  // namespace
