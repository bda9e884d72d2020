// Forms and the application: two-phase construction, the modal loop, Release, a panel lent to
// a foreign window, hints and the adopted application window.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"

namespace {

std::vector<std::string> gOrder;

// Forms that get shown are borderless pop-ups: Wine under Xvfb waits for the server whenever a
// framed top-level window is hidden.
template <class T = TForm>
T* NewPopupForm() {
    T* F = New<T>(nullptr);
    F->SetBorderStyle(TFormBorderStyle::bsNone);
    return F;
}

class TLoggedPanel : public TCustomControl {
public:
    explicit TLoggedPanel(TComponent* AOwner) : TCustomControl(AOwner) { FControlStyle |= csAcceptsControls; }
    void Loaded() override {
        gOrder.push_back(std::string("loaded panel") + ((ComponentState() & csLoading) ? " (loading)" : ""));
        TCustomControl::Loaded();
    }
};

class TBuiltForm : public TForm {
public:
    explicit TBuiltForm(TComponent* AOwner) : TForm(AOwner) {
        gOrder.push_back("constructor");
        OnCreate = TNotifyEvent(this, &TBuiltForm::FormCreate);
        OnDestroy = TNotifyEvent(this, &TBuiltForm::FormDestroy);
    }
    ~TBuiltForm() override { gOrder.push_back("destructor"); }
    TLoggedPanel* Panel = nullptr;
    bool* DestroyedFlag = nullptr;

    void Loaded() override {
        gOrder.push_back("loaded form");
        TForm::Loaded();
    }

protected:
    void BuildComponents() override {
        gOrder.push_back(std::string("build") + ((ComponentState() & csLoading) ? " (loading)" : ""));
        Panel = new TLoggedPanel(this);
        Panel->SetName("Panel");
        Panel->SetBounds(0, 0, 200, 100);
        Panel->SetParent(this);
    }
    void FormCreate(TObject*) {
        gOrder.push_back(std::string("OnCreate, panel ") + (Panel ? "made" : "missing"));
    }
    void FormDestroy(TObject*) {
        gOrder.push_back(std::string("OnDestroy, panel ") + (FindComponent("Panel") ? "still there" : "gone"));
        if (DestroyedFlag) *DestroyedFlag = true;
    }
};

TEST(Forms, TwoPhaseConstructionBuildsLoadsThenFiresOnCreate) {
    gOrder.clear();
    auto* F = New<TBuiltForm>(nullptr);
    EXPECT_EQ(gOrder, (std::vector<std::string>{"constructor", "build (loading)", "loaded form", "loaded panel (loading)",
                                                "OnCreate, panel made"}));
    EXPECT_FALSE(F->Visible());
    EXPECT_FALSE(F->HandleAllocated());  // nothing made a window yet
    gOrder.clear();
    F->Free();
    EXPECT_EQ(gOrder, (std::vector<std::string>{"OnDestroy, panel still there", "destructor"}));
}

struct TErrors : TObject {
    std::vector<std::string> Messages;
    void OnException(TObject*, const std::exception* E) { Messages.push_back(E->what()); }
};

TEST(Forms, AnExceptionInOnCreateIsReportedAndTheFormStillStands) {
    TErrors Errors;
    Application->OnException = TExceptionEvent(&Errors, &TErrors::OnException);
    struct TBadForm : TForm {
        explicit TBadForm(TComponent* O) : TForm(O) { OnCreate = TNotifyEvent(this, &TBadForm::Fail); }
        void Fail(TObject*) { throw EInvalidOperation("create failed"); }
    };
    TForm* F = nullptr;
    EXPECT_NO_THROW(F = New<TBadForm>(nullptr));
    EXPECT_EQ(Errors.Messages, (std::vector<std::string>{"create failed"}));
    F->Free();
    Application->OnException = nullptr;
}

// ---------------------------------------------------------------------------------------
// The modal loop

struct TModalDriver : TObject {
    TForm* Form = nullptr;
    HWND Other = nullptr;
    int IdleCalls = 0;
    int CloseQueries = 0;
    bool OtherWasDisabled = false;
    void OnIdle(TObject*, bool& Done) {
        ++IdleCalls;
        OtherWasDisabled = !IsWindowEnabled(Other);
        if (IdleCalls == 3) Form->SetModalResult(mrOk);
        // Until then ask for more idle calls; afterwards sleep until a message comes.
        Done = IdleCalls >= 3;
    }
    void OnCloseQuery(TObject*, bool& CanClose) {
        // The first result is refused: the loop goes on and idles again.
        if (++CloseQueries == 1) {
            CanClose = false;
            IdleCalls = 0;
        }
    }
};

TEST(Forms, ShowModalRunsIdleCallsAndEndsOnAnAcceptedModalResult) {
    HWND Other = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ShowWindow(Other, SW_SHOWNOACTIVATE);
    auto* F = NewPopupForm();
    F->SetBounds(50, 50, 200, 100);
    TModalDriver D;
    D.Form = F;
    D.Other = Other;
    Application->OnIdle = TIdleEvent(&D, &TModalDriver::OnIdle);
    F->OnCloseQuery = TCloseQueryEvent(&D, &TModalDriver::OnCloseQuery);
    int R = F->ShowModal();
    Application->OnIdle = nullptr;
    EXPECT_EQ(R, mrOk);
    EXPECT_EQ(D.CloseQueries, 2);
    EXPECT_EQ(D.IdleCalls, 3);  // idle calls seen again after the refused close
    EXPECT_TRUE(D.OtherWasDisabled);  // the thread's other windows wait meanwhile
    EXPECT_TRUE(IsWindowEnabled(Other));
    EXPECT_FALSE(F->Visible());
    EXPECT_FALSE(IsWindowVisible(F->Handle()));
    F->Free();
    DestroyWindow(Other);
}

// ---------------------------------------------------------------------------------------
// Release

class TSelfReleasingForm : public TBuiltForm {
public:
    using TBuiltForm::TBuiltForm;
    bool AliveAfterNestedLoop = false;
    void Dispatch(TMessage& M) override {
        if (M.Msg == WM_APP) {
            Release();
            // A nested loop handles the posted release while this handler still runs.
            Application->ProcessMessages();
            AliveAfterNestedLoop = (*Flag == false);
            SetCaption("still usable");  // touching the form here must be safe
            *Result = AliveAfterNestedLoop;
            return;
        }
        TBuiltForm::Dispatch(M);
    }
    bool* Flag = nullptr;
    bool* Result = nullptr;
};

TEST(Forms, ReleaseFromInsideAHandlerFreesTheFormAfterTheHandlerReturns) {
    bool Destroyed = false, AliveInHandler = false;
    auto* F = New<TSelfReleasingForm>(nullptr);
    F->DestroyedFlag = &Destroyed;
    F->Flag = &Destroyed;
    F->Result = &AliveInHandler;
    HWND W = F->Handle();
    SendMessageA(W, WM_APP, 0, 0);
    EXPECT_TRUE(AliveInHandler);
    EXPECT_TRUE(Destroyed);  // freed when the handler had returned
    EXPECT_FALSE(IsWindow(W));
}

TEST(Forms, ReleaseFromAButtonClickFreesTheFormFromTheMessageLoop) {
    bool Destroyed = false;
    auto* F = New<TBuiltForm>(nullptr);
    F->DestroyedFlag = &Destroyed;
    struct TClicker : TObject {
        TForm* Form;
        void Click(TObject*) { Form->Release(); }
    } K;
    K.Form = F;
    F->Panel->OnClick = TNotifyEvent(&K, &TClicker::Click);
    HWND W = F->Panel->Handle();
    SendMessageA(W, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    SendMessageA(W, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_FALSE(Destroyed);
    Application->ProcessMessages();
    EXPECT_TRUE(Destroyed);
}

TEST(Forms, CloseWithCaFreeReleasesAndCaNoneKeepsTheForm) {
    bool Destroyed = false;
    auto* F = NewPopupForm<TBuiltForm>();
    F->DestroyedFlag = &Destroyed;
    struct TCloser : TObject {
        TCloseAction Action;
        void OnClose(TObject*, TCloseAction& A) { A = Action; }
    } C;
    F->OnClose = TCloseEvent(&C, &TCloser::OnClose);
    F->Show();
    EXPECT_THROW(F->ShowModal(), EInvalidOperation);  // already visible
    C.Action = TCloseAction::caNone;
    SendMessageA(F->Handle(), WM_CLOSE, 0, 0);
    Application->ProcessMessages();
    EXPECT_FALSE(Destroyed);
    EXPECT_TRUE(F->Visible());
    C.Action = TCloseAction::caHide;
    F->Close();
    EXPECT_FALSE(F->Visible());
    C.Action = TCloseAction::caFree;
    F->Close();
    EXPECT_FALSE(Destroyed);
    Application->ProcessMessages();
    EXPECT_TRUE(Destroyed);
}

// ---------------------------------------------------------------------------------------
// Lending a panel to a window that is not ours

HWND MakeForeignWindow() {
    // Shown without activation: Wine under Xvfb waits for the server when an activated window goes.
    HWND W = CreateWindowExA(0, "STATIC", "host", WS_POPUP, 10, 10, 400, 300, nullptr, nullptr, nullptr, nullptr);
    ShowWindow(W, SW_SHOWNOACTIVATE);
    return W;
}

TEST(Forms, APanelLentToAForeignWindowAndTakenBackKeepsItsChildren) {
    auto* F = New<TBuiltForm>(nullptr);
    TLoggedPanel* Panel = F->Panel;
    auto* Child = new TLoggedPanel(F);
    Child->SetBounds(10, 10, 50, 20);
    Child->SetParent(Panel);
    HWND PanelWnd = Panel->Handle();  // made inside the hidden form
    HWND ChildWnd = Child->Handle();
    EXPECT_EQ(GetParent(PanelWnd), F->Handle());

    HWND Host = MakeForeignWindow();
    Panel->SetParentWindow(Host);
    EXPECT_EQ(Panel->Parent(), nullptr);
    EXPECT_EQ(F->ControlCount(), 0);
    EXPECT_EQ(Panel->Handle(), PanelWnd);  // the same window, moved
    EXPECT_EQ(GetParent(PanelWnd), Host);
    EXPECT_TRUE(IsChild(Host, ChildWnd));
    EXPECT_EQ(Child->Handle(), ChildWnd);
    EXPECT_TRUE(IsWindowVisible(PanelWnd));
    EXPECT_EQ(Panel->BoundsRect(), TRect(0, 0, 200, 100));

    // Back into its own form.
    Panel->SetParentWindow(nullptr);
    Panel->SetParent(F);
    EXPECT_EQ(GetParent(PanelWnd), F->Handle());
    EXPECT_EQ(Panel->ControlCount(), 1);
    EXPECT_EQ(Child->Parent(), Panel);
    EXPECT_EQ(Child->Handle(), ChildWnd);
    EXPECT_FALSE(IsChild(Host, PanelWnd));

    // Lent again, and the host destroys its window: our windows go with it, the objects stay and
    // make new windows when asked.
    Panel->SetParentWindow(Host);
    DestroyWindow(Host);
    EXPECT_FALSE(Panel->HandleAllocated());
    EXPECT_FALSE(Child->HandleAllocated());
    Panel->SetParentWindow(nullptr);
    Panel->SetParent(F);
    HWND NewWnd = Panel->Handle();
    EXPECT_TRUE(IsWindow(NewWnd));
    EXPECT_EQ(GetParent(NewWnd), F->Handle());
    EXPECT_TRUE(IsChild(NewWnd, Child->Handle()));
    F->Free();
}

// ---------------------------------------------------------------------------------------
// Application

struct THintCounter : TObject {
    int Calls = 0;
    std::vector<std::string> Seen;
    void OnHint(TObject*) {
        ++Calls;
        Seen.push_back(Application->Hint());
    }
};

TEST(Application, OnHintFiresOncePerChangeOfText) {
    THintCounter C;
    Application->SetHint("");
    Application->OnHint = TNotifyEvent(&C, &THintCounter::OnHint);
    Application->SetHint("^b^aRange");
    Application->SetHint("^b^aRange");
    Application->SetHint("Open a picture");
    Application->SetHint("Open a picture");
    Application->SetHint("");
    EXPECT_EQ(C.Calls, 3);
    EXPECT_EQ(C.Seen, (std::vector<std::string>{"^b^aRange", "Open a picture", ""}));
    Application->OnHint = nullptr;
}

TEST(Application, IdleSetsTheHintOfTheControlUnderTheMouseUnlessSwitchedOff) {
    THintCounter C;
    Application->OnHint = TNotifyEvent(&C, &THintCounter::OnHint);
    Application->SetHint("kept");
    C.Calls = 0;
    // Idle sleeps until a message comes: one is waiting, so it returns at once.
    Application->SetIdleHintDisabled(true);
    PostMessageA(nullptr, WM_NULL, 0, 0);
    Application->Idle();
    EXPECT_EQ(Application->Hint(), "kept");
    EXPECT_EQ(C.Calls, 0);
    Application->SetIdleHintDisabled(false);
    SetCursorPos(0, 0);  // over none of our windows: the hint is cleared
    Application->Idle();
    EXPECT_EQ(Application->Hint(), "");
    EXPECT_EQ(C.Calls, 1);
    Application->ProcessMessages();
    Application->OnHint = nullptr;
}

TEST(DataModules, BuildLoadedAndOnCreateInOrder) {
    gOrder.clear();
    struct TModule : TDataModule {
        explicit TModule(TComponent* O) : TDataModule(O) { OnCreate = TNotifyEvent(this, &TModule::Created); }
        void BuildComponents() override {
            gOrder.push_back("build");
            new TLoggedPanel(this);
        }
        void Created(TObject*) { gOrder.push_back("OnCreate"); }
    };
    auto* M = New<TModule>(nullptr);
    EXPECT_EQ(gOrder, (std::vector<std::string>{"build", "loaded panel (loading)", "OnCreate"}));
    M->Free();
}

TEST(Application, AdoptsAForeignWindowAndGivesItBack) {
    HWND Host = MakeForeignWindow();
    Application->SetHandle(Host);
    auto* F = New<TForm>(nullptr);
    HWND W = F->Handle();
    EXPECT_EQ(GetWindow(W, GW_OWNER), Host);  // top-level forms belong to the application window
    Application->SetHandle(nullptr);
    EXPECT_EQ(Application->Handle(), nullptr);
    EXPECT_EQ(GetWindow(W, GW_OWNER), nullptr);  // nothing of ours stays with the given-back window
    DestroyWindow(Host);
    EXPECT_TRUE(IsWindow(W));
    F->Free();
}

TEST(Application, HandleExceptionNeverLetsAnExceptionOut) {
    struct TThrowingHandler : TObject {
        int Calls = 0;
        void OnException(TObject*, const std::exception*) {
            ++Calls;
            throw Exception("handler failed too");
        }
    } H;
    Application->OnException = TExceptionEvent(&H, &TThrowingHandler::OnException);
    try {
        throw EReadError("Stream read error");
    } catch (...) {
        EXPECT_NO_THROW(Application->HandleException(nullptr));
    }
    try {
        throw EAbort("silent");
    } catch (...) {
        Application->HandleException(nullptr);
    }
    EXPECT_EQ(H.Calls, 1);  // EAbort is silent
    Application->OnException = nullptr;
}

TEST(Screen, AFreedControlDoesNotStayTheActiveControl) {
    auto* F = New<TBuiltForm>(nullptr);
    auto* Edit = new TLoggedPanel(F);
    Edit->SetBounds(0, 0, 20, 20);
    Edit->SetParent(F->Panel);
    SendMessageA(Edit->Handle(), WM_SETFOCUS, 0, 0);
    ASSERT_EQ(Screen->ActiveControl(), Edit);
    Edit->Free();
    EXPECT_EQ(Screen->ActiveControl(), nullptr);
    F->Free();  // the screen forgets the form without looking at the freed control
    EXPECT_EQ(Screen->ActiveControl(), nullptr);
}

TEST(Screen, MonitorsCursorsAndDesktop) {
    ASSERT_GE(Screen->MonitorCount(), 1);
    TMonitor* M = Screen->PrimaryMonitor();
    ASSERT_NE(M, nullptr);
    EXPECT_EQ(Screen->MonitorFromPoint(TPoint(M->Left() + 1, M->Top() + 1)), M);
    EXPECT_GT(M->Width(), 0);
    TRect D = Screen->DesktopRect();
    EXPECT_LE(D.Left, M->Left());
    EXPECT_GE(D.Right, M->Left() + M->Width());
    EXPECT_EQ(Screen->Width(), GetSystemMetrics(SM_CXSCREEN));
    HCURSOR Arrow = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    EXPECT_EQ(Screen->Cursors(crDefault), Arrow);
    EXPECT_EQ(Screen->Cursors(1234), Arrow);  // unregistered
    HCURSOR Hand = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_HAND));
    Screen->SetCursors(129, Hand);
    EXPECT_EQ(Screen->Cursors(129), Hand);
    Screen->SetCursors(129, nullptr);
    EXPECT_EQ(Screen->Cursors(129), Arrow);
}

}  // namespace
