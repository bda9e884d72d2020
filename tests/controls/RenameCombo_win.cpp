// The combo button: values and captions, the menu it builds, the left press around the pop-up,
// and renaming the current line through the dialog.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "controls/NameEdit.h"
#include "controls/QuickCombo.h"
#include "platform/vcl/Forms.h"
#include "tests/common/Owned.h"

namespace pixtone {
namespace {

using pixtone::test::TOwned;

// Empties the calling thread's message queue and returns at once when nothing is left. A choice
// made in a menu is only posted, so the combo's value changes here and not during the press.
void Pump() {
    MSG M;
    while (PeekMessageA(&M, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&M);
        DispatchMessageA(&M);
    }
}

// A combo on a form that has a window but is never shown.
struct TComboFixture {
    TOwned<TForm> Form{New<TForm>(nullptr)};
    TQuickCombo* Combo = nullptr;
    // Counts OnChange calls over the fixture's whole life. The expected counts in the tables are
    // therefore running totals, not counts for each step.
    int Changes = 0;
    std::vector<int> FlagsAsked;
    // Must be set before OnGetItemFlags is attached, since GetFlags calls it without a null check.
    // Being a plain function pointer, it takes only lambdas that capture nothing.
    TCIFlags (*Flags)(int) = nullptr;
    void Changed(TObject*) { ++Changes; }
    void GetFlags(TObject*, int Index, TCIFlags& F) {
        FlagsAsked.push_back(Index);
        F = Flags(Index);
    }

    explicit TComboFixture(std::initializer_list<const char*> Lines) {
        Form->SetBorderStyle(TFormBorderStyle::bsNone);
        Form->SetBounds(200, 200, 300, 200);
        Combo = New<TQuickCombo>(Form.P);
        Combo->SetParent(Form.P);
        Combo->SetBounds(10, 20, 80, 18);
        for (const char* L : Lines) Combo->Items()->Add(L);
        // Attached after the lines are added, so nothing that happens while the list is filled can
        // count as a change.
        Combo->OnChange = TNotifyEvent(this, &TComboFixture::Changed);
        Form->HandleNeeded();
    }
    // The menu as the combo builds it.
    std::vector<TMenuItem*> Menu(TMenuItem& Root) {
        // Passes the combo's own click handler, so Click() on a returned item takes the combo's
        // path for a choice. The pointers belong to the items under Root and are good only while
        // Root lives.
        Combo->FillMenu(&Root, TNotifyEvent(Combo, &TQuickCombo::MenuItemClick));
        std::vector<TMenuItem*> Out;
        for (int I = 0; I < Root.Count(); ++I) Out.push_back(Root.Items(I));
        return Out;
    }
    // Sends the button down and up to the form's window, at a point 5 pixels inside the combo:
    // with bounds starting at (10, 20) that is (15, 25) in the form's client area. SendMessageA
    // returns only when the handler is done, so a menu or dialog opened by the press has already
    // closed when the button-up goes out.
    void Press(TMouseButton B) {
        const UINT Msg = B == TMouseButton::mbLeft ? WM_LBUTTONDOWN : WM_RBUTTONDOWN;
        const UINT Up = B == TMouseButton::mbLeft ? WM_LBUTTONUP : WM_RBUTTONUP;
        const LPARAM At = MAKELPARAM(Combo->Left() + 5, Combo->Top() + 5);
        SendMessageA(Form->Handle(), Msg, B == TMouseButton::mbLeft ? MK_LBUTTON : MK_RBUTTON, At);
        SendMessageA(Form->Handle(), Up, 0, At);
    }
};

TEST(Combo, Construction) {
    TComboFixture F({});
    const TTransBtnOptions Added = tbShowPressed | tbOnOver | tbBorder | tbDownArrow;
    EXPECT_EQ(F.Combo->Options() & Added, Added);
    EXPECT_EQ(F.Combo->Style(), TBtnFrameStyle::FS_Glass);
    EXPECT_EQ(F.Combo->TextAlign(), TTextAlign::ttaLeft);
    EXPECT_FALSE(F.Combo->StayDown);
    EXPECT_EQ(F.Combo->Value(), 0);
    EXPECT_EQ(F.Combo->Min(), 0);
    // A fresh combo without lines reports 0 here, while clearing a filled list later gives -1, as
    // ValueAndCaptionTable expects.
    EXPECT_EQ(F.Combo->Max(), 0);
    EXPECT_EQ(F.Combo->Caption(), "");
}

TEST(Combo, ValueAndCaptionTable) {
    TComboFixture F({"Log", "Linear", "Harmonics"});
    EXPECT_EQ(F.Combo->Max(), 2);
    struct TStep {
        int V;
        bool Notify;
        int WantValue;
        const char* WantCaption;
        int WantChanges;
    } Steps[] = {
        {1, false, 1, "Linear", 0},
        {3, true, 3, "", 1},       // past the end: empty caption, no upper clamp
        {-5, true, 0, "Log", 2},   // negative: 0, with OnChange since the value changed
        {-5, true, 0, "Log", 2},   // already 0: no OnChange
        {2, false, 2, "Harmonics", 2},
        {2147483647, true, 2147483647, "", 3},
    };
    // The steps share one combo, so each starts from the value the last one left and their order
    // matters. Value goes 1, 3, 0, 0, 2, 2147483647. The count rises at the second, third and last
    // step; the fourth changes nothing and the fifth asks for no notice.
    for (const TStep& S : Steps) {
        F.Combo->ChangeValue(S.V, S.Notify);
        EXPECT_EQ(F.Combo->Value(), S.WantValue) << S.V;
        EXPECT_EQ(F.Combo->Caption(), S.WantCaption) << S.V;
        EXPECT_EQ(F.Changes, S.WantChanges) << S.V;
    }
    // Lines changing show the current one again without OnChange.
    F.Combo->SetValue(1);
    F.Combo->Items()->SetStrings(1, "Lin");
    EXPECT_EQ(F.Combo->Caption(), "Lin");
    F.Combo->Items()->Clear();
    EXPECT_EQ(F.Combo->Caption(), "");
    EXPECT_EQ(F.Combo->Max(), -1);
    // Clearing the lines leaves Value alone, so it may name a line that is no longer there.
    EXPECT_EQ(F.Combo->Value(), 1);
    // Still 3 from the table: neither SetValue, which moved the value from 2147483647 to 1, nor
    // the two edits of the list raised OnChange.
    EXPECT_EQ(F.Changes, 3);
}

TEST(Combo, ChoosingTheCurrentItemSetsTheCaptionAgainOnly) {
    TComboFixture F({"Log", "Linear", "Harmonics"});
    F.Combo->SetValue(1);
    // A caption that matches no line makes the rewrite visible: clicking the current item leaves
    // Value at 1, so only the return of "Linear" shows that the click did something.
    F.Combo->SetCaption("stale");
    TMenuItem Root(nullptr);
    auto Items = F.Menu(Root);
    Items[1]->Click();
    EXPECT_EQ(F.Changes, 0);
    EXPECT_EQ(F.Combo->Caption(), "Linear");
    Items[2]->Click();
    EXPECT_EQ(F.Changes, 1);
    EXPECT_EQ(F.Combo->Value(), 2);
}

// Value is an index into all lines, while ItemCount and Max leave separators out. With "a", "-",
// "b" the count is 2 and Max is 1, yet "b" has Tag 2 and Value 2, so a valid value can lie above
// Max.
TEST(Combo, SeparatorsCountInValueNotInMax) {
    TComboFixture F({"a", "-", "b"});
    EXPECT_EQ(F.Combo->ItemCount(), 2);
    EXPECT_EQ(F.Combo->Max(), 1);
    TMenuItem Root(nullptr);
    auto Items = F.Menu(Root);
    ASSERT_EQ(Items.size(), 3u);
    EXPECT_TRUE(Items[1]->IsLine());
    EXPECT_EQ(Items[2]->Tag(), 2);
    Items[2]->Click();
    EXPECT_EQ(F.Combo->Value(), 2);
    EXPECT_EQ(F.Combo->Caption(), "b");
    EXPECT_EQ(F.Changes, 1);
}

TEST(Combo, MenuItemsTable) {
    TComboFixture F({"x|y", "A&B", "a|b|c", "plain"});
    F.Combo->Hints()->Add("first");
    F.Combo->Hints()->Add("second");  // fewer hints than lines
    F.Combo->SetValue(1);
    EXPECT_EQ(F.Combo->Caption(), "A&&B");  // shown as "A&B", nothing underlined
    F.Combo->SetValue(0);
    EXPECT_EQ(F.Combo->Caption(), "xy");
    F.Combo->SetValue(2);
    EXPECT_EQ(F.Combo->Caption(), "ab|c");
    TMenuItem Root(nullptr);
    auto Items = F.Menu(Root);
    // Only the first "|" of a line is taken out, and it turns into a menu break: "a|b|c" becomes
    // "ab|c" with a break. The ampersand is doubled on the button but left single in the menu
    // item. A line without a hint of its own gets an empty one, and the default item is the
    // current line, here index 2.
    struct TWant {
        const char* Caption;
        bool Break;
        const char* Hint;
        bool Default;
    } Want[] = {{"xy", true, "first", false}, {"A&B", false, "second", false}, {"ab|c", true, "", true},
                {"plain", false, "", false}};
    ASSERT_EQ(Items.size(), 4u);
    for (int I = 0; I < 4; ++I) {
        EXPECT_EQ(Items[I]->Caption(), Want[I].Caption) << I;
        EXPECT_EQ(Items[I]->Break() == TMenuBreak::mbBreak, Want[I].Break) << I;
        EXPECT_EQ(Items[I]->Hint(), Want[I].Hint) << I;
        EXPECT_EQ(Items[I]->Default(), Want[I].Default) << I;
        EXPECT_EQ(Items[I]->Tag(), I);
        EXPECT_TRUE(Items[I]->Visible());
        EXPECT_TRUE(Items[I]->Enabled());
    }
    EXPECT_EQ(MenuPathDelimiter, "\\");  // put back after the build
}

TEST(Combo, ItemFlagsFromTheEvent) {
    TComboFixture F({"a", "b", "c", "d"});
    F.Flags = [](int I) -> TCIFlags { return I == 1 ? cifHidden : I == 2 ? cifDisabled : I == 3 ? cifBreak : 0; };
    F.Combo->OnGetItemFlags = TOnGetItemFlags(&F, &TComboFixture::GetFlags);
    TMenuItem Root(nullptr);
    auto Items = F.Menu(Root);
    EXPECT_EQ(F.FlagsAsked, (std::vector<int>{0, 1, 2, 3}));
    ASSERT_EQ(Items.size(), 4u);
    EXPECT_FALSE(Items[1]->Visible());
    EXPECT_TRUE(Items[1]->Enabled());
    EXPECT_FALSE(Items[2]->Enabled());
    EXPECT_EQ(Items[3]->Break(), TMenuBreak::mbBreak);
    EXPECT_TRUE(Items[0]->Visible() && Items[0]->Enabled() && Items[0]->Break() == TMenuBreak::mbNone);
    // Hidden and disabled lines still get an item, so the position in the menu, the Tag and the
    // line index stay the same number.
    for (int I = 0; I < 4; ++I) EXPECT_EQ(Items[I]->Tag(), I);

    // A handler that raises: the delimiter is put back and the unfinished item freed.
    F.Flags = [](int I) -> TCIFlags {
        if (I == 2) throw std::runtime_error("flags failed");
        return 0;
    };
    TMenuItem Other(nullptr);
    EXPECT_THROW(F.Menu(Other), std::runtime_error);
    EXPECT_EQ(Other.Count(), 2);
    EXPECT_EQ(MenuPathDelimiter, "\\");
}

// A menu standing in for the shared one: records what the press set up, then acts.
class TScriptMenu : public TQuickPopupMenu {
public:
    using TQuickPopupMenu::TQuickPopupMenu;
    // Runs inside Popup, so an exception thrown here travels through the combo's press handling.
    // Left empty, it stands for a menu closed without a choice.
    std::function<void(TScriptMenu*)> Act;
    TPoint At;
    int MinWidth = -1;
    TPopupAlign Align{};
    TMouseButton Button{};
    TComponent* Component = nullptr;
    int Calls = 0;
    TQuickCombo* Combo = nullptr;
    // Takes its copies while the press is still in progress. The combo puts its pop-up settings
    // back once this returns, so reading them after the press would show only the restored values.
    void Popup(int X, int Y) override {
        ++Calls;
        At = TPoint(X, Y);
        MinWidth = DefaultMenuProp->MinWidth;
        Align = Combo->PopupAlign;
        Button = Combo->PopupButton;
        Component = PopupComponent();
        if (Act) Act(this);
    }
    // Posts the command instead of clicking the item, so the choice arrives after Popup has
    // returned and the settings are restored. Index counts the separator too: 2 is "b" in the list
    // "a", "-", "b".
    void Choose(int Index) { PostMessageA(PopupList->Window(), WM_COMMAND, Items()->Items(Index)->Command(), 0); }
};

struct TExceptionLog {
    std::vector<std::string> Messages;
    void Log(TObject*, const std::exception* E) { Messages.push_back(E->what()); }
};

TEST(Combo, LeftPressAroundThePopup) {
    CommonQuickControls2Final();
    TExceptionLog Log;
    Application->OnException = TExceptionEvent(&Log, &TExceptionLog::Log);
    TComboFixture F({"a", "-", "b"});
    TOwned<TPopupMenu> Own(New<TPopupMenu>(nullptr));
    F.Combo->SetPopupMenu(Own.P);
    F.Combo->PopupAlign = TPopupAlign::Popup_Normal;
    F.Combo->PopupButton = TMouseButton::mbRight;
    auto* Menu = New<TScriptMenu>(nullptr);
    Menu->Combo = F.Combo;
    ComboPopupMenu = Menu;  // the shared menu exists already: the combo uses it
    // The cases run in order on one combo. Choosing "b" moves Value from 0 to 2; the next two
    // cases must keep 2 and a count of 1; choosing "a" then gives 0 and a count of 2.
    struct TCase {
        const char* Name;
        std::function<void(TScriptMenu*)> Act;
        int WantValue;
        int WantChanges;
    } Cases[] = {
        {"choose b", [](TScriptMenu* M) { M->Choose(2); }, 2, 1},
        {"closed without a choice", nullptr, 2, 1},
        {"the pop-up throws", [](TScriptMenu*) { throw std::runtime_error("menu failed"); }, 2, 1},
        {"choose a", [](TScriptMenu* M) { M->Choose(0); }, 0, 2},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        Menu->Act = C.Act;
        const int Calls = Menu->Calls;
        F.Press(TMouseButton::mbLeft);
        Pump();
        ASSERT_EQ(Menu->Calls, Calls + 1);
        // The menu opens at the combo's lower left corner, (0, 18) in its own coordinates.
        EXPECT_EQ(Menu->At, F.Combo->ClientToScreen(TPoint(0, F.Combo->Height())));
        // The combo's width, so the menu is at least as wide as the button.
        EXPECT_EQ(Menu->MinWidth, 80);
        EXPECT_EQ(Menu->Align, TPopupAlign::Popup_Bottom);
        EXPECT_EQ(Menu->Button, TMouseButton::mbLeft);
        EXPECT_EQ(Menu->Component, F.Combo);
        EXPECT_EQ(Menu->Items()->Count(), 3);  // rebuilt at every press
        // Back as they were.
        EXPECT_EQ(DefaultMenuProp->MinWidth, 0);
        // These checks also run for the case that throws, so the settings must be restored on the
        // way out of an exception as well.
        EXPECT_EQ(F.Combo->PopupMenu(), Own.P);
        EXPECT_EQ(F.Combo->PopupAlign, TPopupAlign::Popup_Normal);
        EXPECT_EQ(F.Combo->PopupButton, TMouseButton::mbRight);
        EXPECT_EQ(F.Combo->Value(), C.WantValue);
        EXPECT_EQ(F.Changes, C.WantChanges);
        EXPECT_FALSE(F.Combo->Down());
    }
    // A right press without tbCanEdit is the button's: no pop-up of the combo's menu.
    const int Calls = Menu->Calls;
    F.Press(TMouseButton::mbRight);
    Pump();
    EXPECT_EQ(Menu->Calls, Calls);
    // Chosen, and the combo freed before the queued command arrives: the click goes nowhere.
    Menu->Act = [](TScriptMenu* M) { M->Choose(0); };
    F.Press(TMouseButton::mbLeft);
    // The WM_COMMAND for "a" is still queued at this point. The items' OnClick pointed at this
    // combo's method, so freeing the combo has to clear them before Pump delivers the command.
    F.Combo->Free();
    F.Combo = nullptr;
    for (int I = 0; I < Menu->Items()->Count(); ++I) EXPECT_FALSE(Menu->Items()->Items(I)->OnClick);
    Pump();
    CommonQuickControls2Final();
    EXPECT_EQ(ComboPopupMenu, nullptr);
    // Log is a local object, so the application must let go of it before the test ends.
    Application->OnException = nullptr;
    EXPECT_EQ(Log.Messages, (std::vector<std::string>{"menu failed"}));  // handled at the window procedure
}

// The real shared menu, driven by keys posted before the press.
void CALLBACK EndStuckMenu(HWND, UINT, UINT_PTR, DWORD) { CloseActivePopup(); }

TEST(Combo, RealMenuChosenByKeys) {
    CommonQuickControls2Final();
    TComboFixture F({"a", "-", "b"});
    HWND W = F.Form->Handle();
    // The current line "a" opens selected (the default item): one step down past the separator.
    PostMessageA(W, WM_KEYDOWN, VK_DOWN, 1);
    PostMessageA(W, WM_KEYDOWN, VK_RETURN, 1);
    // If the keys fail to close the menu, this timer does so after 5 seconds. It has no window,
    // and its callback is run by whichever loop dispatches messages, the menu's included, so the
    // test fails instead of hanging.
    const UINT_PTR Watchdog = SetTimer(nullptr, 0, 5000, EndStuckMenu);
    F.Press(TMouseButton::mbLeft);
    KillTimer(nullptr, Watchdog);
    Pump();
    ASSERT_NE(ComboPopupMenu, nullptr);  // made on the first press
    EXPECT_EQ(F.Combo->Value(), 2);
    EXPECT_EQ(F.Changes, 1);
    EXPECT_EQ(DefaultMenuProp->MinWidth, 0);
    // The combo had no menu of its own, so what is put back is null and not the shared menu.
    EXPECT_EQ(F.Combo->PopupMenu(), nullptr);
    EXPECT_EQ(F.Combo->PopupAlign, TPopupAlign::Popup_Normal);
    EXPECT_EQ(F.Combo->PopupButton, TMouseButton::mbRight);
    CommonQuickControls2Final();
}

// ---------------------------------------------------------------------------------------------
// Renaming through the dialog, driven from the modal loop's idle step.

struct TRenameDriver {
    std::string Type;
    // Differs from the empty text the dialog shows when Value names no line, so a dialog that
    // never opened is not taken for an empty one.
    std::string Seen = "(not opened)";
    TPoint SeenAt;
    bool Acted = false;
    // Called when the dialog's modal loop runs out of messages. It looks for a visible name dialog
    // among the screen's forms, notes its text and position, types the new name if there is one,
    // and posts Enter. Setting Done lets the loop wait for the next message.
    void Idle(TObject*, bool& Done) {
        Done = true;
        for (int I = 0; Screen && I < Screen->FormCount(); ++I) {
            auto* D = dynamic_cast<TNameEditForm*>(Screen->Forms(I));
            if (!D || !D->HandleAllocated() || !IsWindowVisible(D->WindowHandle())) continue;
            // Idle can run again before the posted Enter closes the dialog. Without this check the
            // typed name would overwrite Seen and a second Enter would be posted.
            if (Acted) return;
            Acted = true;
            Seen = D->NameEdit->Text();
            SeenAt = TPoint(D->Left(), D->Top());
            if (!Type.empty()) SetWindowTextA(D->NameEdit->Handle(), Type.c_str());
            PostMessageA(D->NameEdit->Handle(), WM_KEYDOWN, VK_RETURN, 1);
        }
    }
};

// Changes the text through the reference, so "Lin" stored as "Lin!" proves that the list receives
// the handler's version and not the raw input.
struct TAccept {
    int Calls = 0;
    void Accept(TObject*, std::string& S) {
        ++Calls;
        S += "!";
    }
};

TEST(Combo, RenameTheCurrentItem) {
    struct TCase {
        const char* Name;
        std::initializer_list<const char*> Lines;
        int Value;
        std::string Type;
        const char* WantSeen;
        std::vector<std::string> WantLines;
        const char* WantCaption;
    } Cases[] = {
        {"current line renamed", {"Log", "Linear"}, 1, "Lin", "Linear", {"Log", "Lin!"}, "Lin!"},
        // Accepted while Value names no line: the text is dropped, nothing raises.
        {"no lines", {}, 0, "zzz", "", {}, ""},
        {"value past the lines", {"Log"}, 4, "zzz", "", {"Log"}, ""},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        TComboFixture F(C.Lines);
        F.Combo->SetOptions(F.Combo->Options() | tbCanEdit);
        F.Combo->SetValue(C.Value);
        TAccept A;
        F.Combo->OnAcceptEdit = TOnAcceptEdit(&A, &TAccept::Accept);
        TRenameDriver D;
        D.Type = C.Type;
        Application->OnIdle = TIdleEvent(&D, &TRenameDriver::Idle);
        F.Press(TMouseButton::mbRight);
        // The press returns only after the dialog has closed, so the driver, a local of this loop,
        // can be detached here.
        Application->OnIdle = nullptr;
        Pump();
        EXPECT_EQ(D.Seen, C.WantSeen);
        // The dialog's upper left corner belongs 9 pixels right of and 9 above the combo's own.
        const TPoint P = F.Combo->ClientToScreen(TPoint(9, -9));
        EXPECT_EQ(D.SeenAt, P);
        // The handler runs even when Value names no line; only the storing of the text is skipped.
        EXPECT_EQ(A.Calls, 1);
        std::vector<std::string> Lines;
        for (int I = 0; I < F.Combo->Items()->Count(); ++I) Lines.push_back(F.Combo->Items()->Strings(I));
        EXPECT_EQ(Lines, C.WantLines);
        EXPECT_EQ(F.Combo->Caption(), C.WantCaption);
        EXPECT_EQ(F.Combo->Value(), C.Value);
        // Renaming changes the line's text and the caption but not Value, so OnChange stays
        // silent.
        EXPECT_EQ(F.Changes, 0);
    }
}


TEST(Combo, ARightPressWithCanEditRenamesWithoutAMouseDown) {
    struct TDowns : TObject {
        std::vector<TMouseButton> Buttons;
        void Down(TObject*, TMouseButton B, TShiftState, int, int) { Buttons.push_back(B); }
    };
    const struct {
        const char* Name;
        bool CanEdit;
        bool WantDialog;
        std::vector<TMouseButton> WantDowns;
    } Cases[] = {
        {"with tbCanEdit: the dialog only", true, true, {}},
        {"without: the button's press", false, false, {TMouseButton::mbRight}},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        TComboFixture F({"Log", "Linear"});
        if (C.CanEdit) F.Combo->SetOptions(F.Combo->Options() | tbCanEdit);
        TDowns Downs;
        F.Combo->OnMouseDown = TMouseEvent(&Downs, &TDowns::Down);
        TRenameDriver D;
        // Installed in both cases: a dialog that opens unexpectedly is answered and shows up in
        // Acted, where otherwise its modal loop would keep the press from returning. Type stays
        // empty, so the name is accepted unchanged.
        Application->OnIdle = TIdleEvent(&D, &TRenameDriver::Idle);
        F.Press(TMouseButton::mbRight);
        Application->OnIdle = nullptr;
        Pump();
        EXPECT_EQ(D.Acted, C.WantDialog);
        EXPECT_EQ(Downs.Buttons, C.WantDowns);
    }
}

}  // namespace
}  // namespace pixtone
