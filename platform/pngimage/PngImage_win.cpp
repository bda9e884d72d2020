/*
 * Connects the PNG codec to the picture classes, streams and GDI. Loading runs from a TStream
 * through an adapter into DecodePng, which writes straight into padded rows that the picture then
 * takes over; saving strips the padding and goes back through EncodePng. Drawing and conversion to
 * TBitmap read the same two buffers, colour rows and optional alpha rows. Stream exceptions stop
 * in the adapters, and codec failures become exceptions again only after the codec has returned.
 */
#include "platform/pngimage/PngImage.h"

#include <algorithm>
#include <cstring>
#include <new>

// Constant-initialized, so its address and contents are ready before any static constructor runs.
constinit const TGraphicClassInfo TPNGObject::ClassInfo{"TPNGObject", &TGraphic::ClassInfo, &NewGraphic<TPNGObject>};

namespace {

// TStream as the decoder's source: stream errors end the read short, and so the decoding.
class TStreamPngSource final : public pixtone::TPngSource {
public:
    explicit TStreamPngSource(TStream* S) : FStream(S) {}
    // A stream may hand over fewer bytes than asked, so reading goes on until Count is met or the
    // stream gives nothing more.
    size_t Read(void* Buffer, size_t Count) noexcept override {
        try {
            size_t Done = 0;
            while (Done < Count) {
                // TStream counts in int32_t, so a request is cut into pieces of at most 1 GiB.
                const int32_t Chunk = static_cast<int32_t>(std::min<size_t>(Count - Done, 0x40000000));
                const int32_t Got = FStream->Read(static_cast<uint8_t*>(Buffer) + Done, Chunk);
                if (Got <= 0) break;
                Done += size_t(Got);
            }
            return Done;
        } catch (...) {
            // Bytes already read are not reported, which changes nothing: the decoder treats any
            // count short of the request as an error.
            return 0;
        }
    }

private:
    TStream* FStream;
};

class TStreamPngSink final : public pixtone::TPngSink {
public:
    explicit TStreamPngSink(TStream* S) : FStream(S) {}
    bool Write(const void* Buffer, size_t Count) noexcept override {
        try {
            FStream->WriteBuffer(Buffer, static_cast<int32_t>(Count));
            return true;
        } catch (...) {
            // False makes the encoder stop with WriteFailed. The stream's own exception must not
            // unwind through libpng, so SaveToStream raises EWriteError in its place.
            return false;
        }
    }

private:
    TStream* FStream;
};

}  // namespace

namespace pixtone {

void PngImageInit() { TPicture::RegisterFileFormat("png", "Portable Network Graphics", &TPNGObject::ClassInfo); }

void PngImageDone() { TPicture::UnregisterGraphicClass(&TPNGObject::ClassInfo); }

void PictureFormatsInit() {
    // The registry has to exist before PNG can be added to it; PictureFormatsDone goes the
    // opposite way for the same reason.
    PicturesInit();
    PngImageInit();
}

void PictureFormatsDone() {
    PngImageDone();
    PicturesDone();
}

}  // namespace pixtone

void TPNGObject::Assign(TPersistent* Source) {
    if (Source == nullptr) {
        FHeader = {};
        FBits.clear();
        FAlpha.clear();
        Changed(this);
    } else if (auto* P = dynamic_cast<TPNGObject*>(Source)) {
        // Assigning a picture to itself returns without a Changed notification.
        if (P == this) return;
        FHeader = P->FHeader;
        FBits = P->FBits;
        FAlpha = P->FAlpha;
        Changed(this);
    } else {
        TGraphic::Assign(Source);
    }
}

uint8_t* TPNGObject::Scanline(int Y) {
    if (Y < 0 || Y >= GetHeight()) throw EInvalidGraphicOperation("Scan line index out of range");
    return FBits.data() + size_t(Y) * size_t(RowBytes());
}

uint8_t* TPNGObject::AlphaScanline(int Y) {
    // Tested before the range, so a picture without alpha gives null for any Y instead of an
    // exception.
    if (FAlpha.empty()) return nullptr;
    if (Y < 0 || Y >= GetHeight()) throw EInvalidGraphicOperation("Scan line index out of range");
    return FAlpha.data() + size_t(Y) * FHeader.Width;
}

void TPNGObject::LoadFromStream(TStream* Stream) {
    // The rows go straight into the padded rows the picture keeps.
    class TPaddedTarget final : public pixtone::TPngTarget {
    public:
        bool Start(const pixtone::TPngHeader& AHeader, bool Alpha) noexcept override {
            try {
                Header = AHeader;
                // Must agree with RowBytes, which later indexes these rows: width 5 gives 15
                // bytes, padded to 16.
                Stride = (size_t(Header.Width) * 3 + 3) & ~size_t(3);
                // The decoder writes only Width x 3 bytes a row, so the zero fill is what defines
                // the padding.
                Bits.assign(Stride * Header.Height, 0);
                if (Alpha) Alpha_.resize(size_t(Header.Width) * Header.Height);
                return true;
            } catch (const std::bad_alloc&) {
                return false;
            }
        }
        uint8_t* Row(uint32_t Y) noexcept override { return Bits.data() + Stride * Y; }
        uint8_t* AlphaRow(uint32_t Y) noexcept override { return Alpha_.data() + size_t(Header.Width) * Y; }

        pixtone::TPngHeader Header;
        size_t Stride = 0;
        std::vector<uint8_t> Bits, Alpha_;
    } Target;
    TStreamPngSource Source(Stream);
    const pixtone::TPngResult R = pixtone::DecodePng(Source, Target);
    // Thrown before any member is touched, which is how a failed load keeps the old picture.
    if (!R) throw EInvalidGraphic(Format("PNG error: %s", R.Message));
    FHeader = Target.Header;
    FBits = std::move(Target.Bits);
    FAlpha = std::move(Target.Alpha_);
    Changed(this);
}

void TPNGObject::SaveToStream(TStream* Stream) {
    // EncodePng would reject a zero size as Invalid, so an empty picture leaves here without an
    // error.
    if (GetEmpty()) return;
    pixtone::TPngPixels Pixels;
    Pixels.Header = FHeader;
    const size_t W = FHeader.Width;
    Pixels.Pixels.resize(W * 3 * FHeader.Height);
    // EncodePng insists on exactly Width x Height x 3 bytes, so each row is copied without its
    // padding.
    for (uint32_t Y = 0; Y < FHeader.Height; ++Y)
        std::memcpy(Pixels.Pixels.data() + W * 3 * Y, FBits.data() + size_t(RowBytes()) * Y, W * 3);
    // An empty FAlpha stays empty here, and EncodePng then writes plain RGB.
    Pixels.Alpha = FAlpha;
    TStreamPngSink Sink(Stream);
    const pixtone::TPngResult R = pixtone::EncodePng(Pixels, Sink);
    if (!R) throw EWriteError(Format("PNG error: %s", R.Message));
}

void TPNGObject::LoadFromClipboardFormat(uint16_t, HANDLE, HPALETTE) { throw EInvalidGraphic("Unsupported clipboard format"); }

void TPNGObject::SaveToClipboardFormat(uint16_t&, HANDLE&, HPALETTE&) { throw EInvalidGraphic("Unsupported clipboard format"); }

void TPNGObject::Draw(TCanvas* ACanvas, const TRect& Rect) {
    if (GetEmpty()) return;
    const int W = GetWidth(), H = GetHeight();
    HDC DC = ACanvas->Handle();
    BITMAPINFOHEADER Info{};
    Info.biSize = sizeof(Info);
    Info.biWidth = W;
    Info.biHeight = -H;  // rows top-down
    Info.biPlanes = 1;
    Info.biCompression = BI_RGB;
    if (!HasAlpha()) {
        Info.biBitCount = 24;
        // COLORONCOLOR drops surplus rows and columns when shrinking instead of combining them
        // bitwise. The DC belongs to the canvas, so its old mode is put back afterwards.
        const int OldMode = SetStretchBltMode(DC, COLORONCOLOR);
        StretchDIBits(DC, Rect.Left, Rect.Top, Rect.Width(), Rect.Height(), 0, 0, W, H, FBits.data(),
                      reinterpret_cast<BITMAPINFO*>(&Info), DIB_RGB_COLORS, ACanvas->CopyMode());
        SetStretchBltMode(DC, OldMode);
        return;
    }
    // AlphaBlend wants colours premultiplied by alpha in a 32-bit section.
    Info.biBitCount = 32;
    void* Bits = nullptr;
    HBITMAP Section = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&Info), DIB_RGB_COLORS, &Bits, nullptr, 0);
    if (Section == nullptr || Bits == nullptr) {
        if (Section) DeleteObject(Section);
        throw EOutOfResources("Out of system resources");
    }
    auto* Out = static_cast<uint8_t*>(Bits);
    // Out runs on across rows because 32-bit rows need no padding; Src has to be set anew for each
    // row to skip its own.
    for (int Y = 0; Y < H; ++Y) {
        const uint8_t* Src = FBits.data() + size_t(RowBytes()) * Y;
        const uint8_t* A = FAlpha.data() + size_t(W) * Y;
        for (int X = 0; X < W; ++X, Out += 4, Src += 3) {
            // Colour 200 at alpha 128 becomes 25600 / 255 = 100.
            Out[0] = uint8_t(Src[0] * A[X] / 255);
            Out[1] = uint8_t(Src[1] * A[X] / 255);
            Out[2] = uint8_t(Src[2] * A[X] / 255);
            Out[3] = A[X];
        }
    }
    HDC Mem = CreateCompatibleDC(DC);
    if (Mem == nullptr) {
        DeleteObject(Section);
        throw EOutOfResources("Out of system resources");
    }
    HGDIOBJ Old = SelectObject(Mem, Section);
    // A constant alpha of 255 leaves the blending to the per-pixel alpha alone.
    BLENDFUNCTION Blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    AlphaBlend(DC, Rect.Left, Rect.Top, Rect.Width(), Rect.Height(), Mem, 0, 0, W, H, Blend);
    // A bitmap cannot be deleted while selected into a DC, so the old one goes back first.
    SelectObject(Mem, Old);
    DeleteDC(Mem);
    DeleteObject(Section);
}

void TPNGObject::AssignTo(TPersistent* Dest) {
    auto* B = dynamic_cast<TBitmap*>(Dest);
    if (B == nullptr) {
        TGraphic::AssignTo(Dest);
        return;
    }
    const int W = GetWidth(), H = GetHeight();
    // Emptied first, so that the format change has no old pixels to convert.
    B->SetSize(0, 0);
    B->SetPixelFormat(HasAlpha() ? TPixelFormat::pf32bit : TPixelFormat::pf24bit);
    B->SetSize(W, H);
    for (int Y = 0; Y < H; ++Y) {
        // Asking for every row by number keeps this loop independent of the order in which B
        // stores its rows.
        auto* Row = static_cast<uint8_t*>(B->ScanLine(Y));
        const uint8_t* Src = FBits.data() + size_t(RowBytes()) * Y;
        if (!HasAlpha()) {
            std::memcpy(Row, Src, size_t(W) * 3);
            continue;
        }
        const uint8_t* A = FAlpha.data() + size_t(W) * Y;
        for (int X = 0; X < W; ++X) {
            // Colours are copied as they are, not multiplied by alpha as in Draw.
            Row[X * 4 + 0] = Src[X * 3 + 0];
            Row[X * 4 + 1] = Src[X * 3 + 1];
            Row[X * 4 + 2] = Src[X * 3 + 2];
            Row[X * 4 + 3] = A[X];
        }
    }
    // The pixels were written through raw row pointers, so B is told of the change once they are
    // all in place.
    B->SetModified(true);
}
