/*
 * Decodes a JPEG file into top-down 24-bit rows, then paints those rows or copies them into a
 * bitmap. Loading works on a local byte buffer and a local decode target and moves both into the
 * object only after the decoder reports success, so a failed load leaves the old picture intact.
 * Drawing, row access and conversion all rely on the row padding that the decode target laid down,
 * so the rounding helper must stay the single source of the row step. Saving writes back the
 * stored file bytes and does not encode the pixels again.
 */
#include "platform/vcl/Jpeg.h"

#include <cstring>
#include <new>

#include "platform/vcl/JpegDecode.h"

constinit const TGraphicClassInfo TJPEGImage::ClassInfo{"TJPEGImage", &TGraphic::ClassInfo, &NewGraphic<TJPEGImage>};

namespace {

// A JPEG file larger than this cannot be a picture within the pixel bound worth decoding.
constexpr int64_t kMaxJpegFileBytes = int64_t(256) << 20;

// Rounds a row up to a multiple of four, the alignment GDI expects of DIB rows: width 5 gives 15
// bytes, 15 + 3 = 18, and clearing the low two bits leaves 16.
int RowBytes24(int Width) { return (Width * 3 + 3) & ~3; }

// The decoded rows go straight into the padded rows the picture keeps.
class TPaddedTarget final : public pixtone::TJpegTarget {
public:
    bool Start(uint32_t Width, uint32_t Height, bool Grayscale) noexcept override {
        // An allocation failure has to end here, because the method is noexcept; the decoder turns
        // false into its OutOfMemory status.
        try {
            W = static_cast<int>(Width);
            H = static_cast<int>(Height);
            Gray = Grayscale;
            Stride = static_cast<size_t>(RowBytes24(W));
            Bits.assign(Stride * Height, 0);
            return true;
        } catch (const std::bad_alloc&) {
            return false;
        }
    }
    // The decoder fills only Width x 3 bytes from this address, so the padding keeps the zeros
    // that Start put there.
    uint8_t* Row(uint32_t Y) noexcept override { return Bits.data() + Stride * Y; }

    std::vector<uint8_t> Bits;
    size_t Stride = 0;
    int W = 0, H = 0;
    bool Gray = false;
};

}  // namespace

void TJPEGImage::Assign(TPersistent* Source) {
    if (Source == nullptr) {
        FData.clear();
        FBits.clear();
        FWidth = FHeight = 0;
        FGrayscale = false;
        Changed(this);
    } else if (auto* J = dynamic_cast<TJPEGImage*>(Source)) {
        // Assigning a picture to itself changes nothing, so no change is announced.
        if (J == this) return;
        FData = J->FData;
        FBits = J->FBits;
        FWidth = J->FWidth;
        FHeight = J->FHeight;
        FGrayscale = J->FGrayscale;
        Changed(this);
    } else {
        TGraphic::Assign(Source);
    }
}

const uint8_t* TJPEGImage::Scanline(int Y) const {
    if (Y < 0 || Y >= FHeight) throw EInvalidGraphicOperation("Scan line index out of range");
    return FBits.data() + size_t(RowBytes24(FWidth)) * size_t(Y);
}

void TJPEGImage::LoadFromStream(TStream* Stream) {
    std::vector<uint8_t> Data = ReadGraphicData(Stream, kMaxJpegFileBytes, "JPEG image is too large");
    TPaddedTarget Target;
    const pixtone::TJpegResult R = pixtone::DecodeJpeg(Data.data(), Data.size(), Target);
    if (!R) throw EInvalidGraphic(Format("JPEG error: %s", R.Message));
    // Commit point: everything that can fail in reading or decoding has happened by now, and the
    // buffers are moved, not copied.
    FData = std::move(Data);
    FBits = std::move(Target.Bits);
    FWidth = Target.W;
    FHeight = Target.H;
    FGrayscale = Target.Gray;
    Changed(this);
}

void TJPEGImage::SaveToStream(TStream* Stream) {
    if (!FData.empty()) Stream->WriteBuffer(FData.data(), static_cast<int32_t>(FData.size()));
}

void TJPEGImage::LoadFromClipboardFormat(uint16_t, HANDLE, HPALETTE) {
    throw EInvalidGraphic("Unsupported clipboard format");
}

void TJPEGImage::SaveToClipboardFormat(uint16_t&, HANDLE&, HPALETTE&) {
    throw EInvalidGraphic("Unsupported clipboard format");
}

void TJPEGImage::Draw(TCanvas* ACanvas, const TRect& Rect) {
    if (FWidth == 0) return;
    BITMAPINFOHEADER Info{};
    Info.biSize = sizeof(Info);
    Info.biWidth = FWidth;
    Info.biHeight = -FHeight;  // rows top-down
    Info.biPlanes = 1;
    Info.biBitCount = 24;
    Info.biCompression = BI_RGB;
    HDC DC = ACanvas->Handle();
    // COLORONCOLOR drops surplus rows and columns when shrinking instead of combining their bits.
    // The canvas owns the DC, so its previous mode is put back after the blit.
    const int OldMode = SetStretchBltMode(DC, COLORONCOLOR);
    StretchDIBits(DC, Rect.Left, Rect.Top, Rect.Width(), Rect.Height(), 0, 0, FWidth, FHeight, FBits.data(),
                  reinterpret_cast<BITMAPINFO*>(&Info), DIB_RGB_COLORS, ACanvas->CopyMode());
    SetStretchBltMode(DC, OldMode);
}

void TJPEGImage::AssignTo(TPersistent* Dest) {
    auto* B = dynamic_cast<TBitmap*>(Dest);
    if (B == nullptr) {
        TGraphic::AssignTo(Dest);
        return;
    }
    B->SetSize(0, 0);
    B->SetPixelFormat(TPixelFormat::pf24bit);
    B->SetSize(FWidth, FHeight);
    const size_t Stride = static_cast<size_t>(RowBytes24(FWidth));
    // Copies row by row because the bitmap decides where each of its rows lies; padding is left
    // out. An empty picture runs no iteration and leaves a 0 x 0 bitmap.
    for (int Y = 0; Y < FHeight; ++Y) std::memcpy(B->ScanLine(Y), FBits.data() + Stride * Y, size_t(FWidth) * 3);
    B->SetModified(true);
}
