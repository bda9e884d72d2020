// Rectangle helpers of the class library.
#include "platform/vcl/Types.h"

#include <algorithm>

// Computes the overlap and the bounding box of two rectangles; each result is worked out before
// Dest is written, so Dest may be A or B itself.
bool IntersectRect(TRect& Dest, const TRect& A, const TRect& B) {
    TRect R(std::max(A.Left, B.Left), std::max(A.Top, B.Top), std::min(A.Right, B.Right), std::min(A.Bottom, B.Bottom));
    // Edges that only touch count as empty: spans 0..10 and 10..20 give Left = Right = 10.
    if (R.IsEmpty()) {
        Dest = TRect();
        return false;
    }
    Dest = R;
    return true;
}

bool UnionRect(TRect& Dest, const TRect& A, const TRect& B) {
    if (A.IsEmpty()) {
        Dest = B.IsEmpty() ? TRect() : B;
        return !B.IsEmpty();
    }
    if (B.IsEmpty()) {
        Dest = A;
        return true;
    }
    Dest = TRect(std::min(A.Left, B.Left), std::min(A.Top, B.Top), std::max(A.Right, B.Right), std::max(A.Bottom, B.Bottom));
    return true;
}
