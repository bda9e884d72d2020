// What the class library grew for the rename dialog: notifications reflected to the child
// window's object first, and TEdit's colours and text.
#include <gtest/gtest.h>

#include <vector>

#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/common/Owned.h"

namespace {

using pixtone::test::TOwned;

// Plays a control that answers notifications itself: it logs each reflected message and returns a
// preset result, so the test can see both the delivery and the effect of the answer.
class TProbeChild : public TWinControl {
public:
    using TWinControl::TWinControl;
    std::vector<UINT> Got;
    // Zero means the child leaves the message to the parent, anything else that it has dealt with
    // it.
    LRESULT Answer = 0;
    void Dispatch(TMessage& M) override {
        // Reflected messages are the original number plus CN_BASE, so this range takes in those
        // below 0x400, and the child's ordinary window messages go on to TWinControl.
        if (M.Msg >= CN_BASE && M.Msg < CN_BASE + 0x400) {
            Got.push_back(M.Msg);
            M.Result = Answer;
            return;
        }
        TWinControl::Dispatch(M);
    }
};

// Records what reaches the parent's own default handling.
class TProbeParent : public TForm {
public:
    using TForm::TForm;
    std::vector<UINT> Defaults;
    void DefaultHandler(TMessage& M) override {
        // Just the three kinds under test are logged. A form's window receives many others, which
        // would spoil the exact comparisons.
        if (M.Msg == WM_COMMAND || M.Msg == WM_DRAWITEM || M.Msg == WM_CTLCOLORBTN) Defaults.push_back(M.Msg);
        TForm::DefaultHandler(M);
    }
};

TEST(Reflection, ChildFirstParentWhenLeft) {
    TOwned<TProbeParent> Parent(New<TProbeParent>(nullptr));
    Parent->SetBorderStyle(TFormBorderStyle::bsNone);
    // Passing the form as owner means the child is freed along with it, so it needs no TOwned of
    // its own.
    auto* Child = New<TProbeChild>(Parent.P);
    Child->SetParent(Parent.P);
    Child->SetBounds(0, 0, 20, 20);
    HWND P = Parent->Handle(), C = Child->Handle();
    HDC DC = CreateCompatibleDC(nullptr);
    DRAWITEMSTRUCT Draw{};
    Draw.CtlType = ODT_BUTTON;
    // WM_DRAWITEM names its control inside the structure, whereas the other two messages carry the
    // window handle in LPARAM.
    Draw.hwndItem = C;
    struct TCase {
        UINT Msg;
        WPARAM W;
        LPARAM L;
        UINT Reflected;
    } Cases[] = {
        {WM_COMMAND, MAKEWPARAM(1, BN_CLICKED), reinterpret_cast<LPARAM>(C), CN_COMMAND},
        {WM_DRAWITEM, 1, reinterpret_cast<LPARAM>(&Draw), CN_DRAWITEM},
        {WM_CTLCOLORBTN, reinterpret_cast<WPARAM>(DC), reinterpret_cast<LPARAM>(C), CN_CTLCOLORBTN},
    };
    for (LRESULT Answer : {LRESULT(0), LRESULT(7)}) {
        for (const TCase& K : Cases) {
            Child->Got.clear();
            Parent->Defaults.clear();
            Child->Answer = Answer;
            const LRESULT R = SendMessageA(P, K.Msg, K.W, K.L);
            EXPECT_EQ(Child->Got, (std::vector<UINT>{K.Reflected})) << K.Msg;
            // With 7 the child's answer goes back to the sender and the parent's default handling
            // stays out of it. With 0 that handling also runs, and sees the original message
            // number.
            if (Answer) {
                EXPECT_EQ(R, Answer) << K.Msg;
                EXPECT_TRUE(Parent->Defaults.empty()) << K.Msg;
            } else {
                EXPECT_EQ(Parent->Defaults, (std::vector<UINT>{K.Msg})) << K.Msg;
            }
        }
    }
    // From a menu, or from a window that is not ours: the parent's alone.
    Child->Got.clear();
    // hwndItem still holds the child's handle, so the item type alone has to keep this message
    // from being reflected.
    Draw.CtlType = ODT_MENU;
    SendMessageA(P, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&Draw));
    // A real child window of the form, but created directly, so no library object stands behind
    // its handle.
    HWND Foreign = CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 5, 5, P, nullptr, nullptr, nullptr);
    SendMessageA(P, WM_COMMAND, MAKEWPARAM(2, STN_CLICKED), reinterpret_cast<LPARAM>(Foreign));
    SendMessageA(P, WM_COMMAND, 5, 0);  // a menu or accelerator command
    EXPECT_TRUE(Child->Got.empty());
    DestroyWindow(Foreign);
    DeleteDC(DC);
}

TEST(Edit, ColoursAndText) {
    TOwned<TForm> Form(New<TForm>(nullptr));
    Form->SetBorderStyle(TFormBorderStyle::bsNone);
    auto* Edit = New<TEdit>(Form.P);
    Edit->SetParent(Form.P);
    Edit->SetBounds(2, 2, 100, 18);
    Edit->SetColor(clBlack);
    Edit->Font()->SetColor(TColor(0x00C0B9B0));
    // Set before OnChange is attached, so this text doesn't count towards Changes.
    Edit->SetText("start");
    int Changes = 0;
    struct TCount {
        int* N;
        void Changed(TObject*) { ++*N; }
    } Count{&Changes};
    Edit->OnChange = TNotifyEvent(&Count, &TCount::Changed);
    HWND E = Edit->Handle();
    char Class[64] = {};
    GetClassNameA(E, Class, sizeof Class);
    EXPECT_STREQ(Class, "TEdit");  // a class of our own over the system's edit
    EXPECT_EQ(SendMessageA(E, EM_GETLIMITTEXT, 0, 0) > 0, true);

    HDC DC = CreateCompatibleDC(nullptr);
    // Windows puts this question to the parent, so it is sent to the form. The brush and colours
    // that come back are the edit's own, which shows that the form passed it on.
    const LRESULT Brush = SendMessageA(Form->Handle(), WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(DC), reinterpret_cast<LPARAM>(E));
    EXPECT_EQ(Brush, reinterpret_cast<LRESULT>(Edit->Brush()->Handle()));
    EXPECT_EQ(GetTextColor(DC), 0x00C0B9B0u);
    EXPECT_EQ(GetBkColor(DC), 0u);
    DeleteDC(DC);

    // Typing reaches Text through the edit's change notification.
    SetWindowTextA(E, "typed");
    EXPECT_EQ(Edit->Text(), "typed");
    EXPECT_EQ(Changes, 1);
    Edit->SetText("set");
    EXPECT_EQ(Edit->Text(), "set");
    char Buf[16] = {};
    // Reads the window itself and not the Text property, to show that SetText reached the control.
    GetWindowTextA(E, Buf, sizeof Buf);
    EXPECT_STREQ(Buf, "set");

    // Keys reach OnKeyDown before the edit sees them.
    struct TKeys {
        std::vector<WORD> Seen;
        void Down(TObject*, WORD& Key, TShiftState) { Seen.push_back(Key); }
    } Keys;
    Edit->OnKeyDown = TKeyEvent(&Keys, &TKeys::Down);
    // Sent straight to the edit's window, so the message loop has no chance to treat Return as a
    // dialog key first.
    SendMessageA(E, WM_KEYDOWN, VK_RETURN, 1);
    SendMessageA(E, WM_KEYDOWN, 'A', 1);
    EXPECT_EQ(Keys.Seen, (std::vector<WORD>{VK_RETURN, 'A'}));
}

}  // namespace
