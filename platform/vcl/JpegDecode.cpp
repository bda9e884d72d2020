#include "platform/vcl/JpegDecode.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include <jerror.h>
#include <jpeglib.h>

namespace pixtone {

namespace {

// The decoder's working memory (coefficient buffers of progressive files among it).
constexpr long kMaxWorkingMemory = 256L << 20;

// Everything that lives across libjpeg's error jump: plain data only, so that nothing with a
// destructor is skipped when libjpeg jumps back out of the call that failed.
struct TDecodeState {
    jpeg_error_mgr Errors;  // first: libjpeg hands its address back to the handlers
    jmp_buf Jump;
    TJpegStatus Status;
    char Message[JMSG_LENGTH_MAX];
    const unsigned char* Data;
    unsigned long Size;
    int64_t MaxPixels;
    bool HeaderOnly;
    jpeg_decompress_struct Info;
    jpeg_progress_mgr Progress;
    bool Created;
    uint32_t Width, Height;
    bool Grayscale;
    TJpegTarget* Target;
    unsigned char* Row;  // one decoded row of a four-channel file
};

void OnErrorExit(j_common_ptr Info) {
    auto* s = reinterpret_cast<TDecodeState*>(Info->err);
    if (s->Message[0] == 0) Info->err->format_message(Info, s->Message);
    if (s->Status == TJpegStatus::Ok) s->Status = TJpegStatus::Invalid;
    std::longjmp(s->Jump, 1);
}

// Warnings are quiet, except two: data that ends early, which libjpeg would pad with grey and
// call decoded, and scans out of order, which let a small file repeat one scan thousands of
// times.
void OnEmitMessage(j_common_ptr Info, int Level) {
    if (Level < 0) {
        if (Info->err->msg_code == JWRN_JPEG_EOF || Info->err->msg_code == JWRN_BOGUS_PROGRESSION) OnErrorExit(Info);
        Info->err->num_warnings++;
    }
}

// Called as libjpeg reads the scans.
void OnProgress(j_common_ptr Info) {
    auto* d = reinterpret_cast<j_decompress_ptr>(Info);
    if (d->input_scan_number <= JpegMaxScans) return;
    auto* s = reinterpret_cast<TDecodeState*>(Info->err);
    std::snprintf(s->Message, sizeof(s->Message), "JPEG file has more than %d scans", JpegMaxScans);
    OnErrorExit(Info);
}

void OnOutputMessage(j_common_ptr) {}

// Adobe files store CMYK inverted: a byte of 255 means no ink.
void CmykRowToBgr(const unsigned char* Cmyk, unsigned char* Bgr, uint32_t Width) {
    for (uint32_t x = 0; x < Width; ++x, Cmyk += 4, Bgr += 3) {
        const unsigned k = Cmyk[3];
        Bgr[0] = static_cast<unsigned char>(Cmyk[2] * k / 255);
        Bgr[1] = static_cast<unsigned char>(Cmyk[1] * k / 255);
        Bgr[2] = static_cast<unsigned char>(Cmyk[0] * k / 255);
    }
}

void DecodeCore(TDecodeState* S) {
    S->Info.err = jpeg_std_error(&S->Errors);
    S->Errors.error_exit = OnErrorExit;
    S->Errors.emit_message = OnEmitMessage;
    S->Errors.output_message = OnOutputMessage;
    if (setjmp(S->Jump)) return;
    jpeg_create_decompress(&S->Info);
    S->Created = true;
    S->Progress.progress_monitor = OnProgress;
    S->Info.progress = &S->Progress;
    S->Info.mem->max_memory_to_use = kMaxWorkingMemory;
    jpeg_mem_src(&S->Info, S->Data, S->Size);
    jpeg_read_header(&S->Info, TRUE);
    S->Width = S->Info.image_width;
    S->Height = S->Info.image_height;
    S->Grayscale = S->Info.num_components == 1;
    if (S->Width == 0 || S->Height == 0 || int64_t(S->Width) * int64_t(S->Height) > S->MaxPixels) {
        S->Status = TJpegStatus::TooLarge;
        return;
    }
    if (S->HeaderOnly) return;
    const bool cmyk = S->Info.jpeg_color_space == JCS_CMYK || S->Info.jpeg_color_space == JCS_YCCK;
    if (cmyk) {
        S->Info.out_color_space = JCS_CMYK;
    } else if (S->Info.jpeg_color_space == JCS_GRAYSCALE || S->Info.jpeg_color_space == JCS_YCbCr ||
               S->Info.jpeg_color_space == JCS_RGB) {
        S->Info.out_color_space = JCS_EXT_BGR;
    } else {
        S->Status = TJpegStatus::Unsupported;
        std::strcpy(S->Message, "JPEG colour space cannot be shown");
        return;
    }
    jpeg_start_decompress(&S->Info);
    if (S->Info.output_width != S->Width || S->Info.output_height != S->Height ||
        S->Info.output_components != (cmyk ? 4 : 3)) {
        S->Status = TJpegStatus::Invalid;
        return;
    }
    if (cmyk) S->Row = static_cast<unsigned char*>(std::malloc(size_t(S->Width) * 4));
    if ((cmyk && S->Row == nullptr) || !S->Target->Start(S->Width, S->Height, S->Grayscale)) {
        S->Status = TJpegStatus::OutOfMemory;
        return;
    }
    while (S->Info.output_scanline < S->Height) {
        unsigned char* dst = S->Target->Row(S->Info.output_scanline);
        JSAMPROW row = cmyk ? S->Row : dst;
        if (jpeg_read_scanlines(&S->Info, &row, 1) != 1) {
            S->Status = TJpegStatus::Invalid;
            return;
        }
        if (cmyk) CmykRowToBgr(S->Row, dst, S->Width);
    }
    jpeg_finish_decompress(&S->Info);
}

TJpegResult Run(TDecodeState& S) {
    DecodeCore(&S);
    if (S.Created) jpeg_destroy_decompress(&S.Info);
    std::free(S.Row);
    TJpegResult r;
    r.Status = S.Status;
    r.Message = S.Message[0] != 0 ? S.Message : JpegStatusText(S.Status);
    return r;
}

void Prepare(TDecodeState& S, const void* Data, size_t Size, int64_t MaxPixels, TJpegTarget* Target) {
    std::memset(&S, 0, sizeof(S));
    S.Status = TJpegStatus::Ok;
    S.Data = static_cast<const unsigned char*>(Data);
    // libjpeg takes an unsigned long; a larger block cannot be a picture within the bound.
    S.Size = static_cast<unsigned long>(Size <= 0x7FFFFFFFu ? Size : 0x7FFFFFFFu);
    S.MaxPixels = MaxPixels < JpegMaxPixels ? MaxPixels : JpegMaxPixels;
    S.HeaderOnly = Target == nullptr;
    S.Target = Target;
}

// Rows into a vector of its own, handed over when the whole picture is decoded.
class TPixelsTarget final : public TJpegTarget {
public:
    bool Start(uint32_t Width, uint32_t Height, bool Grayscale) noexcept override {
        try {
            Pixels.Width = Width;
            Pixels.Height = Height;
            Pixels.Grayscale = Grayscale;
            Pixels.Pixels.resize(size_t(Width) * 3 * Height);
            return true;
        } catch (const std::bad_alloc&) {
            return false;
        }
    }
    uint8_t* Row(uint32_t Y) noexcept override { return Pixels.Pixels.data() + size_t(Y) * Pixels.Width * 3; }

    TJpegPixels Pixels;
};

}  // namespace

const char* JpegStatusText(TJpegStatus Status) {
    switch (Status) {
        case TJpegStatus::Ok: return "no error";
        case TJpegStatus::Invalid: return "JPEG data is not valid";
        case TJpegStatus::TooLarge: return "JPEG picture too large";
        case TJpegStatus::Unsupported: return "JPEG colour space cannot be shown";
        case TJpegStatus::OutOfMemory: return "out of memory";
    }
    return "JPEG error";
}

TJpegResult ReadJpegSize(const void* Data, size_t Size, uint32_t& Width, uint32_t& Height) {
    TDecodeState s;
    Prepare(s, Data, Size, JpegMaxPixels, nullptr);
    TJpegResult r = Run(s);
    if (r) {
        Width = s.Width;
        Height = s.Height;
    }
    return r;
}

TJpegResult DecodeJpeg(const void* Data, size_t Size, TJpegTarget& Target, int64_t MaxPixels) {
    TDecodeState s;
    Prepare(s, Data, Size, MaxPixels, &Target);
    return Run(s);
}

TJpegResult DecodeJpeg(const void* Data, size_t Size, TJpegPixels& Out, int64_t MaxPixels) {
    TPixelsTarget target;
    TJpegResult r = DecodeJpeg(Data, Size, target, MaxPixels);
    if (r) Out = std::move(target.Pixels);
    return r;
}

}  // namespace pixtone
