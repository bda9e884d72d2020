#include "controls/QuickCombo.h"

#include "controls/NameEdit.h"
#include "toolbox/Numeric.h"

namespace pixtone {

TPopupMenu* ComboPopupMenu = nullptr;
TComboMenuLook ComboMenuLook;
std::string ComboMenuPathDelimiter = "\\";

namespace {

template <class T>
class TRestore {
public:
    explicit TRestore(T& Var) : FVar(Var), FOld(Var) {}
    ~TRestore() { FVar = FOld; }
    TRestore(const TRestore&) = delete;
    TRestore& operator=(const TRestore&) = delete;

private:
    T& FVar;
    T FOld;
};

// The combo's own settings changed for one pop-up, put back even when the pop-up throws, and
// only while the combo still exists.
class TPopupSettings {
public:
    explicit TPopupSettings(TQuickCombo* Combo)
        : FCombo(Combo), FMenu(Combo->PopupMenu()), FAlign(Combo->PopupAlign), FButton(Combo->PopupButton) {}
    ~TPopupSettings() {
        if (!FCombo) return;
        FCombo->SetPopupMenu(FMenu);
        FCombo->PopupAlign = FAlign;
        FCombo->PopupButton = FButton;
    }
    TPopupSettings(const TPopupSettings&) = delete;
    TPopupSettings& operator=(const TPopupSettings&) = delete;

private:
    TSafePointer<TQuickCombo> FCombo;
    TSafePointer<TPopupMenu> FMenu;
    TPopupAlign FAlign;
    TMouseButton FButton;
};

}  // namespace

TQuickCombo::TQuickCombo(TComponent* AOwner) : TCustomQuickBtn(AOwner) {
    FMax = 0;
    SetOptions(Options() | tbShowPressed | tbOnOver | tbBorder | tbDownArrow);
    StayDown = false;
    SetStyle(TBtnFrameStyle::FS_Glass);
    SetTextAlign(TTextAlign::ttaLeft);
    // The settings every press restores: a right press goes to the ordinary context menu.
    PopupAlign = TPopupAlign::Popup_Normal;
    PopupButton = TMouseButton::mbRight;
    FItems = new TStringList;
    FItems->OnChange = TNotifyEvent(this, &TQuickCombo::ItemsChanged);
    FHints = new TStringList;
}

TQuickCombo::~TQuickCombo() {
    FItems->OnChange = nullptr;
    delete FItems;
    delete FHints;
}

void TQuickCombo::SetDown(bool Value) { TCustomQuickBtn::SetDown(Value); }

void TQuickCombo::ChangeValue(int V, bool Notify) {
    V = IntMax(V, 0);
    TSafePointer<TQuickCombo> self(this);
    SetCaption(ComboCaption(*FItems, V));
    if (!self || V == FValue) return;
    FValue = V;
    if (Notify && OnChange) OnChange(this);
}

void TQuickCombo::ItemsChanged(TObject*) {
    FMax = ItemCount() - 1;
    SetValue(FValue);
}

void TQuickCombo::FillMenu(TMenuItem* Menu, TNotifyEvent ClickHandler) {
    TRestore<std::string> Delimiter(ComboMenuPathDelimiter);
    ComboMenuPathDelimiter = PathDelimiter;
    // With the empty delimiter every line is an item of Menu itself.
    for (int I = 0; I < FItems->Count(); ++I) {
        auto* Item = new TComboMenuItem(nullptr);
        try {
            Item->SetCaption(FItems->Strings(I));
            Item->SetTag(I);
            Item->OnClick = ClickHandler;
            PrepareMenuItem(Item);
            Menu->Add(Item);
        } catch (...) {
            if (!Item->Parent()) Item->Free();
            throw;
        }
    }
}

void TQuickCombo::PrepareMenuItem(TMenuItem* Item) {
    if (!Item->OnClick) return;
    auto* Combo = dynamic_cast<TComboMenuItem*>(Item);
    std::string Caption = Item->Caption();
    if (TakeColumnBreak(Caption)) {
        if (Combo) Combo->Break = true;
        Item->SetCaption(Caption);
    }
    const int Tag = Item->Tag();
    if (Tag >= 0 && FHints->Count() > Tag) Item->SetHint(FHints->Strings(Tag));
    Item->SetDefault(Tag == FValue);
    if (OnGetItemFlags) {
        TCIFlags Flags = 0;
        OnGetItemFlags(this, Tag, Flags);
        if (Flags & cifDisabled) Item->SetEnabled(false);
        if (Flags & cifHidden) Item->SetVisible(false);
        if ((Flags & cifBreak) && Combo) Combo->Break = true;
    }
}

void TQuickCombo::MenuItemClick(TObject* Sender) {
    if (auto* Item = dynamic_cast<TComponent*>(Sender)) ChangeValue(Item->Tag(), true);
}

void TQuickCombo::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (Button == TMouseButton::mbRight && (Options() & tbCanEdit)) {
        EditCurrentItem();
        return;
    }
    if (Button != TMouseButton::mbLeft) {
        TCustomQuickBtn::MouseDown(Button, Shift, X, Y);
        return;
    }
    TPopupSettings Settings(this);
    if (!ComboPopupMenu) {
        ComboPopupMenu = New<TPopupMenu>(nullptr);
        ComboPopupMenu->Items()->SetAutoLineReduction(TMenuItemAutoFlag::maManual);
    }
    ComboPopupMenu->Items()->Clear();
    FillMenu(ComboPopupMenu->Items(), TNotifyEvent(this, &TQuickCombo::MenuItemClick));
    TRestore<int> MinWidth(ComboMenuLook.MinWidth);
    ComboMenuLook.MinWidth = Width();  // the first level at least as wide as the combo
    SetPopupMenu(ComboPopupMenu);
    PopupAlign = TPopupAlign::Popup_Bottom;
    PopupButton = TMouseButton::mbLeft;
    TCustomQuickBtn::MouseDown(Button, Shift, X, Y);
}

void TQuickCombo::EditCurrentItem() {
    const TPoint P = ClientToScreen(TPoint(9, -9));
    std::string S = IntInRange(FValue, 0, FItems->Count() - 1) ? FItems->Strings(FValue) : std::string();
    TSafePointer<TQuickCombo> self(this);
    if (!ShowNameEditor(P.X, P.Y, "Name", S) || !self) return;
    if (OnAcceptEdit) OnAcceptEdit(this, S);
    // Accepted while Value names no line: the text has nowhere to go and nothing changes.
    if (!self || !IntInRange(FValue, 0, FItems->Count() - 1)) return;
    FItems->SetStrings(FValue, S);
}

void CommonQuickControls2Init() {}

void CommonQuickControls2Final() { FreeAndNil(ComboPopupMenu); }

}  // namespace pixtone
