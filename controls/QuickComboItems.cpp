/*
 * Counts separator lines in a list and turns a line into its caption, keeping no state between
 * calls.
 */
#include "controls/QuickComboItems.h"

#include "controls/QuickPopupCore.h"
#include "toolbox/RectMemStr.h"

namespace pixtone {

int ComboCountSeparators(const TStrings& Items, int N) {
    // An empty list gives -1 here, so the loop is skipped and the count is 0; N = 2147483647
    // covers the whole list.
    const int last = N < Items.Count() - 1 ? N : Items.Count() - 1;
    int n = 0;
    for (int i = 0; i <= last; ++i)
        if (MenuSeparatorKind(Items.Strings(i)) > 0) ++n;
    return n;
}

int ComboItemCount(const TStrings& Items) { return Items.Count() - ComboCountSeparators(Items, 2147483647); }

bool TakeColumnBreak(std::string& Caption) {
    const size_t bar = Caption.find('|');
    if (bar == std::string::npos) return false;
    Caption.erase(bar, 1);
    return true;
}

std::string ComboCaption(const TStrings& Items, int V) {
    if (V < 0 || V >= Items.Count()) return std::string();
    std::string s = DoubleAmpersands(Items.Strings(V));
    TakeColumnBreak(s);
    return s;
}

}  // namespace pixtone
