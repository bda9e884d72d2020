// Controls on real windows: mouse routing and capture, parent colour, alignment, painting
// order, keyboard accelerators and exceptions inside window procedures.
#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"

namespace {

// A graphic control that logs what reaches it; its client rectangle can differ from its bounds.
class TProbe : public TGraphicControl {
public:
    explicit TProbe(TComponent* AOwner) : TGraphicControl(AOwner) {}
    std::vector<std::string> Log;
    bool CustomClient = false;
    TRect Client;
    bool ThrowOnDown = false;

    TRect GetClientRect() override { return CustomClient ? Client : TGraphicControl::GetClientRect(); }
    void Dispatch(TMessage& M) override {
        switch (M.Msg) {
            case WM_CAPTURECHANGED: Log.push_back("capture lost"); break;
            case CM_PARENTCOLORCHANGED: Log.push_back("parent colour"); break;
            case CM_MOUSEENTER: if (M.LParam == 0) Log.push_back("enter"); break;
            case CM_MOUSELEAVE: if (M.LParam == 0) Log.push_back("leave"); break;
            case CM_DIALOGCHAR:
                if (M.WParam == 'x') {
                    Log.push_back("accel x");
                    M.Result = 1;
                    return;
                }
                break;
            case WM_PAINT: Log.push_back("paint " + Name()); break;
        }
        TGraphicControl::Dispatch(M);
    }

protected:
    void MouseDown(TMouseButton B, TShiftState S, int X, int Y) override {
        if (ThrowOnDown) throw Exception("boom in MouseDown");
        Log.push_back(Format("down %d %d,%d%s", static_cast<int>(B), X, Y, (S & ssDouble) ? " double" : ""));
        TGraphicControl::MouseDown(B, S, X, Y);
    }
    void MouseMove(TShiftState, int X, int Y) override { Log.push_back(Format("move %d,%d", X, Y)); }
    void MouseUp(TMouseButton B, TShiftState, int X, int Y) override {
        Log.push_back(Format("up %d %d,%d", static_cast<int>(B), X, Y));
    }
    void Click() override {
        Log.push_back("click");
        TGraphicControl::Click();
    }
    void DblClick() override { Log.push_back("dblclick"); }
};

// A windowed parent whose own painting is counted.
class TPanel : public TCustomControl {
public:
    explicit TPanel(TComponent* AOwner) : TCustomControl(AOwner) { FControlStyle |= csAcceptsControls; }
    int PaintWindowCalls = 0;

protected:
    void PaintWindow(HDC DC) override {
        ++PaintWindowCalls;
        TCustomControl::PaintWindow(DC);
    }
};

struct TExceptionLog : TObject {
    std::vector<std::string> Messages;
    void OnException(TObject*, const std::exception* E) { Messages.push_back(E->what()); }
};

// A hidden top-level form with one panel, every test's window.
class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Application->OnException = TExceptionEvent(&Errors, &TExceptionLog::OnException);
        Form = New<TForm>(nullptr);
        Form->SetBounds(100, 100, 320, 240);
        Panel = new TPanel(Form);
        Panel->SetBounds(0, 0, 300, 200);
        Panel->SetParent(Form);
        Panel->HandleNeeded();
    }
    void TearDown() override {
        Form->Free();
        Application->OnException = nullptr;
    }
    TProbe* AddProbe(const char* Name, int L, int T, int W, int H) {
        auto* P = new TProbe(Form);
        P->SetName(Name);
        P->SetBounds(L, T, W, H);
        P->SetParent(Panel);
        P->Log.clear();
        return P;
    }
    LRESULT Send(UINT Msg, WPARAM W, int X, int Y) { return SendMessageA(Panel->Handle(), Msg, W, MAKELPARAM(X, Y)); }

    TExceptionLog Errors;
    TForm* Form = nullptr;
    TPanel* Panel = nullptr;
};

TEST_F(ControlsTest, MouseGoesToTheGraphicChildByItsClientRectNotItsBounds) {
    TProbe* Wide = AddProbe("Wide", 20, 20, 10, 10);
    Wide->CustomClient = true;
    Wide->Client = TRect(-6, -6, 16, 16);  // reaches 6 pixels beyond its bounds
    TProbe* Narrow = AddProbe("Narrow", 60, 20, 20, 20);
    Narrow->CustomClient = true;
    Narrow->Client = TRect(0, 0, 5, 5);  // takes only its top-left corner

    Send(WM_LBUTTONDOWN, MK_LBUTTON, 15, 15);  // outside Wide's bounds, inside its client rect
    Send(WM_LBUTTONUP, 0, 15, 15);
    // Giving the capture back is a capture change too, as for a window.
    EXPECT_EQ(Wide->Log, (std::vector<std::string>{"down 0 -5,-5", "capture lost", "click", "up 0 -5,-5"}));

    Send(WM_LBUTTONDOWN, MK_LBUTTON, 70, 30);  // inside Narrow's bounds, outside its client rect
    Send(WM_LBUTTONUP, 0, 70, 30);
    EXPECT_TRUE(Narrow->Log.empty());
    Send(WM_RBUTTONDOWN, MK_RBUTTON, 62, 22);
    EXPECT_EQ(Narrow->Log, (std::vector<std::string>{"down 1 2,2"}));
}

TEST_F(ControlsTest, DisabledAndHiddenChildrenAreNotHitAndTheTopmostWins) {
    TProbe* Below = AddProbe("Below", 10, 10, 40, 40);
    TProbe* Above = AddProbe("Above", 20, 20, 40, 40);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, 30, 30);
    Send(WM_LBUTTONUP, 0, 30, 30);
    EXPECT_TRUE(Below->Log.empty());
    EXPECT_FALSE(Above->Log.empty());
    Above->Log.clear();
    Above->SetEnabled(false);
    EXPECT_EQ(Panel->ControlAtPos(TPoint(30, 30), false), Below);
    EXPECT_EQ(Panel->ControlAtPos(TPoint(30, 30), true), Above);
    Above->SetVisible(false);
    EXPECT_EQ(Panel->ControlAtPos(TPoint(30, 30), true), Below);
}

TEST_F(ControlsTest, CaptureKeepsTheMouseAndItsLossReachesTheGraphicChild) {
    TProbe* P = AddProbe("P", 10, 10, 20, 20);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, 15, 15);
    EXPECT_EQ(GetCaptureControl(), P);
    EXPECT_TRUE(P->MouseCapture());
    EXPECT_EQ(GetCapture(), Panel->Handle());
    Send(WM_MOUSEMOVE, MK_LBUTTON, 200, 150);  // far outside: still the capture holder's
    EXPECT_EQ(P->Log.back(), "move 190,140");

    // Another window takes the capture: the slot is cleared and the control is told.
    HWND Other = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    SetCapture(Other);
    EXPECT_EQ(P->Log.back(), "capture lost");
    EXPECT_EQ(GetCaptureControl(), nullptr);
    EXPECT_FALSE(P->MouseCapture());
    ReleaseCapture();
    DestroyWindow(Other);

    // After the loss, the release is an ordinary message at the point: outside, so no click.
    P->Log.clear();
    Send(WM_LBUTTONUP, 0, 200, 150);
    EXPECT_TRUE(P->Log.empty());
}

TEST_F(ControlsTest, ReleaseInsideGivesAClickAndOutsideDoesNot) {
    TProbe* P = AddProbe("P", 10, 10, 20, 20);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, 15, 15);
    Send(WM_LBUTTONUP, 0, 100, 100);  // captured: goes to P, outside its client rect
    EXPECT_EQ(P->Log, (std::vector<std::string>{"down 0 5,5", "capture lost", "up 0 90,90"}));
    EXPECT_EQ(GetCaptureControl(), nullptr);
    P->Log.clear();
    Send(WM_LBUTTONDBLCLK, MK_LBUTTON, 15, 15);
    Send(WM_LBUTTONUP, 0, 15, 15);
    EXPECT_EQ(P->Log, (std::vector<std::string>{"dblclick", "down 0 5,5 double", "capture lost", "up 0 5,5"}));
    // Without csDoubleClicks a double click is an ordinary press.
    P->SetControlStyle(P->ControlStyle() & ~csDoubleClicks);
    P->Log.clear();
    Send(WM_LBUTTONDBLCLK, MK_LBUTTON, 15, 15);
    Send(WM_LBUTTONUP, 0, 15, 15);
    EXPECT_EQ(P->Log, (std::vector<std::string>{"down 0 5,5", "capture lost", "click", "up 0 5,5"}));
}

TEST_F(ControlsTest, ParentColourReachesAChildOnInsertionAndLater) {
    Panel->SetColor(clRed);
    auto* Child = new TProbe(Form);
    EXPECT_TRUE(Child->ParentColor());
    Child->SetParent(Panel);
    EXPECT_EQ(Child->Log, (std::vector<std::string>{"parent colour"}));
    EXPECT_EQ(Child->Color(), clRed);
    EXPECT_TRUE(Child->ParentColor());

    auto* Own = new TProbe(Form);
    Own->SetColor(clBlue);
    Own->SetParent(Panel);
    EXPECT_EQ(Own->Color(), clBlue);  // told, but keeps its own colour
    EXPECT_FALSE(Own->ParentColor());

    // Nested windowed parents pass a change down.
    auto* Inner = new TPanel(Form);
    Inner->SetParent(Panel);
    auto* Deep = new TProbe(Form);
    Deep->SetParent(Inner);
    Panel->SetColor(clLime);
    EXPECT_EQ(Inner->Color(), clLime);
    EXPECT_EQ(Deep->Color(), clLime);
    EXPECT_EQ(Own->Color(), clBlue);
}

TEST_F(ControlsTest, BottomAlignedChildrenFollowTheParentsSize) {
    auto* Bar = new TProbe(Form);
    Bar->SetBounds(0, 0, 50, 20);
    Bar->SetAlign(TAlign::alBottom);
    Bar->SetParent(Panel);
    EXPECT_EQ(Bar->BoundsRect(), TRect(0, 180, 300, 200));
    auto* Above = new TProbe(Form);
    Above->SetBounds(0, 0, 10, 30);
    Above->SetParent(Panel);
    Above->SetAlign(TAlign::alBottom);
    EXPECT_EQ(Bar->BoundsRect(), TRect(0, 180, 300, 200));  // the lower one stays at the bottom
    EXPECT_EQ(Above->BoundsRect(), TRect(0, 150, 300, 180));
    auto* Fill = new TProbe(Form);
    Fill->SetParent(Panel);
    Fill->SetAlign(TAlign::alClient);
    Panel->SetBounds(0, 0, 400, 300);  // a real window resize
    EXPECT_EQ(Bar->BoundsRect(), TRect(0, 280, 400, 300));
    EXPECT_EQ(Above->BoundsRect(), TRect(0, 250, 400, 280));
    EXPECT_EQ(Fill->BoundsRect(), TRect(0, 0, 400, 250));
    Above->SetVisible(false);
    EXPECT_EQ(Fill->BoundsRect(), TRect(0, 0, 400, 280));
}

TEST_F(ControlsTest, PaintingSkipsTheWindowUnderOpaqueChildrenAndPaintsChildrenInListOrder) {
    TProbe* A = AddProbe("A", 0, 0, 60, 60);
    TProbe* B = AddProbe("B", 30, 30, 60, 60);
    A->SetControlStyle(A->ControlStyle() | csOpaque);
    B->SetControlStyle(B->ControlStyle() | csOpaque);
    HDC Screen0 = GetDC(nullptr);
    HDC DC = CreateCompatibleDC(Screen0);
    HBITMAP Bmp = CreateCompatibleBitmap(Screen0, 300, 200);
    HGDIOBJ Old = SelectObject(DC, Bmp);
    ReleaseDC(nullptr, Screen0);

    // The clip lies entirely under the two opaque children.
    HRGN Clip = CreateRectRgn(10, 10, 50, 50);
    SelectClipRgn(DC, Clip);
    Panel->PaintWindowCalls = 0;
    Panel->Perform(WM_PAINT, reinterpret_cast<WPARAM>(DC), 0);
    EXPECT_EQ(Panel->PaintWindowCalls, 0);
    EXPECT_EQ(A->Log, (std::vector<std::string>{"paint A"}));
    EXPECT_EQ(B->Log, (std::vector<std::string>{"paint B"}));

    // A clip that leaves part of the window uncovered: the window paints, a hidden child neither
    // paints nor hides the window.
    A->Log.clear();
    B->Log.clear();
    B->SetVisible(false);
    SetRectRgn(Clip, 10, 10, 80, 80);
    SelectClipRgn(DC, Clip);
    Panel->Perform(WM_PAINT, reinterpret_cast<WPARAM>(DC), 0);
    EXPECT_EQ(Panel->PaintWindowCalls, 1);
    EXPECT_EQ(A->Log, (std::vector<std::string>{"paint A"}));
    EXPECT_TRUE(B->Log.empty());

    DeleteObject(Clip);
    SelectObject(DC, Old);
    DeleteObject(Bmp);
    DeleteDC(DC);
}

TEST_F(ControlsTest, AnUnusedCharacterIsOfferedAsADialogCharToAllControls) {
    auto* Inner = new TPanel(Form);
    Inner->SetParent(Panel);
    auto* Probe = new TProbe(Form);
    Probe->SetParent(Panel);
    Probe->Log.clear();
    SendMessageA(Inner->Handle(), WM_CHAR, 'x', 0);
    EXPECT_EQ(Probe->Log, (std::vector<std::string>{"accel x"}));
    Probe->Log.clear();
    SendMessageA(Inner->Handle(), WM_CHAR, 'y', 0);
    EXPECT_TRUE(Probe->Log.empty());
}

TEST_F(ControlsTest, NoExceptionLeavesAWindowProcedure) {
    TProbe* P = AddProbe("P", 10, 10, 20, 20);
    P->ThrowOnDown = true;
    LRESULT R = Send(WM_LBUTTONDOWN, MK_LBUTTON, 15, 15);
    EXPECT_EQ(R, 0);
    EXPECT_EQ(Errors.Messages, (std::vector<std::string>{"boom in MouseDown"}));
    SetCaptureControl(nullptr);
    // A non-library exception type is caught as well.
    struct TWeird {};
    struct TThrowingPanel : TPanel {
        using TPanel::TPanel;
        void Dispatch(TMessage& M) override {
            if (M.Msg == WM_APP) throw TWeird{};
            TPanel::Dispatch(M);
        }
    };
    auto* T = new TThrowingPanel(Form);
    T->SetParent(Panel);
    EXPECT_EQ(SendMessageA(T->Handle(), WM_APP, 0, 0), 0);
    EXPECT_EQ(Errors.Messages.size(), 2u);
}

TEST_F(ControlsTest, MouseEnterAndLeaveFollowTheTrackedControl) {
    TProbe* A = AddProbe("A", 0, 0, 10, 10);
    TProbe* B = AddProbe("B", 20, 0, 10, 10);
    Application->NotifyMouseControl(A);
    Application->NotifyMouseControl(A);
    Application->NotifyMouseControl(B);
    Application->NotifyMouseControl(nullptr);
    EXPECT_EQ(A->Log, (std::vector<std::string>{"enter", "leave"}));
    EXPECT_EQ(B->Log, (std::vector<std::string>{"enter", "leave"}));
    // A freed control is forgotten, not told.
    Application->NotifyMouseControl(A);
    A->Free();
    EXPECT_EQ(Application->MouseControl(), nullptr);
}

TEST_F(ControlsTest, ControlsOutliveTheirParentAndKeepTheirOwner) {
    auto* Other = new TPanel(nullptr);
    Other->SetParent(Panel);
    auto* Kid = new TProbe(Other);
    Kid->SetParent(Other);
    Panel->Free();  // a parent is not an owner
    Panel = nullptr;
    EXPECT_EQ(Other->Parent(), nullptr);
    EXPECT_EQ(Other->ControlCount(), 1);
    Other->Free();  // frees Kid through ownership
}

TEST_F(ControlsTest, GraphicControlCoordinatesMapThroughTheParents) {
    TProbe* P = AddProbe("P", 15, 25, 10, 10);
    TPoint Origin = Panel->ClientToScreen(TPoint(0, 0));
    EXPECT_EQ(P->ClientToScreen(TPoint(1, 2)), TPoint(Origin.X + 16, Origin.Y + 27));
    EXPECT_EQ(P->ScreenToClient(TPoint(Origin.X + 16, Origin.Y + 27)), TPoint(1, 2));
}

TEST_F(ControlsTest, SetCursorPicksTheCursorOfTheControlUnderThePointer) {
    TProbe* P = AddProbe("P", 40, 40, 20, 20);
    P->SetCursor(crHandPoint);
    Panel->SetCursor(crCross);
    auto Ask = [&](int X, int Y) {
        TPoint S = Panel->ClientToScreen(TPoint(X, Y));
        SetCursorPos(S.X, S.Y);
        return SendMessageA(Panel->Handle(), WM_SETCURSOR, reinterpret_cast<WPARAM>(Panel->Handle()),
                            MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    };
    EXPECT_EQ(Ask(45, 45), 1);
    EXPECT_EQ(GetCursor(), Screen->Cursors(crHandPoint));
    EXPECT_EQ(Ask(5, 5), 1);  // no control there: the panel's own cursor
    EXPECT_EQ(GetCursor(), Screen->Cursors(crCross));
    Screen->SetCursor(crHourGlass);  // the application-wide cursor wins
    EXPECT_EQ(Ask(45, 45), 1);
    EXPECT_EQ(GetCursor(), Screen->Cursors(crHourGlass));
    Screen->SetCursor(crDefault);
}

TEST_F(ControlsTest, ScrollByMovesTheChildrenWithoutRealigning) {
    TProbe* P = AddProbe("P", 40, 40, 20, 20);
    auto* W = new TPanel(Form);
    W->SetBounds(100, 10, 30, 30);
    W->SetParent(Panel);
    W->HandleNeeded();
    Panel->ScrollBy(-10, 5);
    EXPECT_EQ(P->BoundsRect(), TRect(30, 45, 50, 65));
    EXPECT_EQ(W->BoundsRect(), TRect(90, 15, 120, 45));
}

// The windows under Panel from the bottom of the z-order up, as the names of their controls.
std::string StackFromBottom(TWinControl* Parent, const std::vector<TWinControl*>& Known) {
    std::string S;
    for (HWND W = GetWindow(GetWindow(Parent->Handle(), GW_CHILD), GW_HWNDLAST); W; W = GetWindow(W, GW_HWNDPREV))
        for (TWinControl* C : Known)
            if (C->WindowHandle() == W) S += C->Name();
    return S;
}

// A later sibling lies over an earlier one, whichever order their windows were made in and
// whatever moved them since.
TEST_F(ControlsTest, WindowedSiblingsStackInListOrderOnEveryPath) {
    struct TStep {
        const char* What;
        void (*Do)(TWinControl* A, TWinControl* B, TWinControl* C, TWinControl* Outside, TWinControl* Parent);
        const char* Stack;
    };
    const TStep Steps[] = {
        {"made in list order", [](TWinControl* A, TWinControl* B, TWinControl* C, TWinControl*, TWinControl*) {
             A->HandleNeeded(); B->HandleNeeded(); C->HandleNeeded(); }, "ABC"},
        {"brought to front", [](TWinControl* A, TWinControl*, TWinControl*, TWinControl*, TWinControl*) { A->BringToFront(); }, "BCA"},
        {"sent to back", [](TWinControl* A, TWinControl*, TWinControl*, TWinControl*, TWinControl*) { A->SendToBack(); }, "ABC"},
        {"middle one recreated", [](TWinControl*, TWinControl* B, TWinControl*, TWinControl*, TWinControl*) { B->RecreateWnd(); B->HandleNeeded(); }, "ABC"},
        {"moved in with its window", [](TWinControl*, TWinControl*, TWinControl*, TWinControl* O, TWinControl* P) { O->SetParent(P); }, "ABCO"},
        {"moved out and in again", [](TWinControl* A, TWinControl*, TWinControl*, TWinControl*, TWinControl* P) {
             A->SetParent(nullptr); A->SetParent(P); }, "BCOA"},
    };
    auto Make = [&](const char* Name) {
        auto* W = new TPanel(Form);
        W->SetName(Name);
        W->SetBounds(10, 10, 50, 50);
        return W;
    };
    TPanel* A = Make("A");
    TPanel* B = Make("B");
    TPanel* C = Make("C");
    TPanel* O = Make("O");
    O->SetParentWindow(Form->Handle());
    O->HandleNeeded();
    for (TPanel* W : {A, B, C}) W->SetParent(Panel);
    const std::vector<TWinControl*> Known = {A, B, C, O};
    for (const TStep& S : Steps) {
        S.Do(A, B, C, O, Panel);
        EXPECT_EQ(StackFromBottom(Panel, Known), S.Stack) << S.What;
    }
    // Windows made last to first still stack by the list.
    for (TPanel* W : {A, B, C, O}) W->SetParent(nullptr);
    auto* Q = new TPanel(Form);
    Q->SetBounds(0, 0, 100, 100);
    Q->SetParent(Panel);
    for (TPanel* W : {A, B, C}) {
        W->DestroyHandle();
        W->SetParent(Q);
    }
    C->HandleNeeded();
    B->HandleNeeded();
    A->HandleNeeded();
    EXPECT_EQ(StackFromBottom(Q, Known), "ABC") << "made in reverse";
}

TEST(Hints, ShortAndLongParts) {
    EXPECT_EQ(GetShortHint("Open|Open a picture file"), "Open");
    EXPECT_EQ(GetLongHint("Open|Open a picture file"), "Open a picture file");
    EXPECT_EQ(GetLongHint("^b^aRange"), "^b^aRange");
    EXPECT_EQ(GetShortHint("^b^aRange"), "^b^aRange");
    EXPECT_EQ(GetLongHint("a|b|c"), "b|c");
}

TEST(Accelerators, HotkeyOfACaption) {
    EXPECT_TRUE(IsAccel('O', "&Open"));
    EXPECT_TRUE(IsAccel('o', "&Open"));
    EXPECT_FALSE(IsAccel('P', "&Open"));
    EXPECT_FALSE(IsAccel('A', "Fish && Chips"));
    EXPECT_TRUE(IsAccel('C', "Fish && &Chips"));
    EXPECT_EQ(StripHotkey("Fish && &Chips"), "Fish & Chips");
}

}  // namespace
