// Windows BMP files and packed DIBs for TBitmap: reading every header kind with each size
// checked, and writing. Windows-free, so the sanitizer build fuzzes it.
//
// Whatever a file holds, reading gives one of the forms a DIB section is made from:
// 1, 4 or 8 bits with a colour table, 16 bits as 5-5-5 or 5-6-5, 24 bits, or 32 bits
// (blue, green, red and a fourth byte), rows bottom-up. Run-length data is decoded, top-down
// rows are turned round and unusual bit masks are widened to 32 bits.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/rtl/ByteCursor.h"

namespace pixtone {

// Largest picture accepted (width x height, computed in 64 bits), the largest pixel block a
// header may declare, and how far the pixels may lie beyond the colour table.
constexpr int64_t BmpMaxPixels = int64_t(64) << 20;
constexpr int64_t BmpMaxImageBytes = int64_t(256) << 20;
constexpr int64_t BmpMaxGap = int64_t(64) << 10;

namespace BmpCompression {
constexpr uint32_t RGB = 0;
constexpr uint32_t RLE8 = 1;
constexpr uint32_t RLE4 = 2;
constexpr uint32_t BitFields = 3;
}  // namespace BmpCompression

constexpr uint16_t BmpSignature = 0x4D42;  // "BM"

#pragma pack(push, 1)
struct TBmpFileHeader {
    uint16_t Type;
    uint32_t Size;
    uint16_t Reserved1;
    uint16_t Reserved2;
    uint32_t OffBits;
};

struct TBmpInfoHeader {
    uint32_t Size;
    int32_t Width;
    int32_t Height;
    uint16_t Planes;
    uint16_t BitCount;
    uint32_t Compression;
    uint32_t SizeImage;
    int32_t XPelsPerMeter;
    int32_t YPelsPerMeter;
    uint32_t ClrUsed;
    uint32_t ClrImportant;
};
#pragma pack(pop)

static_assert(sizeof(TBmpFileHeader) == 14);
static_assert(offsetof(TBmpFileHeader, Size) == 2);
static_assert(offsetof(TBmpFileHeader, OffBits) == 10);
static_assert(sizeof(TBmpInfoHeader) == 40);
static_assert(offsetof(TBmpInfoHeader, Width) == 4);
static_assert(offsetof(TBmpInfoHeader, Height) == 8);
static_assert(offsetof(TBmpInfoHeader, Planes) == 12);
static_assert(offsetof(TBmpInfoHeader, BitCount) == 14);
static_assert(offsetof(TBmpInfoHeader, Compression) == 16);
static_assert(offsetof(TBmpInfoHeader, SizeImage) == 20);
static_assert(offsetof(TBmpInfoHeader, ClrUsed) == 32);
static_assert(offsetof(TBmpInfoHeader, ClrImportant) == 36);

enum class TBmpError {
    None,
    Empty,        // nothing at all to read
    Truncated,    // the data ends before the header's sizes say
    Signature,    // no "BM"
    HeaderSize,   // an info header size that no BMP variant has
    Planes,
    BitCount,
    Compression,  // unknown, or not allowed with this bit count or row order
    Masks,        // empty, overlapping or non-contiguous bit masks
    Dimensions,   // width or height 0, negative or unrepresentable
    TooLarge,     // over BmpMaxPixels or BmpMaxImageBytes
    Offset,       // pixel offset inside the headers or too far beyond them
    Colors,       // more colour entries than the bit count allows
};

const char* BmpErrorText(TBmpError Error);

// A picture in the form a DIB section is made from.
struct TBmpImage {
    int32_t Width = 0;
    int32_t Height = 0;       // rows, always stored bottom-up
    uint16_t BitCount = 0;    // 1, 4, 8, 16, 24 or 32
    bool Rgb565 = false;      // 16 bits: 5-6-5 (bit fields) rather than 5-5-5
    uint32_t ColorCount = 0;  // colour-table entries in use (1, 4 and 8 bits)
    // Colour table entries as RGBQUAD words: blue | green << 8 | red << 16.
    std::array<uint32_t, 256> Colors{};
    // Height rows of RowBytes() each, the bottom row first.
    std::vector<uint8_t> Pixels;

    uint32_t RowBytes() const { return uint32_t(DIBRowBytes(Width, BitCount)); }
    uint8_t* Row(int32_t YFromBottom) { return Pixels.data() + size_t(YFromBottom) * RowBytes(); }
    const uint8_t* Row(int32_t YFromBottom) const { return Pixels.data() + size_t(YFromBottom) * RowBytes(); }
};

// Where the pixels go when the caller keeps them elsewhere (a DIB section, say), so that they
// are read straight into place: given the picture's form (everything but the pixels), memory
// for its RowBytes() x Height bytes, zero-filled. It may throw; the read then ends with it.
class TBmpPixelStore {
public:
    virtual uint8_t* PixelsFor(const TBmpImage& Form) = 0;

protected:
    ~TBmpPixelStore() = default;
};

// A BMP file from the source's position: file header, info header, masks, colours, pixels.
// Reads exactly as far as the pixels end. Out changes only on success.
TBmpError ReadBmpFile(TByteSource& Source, TBmpImage& Out);
// The same with the pixels in Store's memory (Out.Pixels stays empty); on failure that memory
// holds whatever was read so far.
TBmpError ReadBmpFile(TByteSource& Source, TBmpImage& Out, TBmpPixelStore& Store);
// A packed DIB (the clipboard's CF_DIB block): info header, masks, colours, then the pixels.
TBmpError ReadPackedDib(TByteSource& Source, TBmpImage& Out);
TBmpError ReadPackedDib(TByteSource& Source, TBmpImage& Out, TBmpPixelStore& Store);

// A complete BMP file: 14-byte file header, 40-byte info header, the 5-6-5 masks for such a
// picture, the full colour table for 1, 4 and 8 bits, then the rows bottom-up.
// Image must be one of the forms above, with Pixels of RowBytes() x Height bytes.
std::vector<uint8_t> WriteBmpFile(const TBmpImage& Image);

}  // namespace pixtone
