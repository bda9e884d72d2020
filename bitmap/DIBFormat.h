// The DIB stream format (the bytes after a BMP file header, the clipboard's packed DIB
// and the "Data" property of form resources), the BMP file header, RLE decoding and the
// uncompressed truecolour TGA reader. Windows-free: everything works on plain buffers and
// a bounded byte source, so the sanitizer build compiles and fuzzes it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "bitmap/DIBLayout.h"
#include "platform/rtl/ByteCursor.h"

namespace pixtone {

// Largest pixel block a header may ask for (row bytes x height, computed in 64 bits).
constexpr int64_t MaxDIBImageBytes = int64_t(256) << 20;

namespace DIBCompression {
constexpr uint32_t RGB = 0;
constexpr uint32_t RLE8 = 1;
constexpr uint32_t RLE4 = 2;
constexpr uint32_t BitFields = 3;
}  // namespace DIBCompression

// Why outside data was refused. Mapped onto the library's exceptions by the Windows layer.
enum class TDIBError {
    None,
    Empty,        // nothing to read: the picture stays as it is
    Invalid,      // "DIB is invalid"
    BitCount,     // "Bitcount in invalid (%d)"
    PixelFormat,  // "PixelFormat in invalid"
    ReadError,    // the data ends early
};

// Width >= 1, Height >= 1 and the pixel block within MaxDIBImageBytes.
bool DIBSizeAllowed(int64_t Width, int64_t Height, int BitCount);
bool DIBBitCountValid(int BitCount);
// The masks each bit count needs: 8-8-8 for 1, 4, 8, 24 and 32 bits, 5-5-5 or 5-6-5 for 16.
bool DIBLayoutFits(int BitCount, const TDIBPixelLayout& Layout);
int DIBColorCount(int BitCount);  // 2^bits up to 8 bits, else 0
// 40, plus 12 for the masks of 16 and 32 bits, plus 4 x the colour count.
int DIBInfoSize(int BitCount);

// What a header says, checked: everything the reader and NewImage need.
struct TDIBHeader {
    int32_t HeaderSize;  // 12 or 40
    int32_t Width;       // >= 1
    int32_t Height;      // >= 1 (the absolute value of the stored height)
    bool TopDown;        // stored height negative: rows follow top row first
    int32_t BitCount;
    uint32_t Compression;
    uint32_t ImageSize;  // length of the compressed data for RLE
    uint32_t Masks[3];   // red, green, blue masks as stored (or implied)
    TDIBPixelLayout Layout;
    bool Repack;         // masks of the right widths but not in the standard positions
    int32_t RowBytes;
    int32_t Size;        // RowBytes x Height: the uncompressed pixel block
    int32_t BadBitCount; // the value for TDIBError::BitCount
    uint32_t ColorTable[256];
};

// Reads the header, the masks and the colour table and checks them before anything is
// allocated. Empty when the source holds no byte at all.
TDIBError ReadDIBHeader(TByteSource& Source, TDIBHeader& Header);
// Reads the pixels that follow into Bits (Header.Size bytes, top row first, zeroed by the
// caller): rows of either orientation, RLE decoded, masks repacked to the standard layout.
TDIBError ReadDIBPixels(TByteSource& Source, const TDIBHeader& Header, uint8_t* Bits);

// Run-length decoding into a top-down pixel block of Height rows of RowBytes. Decoding
// starts at the bottom row; pixels outside the picture are dropped, a delta or end of line
// that leaves the top ends decoding, and so does the end of the data.
void DecodeRLE8(const uint8_t* Data, size_t Length, uint8_t* Bits, int Width, int Height, int RowBytes);
void DecodeRLE4(const uint8_t* Data, size_t Length, uint8_t* Bits, int Width, int Height, int RowBytes);

// Rewrites pixels read with non-standard masks into the standard positions of the same widths.
void RepackPixels(uint8_t* Bits, int Width, int Height, int RowBytes, int BitCount, const uint32_t Masks[3]);

// Writes the bitmap-info block of the stream format (header with a negative height,
// masks for 16 and 32 bits, colour table for 1, 4 and 8 bits); returns its size.
int FillDIBInfo(uint8_t* Info, int Width, int Height, int BitCount, const TDIBPixelLayout& Layout,
                const uint32_t* Colors);

constexpr int BMPFileHeaderSize = 14;
void FillBMPFileHeader(uint8_t* Out, uint32_t InfoSize, uint32_t ImageSize);
// "BM" and at least 14 bytes.
bool BMPFileHeaderValid(const uint8_t* Data, int64_t Length);

// Uncompressed truecolour TGA (image type 2, 24 or 32 bits).
struct TTGAHeader {
    int IDLength;
    int ColorMapType;
    int ImageType;
    int ColorMapLength;
    int ColorMapEntryBits;
    int Width;
    int Height;
    int PixelDepth;
    int Descriptor;
    bool TopOrigin;  // descriptor bit 5: the first row is the top row
};
// Reads the 18-byte header and skips the identification field and the colour map. A width or
// height of 0 is no error: the picture is empty.
TDIBError ReadTGAHeader(TByteSource& Source, TTGAHeader& Header);
// Type 2 only: Height rows of Width x (depth / 8) bytes into a top-down block.
TDIBError ReadTGAPixels(TByteSource& Source, const TTGAHeader& Header, uint8_t* Bits, int RowBytes);

}  // namespace pixtone
