// TBitmap on a DIB section, and the canvas that draws on it.
#include <algorithm>
#include <cstring>

#include "platform/vcl/Pictures.h"
#include "platform/vcl/PicturesBmp.h"
#include "platform/vcl/StreamSource.h"

using pixtone::BmpMaxPixels;
using pixtone::TBmpError;
using pixtone::TBmpImage;

constinit const TGraphicClassInfo TBitmap::ClassInfo{"TBitmap", &TGraphic::ClassInfo, &NewGraphic<TBitmap>};

// The description a DIB section is made from.
struct TBitmap::TImage {
    int Width = 0;
    int Height = 0;
    int BitCount = 0;
    bool Rgb565 = false;
    uint32_t ColorCount = 0;
    std::array<uint32_t, 256> Colors{};

    // The description of a picture read from a file or a clipboard block.
    static TImage Of(const pixtone::TBmpImage& Read) {
        TImage I;
        I.Width = Read.Width;
        I.Height = Read.Height;
        I.BitCount = Read.BitCount;
        I.Rgb565 = Read.Rgb565;
        I.ColorCount = Read.BitCount <= 8 ? (1u << Read.BitCount) : 0;
        I.Colors = Read.Colors;
        return I;
    }
};

// The bitmap's memory DC, made when the canvas is first drawn on and given back whenever the
// bitmap changes its section.
class TBitmapCanvas : public TCanvas {
public:
    explicit TBitmapCanvas(TBitmap* Bitmap) : FBitmap(Bitmap) {}
    ~TBitmapCanvas() override { FreeContext(); }

    void FreeContext() {
        if (FDC == nullptr) return;
        if (Handle_() == FDC) SetHandle(nullptr);
        if (FOldBitmap) SelectObject(FDC, FOldBitmap);
        if (FOldPalette) SelectPalette(FDC, FOldPalette, TRUE);
        DeleteDC(FDC);
        FDC = nullptr;
        FOldBitmap = nullptr;
        FOldPalette = nullptr;
    }

protected:
    void CreateHandle() override {
        HDC DC = CreateCompatibleDC(nullptr);
        if (DC == nullptr) throw EOutOfResources("Out of system resources");
        FOldBitmap = FBitmap->FHandle ? static_cast<HBITMAP>(SelectObject(DC, FBitmap->FHandle)) : nullptr;
        if (HPALETTE Palette = FBitmap->GetPalette()) {
            FOldPalette = SelectPalette(DC, Palette, TRUE);
            RealizePalette(DC);
        }
        FDC = DC;
        SetHandle(DC);
    }

private:
    HDC Handle_() const { return FHandle; }

    TBitmap* FBitmap;
    HDC FDC = nullptr;
    HBITMAP FOldBitmap = nullptr;
    HPALETTE FOldPalette = nullptr;
};

namespace {

// BITMAPINFO with room for the masks or a full colour table.
struct TDibInfo {
    BITMAPINFOHEADER Header;
    uint32_t Extra[256];
};

uint32_t RowBytesOf(int Width, int BitCount) { return uint32_t(pixtone::DIBRowBytes(Width, BitCount)); }

struct TScreenDC {
    TScreenDC() : DC(GetDC(nullptr)) {}
    ~TScreenDC() { ReleaseDC(nullptr, DC); }
    HDC DC;
};

struct TMemoryDC {
    explicit TMemoryDC(HBITMAP Bitmap) : DC(CreateCompatibleDC(nullptr)) {
        if (DC == nullptr) throw EOutOfResources("Out of system resources");
        Old = SelectObject(DC, Bitmap);
    }
    ~TMemoryDC() {
        SelectObject(DC, Old);
        DeleteDC(DC);
    }
    HDC DC;
    HGDIOBJ Old;
};

void FillInfo(TDibInfo& Info, int Width, int Height, int BitCount, bool Rgb565, uint32_t ColorCount, const uint32_t* Colors) {
    std::memset(&Info, 0, sizeof(Info));
    Info.Header.biSize = sizeof(BITMAPINFOHEADER);
    Info.Header.biWidth = Width;
    Info.Header.biHeight = Height;  // bottom-up
    Info.Header.biPlanes = 1;
    Info.Header.biBitCount = static_cast<WORD>(BitCount);
    Info.Header.biCompression = BI_RGB;
    Info.Header.biSizeImage = RowBytesOf(Width, BitCount) * uint32_t(Height);
    if (BitCount == 16 && Rgb565) {
        Info.Header.biCompression = BI_BITFIELDS;
        Info.Extra[0] = 0xF800;
        Info.Extra[1] = 0x07E0;
        Info.Extra[2] = 0x001F;
    } else if (BitCount <= 8) {
        Info.Header.biClrUsed = ColorCount;
        std::memcpy(Info.Extra, Colors, sizeof(uint32_t) * ColorCount);
    }
}

int ScreenBitCount(bool& Rgb565) {
    TScreenDC Screen;
    const int Bits = GetDeviceCaps(Screen.DC, BITSPIXEL) * GetDeviceCaps(Screen.DC, PLANES);
    Rgb565 = Bits == 16;
    if (Bits > 24) return 32;
    if (Bits > 16) return 24;
    if (Bits > 8) return 16;
    return 8;
}

int BitCountOf(TPixelFormat Format, bool& Rgb565) {
    Rgb565 = false;
    switch (Format) {
        case TPixelFormat::pf1bit: return 1;
        case TPixelFormat::pf4bit: return 4;
        case TPixelFormat::pf8bit: return 8;
        case TPixelFormat::pf15bit: return 16;
        case TPixelFormat::pf16bit: Rgb565 = true; return 16;
        case TPixelFormat::pf24bit: return 24;
        case TPixelFormat::pf32bit: return 32;
        case TPixelFormat::pfDevice:
        case TPixelFormat::pfCustom: break;
    }
    return ScreenBitCount(Rgb565);
}

// The colour table a new picture of 1, 4 or 8 bits starts with: black and white, the 16
// standard colours, or the system's halftone palette.
uint32_t DefaultColors(int BitCount, uint32_t* Colors) {
    if (BitCount == 1) {
        Colors[0] = 0x000000;
        Colors[1] = 0xFFFFFF;
        return 2;
    }
    if (BitCount == 4) {
        // RGBQUAD words (blue lowest): maroon is red 0x80.
        const uint32_t Quads[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
                                    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
        std::memcpy(Colors, Quads, sizeof(Quads));
        return 16;
    }
    TScreenDC Screen;
    HPALETTE Halftone = CreateHalftonePalette(Screen.DC);
    PALETTEENTRY Entries[256] = {};
    UINT Count = Halftone ? GetPaletteEntries(Halftone, 0, 256, Entries) : 0;
    if (Halftone) DeleteObject(Halftone);
    for (UINT I = 0; I < 256; ++I)
        Colors[I] = I < Count ? uint32_t(Entries[I].peBlue) | (uint32_t(Entries[I].peGreen) << 8) | (uint32_t(Entries[I].peRed) << 16)
                              : 0;
    return 256;
}

HPALETTE PaletteFromColors(uint32_t Count, const uint32_t* Colors) {
    if (Count == 0) return nullptr;
    struct {
        WORD Version;
        WORD Entries;
        PALETTEENTRY E[256];
    } Log{};
    Log.Version = 0x300;
    Log.Entries = static_cast<WORD>(Count);
    for (uint32_t I = 0; I < Count; ++I) {
        Log.E[I].peRed = static_cast<BYTE>(Colors[I] >> 16);
        Log.E[I].peGreen = static_cast<BYTE>(Colors[I] >> 8);
        Log.E[I].peBlue = static_cast<BYTE>(Colors[I]);
    }
    return CreatePalette(reinterpret_cast<LOGPALETTE*>(&Log));
}

HBITMAP CreateSection(const TDibInfo& Info, uint8_t** Bits) {
    void* P = nullptr;
    HBITMAP H = CreateDIBSection(nullptr, reinterpret_cast<const BITMAPINFO*>(&Info), DIB_RGB_COLORS, &P, nullptr, 0);
    if (H == nullptr || P == nullptr) {
        if (H) DeleteObject(H);
        throw EOutOfResources("Out of system resources");
    }
    *Bits = static_cast<uint8_t*>(P);
    return H;
}

struct TGlobalLock {
    explicit TGlobalLock(HGLOBAL H) : Handle(H), Data(GlobalLock(H)), Size(Data ? GlobalSize(H) : 0) {}
    ~TGlobalLock() {
        if (Data) GlobalUnlock(Handle);
    }
    HGLOBAL Handle;
    void* Data;
    SIZE_T Size;
};

}  // namespace

// ---------------------------------------------------------------------------------------

TBitmap::~TBitmap() {
    delete FCanvas;
    FCanvas = nullptr;
    if (FHandle) DeleteObject(FHandle);
    if (FPalette) DeleteObject(FPalette);
}

void TBitmap::CanvasChanged(TObject* Sender) {
    (void)Sender;
    Changed(this);
}

void TBitmap::FreeContext() {
    if (FCanvas) FCanvas->FreeContext();
}

TCanvas* TBitmap::Canvas() {
    if (FCanvas == nullptr) {
        FCanvas = new TBitmapCanvas(this);
        FCanvas->OnChange = TNotifyEvent(this, &TBitmap::CanvasChanged);
    }
    return FCanvas;
}

TBitmap::TImage TBitmap::CurrentImage() const {
    TImage I;
    I.Width = FWidth;
    I.Height = FHeight;
    I.BitCount = FBitCount;
    I.Rgb565 = FRgb565;
    I.ColorCount = FColorCount;
    I.Colors = FColors;
    return I;
}

void TBitmap::SetImage(const TImage& Image, const uint8_t* Pixels) {
    TDibInfo Info;
    FillInfo(Info, Image.Width, Image.Height, Image.BitCount, Image.Rgb565, Image.ColorCount, Image.Colors.data());
    uint8_t* Bits = nullptr;
    HBITMAP Section = CreateSection(Info, &Bits);
    const size_t Size = size_t(RowBytesOf(Image.Width, Image.BitCount)) * size_t(Image.Height);
    if (Pixels) std::memcpy(Bits, Pixels, Size);
    FreeContext();
    if (FHandle) DeleteObject(FHandle);
    if (FPalette) DeleteObject(FPalette);
    FPalette = nullptr;
    FHandle = Section;
    FBits = Bits;
    FWidth = Image.Width;
    FHeight = Image.Height;
    FBitCount = Image.BitCount;
    FRgb565 = Image.Rgb565;
    FColorCount = Image.ColorCount;
    FColors = Image.Colors;
    FRequested = PixelFormat();
}

void TBitmap::Clear() {
    FreeContext();
    if (FHandle) DeleteObject(FHandle);
    if (FPalette) DeleteObject(FPalette);
    FHandle = nullptr;
    FPalette = nullptr;
    FBits = nullptr;
    FWidth = FHeight = 0;
}

TPixelFormat TBitmap::PixelFormat() const {
    if (FHandle == nullptr) return FRequested;
    switch (FBitCount) {
        case 1: return TPixelFormat::pf1bit;
        case 4: return TPixelFormat::pf4bit;
        case 8: return TPixelFormat::pf8bit;
        case 16: return FRgb565 ? TPixelFormat::pf16bit : TPixelFormat::pf15bit;
        case 24: return TPixelFormat::pf24bit;
        case 32: return TPixelFormat::pf32bit;
        default: return TPixelFormat::pfCustom;
    }
}

void TBitmap::TakeImage(TBitmap& Other) {
    std::swap(FHandle, Other.FHandle);
    std::swap(FBits, Other.FBits);
    std::swap(FPalette, Other.FPalette);
    FWidth = Other.FWidth;
    FHeight = Other.FHeight;
    FBitCount = Other.FBitCount;
    FRgb565 = Other.FRgb565;
    FColorCount = Other.FColorCount;
    FColors = Other.FColors;
}

void TBitmap::SetPixelFormat(TPixelFormat Value) {
    if (Value == TPixelFormat::pfCustom) throw EInvalidGraphic("Invalid pixel format");
    if (FHandle == nullptr) {
        FRequested = Value;
        return;
    }
    TImage Target;
    Target.Width = FWidth;
    Target.Height = FHeight;
    Target.BitCount = BitCountOf(Value, Target.Rgb565);
    if (Target.BitCount == FBitCount && Target.Rgb565 == FRgb565) return;
    if (Target.BitCount <= 8) Target.ColorCount = DefaultColors(Target.BitCount, Target.Colors.data());
    // GDI converts the pixels, mapping colours into the new table.
    TBitmap Converted;
    Converted.FRequested = Value;
    Converted.SetImage(Target, nullptr);
    FreeContext();
    {
        TMemoryDC Src(FHandle), Dst(Converted.FHandle);
        BitBlt(Dst.DC, 0, 0, FWidth, FHeight, Src.DC, 0, 0, SRCCOPY);
        GdiFlush();
    }
    TakeImage(Converted);
    FRequested = Value;
    SetPaletteModified(FBitCount <= 8);
    Changed(this);
}

int TBitmap::RowBytes() const { return static_cast<int>(RowBytesOf(FWidth, FBitCount)); }

void* TBitmap::ScanLine(int Row) {
    if (FHandle == nullptr || Row < 0 || Row >= FHeight) throw EInvalidGraphicOperation("Scan line index out of range");
    GdiFlush();
    return FBits + size_t(FHeight - 1 - Row) * RowBytesOf(FWidth, FBitCount);
}

void TBitmap::SetSize(int AWidth, int AHeight) {
    AWidth = std::max(AWidth, 0);
    AHeight = std::max(AHeight, 0);
    if (AWidth == FWidth && AHeight == FHeight) return;
    if (int64_t(AWidth) * AHeight > BmpMaxPixels) throw EInvalidGraphicOperation("Bitmap too large");
    if (AWidth == 0 || AHeight == 0) {
        const bool Had = FHandle != nullptr;
        Clear();
        FWidth = AWidth;
        FHeight = AHeight;
        if (Had) Changed(this);
        return;
    }
    TImage Image;
    if (FHandle) {
        Image = CurrentImage();
    } else {
        Image.BitCount = BitCountOf(FRequested, Image.Rgb565);
        if (Image.BitCount <= 8) Image.ColorCount = DefaultColors(Image.BitCount, Image.Colors.data());
    }
    Image.Width = AWidth;
    Image.Height = AHeight;
    // The overlapping part keeps its pixels: rows are matched from the top.
    std::vector<uint8_t> Pixels;
    if (FHandle) {
        GdiFlush();
        const size_t NewRow = RowBytesOf(AWidth, Image.BitCount), OldRow = RowBytesOf(FWidth, FBitCount);
        Pixels.assign(NewRow * size_t(AHeight), 0);
        for (int Y = 0; Y < std::min(AHeight, FHeight); ++Y)
            std::memcpy(Pixels.data() + size_t(AHeight - 1 - Y) * NewRow, FBits + size_t(FHeight - 1 - Y) * OldRow,
                        std::min(NewRow, OldRow));
    }
    SetImage(Image, Pixels.empty() ? nullptr : Pixels.data());
    Changed(this);
}

HPALETTE TBitmap::GetPalette() {
    if (FPalette == nullptr && FHandle != nullptr && FBitCount <= 8) FPalette = PaletteFromColors(FColorCount, FColors.data());
    return FPalette;
}

void TBitmap::SetPalette(HPALETTE Value) {
    if (Value == FPalette) return;
    if (Value && FHandle && FBitCount <= 8) {
        PALETTEENTRY Entries[256] = {};
        const UINT Count = std::min<UINT>(GetPaletteEntries(Value, 0, 256, Entries), FColorCount);
        for (UINT I = 0; I < Count; ++I)
            FColors[I] = uint32_t(Entries[I].peBlue) | (uint32_t(Entries[I].peGreen) << 8) | (uint32_t(Entries[I].peRed) << 16);
        FreeContext();
        TMemoryDC DC(FHandle);
        SetDIBColorTable(DC.DC, 0, FColorCount, reinterpret_cast<const RGBQUAD*>(FColors.data()));
    }
    FreeContext();
    if (FPalette) DeleteObject(FPalette);
    FPalette = Value;
    SetPaletteModified(true);
    Changed(this);
}

TColor TBitmap::TransparentColor() {
    if (FTransparentMode == TTransparentMode::tmFixed && FTransparentColor != clDefault) return FTransparentColor;
    if (FHandle == nullptr) return clDefault;
    // The bottom-left pixel, which is the first in memory.
    GdiFlush();
    const uint8_t* P = FBits;
    uint32_t Bgr = 0;
    switch (FBitCount) {
        case 1: Bgr = FColors[P[0] >> 7]; break;
        case 4: Bgr = FColors[P[0] >> 4]; break;
        case 8: Bgr = FColors[P[0]]; break;
        case 16: {
            const uint32_t W = uint32_t(P[0]) | (uint32_t(P[1]) << 8);
            const uint32_t R = FRgb565 ? (W >> 11) & 31 : (W >> 10) & 31;
            const uint32_t G = FRgb565 ? ((W >> 5) & 63) * 255 / 63 : ((W >> 5) & 31) * 255 / 31;
            Bgr = ((W & 31) * 255 / 31) | (G << 8) | ((R * 255 / 31) << 16);
            break;
        }
        default: Bgr = uint32_t(P[0]) | (uint32_t(P[1]) << 8) | (uint32_t(P[2]) << 16); break;
    }
    return static_cast<TColor>(((Bgr >> 16) & 0xFF) | (Bgr & 0xFF00) | ((Bgr & 0xFF) << 16));
}

void TBitmap::SetTransparentColor(TColor Value) {
    FTransparentColor = Value;
    FTransparentMode = Value == clDefault ? TTransparentMode::tmAuto : TTransparentMode::tmFixed;
    Changed(this);
}

void TBitmap::SetTransparentMode(TTransparentMode Value) {
    if (Value == FTransparentMode) return;
    if (Value == TTransparentMode::tmAuto) FTransparentColor = clDefault;
    FTransparentMode = Value;
    Changed(this);
}

void TBitmap::Assign(TPersistent* Source) {
    if (Source == nullptr) {
        Clear();
        Changed(this);
        return;
    }
    auto* B = dynamic_cast<TBitmap*>(Source);
    if (B == nullptr) {
        TGraphic::Assign(Source);
        return;
    }
    if (B == this) return;
    if (B->FHandle) {
        GdiFlush();
        SetImage(B->CurrentImage(), B->FBits);
    } else {
        Clear();
        FWidth = B->FWidth;
        FHeight = B->FHeight;
    }
    FRequested = B->FRequested;
    FTransparentColor = B->FTransparentColor;
    FTransparentMode = B->FTransparentMode;
    TGraphic::SetTransparent(B->Transparent());
    Changed(this);
}

void TBitmap::FillFromHandle(HBITMAP Source, HPALETTE Palette) {
    DIBSECTION DS{};
    const int Got = GetObjectA(Source, sizeof(DS), &DS);
    if (Got != int(sizeof(BITMAP)) && Got != int(sizeof(DIBSECTION))) throw EInvalidGraphic("Bitmap image is not valid");
    const BITMAP& BM = DS.dsBm;
    TImage Image;
    Image.Width = BM.bmWidth;
    Image.Height = BM.bmHeight < 0 ? -BM.bmHeight : BM.bmHeight;
    if (Image.Width < 1 || Image.Height < 1 || int64_t(Image.Width) * Image.Height > BmpMaxPixels)
        throw EInvalidGraphic("Bitmap image is not valid");
    const int Bits = BM.bmBitsPixel * BM.bmPlanes;
    Image.BitCount = Bits <= 1 ? 1 : Bits <= 4 ? 4 : Bits <= 8 ? 8 : Bits <= 16 ? 16 : Bits <= 24 ? 24 : 32;
    Image.Rgb565 = Image.BitCount == 16 && (Got != int(sizeof(DIBSECTION)) || DS.dsBitfields[1] == 0x07E0);
    TScreenDC Screen;
    HPALETTE OldPalette = Palette ? SelectPalette(Screen.DC, Palette, FALSE) : nullptr;
    if (Palette) RealizePalette(Screen.DC);
    TDibInfo Info;
    if (Image.BitCount <= 8) {
        // GetDIBits without pixels fills in the colour table the bitmap has (or maps to).
        FillInfo(Info, Image.Width, Image.Height, Image.BitCount, false, 0, nullptr);
        GetDIBits(Screen.DC, Source, 0, 0, nullptr, reinterpret_cast<BITMAPINFO*>(&Info), DIB_RGB_COLORS);
        Image.ColorCount = 1u << Image.BitCount;
        std::memcpy(Image.Colors.data(), Info.Extra, sizeof(uint32_t) * Image.ColorCount);
    }
    FillInfo(Info, Image.Width, Image.Height, Image.BitCount, Image.Rgb565, Image.ColorCount, Image.Colors.data());
    std::vector<uint8_t> Pixels(size_t(RowBytesOf(Image.Width, Image.BitCount)) * size_t(Image.Height));
    const int Lines = GetDIBits(Screen.DC, Source, 0, static_cast<UINT>(Image.Height), Pixels.data(),
                                reinterpret_cast<BITMAPINFO*>(&Info), DIB_RGB_COLORS);
    if (Palette) SelectPalette(Screen.DC, OldPalette, FALSE);
    if (Lines != Image.Height) throw EInvalidGraphic("Bitmap image is not valid");
    SetImage(Image, Pixels.data());
}

void TBitmap::SetHandle(HBITMAP Value) {
    if (Value == FHandle) return;
    if (Value == nullptr) {
        Clear();
        Changed(this);
        return;
    }
    try {
        FillFromHandle(Value, nullptr);
    } catch (...) {
        DeleteObject(Value);
        throw;
    }
    DeleteObject(Value);
    Changed(this);
}

bool TBitmap::ReadImage(pixtone::TByteSource& Source, bool Packed) {
    struct TSectionStore final : pixtone::TBmpPixelStore {
        TBitmap Loaded;
        uint8_t* PixelsFor(const TBmpImage& Form) override {
            Loaded.SetImage(TImage::Of(Form), nullptr);
            return Loaded.FBits;
        }
    } Store;
    TBmpImage Image;
    const TBmpError E = Packed ? pixtone::ReadPackedDib(Source, Image, Store) : pixtone::ReadBmpFile(Source, Image, Store);
    if (E == TBmpError::Empty && !Packed) return false;
    if (E != TBmpError::None) throw EInvalidGraphic("Bitmap image is not valid");
    FreeContext();
    TakeImage(Store.Loaded);
    FRequested = PixelFormat();
    return true;
}

void TBitmap::LoadFromStream(TStream* Stream) {
    pixtone::TStreamSource Source(Stream);
    LoadFromSource(Source);
}

void TBitmap::LoadFromSource(pixtone::TByteSource& Source) {
    if (ReadImage(Source, false)) Changed(this);
}

void TBitmap::SaveToStream(TStream* Stream) {
    if (FHandle == nullptr) return;
    GdiFlush();
    TBmpImage Image;
    Image.Width = FWidth;
    Image.Height = FHeight;
    Image.BitCount = static_cast<uint16_t>(FBitCount);
    Image.Rgb565 = FRgb565;
    Image.ColorCount = FColorCount;
    Image.Colors = FColors;
    Image.Pixels.assign(FBits, FBits + size_t(RowBytesOf(FWidth, FBitCount)) * size_t(FHeight));
    const std::vector<uint8_t> File = pixtone::WriteBmpFile(Image);
    Stream->WriteBuffer(File.data(), static_cast<int32_t>(File.size()));
}

void TBitmap::LoadFromClipboardFormat(uint16_t AFormat, HANDLE AData, HPALETTE APalette) {
    if (AData == nullptr || (AFormat != CF_BITMAP && AFormat != CF_DIB)) throw EInvalidGraphic("Unsupported clipboard format");
    if (AFormat == CF_BITMAP) {
        FillFromHandle(static_cast<HBITMAP>(AData), APalette);
        Changed(this);
        return;
    }
    // Another program's block: read only within its size.
    TGlobalLock Lock(static_cast<HGLOBAL>(AData));
    if (Lock.Data == nullptr) throw EInvalidGraphic("Bitmap image is not valid");
    pixtone::TMemorySource Source(Lock.Data, Lock.Size);
    ReadImage(Source, true);
    Changed(this);
}

void TBitmap::SaveToClipboardFormat(uint16_t& AFormat, HANDLE& AData, HPALETTE& APalette) {
    if (FHandle == nullptr) throw EInvalidGraphic("Cannot put an empty bitmap on the clipboard");
    GdiFlush();
    TScreenDC Screen;
    HBITMAP Copy = CreateCompatibleBitmap(Screen.DC, FWidth, FHeight);
    if (Copy == nullptr) throw EOutOfResources("Out of system resources");
    TDibInfo Info;
    FillInfo(Info, FWidth, FHeight, FBitCount, FRgb565, FColorCount, FColors.data());
    if (SetDIBits(Screen.DC, Copy, 0, static_cast<UINT>(FHeight), FBits, reinterpret_cast<BITMAPINFO*>(&Info),
                  DIB_RGB_COLORS) != FHeight) {
        DeleteObject(Copy);
        throw EOutOfResources("Out of system resources");
    }
    AFormat = CF_BITMAP;
    AData = Copy;
    APalette = FBitCount <= 8 ? PaletteFromColors(FColorCount, FColors.data()) : nullptr;
}

void TBitmap::Draw(TCanvas* ACanvas, const TRect& Rect) {
    if (FHandle == nullptr) return;
    HDC DC = ACanvas->Handle();
    GdiFlush();
    HPALETTE Palette = GetPalette();
    HPALETTE OldPalette = Palette ? SelectPalette(DC, Palette, TRUE) : nullptr;
    if (Palette) RealizePalette(DC);
    if (Transparent()) {
        const TColor Key = TransparentColor();
        HDC Src = Canvas()->Handle();
        TransparentBlt(DC, Rect.Left, Rect.Top, Rect.Width(), Rect.Height(), Src, 0, 0, FWidth, FHeight,
                       static_cast<UINT>(ColorToRGB(Key) & 0xFFFFFF));
    } else {
        TDibInfo Info;
        FillInfo(Info, FWidth, FHeight, FBitCount, FRgb565, FColorCount, FColors.data());
        const int OldMode = SetStretchBltMode(DC, COLORONCOLOR);
        StretchDIBits(DC, Rect.Left, Rect.Top, Rect.Width(), Rect.Height(), 0, 0, FWidth, FHeight, FBits,
                      reinterpret_cast<BITMAPINFO*>(&Info), DIB_RGB_COLORS, ACanvas->CopyMode());
        SetStretchBltMode(DC, OldMode);
    }
    if (OldPalette) SelectPalette(DC, OldPalette, TRUE);
}
