// TFastDIB and TFastBmp: a 24-bit DIB section with a memory DC of its own, rows counted from
// the top, each pixel blue, green, red. Drawing goes through the DC; the pixels are plain memory
// that other threads may read while nobody resizes the picture.
#pragma once

#include <windows.h>

#include <cstdint>

#include "platform/fastdib/FastSize.h"

class TFastDIB {
public:
    TFastDIB() = default;
    ~TFastDIB();
    TFastDIB(const TFastDIB&) = delete;
    TFastDIB& operator=(const TFastDIB&) = delete;

    // A new black picture; a width or height below 1 empties it. Raises EOutOfResources when
    // the section cannot be made (the picture is then empty) and EInvalidGraphicOperation
    // for more than 64 megapixels.
    void SetSize(int AWidth, int AHeight);
    void Clear();

    bool Empty() const { return FHandle == nullptr; }
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    // Bytes from one row to the next: Width x 3, padded to 4.
    int RowBytes() const { return FRowBytes; }
    // Row Y counted from the top (not checked). After GDI drawing, GdiFlush before reading.
    uint8_t* Scanline(int Y) const { return FBits + intptr_t(FHeight - 1 - Y) * FRowBytes; }
    pixtone::TRows24 Rows() const;
    pixtone::TConstRows24 ConstRows() const;

    HBITMAP Handle() const { return FHandle; }
    HDC DC() const { return FDC; }

    // The whole picture with its top-left corner at (X, Y) of Target.
    void Draw(HDC Target, int X, int Y) const;
    // The whole picture stretched into (X, Y, Width, Height) of Target.
    void Stretch(HDC Target, int X, int Y, int AWidth, int AHeight) const;
    // Takes the size Width x Height and copies that much of Source from its (X, Y).
    void CopyFrom(HDC Source, int X, int Y, int AWidth, int AHeight);
    // Scales the picture into Target at Target's size, on the bilinear grid of FastSize.
    void ResizeTo(TFastDIB& Target) const;

private:
    HBITMAP FHandle = nullptr;
    HDC FDC = nullptr;
    HGDIOBJ FOldBitmap = nullptr;
    uint8_t* FBits = nullptr;  // the bottom row: the section is bottom-up
    int FWidth = 0;
    int FHeight = 0;
    int FRowBytes = 0;
};

// The picture type of the synthesizer and its display.
class TFastBmp : public TFastDIB {};
