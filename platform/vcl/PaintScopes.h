// Paint scopes: the pairs of calls around every painting, each undone by its destructor, so an
// exception in the painting leaves no canvas bound, no DC taken and no bitmap selected.
//
//   TCanvasBinding  lock the canvas, bind it to a DC; unbind and unlock at the end
//   TSavedDC        SaveDC / RestoreDC: origin, clip and attributes come back
//   TWindowDC       GetDC / ReleaseDC of a window
//   TBufferDC       an off-screen bitmap for one rectangle of a target DC, drawn in the target's
//                   coordinates and copied back with BlitTo
#pragma once

#include <windows.h>

#include "platform/vcl/Graphics.h"
#include "platform/vcl/Types.h"

class TCanvasBinding {
public:
    TCanvasBinding(TCanvas* Canvas, HDC DC);
    ~TCanvasBinding();
    TCanvasBinding(const TCanvasBinding&) = delete;
    TCanvasBinding& operator=(const TCanvasBinding&) = delete;

private:
    TCanvas* FCanvas;
};

class TSavedDC {
public:
    explicit TSavedDC(HDC DC) : FDC(DC), FSaved(SaveDC(DC)) {}
    ~TSavedDC() {
        if (FSaved) RestoreDC(FDC, FSaved);
    }
    TSavedDC(const TSavedDC&) = delete;
    TSavedDC& operator=(const TSavedDC&) = delete;

private:
    HDC FDC;
    int FSaved;
};

// DC() is null when GetDC failed.
class TWindowDC {
public:
    explicit TWindowDC(HWND Wnd);
    ~TWindowDC();
    TWindowDC(const TWindowDC&) = delete;
    TWindowDC& operator=(const TWindowDC&) = delete;
    HDC DC() const { return FDC; }
    explicit operator bool() const { return FDC != nullptr; }

private:
    HWND FWnd;
    HDC FDC;
};

// A bitmap compatible with the screen, of Area's size, in a memory DC whose window origin is
// moved so that Area's top-left corner is the logical point (Area.Left, Area.Top): painting
// code draws in the same coordinates as on the target. Valid() is false for an empty area or
// when GDI refuses the bitmap.
class TBufferDC {
public:
    explicit TBufferDC(const TRect& Area);
    ~TBufferDC();
    TBufferDC(const TBufferDC&) = delete;
    TBufferDC& operator=(const TBufferDC&) = delete;
    bool Valid() const { return FDC != nullptr; }
    HDC DC() const { return FDC; }
    const TRect& Area() const { return FArea; }
    // Copies the whole buffer to Dest with its top-left corner at (X, Y).
    void BlitTo(HDC Dest, int X, int Y) const;

private:
    TRect FArea;
    HDC FDC = nullptr;
    HBITMAP FBitmap = nullptr;
    HGDIOBJ FOldBitmap = nullptr;
};
