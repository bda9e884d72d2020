// TIcon and TMetafile: pictures that load and draw themselves but never become bitmaps.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/rtl/ByteCursor.h"
#include "platform/vcl/PictureChecks.h"
#include "platform/vcl/Pictures.h"

// The checks carry their own copies of the record numbers.
static_assert(pixtone::EmrHeader == EMR_HEADER && pixtone::EmrEof == EMR_EOF);
static_assert(pixtone::EmrSelectObject == EMR_SELECTOBJECT && pixtone::EmrCreatePen == EMR_CREATEPEN &&
              pixtone::EmrCreateBrushIndirect == EMR_CREATEBRUSHINDIRECT && pixtone::EmrDeleteObject == EMR_DELETEOBJECT);
static_assert(pixtone::EmrSelectPalette == EMR_SELECTPALETTE && pixtone::EmrCreatePalette == EMR_CREATEPALETTE &&
              pixtone::EmrSetPaletteEntries == EMR_SETPALETTEENTRIES && pixtone::EmrResizePalette == EMR_RESIZEPALETTE);
static_assert(pixtone::EmrBitBlt == EMR_BITBLT && pixtone::EmrStretchBlt == EMR_STRETCHBLT &&
              pixtone::EmrMaskBlt == EMR_MASKBLT && pixtone::EmrPlgBlt == EMR_PLGBLT &&
              pixtone::EmrSetDIBitsToDevice == EMR_SETDIBITSTODEVICE && pixtone::EmrStretchDIBits == EMR_STRETCHDIBITS);
static_assert(pixtone::EmrExtCreateFontIndirectW == EMR_EXTCREATEFONTINDIRECTW &&
              pixtone::EmrCreateMonoBrush == EMR_CREATEMONOBRUSH &&
              pixtone::EmrCreateDIBPatternBrushPt == EMR_CREATEDIBPATTERNBRUSHPT &&
              pixtone::EmrExtCreatePen == EMR_EXTCREATEPEN);
static_assert(pixtone::EmrCreateColorSpace == EMR_CREATECOLORSPACE && pixtone::EmrSetColorSpace == EMR_SETCOLORSPACE &&
              pixtone::EmrDeleteColorSpace == EMR_DELETECOLORSPACE && pixtone::EmrCreateColorSpaceW == EMR_CREATECOLORSPACEW);
static_assert(pixtone::EmrAlphaBlend == EMR_ALPHABLEND && pixtone::EmrTransparentBlt == EMR_TRANSPARENTBLT);

constinit const TGraphicClassInfo TIcon::ClassInfo{"TIcon", &TGraphic::ClassInfo, &NewGraphic<TIcon>};
constinit const TGraphicClassInfo TMetafile::ClassInfo{"TMetafile", &TGraphic::ClassInfo, &NewGraphic<TMetafile>};

namespace {

constexpr int64_t kMaxIconFileBytes = int64_t(16) << 20;
constexpr int64_t kMaxMetafileBytes = int64_t(64) << 20;

using pixtone::Le16;
using pixtone::Le32;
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
    const int Want = GetSystemMetrics(SM_CXICON) > 0 ? GetSystemMetrics(SM_CXICON) : 32;
    if (!ChooseIconImage(Data, E, Want)) throw EInvalidGraphic("Icon image is not valid");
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
