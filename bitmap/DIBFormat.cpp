/*
 * Reads DIB streams and TGA pictures into top-down pixel blocks and writes the headers for storing
 * a DIB. Reading takes two calls on the same source: the header call checks everything and leaves
 * the source at the first pixel byte, then the caller allocates a block from the header's sizes
 * and the pixel call fills it. The header structure carries all state between the two, including
 * orientation, compression and whether masks need repacking. Failures come back as TDIBError
 * values, and the pixel call may by then have filled part of the block.
 */
#include "bitmap/DIBFormat.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace pixtone {

namespace {

// A mask of 0 gives 31, because the loop stops there to keep the shift below 32.
int LowestBit(uint32_t m) {
    int p = 0;
    while (p < 31 && (m & (1u << p)) == 0) ++p;
    return p;
}

}  // namespace

bool DIBSizeAllowed(int64_t Width, int64_t Height, int BitCount) {
    if (Width < 1 || Height < 1 || BitCount < 1 || BitCount > 32) return false;
    // Bounding both sides first keeps the row computation small; a 1-bit picture may have eight
    // pixels per byte, hence the factor on the width.
    if (Width > MaxDIBImageBytes * 8 || Height > MaxDIBImageBytes) return false;
    int64_t row = DIBRowBytes(Width, BitCount);
    // Dividing the limit avoids forming the product. With Height 65536 the 256 MB limit leaves
    // 4096 bytes per row.
    return row <= MaxDIBImageBytes / Height;
}

bool DIBBitCountValid(int B) { return B == 1 || B == 4 || B == 8 || B == 16 || B == 24 || B == 32; }

bool DIBLayoutFits(int BitCount, const TDIBPixelLayout& L) {
    if (BitCount == 16) return SameMasks(L, Layout555()) || SameMasks(L, Layout565());
    return SameMasks(L, Layout888());
}

int DIBColorCount(int BitCount) { return BitCount <= 8 && BitCount >= 1 ? 1 << BitCount : 0; }

// For example 40 bytes for 24 bits, 52 for 16 or 32 bits and 40 + 4 * 256 = 1064 for 8 bits.
int DIBInfoSize(int BitCount) {
    return 40 + ((BitCount == 16 || BitCount == 32) ? 12 : 0) + 4 * DIBColorCount(BitCount);
}

TDIBError ReadDIBHeader(TByteSource& S, TDIBHeader& H) {
    std::memset(&H, 0, sizeof H);
    uint8_t hdr[40] = {};
    // Only the size field is read at first, since it decides how much header follows. No byte at
    // all is Empty, while one to three bytes are Invalid.
    int64_t got = S.Read(hdr, 4);
    if (got == 0) return TDIBError::Empty;
    if (got < 4) return TDIBError::Invalid;
    uint32_t size = Le32(hdr);
    int64_t width = 0, height = 0;
    uint32_t clrUsed = 0;
    int entryBytes = 4;
    // The 12-byte header has unsigned 16-bit sizes, so its rows are never top-down, and its colour
    // entries take three bytes instead of four.
    if (size == 12) {
        if (!S.ReadExact(hdr + 4, 8)) return TDIBError::ReadError;
        width = Le16(hdr + 4);
        height = Le16(hdr + 6);
        H.BitCount = Le16(hdr + 10);
        H.Compression = DIBCompression::RGB;
        entryBytes = 3;
    } else if (size == 40) {
        if (!S.ReadExact(hdr + 4, 36)) return TDIBError::ReadError;
        width = int32_t(Le32(hdr + 4));
        height = int32_t(Le32(hdr + 8));
        H.BitCount = Le16(hdr + 14);
        H.Compression = Le32(hdr + 16);
        H.ImageSize = Le32(hdr + 20);
        clrUsed = Le32(hdr + 32);
    } else {
        return TDIBError::Invalid;
    }
    H.HeaderSize = int32_t(size);
    if (!DIBBitCountValid(H.BitCount)) {
        // Kept apart so that the caller can put the refused value into its message.
        H.BadBitCount = H.BitCount;
        return TDIBError::BitCount;
    }
    // Compression must fit the bit count.
    switch (H.Compression) {
        case DIBCompression::RGB: break;
        case DIBCompression::RLE8:
            if (H.BitCount != 8) return TDIBError::Invalid;
            break;
        case DIBCompression::RLE4:
            if (H.BitCount != 4) return TDIBError::Invalid;
            break;
        case DIBCompression::BitFields:
            if (H.BitCount != 16 && H.BitCount != 24 && H.BitCount != 32) return TDIBError::Invalid;
            break;
        default: return TDIBError::Invalid;
    }
    H.TopDown = height < 0;
    height = height < 0 ? -height : height;  // 64-bit: the most negative height cannot wrap
    // Height is still 64 bits here, so a stored -2^31 has become 2^31 and is refused before the
    // narrowing below.
    if (width < 1 || height < 1 || height > INT32_MAX) return TDIBError::Invalid;
    if (!DIBSizeAllowed(width, height, H.BitCount)) return TDIBError::Invalid;
    H.Width = int32_t(width);
    H.Height = int32_t(height);
    H.RowBytes = int32_t(DIBRowBytes(width, H.BitCount));
    // The product fits 32 bits because DIBSizeAllowed has capped it at MaxDIBImageBytes.
    H.Size = H.RowBytes * H.Height;

    if (H.Compression == DIBCompression::BitFields) {
        // The three masks follow the 40 header bytes and come before the colour table, so they
        // must be read at this point.
        uint8_t m[12];
        if (!S.ReadExact(m, 12)) return TDIBError::ReadError;
        for (int i = 0; i < 3; ++i) H.Masks[i] = Le32(m + 4 * i);
        MakeDIBPixelLayoutFromMasks(H.Masks[0], H.Masks[1], H.Masks[2], H.Layout);
        if (!DIBLayoutFits(H.BitCount, H.Layout)) return TDIBError::PixelFormat;
        // The layout check compares the layout built from the masks, not the stored masks
        // themselves, so masks in other positions are caught here and their pixels rewritten after
        // reading.
        H.Repack = !(H.Masks[0] == uint32_t(H.Layout.RMask) && H.Masks[1] == uint32_t(H.Layout.GMask) &&
                     H.Masks[2] == uint32_t(H.Layout.BMask));
    } else {
        H.Layout = H.BitCount == 16 ? Layout555() : Layout888();
        H.Masks[0] = uint32_t(H.Layout.RMask);
        H.Masks[1] = uint32_t(H.Layout.GMask);
        H.Masks[2] = uint32_t(H.Layout.BMask);
    }

    // Colour table: colours used, or 2^bits up to 8 bits; at most 256 read, the rest skipped.
    uint32_t count = clrUsed;
    if (count == 0 && H.BitCount <= 8) count = 1u << H.BitCount;
    // The stored count can be any 32-bit value, so the cap keeps the read inside entries. With 300
    // colours, 256 are read and 44 skipped, which leaves the source at the pixels. Entries beyond
    // a shorter table stay zero from the memset.
    uint32_t take = std::min<uint32_t>(count, 256);
    uint8_t entries[256 * 4];
    if (!S.ReadExact(entries, int64_t(take) * entryBytes)) return TDIBError::ReadError;
    for (uint32_t i = 0; i < take; ++i) {
        const uint8_t* e = entries + i * entryBytes;
        // File entries run blue, green, red; the fourth byte, when there is one, is kept in the
        // top byte.
        H.ColorTable[i] = RGBQuad(e[2], e[1], e[0]) | (entryBytes == 4 ? uint32_t(e[3]) << 24 : 0);
    }
    if (count > take && !S.Skip(int64_t(count - take) * entryBytes)) return TDIBError::ReadError;

    if (H.Compression == DIBCompression::RLE8 || H.Compression == DIBCompression::RLE4) {
        // ReadDIBPixels allocates ImageSize bytes in one go, so the length must be known, within
        // the limit and possibly present in the source.
        if (H.ImageSize == 0 || !S.MayHold(H.ImageSize) || int64_t(H.ImageSize) > MaxDIBImageBytes)
            return TDIBError::Invalid;
    } else if (!S.MayHold(H.Size)) {
        // A header alone must not cost the pixel block it asks for.
        return TDIBError::ReadError;
    }
    return TDIBError::None;
}

TDIBError ReadDIBPixels(TByteSource& S, const TDIBHeader& H, uint8_t* Bits) {
    if (H.Compression == DIBCompression::RLE8 || H.Compression == DIBCompression::RLE4) {
        std::vector<uint8_t> data(H.ImageSize);
        if (!S.ReadExact(data.data(), H.ImageSize)) return TDIBError::ReadError;
        if (H.Compression == DIBCompression::RLE8)
            DecodeRLE8(data.data(), data.size(), Bits, H.Width, H.Height, H.RowBytes);
        else
            DecodeRLE4(data.data(), data.size(), Bits, H.Width, H.Height, H.RowBytes);
        return TDIBError::None;
    }
    if (H.TopDown) {
        if (!S.ReadExact(Bits, H.Size)) return TDIBError::ReadError;
    } else {
        // The first row in the stream is the bottom one, so it goes to the last row of the block.
        for (int32_t r = H.Height - 1; r >= 0; --r)
            if (!S.ReadExact(Bits + int64_t(r) * H.RowBytes, H.RowBytes)) return TDIBError::ReadError;
    }
    // Repacking works in place and must run once only, after all rows are in.
    if (H.Repack) RepackPixels(Bits, H.Width, H.Height, H.RowBytes, H.BitCount, H.Masks);
    return TDIBError::None;
}

namespace {

// Shared walk of the two run-length encodings; Put writes one pixel inside the picture.
template <class PutPixel, class AbsoluteBytes>
void DecodeRLE(const uint8_t* d, size_t n, int Width, int Height, PutPixel put, AbsoluteBytes absBytes, bool four) {
    size_t i = 0;
    int col = 0, row = 0;  // row counted from the bottom
    // Stops at Width, so a delta past the right edge leaves the rest of the line without pixels
    // until the next end of line.
    auto advance = [&](int by) { col = int(std::min<int64_t>(int64_t(col) + by, Width)); };
    while (i + 2 <= n) {
        uint8_t count = d[i], value = d[i + 1];
        i += 2;
        if (count > 0) {
            // Four-bit runs alternate the two halves of the byte, high half first: count 5 with
            // value 0x12 gives 1 2 1 2 1.
            for (int k = 0; k < count && col < Width; ++k, ++col)
                put(col, row, four ? ((k & 1) ? value & 0x0F : value >> 4) : value);
            continue;
        }
        if (value == 0) {  // end of line
            col = 0;
            // Leaving as soon as row reaches Height means put is never called with a row outside
            // the picture.
            if (++row >= Height) return;
        } else if (value == 1) {  // end of picture
            return;
        } else if (value == 2) {  // delta
            if (i + 2 > n) return;
            int dx = d[i], dy = d[i + 1];
            i += 2;
            advance(dx);
            row += dy;
            if (row >= Height) return;
        } else {  // absolute run of `value` pixels, padded to an even offset
            size_t bytes = absBytes(value);
            // A run cut short by the end of the data still yields the pixels it has; the check on
            // b below stops at the first missing byte.
            if (i + bytes > n) bytes = n - i;
            const uint8_t* p = d + i;
            for (int k = 0; k < value && col < Width; ++k, ++col) {
                size_t b = four ? size_t(k) / 2 : size_t(k);
                if (b >= bytes) return;  // data ends inside the run
                put(col, row, four ? ((k & 1) ? p[b] & 0x0F : p[b] >> 4) : p[b]);
            }
            // Skips the whole run even when the right edge ended the loop early, or the next pair
            // would be read from pixel data. Five 4-bit pixels take 3 bytes plus 1 of padding.
            i += bytes;
            if (i & 1) ++i;
        }
    }
}

}  // namespace

void DecodeRLE8(const uint8_t* Data, size_t Length, uint8_t* Bits, int Width, int Height, int RowBytes) {
    DecodeRLE(
        Data, Length, Width, Height,
        [&](int x, int y, uint8_t v) { Bits[int64_t(Height - 1 - y) * RowBytes + x] = v; },
        [](int v) { return size_t(v); }, false);
}

void DecodeRLE4(const uint8_t* Data, size_t Length, uint8_t* Bits, int Width, int Height, int RowBytes) {
    DecodeRLE(
        Data, Length, Width, Height,
        [&](int x, int y, uint8_t v) {
            // Two pixels share a byte, the even one in the high half, so each write must keep the
            // other half.
            uint8_t& b = Bits[int64_t(Height - 1 - y) * RowBytes + x / 2];
            b = (x & 1) ? uint8_t((b & 0xF0) | v) : uint8_t((b & 0x0F) | (v << 4));
        },
        [](int v) { return size_t(v + 1) / 2; }, true);
}

void RepackPixels(uint8_t* Bits, int Width, int Height, int RowBytes, int BitCount, const uint32_t Masks[3]) {
    int pos[3], width[3];
    uint32_t all = 0;
    for (int i = 0; i < 3; ++i) {
        // Each field is cut out by its lowest bit and its width, which relies on the bits of a
        // mask being adjacent.
        pos[i] = LowestBit(Masks[i]);
        width[i] = MaskBitCount(Masks[i]);
        all |= Masks[i];
    }
    // Standard positions of the same widths: blue at 0, green above it, red on top.
    const int dst[3] = {width[1] + width[2], width[2], 0};
    auto repack = [&](uint32_t v) {
        uint32_t out = 0;
        for (int i = 0; i < 3; ++i) {
            uint32_t field = (v >> pos[i]) & ((1u << width[i]) - 1u);
            out |= field << dst[i];
        }
        return out;
    };
    // The fourth byte of 32-bit pixels (alpha) stays where it is when no mask uses it.
    const uint32_t keep = BitCount == 32 ? 0xFF000000u & ~all : 0;
    for (int y = 0; y < Height; ++y) {
        uint8_t* p = Bits + int64_t(y) * RowBytes;
        for (int x = 0; x < Width; ++x) {
            if (BitCount == 16) {
                PutLe16(p + 2 * x, repack(Le16(p + 2 * x)));
            } else if (BitCount == 24) {
                uint8_t* q = p + 3 * x;
                uint32_t v = repack(q[0] | (q[1] << 8) | (uint32_t(q[2]) << 16));
                q[0] = uint8_t(v);
                q[1] = uint8_t(v >> 8);
                q[2] = uint8_t(v >> 16);
            } else if (BitCount == 32) {
                uint32_t v = Le32(p + 4 * x);
                // With red in the lowest byte and blue in the third, 0xAA332211 becomes 0x112233,
                // and keep puts the 0xAA back on top.
                PutLe32(p + 4 * x, repack(v) | (v & keep));
            }
        }
    }
}

// Info must have room for DIBInfoSize(BitCount) bytes. Colors is read only up to 8 bits and then
// needs 2^bits entries.
int FillDIBInfo(uint8_t* Info, int Width, int Height, int BitCount, const TDIBPixelLayout& L, const uint32_t* Colors) {
    const int size = DIBInfoSize(BitCount);
    // Fields not written below stay 0, among them the colours-used count, which ReadDIBHeader
    // takes as the full table for the depth.
    std::memset(Info, 0, size_t(size));
    const bool masks = BitCount == 16 || BitCount == 32;
    PutLe32(Info + 0, 40);
    PutLe32(Info + 4, uint32_t(Width));
    // Negative marks the rows as top-down, matching the order of the pixel block; a height of 2 is
    // stored as 0xFFFFFFFE.
    PutLe32(Info + 8, uint32_t(-int64_t(Height)));
    PutLe16(Info + 12, 1);
    PutLe16(Info + 14, uint32_t(BitCount));
    PutLe32(Info + 16, masks ? DIBCompression::BitFields : DIBCompression::RGB);
    PutLe32(Info + 20, uint32_t(DIBRowBytes(Width, BitCount) * Height));
    int at = 40;
    if (masks) {
        PutLe32(Info + 40, uint32_t(L.RMask));
        PutLe32(Info + 44, uint32_t(L.GMask));
        PutLe32(Info + 48, uint32_t(L.BMask));
        at = 52;
    }
    for (int i = 0; i < DIBColorCount(BitCount); ++i) PutLe32(Info + at + 4 * i, Colors[i]);
    return size;
}

void FillBMPFileHeader(uint8_t* Out, uint32_t InfoSize, uint32_t ImageSize) {
    Out[0] = 'B';
    Out[1] = 'M';
    PutLe32(Out + 2, BMPFileHeaderSize + InfoSize + ImageSize);
    PutLe32(Out + 6, 0);
    // Offset of the pixels from the start of the file: 14 + 1064 = 1078 for an 8-bit picture.
    PutLe32(Out + 10, BMPFileHeaderSize + InfoSize);
}

bool BMPFileHeaderValid(const uint8_t* Data, int64_t Length) {
    // The length is tested first, so a shorter buffer is not touched.
    return Length >= BMPFileHeaderSize && Data[0] == 'B' && Data[1] == 'M';
}

TDIBError ReadTGAHeader(TByteSource& S, TTGAHeader& H) {
    H = TTGAHeader{};
    uint8_t h[18];
    if (!S.ReadExact(h, 18)) return TDIBError::ReadError;
    H.IDLength = h[0];
    H.ColorMapType = h[1];
    H.ImageType = h[2];
    H.ColorMapLength = Le16(h + 5);
    H.ColorMapEntryBits = h[7];
    H.Width = Le16(h + 12);
    H.Height = Le16(h + 14);
    H.PixelDepth = h[16];
    H.Descriptor = h[17];
    H.TopOrigin = (H.Descriptor & 0x20) != 0;
    // No pixels at all: an empty picture, whatever the rest says.
    if (H.Width < 1 || H.Height < 1) return TDIBError::None;
    // 16 bits would need the 5-5-5 layout, which a cleared picture never asks for.
    if (H.ImageType == 2 && H.PixelDepth == 16) return TDIBError::PixelFormat;
    if (H.ImageType == 2 && H.PixelDepth != 24 && H.PixelDepth != 32) return TDIBError::BitCount;
    int64_t skip = H.IDLength;
    // Entry sizes round up to whole bytes, so 15-bit entries take 2 bytes each. The map is
    // skipped, not used.
    if (H.ColorMapType == 1) skip += int64_t(H.ColorMapLength) * ((H.ColorMapEntryBits + 7) / 8);
    if (!S.Skip(skip)) return TDIBError::ReadError;
    // A header alone must not cost the pixel block it asks for.
    if (H.ImageType == 2 && !S.MayHold(int64_t(H.Width) * (H.PixelDepth / 8) * H.Height)) return TDIBError::ReadError;
    return TDIBError::None;
}

TDIBError ReadTGAPixels(TByteSource& S, const TTGAHeader& H, uint8_t* Bits, int RowBytes) {
    // Other image types succeed without reading, and Bits keeps what the caller put there.
    if (H.ImageType != 2) return TDIBError::None;
    const int64_t rowLen = int64_t(H.Width) * (H.PixelDepth / 8);
    for (int i = 0; i < H.Height; ++i) {
        int row = H.TopOrigin ? i : H.Height - 1 - i;
        // File rows are packed without padding while block rows are RowBytes apart: 5 pixels of 24
        // bits take 15 bytes from the source. RowBytes must be at least rowLen.
        if (!S.ReadExact(Bits + int64_t(row) * RowBytes, rowLen)) return TDIBError::ReadError;
    }
    return TDIBError::None;
}

}  // namespace pixtone
