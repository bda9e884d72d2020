// Painting scopes of the wallpaper unit and the caption bar beside the class library's (whose
// TSavedDC they use too): each undoes what it did when it goes, also when the painting in
// between throws.
#pragma once

#include <windows.h>

#include "platform/vcl/Graphics.h"
#include "platform/vcl/PaintScopes.h"
#include "platform/vcl/Types.h"

namespace pixtone {

// GetWindowDC and ReleaseDC: the whole window, frame included.
class TWindowFrameDC {
public:
    explicit TWindowFrameDC(HWND Wnd) : FWnd(Wnd), FDC(GetWindowDC(Wnd)) {}
    ~TWindowFrameDC() {
        if (FDC) ReleaseDC(FWnd, FDC);
    }
    operator HDC() const { return FDC; }
    TWindowFrameDC(const TWindowFrameDC&) = delete;
    TWindowFrameDC& operator=(const TWindowFrameDC&) = delete;

private:
    HWND FWnd;
    HDC FDC;
};

// R shrunk by the four widths of Insets; never turned inside out.
inline void ShrinkRect(RECT& R, const TRect& Insets) {
    R.left += Insets.Left;
    R.top += Insets.Top;
    R.right -= Insets.Right;
    R.bottom -= Insets.Bottom;
    if (R.right < R.left) R.right = R.left;
    if (R.bottom < R.top) R.bottom = R.top;
}

}  // namespace pixtone
