// A top-down 32-bit DIB section selected into its own memory DC: something to paint into and
// read back pixel by pixel. The bits are 0x00RRGGBB; the reads give colour values (red lowest).
#pragma once

#include <windows.h>

#include <cstdint>

namespace pixtone::test {

class TMemoryPicture {
public:
    TMemoryPicture(int W, int H) : FW(W), FH(H) {
        BITMAPINFO bi{};
        bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
        bi.bmiHeader.biWidth = W;
        bi.bmiHeader.biHeight = -H;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        FDC = CreateCompatibleDC(nullptr);
        FBmp = CreateDIBSection(FDC, &bi, DIB_RGB_COLORS, reinterpret_cast<void**>(&FBits), nullptr, 0);
        FOld = SelectObject(FDC, FBmp);
    }
    ~TMemoryPicture() {
        SelectObject(FDC, FOld);
        DeleteObject(FBmp);
        DeleteDC(FDC);
    }
    TMemoryPicture(const TMemoryPicture&) = delete;
    TMemoryPicture& operator=(const TMemoryPicture&) = delete;

    HDC DC() const { return FDC; }
    int Width() const { return FW; }
    int Height() const { return FH; }
    uint32_t* Bits() const { return FBits; }

    // GDI may still hold drawing back, so it is flushed before the bits are read.
    COLORREF ColorAt(int X, int Y) const {
        GdiFlush();
        const uint32_t p = FBits[Y * FW + X];
        return RGB(p >> 16 & 0xFF, p >> 8 & 0xFF, p & 0xFF);
    }

private:
    int FW, FH;
    HDC FDC;
    HBITMAP FBmp;
    HGDIOBJ FOld;
    uint32_t* FBits = nullptr;
};

// A memory DC holding a bitmap compatible with the screen's, in the screen's own format.
struct TScreenMemoryDC {
    HDC DC;
    HBITMAP Bmp;
    HGDIOBJ Old;
    TScreenMemoryDC(int W, int H) {
        HDC S = GetDC(nullptr);
        DC = CreateCompatibleDC(S);
        Bmp = CreateCompatibleBitmap(S, W, H);
        ReleaseDC(nullptr, S);
        Old = SelectObject(DC, Bmp);
    }
    ~TScreenMemoryDC() {
        SelectObject(DC, Old);
        DeleteObject(Bmp);
        DeleteDC(DC);
    }
    TScreenMemoryDC(const TScreenMemoryDC&) = delete;
    TScreenMemoryDC& operator=(const TScreenMemoryDC&) = delete;
};

}  // namespace pixtone::test
