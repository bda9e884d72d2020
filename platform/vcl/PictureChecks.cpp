#include "platform/vcl/PictureChecks.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/rtl/ByteCursor.h"

namespace pixtone {

namespace {

// Win32 values of the header fields looked at.
constexpr uint32_t kRgb = 0, kBitFields = 3;  // BI_RGB, BI_BITFIELDS
constexpr uint32_t kRgbColors = 0;           // DIB_RGB_COLORS

}  // namespace

bool IconImageFits(const uint8_t* Image, uint32_t Size) {
    static const uint8_t Png[4] = {0x89, 'P', 'N', 'G'};
    if (Size >= 4 && std::memcmp(Image, Png, 4) == 0) return true;
    if (Size < 40) return false;
    const uint32_t HeaderSize = Le32(Image);
    const int64_t Width = static_cast<int32_t>(Le32(Image + 4));
    const int64_t Height = static_cast<int32_t>(Le32(Image + 8)) / 2;  // colour rows, then mask rows
    const uint16_t Planes = Le16(Image + 12), Bits = Le16(Image + 14);
    const uint32_t Compression = Le32(Image + 16), Used = Le32(Image + 32);
    if (HeaderSize < 40 || HeaderSize > Size || Planes != 1 || Width < 1 || Width > 256 || Height < 1 || Height > 256)
        return false;
    if (Bits != 1 && Bits != 4 && Bits != 8 && Bits != 16 && Bits != 24 && Bits != 32) return false;
    // The system's reader takes three masks after a 40-byte header with bit fields.
    const uint64_t Masks = Compression == kBitFields && HeaderSize < 52 ? 12 : 0;
    const uint64_t Colors = Bits <= 8 ? (Used != 0 && Used < (1u << Bits) ? Used : (1u << Bits)) : 0;
    const uint64_t Needed = HeaderSize + Masks + Colors * 4 + uint64_t(DIBRowBytes(Width, Bits)) * Height +
                            uint64_t(DIBRowBytes(Width, 1)) * Height;
    return Needed <= Size;
}

bool ChooseIconImage(const std::vector<uint8_t>& Data, TIconEntry& Chosen, int WantedSize) {
    const size_t N = Data.size();
    if (N < 6 || Le16(&Data[0]) != 0 || Le16(&Data[2]) != 1) return false;
    const uint32_t Count = Le16(&Data[4]);
    if (Count == 0 || 6 + uint64_t(Count) * 16 > N) return false;
    bool Found = false;
    for (uint32_t I = 0; I < Count; ++I) {
        const uint8_t* E = &Data[6 + I * 16];
        TIconEntry C{E[0] ? E[0] : 256, E[1] ? E[1] : 256, Le16(E + 6), Le32(E + 8), Le32(E + 12)};
        if (uint64_t(C.Offset) + C.Size > N || !IconImageFits(Data.data() + C.Offset, C.Size)) continue;
        const int Distance = std::abs(C.Width - WantedSize), Best = std::abs(Chosen.Width - WantedSize);
        if (!Found || Distance < Best || (Distance == Best && C.BitCount > Chosen.BitCount)) {
            Chosen = C;
            Found = true;
        }
    }
    return Found;
}

namespace {

// Records that create, select or delete an object name a slot of the player's handle table
// (first parameter); select and delete may name a stock object instead.
bool NamesHandleSlot(uint32_t Type, bool& StockAllowed) {
    StockAllowed = Type == EmrSelectObject || Type == EmrDeleteObject || Type == EmrSelectPalette;
    switch (Type) {
        case EmrSelectObject: case EmrCreatePen: case EmrCreateBrushIndirect: case EmrDeleteObject:
        case EmrSelectPalette: case EmrCreatePalette: case EmrSetPaletteEntries: case EmrResizePalette:
        case EmrExtCreateFontIndirectW: case EmrCreateMonoBrush: case EmrCreateDIBPatternBrushPt:
        case EmrExtCreatePen: case EmrCreateColorSpace: case EmrSetColorSpace: case EmrDeleteColorSpace:
        case EmrCreateColorSpaceW:
            return true;
        default:
            return false;
    }
}

// A record that carries bitmaps: its fixed part, for each bitmap where its colour usage and its
// offBmi, cbBmi, offBits, cbBits words are (0: no such bitmap), and where the count of rows it
// holds is when it may hold fewer than its header has (0: none).
struct TEmfBitmapRecord {
    uint32_t Type, FixedSize;
    uint32_t Usage[2], Fields[2];
    uint32_t ScansAt;
};

constexpr TEmfBitmapRecord kEmfBitmapRecords[] = {
    {EmrBitBlt, 100, {80, 0}, {84, 0}, 0},
    {EmrStretchBlt, 108, {80, 0}, {84, 0}, 0},
    {EmrMaskBlt, 128, {80, 108}, {84, 112}, 0},
    {EmrPlgBlt, 140, {92, 120}, {96, 124}, 0},
    {EmrSetDIBitsToDevice, 76, {64, 0}, {48, 0}, 72},  // cScans
    {EmrStretchDIBits, 80, {64, 0}, {48, 0}, 0},
    {EmrCreateMonoBrush, 32, {12, 0}, {16, 0}, 0},
    {EmrCreateDIBPatternBrushPt, 32, {12, 0}, {16, 0}, 0},
    {EmrAlphaBlend, 108, {80, 0}, {84, 0}, 0},
    {EmrTransparentBlt, 108, {80, 0}, {84, 0}, 0},
};

// A bitmap of a record (Rec, Size bytes): its header and colour table lie inside cbBmi, the pixels
// they imply inside cbBits, and both inside the record. Players build the bitmap from the header
// wherever offBmi points, even when cbBmi is 0, and read as far as it says.
bool EmfBitmapFits(const uint8_t* Rec, uint32_t Size, uint32_t UsageAt, uint32_t FieldsAt, uint32_t ScansAt) {
    const uint32_t OffBmi = Le32(Rec + FieldsAt), CbBmi = Le32(Rec + FieldsAt + 4);
    const uint32_t OffBits = Le32(Rec + FieldsAt + 8), CbBits = Le32(Rec + FieldsAt + 12);
    if (CbBmi == 0 && OffBmi == 0) return true;  // no bitmap (a pattern blit)
    if (uint64_t(OffBmi) + CbBmi > Size || uint64_t(OffBits) + CbBits > Size) return false;
    if (CbBmi < 40) return false;
    const uint8_t* H = Rec + OffBmi;
    const uint32_t HeaderSize = Le32(H), Compression = Le32(H + 16), SizeImage = Le32(H + 20), Used = Le32(H + 32);
    const int64_t Width = static_cast<int32_t>(Le32(H + 4)), Height = static_cast<int32_t>(Le32(H + 8));
    const uint16_t Bits = Le16(H + 14);
    if (HeaderSize < 40 || HeaderSize > CbBmi) return false;
    const uint64_t Colors = Used != 0 ? Used : Bits >= 1 && Bits <= 8 ? uint64_t(1) << Bits : 0;
    const uint64_t Masks = Compression == kBitFields && HeaderSize < 52 ? 12 : 0;  // later headers hold them
    const uint64_t Entry = Le32(Rec + UsageAt) == kRgbColors ? 4 : 2;
    if (HeaderSize + Masks + Colors * Entry > CbBmi) return false;
    if (Compression != kRgb && Compression != kBitFields) return SizeImage <= CbBits;
    if (Bits == 0) return false;  // says nothing of the rows read (a monochrome brush reads 1 bit a pixel)
    const uint64_t Row = uint64_t(DIBRowBytes(Width < 0 ? -Width : Width, Bits));  // < 2^47: no overflow
    const uint64_t Rows = std::min<uint64_t>(Height < 0 ? -Height : Height, ScansAt ? Le32(Rec + ScansAt) : UINT32_MAX);
    return Row == 0 || Rows <= CbBits / Row;
}

}  // namespace

bool EmfRecordsFit(const uint8_t* Data, uint32_t Bytes) {
    if (Bytes < 88) return false;  // the smallest header
    const uint32_t Handles = Le16(Data + 56);  // nHandles of the header
    uint32_t Pos = 0;
    while (Bytes - Pos >= 8) {
        const uint32_t Type = Le32(Data + Pos), Size = Le32(Data + Pos + 4);
        if (Size < 8 || Size % 4 != 0 || Size > Bytes - Pos) return false;
        if (Type == EmrEof) return true;
        bool StockAllowed = false;
        if (NamesHandleSlot(Type, StockAllowed)) {
            if (Size < 12) return false;
            const uint32_t Slot = Le32(Data + Pos + 8);
            if (!(StockAllowed && (Slot & 0x80000000u) != 0) && Slot >= Handles) return false;
        }
        for (const TEmfBitmapRecord& R : kEmfBitmapRecords) {
            if (R.Type != Type) continue;
            if (Size < R.FixedSize) return false;
            for (int I = 0; I < 2; ++I)
                if (R.Fields[I] != 0 && !EmfBitmapFits(Data + Pos, Size, R.Usage[I], R.Fields[I], R.ScansAt)) return false;
        }
        Pos += Size;
    }
    return false;
}

bool WmfRecordsFit(const uint8_t* Data, uint64_t Bytes) {
    if (Bytes < 18 || Le16(Data + 2) != 9) return false;  // header size in words
    uint64_t Pos = 18;
    while (Bytes - Pos >= 6) {
        const uint64_t Size = uint64_t(Le32(Data + Pos)) * 2;
        const uint16_t Function = Le16(Data + Pos + 4);
        if (Size < 6 || Size > Bytes - Pos) return false;
        if (Function == 0) return true;
        Pos += Size;
    }
    return false;
}

}  // namespace pixtone
