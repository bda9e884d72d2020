/*
 * Holds a drag back until the pointer is two pixels from the press point, then reports its whole
 * offset from there.
 */
#include "controls/NewCaptionDrag.h"

#include <cstdint>
#include <cstdlib>

namespace pixtone {

bool FormDragStep(const TPoint& Start, bool& Moving, int X, int Y, int& DX, int& DY) {
    const int64_t MX = int64_t(X) - Start.X;
    const int64_t MY = int64_t(Y) - Start.Y;
    if (Moving) {
        // The offset is never reset, because a bar that moves with its form brings the pointer
        // back to Start.
        DX = static_cast<int>(MX);
        DY = static_cast<int>(MY);
        return true;
    }
    Moving = std::llabs(MX) >= 2 || std::llabs(MY) >= 2;
    DX = DY = 0;
    return false;
}

}  // namespace pixtone
