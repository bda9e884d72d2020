#include "controls/QuickCombo.h"

#include "controls/NameEdit.h"
#include "platform/rtl/ScopeExit.h"
#include "toolbox/Numeric.h"

namespace pixtone {

TQuickPopupMenu* ComboPopupMenu = nullptr;

namespace {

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
    // A chosen item's command may still be queued: its click must not reach a freed combo.
    if (ComboPopupMenu) {
        const TNotifyEvent Mine(this, &TQuickCombo::MenuItemClick);
        TMenuItem* Root = ComboPopupMenu->Items();
        for (int I = 0; I < Root->Count(); ++I)
            if (Root->Items(I)->OnClick == Mine) Root->Items(I)->OnClick = nullptr;
    }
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
    auto Delimiter = KeepValue(MenuPathDelimiter);
    MenuPathDelimiter = PathDelimiter;  // empty: every line lands in Menu itself
    BuildMenuFromStrings(Menu, FItems, 0, TMenuItemCreated(this, &TQuickCombo::PrepareMenuItem), ClickHandler, 0);
}

void TQuickCombo::PrepareMenuItem(TMenuItem* Item) {
    if (!Item->OnClick) return;
    std::string Caption = Item->Caption();
    if (TakeColumnBreak(Caption)) {
        Item->SetBreak(TMenuBreak::mbBreak);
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
        if (Flags & cifBreak) Item->SetBreak(TMenuBreak::mbBreak);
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
        // Our menus never add hotkeys of their own, so only the line reduction needs setting.
        ComboPopupMenu = New<TQuickPopupMenu>(nullptr);
        ComboPopupMenu->Items()->SetAutoLineReduction(TMenuItemAutoFlag::maManual);
        ComboPopupMenu->SetOptions(ComboPopupMenu->Options() | poHideGutter | poHideSubArrows);
    }
    ComboPopupMenu->Items()->Clear();
    FillMenu(ComboPopupMenu->Items(), TNotifyEvent(this, &TQuickCombo::MenuItemClick));
    int32_t Unused = 0;
    int32_t& MinWidthOf = DefaultMenuProp ? DefaultMenuProp->MinWidth : Unused;
    auto MinWidth = KeepValue(MinWidthOf);
    MinWidthOf = Width();  // the first level at least as wide as the combo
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


void CommonQuickControls2Final() { FreeAndNil(ComboPopupMenu); }

}  // namespace pixtone
