// The contracts the control kit stands on: hit testing, bounds messages, child painting, canvas
// binding and DC state, deferred teardown, invalidation on a move, notification of owned
// components, weak references, capture rules, enter and leave from real pointer motion, and
// showing forms without activating them.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/PaintScopes.h"
#include "tests/common/MemoryPicture.h"

namespace {

std::vector<std::string> gLog;

// A graphic control that logs what reaches it.
class TLogControl : public TGraphicControl {
public:
    explicit TLogControl(TComponent* AOwner) : TGraphicControl(AOwner) {}
    ~TLogControl() override { gLog.push_back("freed " + Name()); }
    LRESULT HitAnswer = 1;
    bool ThrowInPaint = false;
    bool FreeOnClick = false;
    // What the DC looked like when this control was asked to paint.
    POINT PaintOrg = {};
    COLORREF PaintTextColor = 0;
    int PaintROP2 = 0;
    bool Scribble = false;  // changes the DC's state while painting
    bool LogRelease = false;  // says whose a capture change is

    void Dispatch(TMessage& M) override {
        switch (M.Msg) {
            case WM_PAINT:
                if (HDC DC = reinterpret_cast<HDC>(M.WParam)) {
                    GetWindowOrgEx(DC, &PaintOrg);
                    PaintTextColor = GetTextColor(DC);
                    PaintROP2 = GetROP2(DC);
                }
                break;
            case CM_HITTEST:
                M.Result = HitAnswer;
                return;
            case WM_WINDOWPOSCHANGED: {
                auto* P = reinterpret_cast<const WINDOWPOS*>(M.LParam);
                gLog.push_back(P ? Format("%s pos %d,%d %dx%d", Name(), P->x, P->y, P->cx, P->cy) : Name() + " pos ?");
                break;
            }
            case CM_MOUSEENTER:
                if (M.LParam == 0) gLog.push_back("enter " + Name());
                break;
            case CM_MOUSELEAVE:
                if (M.LParam == 0) gLog.push_back("leave " + Name());
                break;
            case WM_CAPTURECHANGED:
                if (LogRelease) gLog.push_back((ReleasingCaptureAtMouseUp() ? "own release " : "taken away ") + Name());
                gLog.push_back("capture lost " + Name());
                break;
            case WM_CANCELMODE:
                gLog.push_back("cancel " + Name());
                break;
        }
        TGraphicControl::Dispatch(M);
    }

protected:
    void Paint() override {
        HDC DC = Canvas()->Handle();
        gLog.push_back("paint " + Name());
        if (Scribble) {
            SetWindowOrgEx(DC, 1000, 1000, nullptr);
            SetTextColor(DC, RGB(1, 2, 3));
            SetROP2(DC, R2_XORPEN);
            IntersectClipRect(DC, 0, 0, 1, 1);
        }
        if (ThrowInPaint) throw Exception("paint failed");
    }
    void Click() override {
        gLog.push_back("click " + Name());
        if (FreeOnClick) Free();
    }
    void MouseUp(TMouseButton, TShiftState, int, int) override { gLog.push_back("up " + Name()); }
};

// A windowed parent that counts the capture changes of its own window.
class TLogPanel : public TCustomControl {
public:
    explicit TLogPanel(TComponent* AOwner) : TCustomControl(AOwner) { FControlStyle |= csAcceptsControls; }
    int WindowCaptureChanges = 0;
    int PaintWindowCalls = 0;
    std::vector<std::string> NestedLog;
    void WndProc(TMessage& M) override {
        if (M.Msg == WM_CAPTURECHANGED) ++WindowCaptureChanges;
        if (M.Msg == WM_APP) {
            // The window dies while this handler still runs: the object keeps its handle until
            // the handler has returned.
            HWND W = WindowHandle();
            DestroyWindow(W);
            NestedLog.push_back(WindowHandle() == W ? "handle kept" : "handle dropped");
            // The dead handle no longer leads to the object: a recycled handle must not find it.
            NestedLog.push_back(FindControl(W) ? "still mapped" : "unmapped");
            return;
        }
        TCustomControl::WndProc(M);
    }

protected:
    void PaintWindow(HDC DC) override {
        ++PaintWindowCalls;
        TCustomControl::PaintWindow(DC);
    }
};

// A 24-bit memory DC of the given size.
using TMemDC = pixtone::test::TScreenMemoryDC;

void Pump(int Ms) {
    DWORD End = GetTickCount() + Ms;
    do {
        MSG M;
        while (PeekMessageA(&M, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&M);
            DispatchMessageA(&M);
        }
        Sleep(5);
    } while (static_cast<int>(End - GetTickCount()) > 0);
}

void MovePointer(const TPoint& P) {
    // Real input, as the user's mouse would make it.
    INPUT In = {};
    In.type = INPUT_MOUSE;
    In.mi.dx = MulDiv(P.X, 65536, GetSystemMetrics(SM_CXSCREEN)) + 1;
    In.mi.dy = MulDiv(P.Y, 65536, GetSystemMetrics(SM_CYSCREEN)) + 1;
    In.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    SendInput(1, &In, sizeof(In));
}

// One shown form for the whole suite (hiding a shown form is slow under Wine), with a panel.
class ContractsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Form = New<TForm>(nullptr);
        Form->SetBorderStyle(TFormBorderStyle::bsNone);
        Form->SetBounds(50, 50, 320, 240);
        Form->Show();
    }
    static void TearDownTestSuite() {
        Form->DestroyHandle();  // gone without hiding first
        Form->Free();
        Form = nullptr;
    }
    void SetUp() override {
        gLog.clear();
        Panel = new TLogPanel(nullptr);
        Panel->SetBounds(0, 0, 300, 200);
        Panel->SetParent(Form);
        Panel->HandleNeeded();
    }
    void TearDown() override {
        SetCaptureControl(nullptr);
        FreeObject(Panel);
    }
    TLogControl* Add(const char* Name, int L, int T, int W, int H) {
        auto* C = new TLogControl(Panel);
        C->SetName(Name);
        C->SetBounds(L, T, W, H);
        C->SetParent(Panel);
        return C;
    }
    LRESULT Send(UINT Msg, WPARAM W, int X, int Y) { return SendMessageA(Panel->Handle(), Msg, W, MAKELPARAM(X, Y)); }

    static TForm* Form;
    TLogPanel* Panel = nullptr;
};
TForm* ContractsTest::Form = nullptr;

TEST_F(ContractsTest, HitTestSkipsAControlThatRefusesThePointAndTheTopmostWins) {
    TLogControl* Below = Add("Below", 10, 10, 40, 40);
    TLogControl* Above = Add("Above", 20, 20, 40, 40);
    EXPECT_EQ(Panel->ControlAtPos(TPoint(30, 30), false), Above);
    Above->HitAnswer = 0;
    EXPECT_EQ(Panel->ControlAtPos(TPoint(30, 30), false), Below);
    gLog.clear();
    Send(WM_LBUTTONDOWN, MK_LBUTTON, 30, 30);
    Send(WM_LBUTTONUP, 0, 30, 30);
    EXPECT_EQ(gLog, (std::vector<std::string>{"capture lost Below", "click Below", "up Below"}));
    Below->HitAnswer = 0;
    EXPECT_EQ(Panel->ControlAtPos(TPoint(30, 30), false), nullptr);
}

TEST_F(ContractsTest, SetBoundsOfAGraphicControlSendsWindowPosChangedWithTheNewBounds) {
    TLogControl* C = Add("C", 0, 0, 10, 10);
    gLog.clear();
    C->SetBounds(5, 6, 7, 8);
    C->SetBounds(5, 6, 7, 8);  // no change, no message
    C->SetWidth(9);
    EXPECT_EQ(gLog, (std::vector<std::string>{"C pos 5,6 7x8", "C pos 5,6 9x8"}));
}

TEST_F(ContractsTest, ChildPaintingRestoresTheDCForEachChild) {
    TLogControl* A = Add("A", 0, 0, 50, 50);
    TLogControl* B = Add("B", 30, 40, 50, 50);
    A->Scribble = true;
    gLog.clear();
    TMemDC M(300, 200);
    SetTextColor(M.DC, RGB(10, 20, 30));
    Panel->Perform(WM_PAINT, reinterpret_cast<WPARAM>(M.DC), 0);
    EXPECT_EQ(gLog, (std::vector<std::string>{"paint A", "paint B"}));
    // B sees its own origin and the DC's own state, nothing of what A did.
    EXPECT_EQ(B->PaintOrg.x, -30);
    EXPECT_EQ(B->PaintOrg.y, -40);
    EXPECT_EQ(B->PaintTextColor, static_cast<COLORREF>(RGB(10, 20, 30)));
    EXPECT_EQ(B->PaintROP2, R2_COPYPEN);
    // And the window's DC is as it was.
    POINT Org;
    GetWindowOrgEx(M.DC, &Org);
    EXPECT_EQ(Org.x, 0);
    EXPECT_EQ(GetTextColor(M.DC), static_cast<COLORREF>(RGB(10, 20, 30)));
}

TEST_F(ContractsTest, TheCanvasIsUnboundAndUnlockedAfterAGraphicPaintEvenWhenItThrows) {
    TLogControl* C = Add("C", 0, 0, 20, 20);
    TMemDC M(20, 20);
    for (bool Throw : {false, true}) {
        C->ThrowInPaint = Throw;
        if (Throw) EXPECT_THROW(C->Perform(WM_PAINT, reinterpret_cast<WPARAM>(M.DC), 0), Exception);
        else C->Perform(WM_PAINT, reinterpret_cast<WPARAM>(M.DC), 0);
        EXPECT_FALSE(C->Canvas()->HandleAllocated()) << Throw;
        EXPECT_EQ(C->Canvas()->LockCount(), 0) << Throw;
    }
    // A paint message without a DC draws nothing.
    gLog.clear();
    C->Perform(WM_PAINT, 0, 0);
    EXPECT_TRUE(gLog.empty());
}

TEST_F(ContractsTest, UnbindingACanvasPutsBackTheDCAttributesItChanged) {
    TMemDC M(4, 4);
    SetTextColor(M.DC, RGB(1, 1, 1));
    SetBkColor(M.DC, RGB(2, 2, 2));
    SetBkMode(M.DC, TRANSPARENT);
    SetROP2(M.DC, R2_NOT);
    TCanvas C;
    C.Font()->SetColor(clRed);
    C.Brush()->SetColor(clBlue);
    C.Pen()->SetMode(TPenMode::pmXor);
    {
        TCanvasBinding B(&C, M.DC);
        C.TextOut(0, 0, "x");
        C.LineTo(3, 3);
        EXPECT_EQ(GetTextColor(M.DC), static_cast<COLORREF>(clRed));
        EXPECT_EQ(GetBkMode(M.DC), OPAQUE);
        EXPECT_EQ(GetROP2(M.DC), R2_XORPEN);
    }
    EXPECT_EQ(GetTextColor(M.DC), static_cast<COLORREF>(RGB(1, 1, 1)));
    EXPECT_EQ(GetBkColor(M.DC), static_cast<COLORREF>(RGB(2, 2, 2)));
    EXPECT_EQ(GetBkMode(M.DC), TRANSPARENT);
    EXPECT_EQ(GetROP2(M.DC), R2_NOT);
    EXPECT_EQ(C.LockCount(), 0);
}

TEST_F(ContractsTest, ABufferDCDrawsInTheTargetsCoordinatesAndBlitsBack) {
    TMemDC Target(40, 40);
    RECT All = {0, 0, 40, 40};
    FillRect(Target.DC, &All, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    {
        TBufferDC Buf(TRect(10, 20, 30, 25));
        ASSERT_TRUE(Buf.Valid());
        RECT R = {10, 20, 30, 25};  // the area itself, in the target's coordinates
        FillRect(Buf.DC(), &R, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        Buf.BlitTo(Target.DC, 10, 20);
    }
    EXPECT_EQ(GetPixel(Target.DC, 10, 20), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(Target.DC, 29, 24), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(Target.DC, 30, 24), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(Target.DC, 9, 20), RGB(0, 0, 0));
    EXPECT_FALSE(TBufferDC(TRect(5, 5, 5, 9)).Valid());
}

TEST_F(ContractsTest, TeardownWaitsUntilNestedDispatchHasUnwound) {
    HWND W = Panel->Handle();
    SendMessageA(W, WM_APP, 0, 0);
    EXPECT_EQ(Panel->NestedLog, (std::vector<std::string>{"handle kept", "unmapped"}));
    EXPECT_FALSE(IsWindow(W));
    EXPECT_FALSE(Panel->HandleAllocated());
    EXPECT_EQ(FindControl(W), nullptr);
}

TEST_F(ContractsTest, MovingAControlInvalidatesItsOldRectangle) {
    TLogControl* C = Add("C", 10, 10, 20, 20);
    HWND W = Panel->Handle();
    ValidateRect(W, nullptr);
    C->SetBounds(200, 100, 20, 20);
    HRGN Rgn = CreateRectRgn(0, 0, 0, 0);
    GetUpdateRgn(W, Rgn, FALSE);
    EXPECT_TRUE(PtInRegion(Rgn, 15, 15));    // the old place
    EXPECT_TRUE(PtInRegion(Rgn, 205, 105));  // the new one
    EXPECT_FALSE(PtInRegion(Rgn, 100, 60));
    DeleteObject(Rgn);
    ValidateRect(W, nullptr);
}

TEST(Components, OwnedComponentsHearOfASiblingThatGoes) {
    struct TWatcher : TComponent {
        using TComponent::TComponent;
        std::vector<std::string> Heard;
        void Notification(TComponent* C, TOperation Op) override {
            TComponent::Notification(C, Op);
            Heard.push_back((Op == TOperation::opInsert ? "insert " : "remove ") + C->Name());
        }
    };
    auto* Owner = new TComponent(nullptr);
    auto* W = new TWatcher(Owner);
    auto* Other = new TComponent(nullptr);
    Other->SetName("Other");
    Owner->InsertComponent(Other);
    Other->Free();
    EXPECT_EQ(W->Heard, (std::vector<std::string>{"insert Other", "remove Other"}));
    Owner->Free();
}

TEST(Components, SafePointersReadNullOnceTheComponentIsGone) {
    auto* C = new TComponent(nullptr);
    TSafePointer<TComponent> A(C), B(C);
    TSafePointer<TComponent> Copy = A;
    TSafePointer<TComponent> Moved(C);
    Moved.Reset(nullptr);  // an unlinked pointer in the middle of the list
    EXPECT_EQ(A.Get(), C);
    C->Free();
    EXPECT_FALSE(A);
    EXPECT_FALSE(B);
    EXPECT_EQ(Copy.Get(), nullptr);
    // A pointer that dies first leaves the component's list intact.
    auto* D = new TComponent(nullptr);
    TSafePointer<TComponent> Outer(D);
    { TSafePointer<TComponent> Inner(D); }
    D->Free();
    EXPECT_FALSE(Outer);
}

TEST_F(ContractsTest, AControlFreedByItsClickHandlerIsNotTouchedAfterwards) {
    TLogControl* C = Add("C", 10, 10, 20, 20);
    C->FreeOnClick = true;
    gLog.clear();
    Send(WM_LBUTTONDOWN, MK_LBUTTON, 15, 15);
    Send(WM_LBUTTONUP, 0, 15, 15);
    EXPECT_EQ(gLog, (std::vector<std::string>{"capture lost C", "click C", "freed C"}));
    EXPECT_EQ(Panel->ControlCount(), 0);
}

TEST_F(ContractsTest, CaptureIsTakenOnALeftPressOnlyAndMovesInsideAWindowWithoutReleasingIt) {
    TLogControl* A = Add("A", 10, 10, 20, 20);
    TLogControl* B = Add("B", 50, 10, 20, 20);
    Send(WM_RBUTTONDOWN, MK_RBUTTON, 15, 15);
    EXPECT_EQ(GetCaptureControl(), nullptr);
    Send(WM_RBUTTONUP, 0, 15, 15);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, 15, 15);
    EXPECT_EQ(GetCaptureControl(), A);
    gLog.clear();
    Panel->WindowCaptureChanges = 0;
    SetCaptureControl(B);
    EXPECT_EQ(GetCaptureControl(), B);
    EXPECT_EQ(GetCapture(), Panel->Handle());
    EXPECT_EQ(Panel->WindowCaptureChanges, 0);  // the window never lost the mouse
    EXPECT_EQ(gLog, (std::vector<std::string>{"capture lost A"}));
    // The window itself takes it over from its child; then none holds it.
    SetCaptureControl(Panel);
    EXPECT_EQ(GetCaptureControl(), Panel);
    SetCaptureControl(nullptr);
    EXPECT_EQ(GetCaptureControl(), nullptr);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(ContractsTest, AControlTellsItsOwnReleaseAtMouseUpFromACaptureTakenAway) {
    TLogControl* A = Add("A", 10, 10, 20, 20);
    A->LogRelease = true;
    HWND Thief = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    // The release comes before MouseUp (and the click), as the controls rely on.
    const struct {
        const char* Name;
        bool Steal;
        std::vector<std::string> Expected;
    } Rows[] = {
        {"released", false, {"own release A", "capture lost A", "click A", "up A"}},
        {"stolen", true, {"taken away A", "capture lost A", "click A", "up A"}},
    };
    for (const auto& R : Rows) {
        Send(WM_LBUTTONDOWN, MK_LBUTTON, 15, 15);
        ASSERT_EQ(GetCaptureControl(), A) << R.Name;
        gLog.clear();
        if (R.Steal) SetCapture(Thief);
        Send(WM_LBUTTONUP, 0, 15, 15);
        EXPECT_EQ(gLog, R.Expected) << R.Name;
        EXPECT_FALSE(A->ReleasingCaptureAtMouseUp()) << R.Name;
        ReleaseCapture();
    }
    DestroyWindow(Thief);
}

TEST_F(ContractsTest, CancelModeOnTheParentEndsTheChildsPress) {
    TLogControl* A = Add("A", 10, 10, 20, 20);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, 15, 15);
    ASSERT_EQ(GetCaptureControl(), A);
    gLog.clear();
    SendMessageA(Panel->Handle(), WM_CANCELMODE, 0, 0);
    EXPECT_EQ(gLog, (std::vector<std::string>{"cancel A", "capture lost A"}));
    EXPECT_EQ(GetCaptureControl(), nullptr);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(ContractsTest, RealPointerMotionMakesEnterAndLeave) {
    Add("A", 20, 20, 40, 40);
    Add("B", 100, 20, 40, 40);
    TPoint Origin = Panel->ClientToScreen(TPoint(0, 0));
    // Moves the pointer and handles messages until Events entries have been logged in all (leaving
    // our windows is seen by the tracking timer, which takes a while), or a short settling time
    // when nothing is to come.
    auto At = [&](int X, int Y, size_t Events) {
        MovePointer(TPoint(Origin.X + X, Origin.Y + Y));
        const bool Settle = Events == gLog.size();
        DWORD End = GetTickCount() + (Settle ? 80 : 3000);
        do Pump(10);
        while ((Settle || gLog.size() < Events) && static_cast<int>(End - GetTickCount()) > 0);
    };
    At(5, 150, 0);
    gLog.clear();
    At(30, 30, 1);
    At(35, 35, 1);
    At(110, 30, 3);
    At(5, 150, 4);
    // Off our windows altogether: the window's leave tracking reports it.
    const int OffX = Form->Width() + 100, OffY = Form->Height() + 100;
    At(OffX, OffY, 4);
    At(110, 30, 5);
    At(OffX, OffY, 6);
    EXPECT_EQ(gLog, (std::vector<std::string>{"enter A", "leave A", "enter B", "leave B", "enter B", "leave B"}));
}

TEST_F(ContractsTest, QuietFormsDoNotTakeTheActivation) {
    struct TPopupForm : TForm {
        using TForm::TForm;
        void CreateParams(TCreateParams& P) override {
            TForm::CreateParams(P);
            P.ExStyle |= WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
        }
    };
    SetActiveWindow(Form->Handle());
    ASSERT_EQ(GetActiveWindow(), Form->Handle());
    auto* Popup = New<TPopupForm>(nullptr);
    Popup->SetBorderStyle(TFormBorderStyle::bsNone);
    Popup->SetBounds(400, 50, 50, 50);
    Popup->Show();
    EXPECT_TRUE(IsWindowVisible(Popup->Handle()));
    EXPECT_EQ(GetActiveWindow(), Form->Handle());
    // Showing it again, and showing the visible main form while the pop-up is active, moves
    // nothing either.
    Popup->Show();
    EXPECT_EQ(GetActiveWindow(), Form->Handle());
    SetActiveWindow(Popup->Handle());
    HWND Before = GetActiveWindow();
    Form->Show();
    EXPECT_EQ(GetActiveWindow(), Before);
    SetActiveWindow(Form->Handle());
    Popup->DestroyHandle();  // gone without hiding first
    Popup->Free();
}

LRESULT CALLBACK FirstProc(HWND W, UINT M, WPARAM Wp, LPARAM Lp) { return M == WM_APP ? 1 : DefWindowProcA(W, M, Wp, Lp); }
LRESULT CALLBACK SecondProc(HWND W, UINT M, WPARAM Wp, LPARAM Lp) { return M == WM_APP ? 2 : DefWindowProcA(W, M, Wp, Lp); }

TEST(WindowHelpers, AClassLeftWithAnotherProcedureIsReplacedAndUtilityWindowsCatch) {
    WNDCLASSA C = {};
    C.lpfnWndProc = FirstProc;
    C.lpszClassName = "PixtoneContractClass";
    RegisterWindowClass(C, false);
    EXPECT_EQ(C.hInstance, ModuleInstance());
    RegisterWindowClass(C, false);  // the same again: kept
    C.lpfnWndProc = SecondProc;      // as after a reload of the library at another address
    RegisterWindowClass(C, false);
    HWND W = CreateWindowExA(0, "PixtoneContractClass", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, ModuleInstance(), nullptr);
    ASSERT_NE(W, nullptr);
    EXPECT_EQ(SendMessageA(W, WM_APP, 0, 0), 2);
    DestroyWindow(W);
    UnregisterClassA("PixtoneContractClass", ModuleInstance());

    struct TCtx {
        int Calls = 0;
    } Ctx;
    auto Proc = [](void* P, HWND Wnd, UINT Msg, WPARAM Wp, LPARAM Lp) -> LRESULT {
        if (Msg == WM_APP) {
            ++static_cast<TCtx*>(P)->Calls;
            throw Exception("from a utility window");
        }
        return DefWindowProcA(Wnd, Msg, Wp, Lp);
    };
    TExceptionEvent Old = Application->OnException;
    struct TSink : TObject {
        int Seen = 0;
        void On(TObject*, const std::exception*) { ++Seen; }
    } Sink;
    Application->OnException = TExceptionEvent(&Sink, &TSink::On);
    HWND U = AllocateHWnd(Proc, &Ctx, true);
    EXPECT_EQ(SendMessageA(U, WM_APP, 0, 0), 0);
    EXPECT_EQ(Ctx.Calls, 1);
    EXPECT_EQ(Sink.Seen, 1);
    DeallocateHWnd(U);
    EXPECT_FALSE(IsWindow(U));
    DeallocateHWnd(U);  // a dead handle does nothing
    Application->OnException = Old;
}

TEST(Forms, AFormFreedInsideItsOwnModalLoopEndsTheLoop) {
    struct TKiller : TObject {
        TForm* Victim = nullptr;
        void Idle(TObject*, bool& Done) {
            Done = false;
            if (!Victim) return;
            TForm* F = Victim;
            Victim = nullptr;
            F->DestroyHandle();  // gone without hiding first (slow under Wine)
            F->Free();
        }
    } K;
    // A quiet pop-up: destroying an active window is slow under Wine.
    struct TQuietForm : TForm {
        using TForm::TForm;
        void CreateParams(TCreateParams& P) override {
            TForm::CreateParams(P);
            P.ExStyle |= WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
        }
    };
    TForm* F = New<TQuietForm>(nullptr);
    F->SetBorderStyle(TFormBorderStyle::bsNone);
    F->SetBounds(10, 10, 50, 50);
    K.Victim = F;
    Application->OnIdle = TIdleEvent(&K, &TKiller::Idle);
    EXPECT_EQ(F->ShowModal(), mrCancel);
    Application->OnIdle = nullptr;
    EXPECT_EQ(K.Victim, nullptr);
}

}  // namespace
