#include "platform/vcl/PicturesBmp.h"

#include <cstring>

namespace pixtone {

namespace {

// Header sizes of the BMP variants: core (OS/2 1.x), info, the two Adobe extensions, OS/2 2.x,
// version 4 and version 5.
bool KnownHeaderSize(uint32_t Size) {
    switch (Size) {
        case 12: case 40: case 52: case 56: case 64: case 108: case 124: return true;
        default: return false;
    }
}

struct TMask {
    uint32_t Mask = 0;
    int Shift = 0;
    int Width = 0;
};

// A usable mask is non-empty, one run of bits, inside the pixel.
bool MakeMask(uint32_t Mask, int BitCount, TMask& Out) {
    if (Mask == 0) return false;
    if (BitCount < 32 && (Mask >> BitCount) != 0) return false;
    int shift = 0;
    while (((Mask >> shift) & 1u) == 0) ++shift;
    const uint32_t run = Mask >> shift;
    if ((run & (run + 1)) != 0) return false;  // holes in the run
    int width = 0;
    while (width < 32 && ((run >> width) & 1u) != 0) ++width;
    Out = {Mask, shift, width};
    return true;
}

uint8_t Expand(uint32_t Pixel, const TMask& M) {
    const uint32_t v = (Pixel & M.Mask) >> M.Shift;
    if (M.Width >= 8) return uint8_t(v >> (M.Width - 8));
    return uint8_t(v * 255u / ((1u << M.Width) - 1u));
}

// What the headers say, before any pixel is read.
struct THeader {
    uint32_t InfoSize = 0;
    int64_t Width = 0;
    int64_t Height = 0;  // absolute
    bool TopDown = false;
    uint16_t BitCount = 0;
    uint32_t Compression = 0;
    uint32_t SizeImage = 0;
    uint32_t ClrUsed = 0;
    uint32_t StoredMasks[3] = {};
    bool HasMasks = false;
    uint32_t MaskBytes = 0;   // masks stored after the info header
    uint32_t ColorEntries = 0;
    uint32_t EntrySize = 4;
};

TBmpError ReadHeader(TByteSource& Source, THeader& H) {
    uint8_t buf[124];
    const int64_t got = Source.Read(buf, 4);
    if (got == 0) return TBmpError::Empty;
    if (got < 4) return TBmpError::Truncated;
    H.InfoSize = Le32(buf);
    if (!KnownHeaderSize(H.InfoSize)) return TBmpError::HeaderSize;
    if (!Source.ReadExact(buf + 4, H.InfoSize - 4)) return TBmpError::Truncated;
    uint16_t planes;
    if (H.InfoSize == 12) {
        H.Width = Le16(buf + 4);
        H.Height = Le16(buf + 6);
        planes = Le16(buf + 8);
        H.BitCount = Le16(buf + 10);
        H.EntrySize = 3;
    } else {
        const int32_t w = int32_t(Le32(buf + 4));
        const int32_t h = int32_t(Le32(buf + 8));
        H.Width = w;
        H.TopDown = h < 0;
        H.Height = h < 0 ? -int64_t(h) : int64_t(h);
        planes = Le16(buf + 12);
        H.BitCount = Le16(buf + 14);
        H.Compression = Le32(buf + 16);
        H.SizeImage = Le32(buf + 20);
        H.ClrUsed = H.InfoSize >= 36 ? Le32(buf + 32) : 0;
    }
    if (planes != 1) return TBmpError::Planes;
    switch (H.BitCount) {
        case 1: case 4: case 8: case 24: break;
        case 16: case 32:
            if (H.InfoSize == 12) return TBmpError::BitCount;
            break;
        default: return TBmpError::BitCount;
    }
    if (H.Width < 1 || H.Height < 1 || H.Width > INT32_MAX || H.Height > INT32_MAX) return TBmpError::Dimensions;
    if (H.Width * H.Height > BmpMaxPixels) return TBmpError::TooLarge;

    switch (H.Compression) {
        case BmpCompression::RGB: break;
        case BmpCompression::RLE8:
            if (H.BitCount != 8 || H.TopDown) return TBmpError::Compression;
            break;
        case BmpCompression::RLE4:
            if (H.BitCount != 4 || H.TopDown) return TBmpError::Compression;
            break;
        case BmpCompression::BitFields:
            if (H.BitCount != 16 && H.BitCount != 32) return TBmpError::Compression;
            H.HasMasks = true;
            if (H.InfoSize == 40) {
                uint8_t m[12];
                if (!Source.ReadExact(m, 12)) return TBmpError::Truncated;
                H.MaskBytes = 12;
                for (int i = 0; i < 3; ++i) H.StoredMasks[i] = Le32(m + 4 * i);
            } else if (H.InfoSize >= 52 && H.InfoSize != 64) {
                for (int i = 0; i < 3; ++i) H.StoredMasks[i] = Le32(buf + 40 + 4 * i);
            } else {
                return TBmpError::Compression;  // the OS/2 2.x header has no masks
            }
            break;
        default: return TBmpError::Compression;
    }

    const uint32_t maxEntries = H.BitCount <= 8 ? (1u << H.BitCount) : 256u;
    if (H.ClrUsed > maxEntries) return TBmpError::Colors;
    H.ColorEntries = H.ClrUsed != 0 ? H.ClrUsed : (H.BitCount <= 8 ? maxEntries : 0);
    return TBmpError::None;
}

// Run-length data, bottom row first; the output count drives the loop, so runs that pass the end
// of a row or of the picture are cut, and pixels the data skips stay at index 0.
void DecodeRle(const std::vector<uint8_t>& Data, bool Rle4, const TBmpImage& Image, uint8_t* Bits) {
    const int64_t width = Image.Width;
    const int64_t height = Image.Height;
    const size_t n = Data.size();
    int64_t x = 0;
    int64_t y = 0;
    size_t pos = 0;
    auto put = [&](uint8_t Index) {
        if (x < width && y < height) {
            uint8_t* row = Bits + size_t(y) * Image.RowBytes();
            if (Rle4) {
                uint8_t& b = row[x >> 1];
                b = (x & 1) ? uint8_t((b & 0xF0) | (Index & 0x0F)) : uint8_t((b & 0x0F) | (Index << 4));
            } else {
                row[x] = Index;
            }
        }
        ++x;
    };
    while (pos + 2 <= n && y < height) {
        const uint8_t count = Data[pos];
        const uint8_t value = Data[pos + 1];
        pos += 2;
        if (count > 0) {
            for (int i = 0; i < count && x < width; ++i) put(Rle4 ? ((i & 1) ? value & 0x0F : value >> 4) : value);
        } else if (value == 0) {
            x = 0;
            ++y;
        } else if (value == 1) {
            break;
        } else if (value == 2) {
            if (pos + 2 > n) break;
            x += Data[pos];
            y += Data[pos + 1];
            pos += 2;
        } else {
            const size_t bytes = Rle4 ? (size_t(value) + 1) / 2 : value;
            for (int i = 0; i < value; ++i) {
                const size_t at = pos + (Rle4 ? size_t(i) / 2 : size_t(i));
                if (at >= n) break;
                put(Rle4 ? ((i & 1) ? Data[at] & 0x0F : Data[at] >> 4) : Data[at]);
            }
            pos += bytes;
            pos += pos & 1;  // absolute runs end on an even offset of the data
        }
    }
}

// Into Out, which holds the colours; the pixels into Store's memory when there is one.
TBmpError ReadPixels(TByteSource& Source, const THeader& H, TBmpImage& Out, TBmpPixelStore* Store) {
    const bool rle = H.Compression == BmpCompression::RLE8 || H.Compression == BmpCompression::RLE4;
    const int64_t storedRow = DIBRowBytes(H.Width, H.BitCount);
    const int64_t storedBytes = rle ? int64_t(H.SizeImage) : storedRow * H.Height;
    if (storedBytes > BmpMaxImageBytes) return TBmpError::TooLarge;
    if (rle && storedBytes == 0) return TBmpError::Truncated;
    if (!Source.MayHold(storedBytes)) return TBmpError::Truncated;

    TBmpImage img;
    img.Width = int32_t(H.Width);
    img.Height = int32_t(H.Height);
    img.ColorCount = Out.ColorCount;
    img.Colors = Out.Colors;

    // Which of the DIB-section forms the stored pixels become.
    TMask masks[3];
    bool widen = false;
    img.BitCount = H.BitCount;
    if (H.BitCount == 16) {
        uint32_t m[3] = {0x7C00, 0x03E0, 0x001F};
        if (H.HasMasks) std::memcpy(m, H.StoredMasks, sizeof(m));
        for (int i = 0; i < 3; ++i)
            if (!MakeMask(m[i], 16, masks[i])) return TBmpError::Masks;
        if ((m[0] & m[1]) || (m[0] & m[2]) || (m[1] & m[2])) return TBmpError::Masks;
        if (m[0] == 0xF800 && m[1] == 0x07E0 && m[2] == 0x001F) img.Rgb565 = true;
        else if (!(m[0] == 0x7C00 && m[1] == 0x03E0 && m[2] == 0x001F)) widen = true;
    } else if (H.BitCount == 32 && H.HasMasks) {
        const uint32_t* m = H.StoredMasks;
        for (int i = 0; i < 3; ++i)
            if (!MakeMask(m[i], 32, masks[i])) return TBmpError::Masks;
        if ((m[0] & m[1]) || (m[0] & m[2]) || (m[1] & m[2])) return TBmpError::Masks;
        widen = !(m[0] == 0x00FF0000 && m[1] == 0x0000FF00 && m[2] == 0x000000FF);
    }
    if (widen) img.BitCount = 32;

    const uint32_t outRow = img.RowBytes();
    uint8_t* bits = nullptr;
    if (Store) {
        bits = Store->PixelsFor(img);
    } else {
        img.Pixels.assign(size_t(outRow) * img.Height, 0);
        bits = img.Pixels.data();
    }
    auto rowAt = [&](int64_t Y) { return bits + size_t(Y) * outRow; };

    if (rle) {
        std::vector<uint8_t> data(static_cast<size_t>(storedBytes));
        if (!Source.ReadExact(data.data(), data.size())) return TBmpError::Truncated;
        DecodeRle(data, H.Compression == BmpCompression::RLE4, img, bits);
    } else if (!widen) {
        // Same layout as stored: rows go straight into place, turned round when top-down.
        for (int64_t i = 0; i < H.Height; ++i) {
            const int64_t y = H.TopDown ? H.Height - 1 - i : i;
            if (!Source.ReadExact(rowAt(y), size_t(storedRow))) return TBmpError::Truncated;
        }
    } else {
        std::vector<uint8_t> row(static_cast<size_t>(storedRow));
        const int bytes = H.BitCount / 8;
        for (int64_t i = 0; i < H.Height; ++i) {
            if (!Source.ReadExact(row.data(), row.size())) return TBmpError::Truncated;
            const int64_t y = H.TopDown ? H.Height - 1 - i : i;
            uint8_t* dst = rowAt(y);
            for (int64_t x = 0; x < H.Width; ++x, dst += 4) {
                const uint8_t* p = row.data() + x * bytes;
                const uint32_t pixel = bytes == 2 ? Le16(p) : Le32(p);
                dst[0] = Expand(pixel, masks[2]);
                dst[1] = Expand(pixel, masks[1]);
                dst[2] = Expand(pixel, masks[0]);
                dst[3] = 0;
            }
        }
    }
    Out = std::move(img);  // the colours it came with included
    return TBmpError::None;
}

TBmpError ReadColors(TByteSource& Source, const THeader& H, TBmpImage& Out) {
    const size_t bytes = size_t(H.ColorEntries) * H.EntrySize;
    uint8_t table[256 * 4];
    if (!Source.ReadExact(table, bytes)) return TBmpError::Truncated;
    if (H.BitCount > 8) return TBmpError::None;  // a hint table for the display: not used
    Out.ColorCount = H.ColorEntries;
    for (uint32_t i = 0; i < H.ColorEntries; ++i) {
        const uint8_t* e = table + i * H.EntrySize;
        Out.Colors[i] = uint32_t(e[0]) | (uint32_t(e[1]) << 8) | (uint32_t(e[2]) << 16);
    }
    return TBmpError::None;
}

TBmpError ReadDib(TByteSource& Source, TBmpImage& Out, const TBmpFileHeader* File, TBmpPixelStore* Store) {
    THeader h;
    TBmpError e = ReadHeader(Source, h);
    if (e != TBmpError::None) return e;
    TBmpImage colors;
    e = ReadColors(Source, h, colors);
    if (e != TBmpError::None) return e;
    if (File != nullptr) {
        const int64_t headers = 14 + int64_t(h.InfoSize) + h.MaskBytes + int64_t(h.ColorEntries) * h.EntrySize;
        const int64_t gap = int64_t(File->OffBits) - headers;
        if (gap < 0 || gap > BmpMaxGap) return TBmpError::Offset;
        if (!Source.Skip(gap)) return TBmpError::Truncated;
    }
    e = ReadPixels(Source, h, colors, Store);
    if (e != TBmpError::None) return e;
    Out = std::move(colors);
    return TBmpError::None;
}

void Put16(std::vector<uint8_t>& V, size_t At, uint16_t X) { PutLe16(&V[At], X); }

void Put32(std::vector<uint8_t>& V, size_t At, uint32_t X) { PutLe32(&V[At], X); }

}  // namespace

const char* BmpErrorText(TBmpError Error) {
    switch (Error) {
        case TBmpError::None: return "no error";
        case TBmpError::Empty: return "no data";
        case TBmpError::Truncated: return "the data ends early";
        case TBmpError::Signature: return "not a BMP file";
        case TBmpError::HeaderSize: return "unknown header size";
        case TBmpError::Planes: return "plane count is not 1";
        case TBmpError::BitCount: return "unsupported bit count";
        case TBmpError::Compression: return "unsupported compression";
        case TBmpError::Masks: return "invalid bit masks";
        case TBmpError::Dimensions: return "invalid dimensions";
        case TBmpError::TooLarge: return "picture too large";
        case TBmpError::Offset: return "invalid pixel offset";
        case TBmpError::Colors: return "too many colours";
    }
    return "invalid bitmap";
}

namespace {

TBmpError ReadBmp(TByteSource& Source, TBmpImage& Out, TBmpPixelStore* Store) {
    uint8_t buf[14];
    const int64_t got = Source.Read(buf, sizeof(buf));
    if (got == 0) return TBmpError::Empty;
    if (got < int64_t(sizeof(buf))) return TBmpError::Truncated;
    TBmpFileHeader file;
    file.Type = Le16(buf);
    file.Size = Le32(buf + 2);
    file.Reserved1 = Le16(buf + 6);
    file.Reserved2 = Le16(buf + 8);
    file.OffBits = Le32(buf + 10);
    if (file.Type != BmpSignature) return TBmpError::Signature;
    const TBmpError e = ReadDib(Source, Out, &file, Store);
    return e == TBmpError::Empty ? TBmpError::Truncated : e;
}

}  // namespace

TBmpError ReadBmpFile(TByteSource& Source, TBmpImage& Out) { return ReadBmp(Source, Out, nullptr); }

TBmpError ReadBmpFile(TByteSource& Source, TBmpImage& Out, TBmpPixelStore& Store) { return ReadBmp(Source, Out, &Store); }

TBmpError ReadPackedDib(TByteSource& Source, TBmpImage& Out) { return ReadDib(Source, Out, nullptr, nullptr); }

TBmpError ReadPackedDib(TByteSource& Source, TBmpImage& Out, TBmpPixelStore& Store) { return ReadDib(Source, Out, nullptr, &Store); }

std::vector<uint8_t> WriteBmpFile(const TBmpImage& Image) {
    const bool masks = Image.BitCount == 16 && Image.Rgb565;
    const uint32_t entries = Image.BitCount <= 8 ? (1u << Image.BitCount) : 0;
    const uint32_t headers = 14 + 40 + (masks ? 12 : 0) + entries * 4;
    const uint32_t imageSize = Image.RowBytes() * uint32_t(Image.Height);
    std::vector<uint8_t> out(size_t(headers) + imageSize, 0);

    Put16(out, 0, BmpSignature);
    Put32(out, 2, headers + imageSize);
    Put32(out, 10, headers);

    Put32(out, 14 + offsetof(TBmpInfoHeader, Size), 40);
    Put32(out, 14 + offsetof(TBmpInfoHeader, Width), uint32_t(Image.Width));
    Put32(out, 14 + offsetof(TBmpInfoHeader, Height), uint32_t(Image.Height));
    Put16(out, 14 + offsetof(TBmpInfoHeader, Planes), 1);
    Put16(out, 14 + offsetof(TBmpInfoHeader, BitCount), Image.BitCount);
    Put32(out, 14 + offsetof(TBmpInfoHeader, Compression), masks ? BmpCompression::BitFields : BmpCompression::RGB);
    Put32(out, 14 + offsetof(TBmpInfoHeader, SizeImage), imageSize);

    size_t at = 14 + 40;
    if (masks) {
        Put32(out, at, 0xF800);
        Put32(out, at + 4, 0x07E0);
        Put32(out, at + 8, 0x001F);
        at += 12;
    }
    for (uint32_t i = 0; i < entries; ++i, at += 4) Put32(out, at, i < Image.ColorCount ? Image.Colors[i] & 0xFFFFFF : 0);
    if (imageSize > 0) std::memcpy(out.data() + at, Image.Pixels.data(), imageSize);
    return out;
}

}  // namespace pixtone
