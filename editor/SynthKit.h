// Pieces of the kit the editor places that are not in the tree yet, as small stand-ins with the
// interface the editor expects of them: the combo button (a selector over a list of lines) and
// the shared menu look's colour and minimum width. Each goes when the real one lands.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "controls/MyTransBtnButtons.h"
#include "platform/vcl/Menus.h"

namespace pixtone {

// The wheel menu and its items.
using TEditorPopupMenu = TPopupMenu;
using TEditorMenuItem = TMenuItem;

// The shared look of the pop-up menus, as far as the editor touches it.
struct TEditorMenuLook {
    TColor Colorized = clNone;  // the base colour of the last Colorize
    int MinWidth = 0;
    void Colorize(TColor Base) { Colorized = Base; }
};
TEditorMenuLook& EditorMenuLook();

// The drop-down choice: Value is the index of the line shown as the caption.
class TScaleCombo : public TCustomQuickBtn {
public:
    explicit TScaleCombo(TComponent* AOwner);
    const std::vector<std::string>& Items() const { return FItems; }
    void SetItems(const std::vector<std::string>& Lines);
    void ChangeValue(int V, bool Notify) override;
    void SetDown(bool Value) override;

private:
    std::vector<std::string> FItems;
};

}  // namespace pixtone
