// TIcon and TMetafile: pictures that load and draw themselves but never become bitmaps.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/vcl/Pictures.h"

constinit const TGraphicClassInfo TIcon::ClassInfo{"TIcon", &TGraphic::ClassInfo, &NewGraphic<TIcon>};
constinit const TGraphicClassInfo TMetafile::ClassInfo{"TMetafile", &TGraphic::ClassInfo, &NewGraphic<TMetafile>};

namespace {

constexpr int64_t kMaxIconFileBytes = int64_t(16) << 20;
constexpr int64_t kMaxMetafileBytes = int64_t(64) << 20;

uint16_t Le16(const uint8_t* P) { return uint16_t(P[0] | (P[1] << 8)); }
uint32_t Le32(const uint8_t* P) { return uint32_t(P[0]) | (uint32_t(P[1]) << 8) | (uint32_t(P[2]) << 16) | (uint32_t(P[3]) << 24); }
int16_t SLe16(const uint8_t* P) { return static_cast<int16_t>(Le16(P)); }

int ScreenPixelsPerInch() {
    HDC DC = GetDC(nullptr);
    const int Ppi = GetDeviceCaps(DC, LOGPIXELSX);
    ReleaseDC(nullptr, DC);
    return Ppi > 0 ? Ppi : 96;
}

void WriteAll(TStream* Stream, const std::vector<uint8_t>& Data) {
    if (!Data.empty()) Stream->WriteBuffer(Data.data(), static_cast<int32_t>(Data.size()));
}

// One image of an icon file's directory.
struct TIconEntry {
    int Width, Height, BitCount;
    uint32_t Size, Offset;
};

uint32_t RowBytes(int64_t Width, int BitCount) { return uint32_t(((Width * BitCount + 31) / 32) * 4); }

// An image of an icon file: a PNG stream, or a bitmap header whose colour table, colour rows and
// mask rows all lie inside the entry.
bool IconImageFits(const uint8_t* Image, uint32_t Size) {
    static const uint8_t Png[4] = {0x89, 'P', 'N', 'G'};
    if (Size >= 4 && std::memcmp(Image, Png, 4) == 0) return true;
    if (Size < 40) return false;
    const uint32_t HeaderSize = Le32(Image);
    const int64_t Width = static_cast<int32_t>(Le32(Image + 4));
    const int64_t Height = static_cast<int32_t>(Le32(Image + 8)) / 2;  // colour rows, then mask rows
    const uint16_t Planes = Le16(Image + 12), Bits = Le16(Image + 14);
    const uint32_t Used = Le32(Image + 32);
    if (HeaderSize < 40 || HeaderSize > Size || Planes != 1 || Width < 1 || Width > 256 || Height < 1 || Height > 256)
        return false;
    if (Bits != 1 && Bits != 4 && Bits != 8 && Bits != 16 && Bits != 24 && Bits != 32) return false;
    const uint64_t Colors = Bits <= 8 ? (Used != 0 && Used < (1u << Bits) ? Used : (1u << Bits)) : 0;
    const uint64_t Needed = HeaderSize + Colors * 4 + uint64_t(RowBytes(Width, Bits)) * Height + uint64_t(RowBytes(Width, 1)) * Height;
    return Needed <= Size;
}

// The image closest to the system's icon size, the deepest of equals, among the images that lie
// inside the file; false when there is none.
bool ChooseIconImage(const std::vector<uint8_t>& Data, TIconEntry& Chosen) {
    const size_t N = Data.size();
    if (N < 6 || Le16(&Data[0]) != 0 || Le16(&Data[2]) != 1) return false;
    const uint32_t Count = Le16(&Data[4]);
    if (Count == 0 || 6 + uint64_t(Count) * 16 > N) return false;
    const int Want = GetSystemMetrics(SM_CXICON) > 0 ? GetSystemMetrics(SM_CXICON) : 32;
    bool Found = false;
    for (uint32_t I = 0; I < Count; ++I) {
        const uint8_t* E = &Data[6 + I * 16];
        TIconEntry C{E[0] ? E[0] : 256, E[1] ? E[1] : 256, Le16(E + 6), Le32(E + 8), Le32(E + 12)};
        if (uint64_t(C.Offset) + C.Size > N || !IconImageFits(Data.data() + C.Offset, C.Size)) continue;
        const int Distance = std::abs(C.Width - Want), Best = std::abs(Chosen.Width - Want);
        if (!Found || Distance < Best || (Distance == Best && C.BitCount > Chosen.BitCount)) {
            Chosen = C;
            Found = true;
        }
    }
    return Found;
}

// Records that create, select or delete an object name a slot of the player's handle table
// (first parameter); select and delete may name a stock object instead.
bool NamesHandleSlot(uint32_t Type, bool& StockAllowed) {
    StockAllowed = Type == EMR_SELECTOBJECT || Type == EMR_DELETEOBJECT || Type == EMR_SELECTPALETTE;
    switch (Type) {
        case EMR_SELECTOBJECT: case EMR_CREATEPEN: case EMR_CREATEBRUSHINDIRECT: case EMR_DELETEOBJECT:
        case EMR_SELECTPALETTE: case EMR_CREATEPALETTE: case EMR_SETPALETTEENTRIES: case EMR_RESIZEPALETTE:
        case EMR_EXTCREATEFONTINDIRECTW: case EMR_CREATEMONOBRUSH: case EMR_CREATEDIBPATTERNBRUSHPT:
        case EMR_EXTCREATEPEN: case EMR_CREATECOLORSPACE: case EMR_SETCOLORSPACE: case EMR_DELETECOLORSPACE:
        case EMR_CREATECOLORSPACEW:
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
    {EMR_BITBLT, 100, {80, 0}, {84, 0}},
    {EMR_STRETCHBLT, 108, {80, 0}, {84, 0}},
    {EMR_MASKBLT, 128, {80, 108}, {84, 112}},
    {EMR_PLGBLT, 140, {92, 120}, {96, 124}},
    {EMR_SETDIBITSTODEVICE, 76, {64, 0}, {48, 0}, 72},  // cScans
    {EMR_STRETCHDIBITS, 80, {64, 0}, {48, 0}},
    {EMR_CREATEMONOBRUSH, 32, {12, 0}, {16, 0}},
    {EMR_CREATEDIBPATTERNBRUSHPT, 32, {12, 0}, {16, 0}},
    {EMR_ALPHABLEND, 108, {80, 0}, {84, 0}},
    {EMR_TRANSPARENTBLT, 108, {80, 0}, {84, 0}},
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
    const uint64_t Masks = Compression == BI_BITFIELDS && HeaderSize < 52 ? 12 : 0;  // later headers hold them
    const uint64_t Entry = Le32(Rec + UsageAt) == DIB_RGB_COLORS ? 4 : 2;
    if (HeaderSize + Masks + Colors * Entry > CbBmi) return false;
    if (Compression != BI_RGB && Compression != BI_BITFIELDS) return SizeImage <= CbBits;
    if (Bits == 0) return false;  // says nothing of the rows read (a monochrome brush reads 1 bit a pixel)
    const uint64_t Row = ((uint64_t(Width < 0 ? -Width : Width) * Bits + 31) / 32) * 4;
    const uint64_t Rows = std::min<uint64_t>(Height < 0 ? -Height : Height, ScansAt ? Le32(Rec + ScansAt) : UINT32_MAX);
    return Row == 0 || Rows <= CbBits / Row;
}

// Every record of an enhanced metafile lies inside it, the last one ends it, every slot of the
// handle table a record names is inside the table the header declares (players index the table
// without checking), and every bitmap a record carries lies inside it.
bool EmfRecordsFit(const uint8_t* Data, uint32_t Bytes) {
    const uint32_t Handles = Le16(Data + 56);  // nHandles of the header
    uint32_t Pos = 0;
    while (Bytes - Pos >= 8) {
        const uint32_t Type = Le32(Data + Pos), Size = Le32(Data + Pos + 4);
        if (Size < 8 || Size % 4 != 0 || Size > Bytes - Pos) return false;
        if (Type == EMR_EOF) return true;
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

// The same for a Windows metafile after its 18-byte header: records of at least three words,
// up to the end record (function 0).
bool WmfRecordsFit(const uint8_t* Data, uint64_t Bytes) {
    if (Le16(Data + 2) != 9) return false;  // header size in words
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

}  // namespace

// ---------------------------------------------------------------------------------------
// TIcon

TIcon::~TIcon() {
    if (FHandle) DestroyIcon(FHandle);
}

void TIcon::Reset(HICON Handle, int Width, int Height, std::vector<uint8_t> Data) {
    if (FHandle) DestroyIcon(FHandle);
    FHandle = Handle;
    FWidth = Width;
    FHeight = Height;
    FData = std::move(Data);
}

void TIcon::Assign(TPersistent* Source) {
    if (Source == nullptr) {
        Reset(nullptr, 0, 0, {});
        Changed(this);
    } else if (auto* I = dynamic_cast<TIcon*>(Source)) {
        if (I == this) return;
        HICON Copy = I->FHandle ? CopyIcon(I->FHandle) : nullptr;
        if (I->FHandle && Copy == nullptr) throw EOutOfResources("Out of system resources");
        Reset(Copy, I->FWidth, I->FHeight, I->FData);
        Changed(this);
    } else {
        TGraphic::Assign(Source);
    }
}

void TIcon::SetHandle(HICON Value) {
    if (Value == FHandle) return;
    int W = 0, H = 0;
    ICONINFO Info{};
    if (Value && GetIconInfo(Value, &Info)) {
        BITMAP BM{};
        if (Info.hbmColor && GetObjectA(Info.hbmColor, sizeof(BM), &BM)) {
            W = BM.bmWidth;
            H = BM.bmHeight;
        } else if (Info.hbmMask && GetObjectA(Info.hbmMask, sizeof(BM), &BM)) {
            W = BM.bmWidth;
            H = BM.bmHeight / 2;  // a monochrome icon stacks its two masks
        }
        if (Info.hbmColor) DeleteObject(Info.hbmColor);
        if (Info.hbmMask) DeleteObject(Info.hbmMask);
    }
    Reset(Value, W, H, {});
    Changed(this);
}

void TIcon::LoadFromStream(TStream* Stream) {
    std::vector<uint8_t> Data = ReadGraphicData(Stream, kMaxIconFileBytes, "Icon image is not valid");
    TIconEntry E{};
    if (!ChooseIconImage(Data, E)) throw EInvalidGraphic("Icon image is not valid");
    HICON Icon = CreateIconFromResourceEx(Data.data() + E.Offset, E.Size, TRUE, 0x00030000, E.Width, E.Height, LR_DEFAULTCOLOR);
    if (Icon == nullptr) throw EInvalidGraphic("Icon image is not valid");
    Reset(Icon, E.Width, E.Height, std::move(Data));
    Changed(this);
}

void TIcon::SaveToStream(TStream* Stream) {
    if (FHandle == nullptr) return;
    if (FData.empty()) throw EInvalidGraphicOperation("Cannot save an icon that was not read from a file");
    WriteAll(Stream, FData);
}

void TIcon::LoadFromClipboardFormat(uint16_t, HANDLE, HPALETTE) { throw EInvalidGraphic("Clipboard does not support Icons"); }

void TIcon::SaveToClipboardFormat(uint16_t&, HANDLE&, HPALETTE&) { throw EInvalidGraphic("Clipboard does not support Icons"); }

void TIcon::Draw(TCanvas* ACanvas, const TRect& Rect) {
    if (FHandle == nullptr) return;
    DrawIconEx(ACanvas->Handle(), Rect.Left, Rect.Top, FHandle, Rect.Width(), Rect.Height(), 0, nullptr, DI_NORMAL);
}

void TIcon::SetHeight(int Value) {
    if (Value != FHeight) throw EInvalidGraphicOperation("Cannot change the size of an icon");
}

void TIcon::SetWidth(int Value) {
    if (Value != FWidth) throw EInvalidGraphicOperation("Cannot change the size of an icon");
}

// ---------------------------------------------------------------------------------------
// TMetafile

namespace {

constexpr uint32_t kEmfSignature = 0x464D4520;      // " EMF"
constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr uint32_t kEmfMinHeader = 88;
constexpr uint32_t kPlaceableHeader = 22;
constexpr uint32_t kWmfHeader = 18;

}  // namespace

TMetafile::~TMetafile() {
    if (FHandle) DeleteEnhMetaFile(FHandle);
}

void TMetafile::Reset(HENHMETAFILE Handle, bool Enhanced, std::vector<uint8_t> Data) {
    if (FHandle) DeleteEnhMetaFile(FHandle);
    FHandle = Handle;
    FEnhanced = Enhanced;
    FData = std::move(Data);
    FWidth = FHeight = 0;
    ENHMETAHEADER H{};
    if (Handle && GetEnhMetaFileHeader(Handle, sizeof(H), &H)) {
        // The frame is in 0.01 mm.
        const int Ppi = ScreenPixelsPerInch();
        FWidth = std::max(0, MulDiv(H.rclFrame.right - H.rclFrame.left, Ppi, 2540));
        FHeight = std::max(0, MulDiv(H.rclFrame.bottom - H.rclFrame.top, Ppi, 2540));
    }
}

void TMetafile::Assign(TPersistent* Source) {
    if (Source == nullptr) {
        Reset(nullptr, true, {});
        Changed(this);
    } else if (auto* M = dynamic_cast<TMetafile*>(Source)) {
        if (M == this) return;
        HENHMETAFILE Copy = M->FHandle ? CopyEnhMetaFileA(M->FHandle, nullptr) : nullptr;
        if (M->FHandle && Copy == nullptr) throw EOutOfResources("Out of system resources");
        Reset(Copy, M->FEnhanced, M->FData);
        FWidth = M->FWidth;
        FHeight = M->FHeight;
        Changed(this);
    } else {
        TGraphic::Assign(Source);
    }
}

void TMetafile::SetHandle(HENHMETAFILE Value) {
    if (Value == FHandle) return;
    Reset(Value, true, {});
    Changed(this);
}

void TMetafile::LoadFromStream(TStream* Stream) {
    std::vector<uint8_t> Data = ReadGraphicData(Stream, kMaxMetafileBytes, "Metafile is not valid");
    const size_t N = Data.size();
    HENHMETAFILE Handle = nullptr;
    bool Enhanced = true;
    int PlaceableWidth = -1, PlaceableHeight = -1;
    if (N >= kEmfMinHeader && Le32(&Data[0]) == EMR_HEADER && Le32(&Data[40]) == kEmfSignature) {
        const uint32_t HeaderSize = Le32(&Data[4]), Bytes = Le32(&Data[48]);
        if (HeaderSize < kEmfMinHeader || HeaderSize > Bytes || Bytes > N || !EmfRecordsFit(Data.data(), Bytes))
            throw EInvalidGraphic("Metafile is not valid");
        Handle = SetEnhMetaFileBits(Bytes, Data.data());
    } else if (N >= kPlaceableHeader + kWmfHeader && Le32(&Data[0]) == kPlaceableKey) {
        Enhanced = false;
        const int Width = int(SLe16(&Data[10])) - SLe16(&Data[6]);
        const int Height = int(SLe16(&Data[12])) - SLe16(&Data[8]);
        const int Inch = Le16(&Data[14]);
        const uint64_t Words = Le32(&Data[kPlaceableHeader + 6]);
        if (Inch == 0 || Width <= 0 || Height <= 0 || Words * 2 < kWmfHeader || Words * 2 > N - kPlaceableHeader ||
            !WmfRecordsFit(Data.data() + kPlaceableHeader, Words * 2))
            throw EInvalidGraphic("Metafile is not valid");
        METAFILEPICT Pict{MM_ANISOTROPIC, MulDiv(Width, 2540, Inch), MulDiv(Height, 2540, Inch), nullptr};
        Handle = SetWinMetaFileBits(static_cast<UINT>(Words * 2), Data.data() + kPlaceableHeader, nullptr, &Pict);
        const int Ppi = ScreenPixelsPerInch();
        PlaceableWidth = MulDiv(Width, Ppi, Inch);
        PlaceableHeight = MulDiv(Height, Ppi, Inch);
    }
    if (Handle == nullptr) throw EInvalidGraphic("Metafile is not valid");
    Reset(Handle, Enhanced, std::move(Data));
    if (PlaceableWidth >= 0) {
        FWidth = PlaceableWidth;
        FHeight = PlaceableHeight;
    }
    Changed(this);
}

void TMetafile::SaveToStream(TStream* Stream) {
    if (FHandle == nullptr) return;
    if (!FData.empty()) {
        WriteAll(Stream, FData);
        return;
    }
    const UINT Size = GetEnhMetaFileBits(FHandle, 0, nullptr);
    std::vector<uint8_t> Bytes(Size);
    if (Size == 0 || GetEnhMetaFileBits(FHandle, Size, Bytes.data()) != Size) throw EInvalidGraphic("Metafile is not valid");
    WriteAll(Stream, Bytes);
}

void TMetafile::LoadFromClipboardFormat(uint16_t AFormat, HANDLE AData, HPALETTE) {
    if (AFormat != CF_ENHMETAFILE || AData == nullptr) throw EInvalidGraphic("Unsupported clipboard format");
    HENHMETAFILE Copy = CopyEnhMetaFileA(static_cast<HENHMETAFILE>(AData), nullptr);
    if (Copy == nullptr) throw EInvalidGraphic("Metafile is not valid");
    Reset(Copy, true, {});
    Changed(this);
}

void TMetafile::SaveToClipboardFormat(uint16_t& AFormat, HANDLE& AData, HPALETTE& APalette) {
    if (FHandle == nullptr) throw EInvalidGraphic("Metafile is not valid");
    HENHMETAFILE Copy = CopyEnhMetaFileA(FHandle, nullptr);
    if (Copy == nullptr) throw EOutOfResources("Out of system resources");
    AFormat = CF_ENHMETAFILE;
    AData = Copy;
    APalette = nullptr;
}

void TMetafile::Draw(TCanvas* ACanvas, const TRect& Rect) {
    if (FHandle == nullptr) return;
    PlayEnhMetaFile(ACanvas->Handle(), FHandle, PRect(Rect));
}

void TMetafile::SetHeight(int Value) {
    if (Value == FHeight) return;
    FHeight = std::max(Value, 0);
    Changed(this);
}

void TMetafile::SetWidth(int Value) {
    if (Value == FWidth) return;
    FWidth = std::max(Value, 0);
    Changed(this);
}
