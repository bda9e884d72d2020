// The arithmetic of dragging a form by its caption bar, Windows-free.
#pragma once

#include "platform/vcl/Types.h"

namespace pixtone {

// One mouse move of a drag that began at Start (both in the bar's client coordinates). Moving
// tells whether the pointer has left the press point by 2 pixels or more. Returns true with the
// distance (DX, DY) the form is to move; the move that crosses the threshold only arms the drag.
bool FormDragStep(const TPoint& Start, bool& Moving, int X, int Y, int& DX, int& DY);

}  // namespace pixtone
