// The combo button's line arithmetic: separators, the count of choices, the caption a line
// shows on the button and on its menu item. Windows-free, tested natively.
#pragma once

#include <cstdint>
#include <string>

#include "platform/vcl/Classes.h"

namespace pixtone {

// Per-item flags asked for while the combo's menu is built.
using TCIFlags = uint8_t;
constexpr TCIFlags cifDisabled = 1u << 0;
constexpr TCIFlags cifHidden = 1u << 1;
constexpr TCIFlags cifBreak = 1u << 2;

// Separator lines among the indices 0 .. min(N, Count - 1).
int ComboCountSeparators(const TStrings& Items, int N);
// The lines that are not separators.
int ComboItemCount(const TStrings& Items);
// What the button shows for value V: line V with its ampersands doubled and its first "|"
// taken out; empty when V is past the last line.
std::string ComboCaption(const TStrings& Items, int V);
// Takes the first "|" out of a menu item's caption; true when there was one (a new column).
bool TakeColumnBreak(std::string& Caption);

}  // namespace pixtone
