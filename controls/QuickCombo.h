// The combo button TQuickCombo: a skinned button whose Value picks one line of its Items and
// whose caption shows it; a left press opens a menu of the lines below the button, a right press
// with tbCanEdit renames the current line. All combos share one pop-up menu.
#pragma once

#include <windows.h>

#include <string>

#include "controls/MyTransBtnButtons.h"
#include "controls/QuickComboItems.h"
#include "controls/QuickPopup.h"
#include "platform/vcl/Menus.h"

namespace pixtone {

using TOnAcceptEdit = TMethod<void(TObject* Sender, std::string& Text)>;
using TOnGetItemFlags = TMethod<void(TObject* Sender, int ItemIndex, TCIFlags& Flags)>;

class TQuickCombo : public TCustomQuickBtn {
public:
    explicit TQuickCombo(TComponent* AOwner);
    ~TQuickCombo() override;

    // V below 0 is 0; there is no upper clamp. The caption shows line V on every call; OnChange
    // only when the value changed and Notify asks for it.
    void ChangeValue(int V, bool Notify) override;
    void SetDown(bool Value) override;
    // One item per line of Items into Menu, each with ClickHandler as its OnClick.
    virtual void FillMenu(TMenuItem* Menu, TNotifyEvent ClickHandler);

    TStringList* Items() const { return FItems; }
    void SetItems(TStrings* Value) { FItems->Assign(Value); }
    TStringList* Hints() const { return FHints; }
    void SetHints(TStrings* Value) { FHints->Assign(Value); }
    // Lines that are not separators.
    int ItemCount() const { return ComboItemCount(*FItems); }
    int CountSeparators(int N) const { return ComboCountSeparators(*FItems, N); }

    void ItemsChanged(TObject* Sender);
    void PrepareMenuItem(TMenuItem* Item);
    void MenuItemClick(TObject* Sender);
    // The rename dialog on the current line; accepted text replaces the line.
    void EditCurrentItem();

    TOnAcceptEdit OnAcceptEdit;
    TOnGetItemFlags OnGetItemFlags;
    std::string PathDelimiter;  // empty: lines never make submenus

protected:
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
    TStringList* FItems = nullptr;
    TStringList* FHints = nullptr;
};

// The one menu of all combos: made on the first left press, freed at unload.
extern TQuickPopupMenu* ComboPopupMenu;

// The unit's load and unload steps (plugin/LoadSteps.cpp).
void CommonQuickControls2Final();

}  // namespace pixtone
