#include "platform/pngimage/PngDecode.h"

#include <png.h>

#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <new>

namespace pixtone {

namespace {

// Limits on what libpng keeps of the chunks it reads.
constexpr png_alloc_size_t kChunkMallocMax = png_alloc_size_t(8) << 20;
constexpr png_uint_32 kChunkCacheMax = 1000;
// The largest block the decoder lets libpng have: a row of the widest picture at 16-bit RGBA is
// 8 MiB. The chunk limit above is only a warning when reading, after which libpng still
// allocates a text chunk's whole declared length (up to 2 GiB) before reading a byte of it.
constexpr png_alloc_size_t kLibpngBlockMax = png_alloc_size_t(16) << 20;

png_voidp BoundedAlloc(png_structp, png_alloc_size_t Size) { return Size <= kLibpngBlockMax ? std::malloc(Size) : nullptr; }
void BoundedFree(png_structp, png_voidp P) { std::free(P); }

// Everything that lives across libpng's error jump: plain data only, so that nothing with a
// destructor is skipped when libpng jumps back out of the call that failed.
struct TCodecState {
    TPngSource* Source;
    TPngSink* Sink;
    TPngTarget* Target;
    png_structp Png;
    png_infop Info;
    TPngStatus Status;
    char Message[160];
    int64_t MaxPixels;
    // Decoding.
    png_uint_32 Width, Height;
    int BitDepth, ColorType, Interlace, Channels, Passes;
    unsigned char* Buffer;  // a row at a time
    // Encoding.
    const unsigned char* InPixels;
    const unsigned char* InAlpha;
};

void StoreMessage(TCodecState* S, const char* Text) {
    if (S->Message[0] != 0 || Text == nullptr) return;  // the first error says why
    std::strncpy(S->Message, Text, sizeof(S->Message) - 1);
    S->Message[sizeof(S->Message) - 1] = 0;
}

void OnError(png_structp Png, png_const_charp Text) {
    auto* s = static_cast<TCodecState*>(png_get_error_ptr(Png));
    StoreMessage(s, Text);
    png_longjmp(Png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

void OnRead(png_structp Png, png_bytep Data, size_t Count) {
    auto* s = static_cast<TCodecState*>(png_get_io_ptr(Png));
    if (s->Source->Read(Data, Count) != Count) png_error(Png, "Read Error: the data ends early");
}

void OnWrite(png_structp Png, png_bytep Data, size_t Count) {
    auto* s = static_cast<TCodecState*>(png_get_io_ptr(Png));
    if (!s->Sink->Write(Data, Count)) {
        s->Status = TPngStatus::WriteFailed;
        png_error(Png, "Write Error");
    }
}

void OnFlush(png_structp) {}

// The info struct for S->Png as made; false (out of memory) when either is missing.
bool HasStructs(TCodecState* S) {
    if (S->Png != nullptr) S->Info = png_create_info_struct(S->Png);
    if (S->Info != nullptr) return true;
    S->Status = TPngStatus::OutOfMemory;
    return false;
}

// A decoded row of Channels bytes a pixel into the target's row Y (and its alpha row).
void Deliver(TCodecState* S, const unsigned char* Src, png_uint_32 Y) {
    unsigned char* dst = S->Target->Row(Y);
    if (S->Channels == 3) {
        std::memcpy(dst, Src, size_t(S->Width) * 3);
        return;
    }
    unsigned char* a = S->Target->AlphaRow(Y);
    for (png_uint_32 x = 0; x < S->Width; ++x, Src += 4, dst += 3) {
        std::memcpy(dst, Src, 3);
        a[x] = Src[3];
    }
}

// The target's row Y (and its alpha row) put back together as libpng's row, so that a pass of
// an interlaced picture adds its pixels to those of the passes before.
void Gather(TCodecState* S, unsigned char* Dst, png_uint_32 Y) {
    const unsigned char* src = S->Target->Row(Y);
    const unsigned char* a = S->Target->AlphaRow(Y);
    for (png_uint_32 x = 0; x < S->Width; ++x, src += 3, Dst += 4) {
        std::memcpy(Dst, src, 3);
        Dst[3] = a[x];
    }
}

// Decodes into S->Target, through S->Buffer (malloc'ed). No C++ objects here.
void DecodeCore(TCodecState* S) {
    S->Png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, S, OnError, OnWarning, nullptr, BoundedAlloc, BoundedFree);
    if (!HasStructs(S)) return;
    if (setjmp(png_jmpbuf(S->Png))) {
        if (S->Status == TPngStatus::Ok) S->Status = TPngStatus::Invalid;
        return;
    }
    png_set_read_fn(S->Png, S, OnRead);
    png_set_user_limits(S->Png, PngMaxSide, PngMaxSide);
    png_set_chunk_cache_max(S->Png, kChunkCacheMax);
    png_set_chunk_malloc_max(S->Png, kChunkMallocMax);
    // Only IHDR, PLTE, tRNS, IDAT and IEND make the picture (gamma, text and the rest are not
    // used): every other chunk is skipped unread. libpng only warns on a read struct when a
    // chunk claims more than the limit above and would allocate it all before finding the
    // data missing.
    png_set_keep_unknown_chunks(S->Png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    png_read_info(S->Png, S->Info);
    png_get_IHDR(S->Png, S->Info, &S->Width, &S->Height, &S->BitDepth, &S->ColorType, &S->Interlace,
                 nullptr, nullptr);
    if (S->Width == 0 || S->Height == 0 || int64_t(S->Width) * int64_t(S->Height) > S->MaxPixels) {
        S->Status = TPngStatus::TooLarge;
        StoreMessage(S, "PNG picture too large");
        return;
    }
    // Everything becomes 8-bit blue, green, red, plus alpha where the file has any.
    const bool alpha = (S->ColorType & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(S->Png, S->Info, PNG_INFO_tRNS) != 0;
    if (S->ColorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(S->Png);
    if ((S->ColorType & PNG_COLOR_MASK_COLOR) == 0 && S->BitDepth < 8) png_set_expand_gray_1_2_4_to_8(S->Png);
    if (png_get_valid(S->Png, S->Info, PNG_INFO_tRNS) != 0) png_set_tRNS_to_alpha(S->Png);
    if (S->BitDepth == 16) png_set_strip_16(S->Png);
    if ((S->ColorType & PNG_COLOR_MASK_COLOR) == 0) png_set_gray_to_rgb(S->Png);
    png_set_bgr(S->Png);
    S->Passes = png_set_interlace_handling(S->Png);
    png_read_update_info(S->Png, S->Info);
    S->Channels = png_get_channels(S->Png, S->Info);
    const size_t rowBytes = png_get_rowbytes(S->Png, S->Info);
    if (S->Channels != (alpha ? 4 : 3) || rowBytes != size_t(S->Width) * size_t(S->Channels)) {
        S->Status = TPngStatus::Invalid;
        StoreMessage(S, "unexpected PNG pixel layout");
        return;
    }
    const TPngHeader header{S->Width, S->Height, uint8_t(S->BitDepth), uint8_t(S->ColorType), uint8_t(S->Interlace)};
    if (!S->Target->Start(header, alpha)) {
        S->Status = TPngStatus::OutOfMemory;
        return;
    }
    // Rows without alpha go straight into the target; the others through one row. Each pass of
    // an interlaced picture writes only its own pixels of the rows it holds, into rows that
    // keep the passes before: the target's, so no picture is put together apart from it.
    S->Buffer = alpha ? static_cast<unsigned char*>(std::malloc(rowBytes)) : nullptr;
    if (alpha && S->Buffer == nullptr) {
        S->Status = TPngStatus::OutOfMemory;
        return;
    }
    for (int pass = 0; pass < S->Passes; ++pass) {
        for (png_uint_32 y = 0; y < S->Height; ++y) {
            if (S->Passes > 1 && !PNG_ROW_IN_INTERLACE_PASS(y, pass)) {
                png_read_row(S->Png, nullptr, nullptr);  // not a row of this pass: nothing to add
                continue;
            }
            if (!alpha) {
                png_read_row(S->Png, S->Target->Row(y), nullptr);
                continue;
            }
            if (S->Passes > 1) Gather(S, S->Buffer, y);
            png_read_row(S->Png, S->Buffer, nullptr);
            Deliver(S, S->Buffer, y);
        }
    }
    png_read_end(S->Png, nullptr);
}

// Writes S->InPixels (and S->InAlpha) as a PNG. Rows is a malloc'ed scratch row for RGBA.
void EncodeCore(TCodecState* S) {
    S->Png = png_create_write_struct(PNG_LIBPNG_VER_STRING, S, OnError, OnWarning);
    if (!HasStructs(S)) return;
    if (setjmp(png_jmpbuf(S->Png))) {
        if (S->Status == TPngStatus::Ok) S->Status = TPngStatus::Invalid;
        return;
    }
    png_set_write_fn(S->Png, S, OnWrite, OnFlush);
    const bool alpha = S->InAlpha != nullptr;
    png_set_IHDR(S->Png, S->Info, S->Width, S->Height, 8, alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(S->Png, S->Info);
    png_set_bgr(S->Png);
    const size_t width = S->Width;
    if (alpha) {
        S->Buffer = static_cast<unsigned char*>(std::malloc(width * 4));
        if (S->Buffer == nullptr) {
            S->Status = TPngStatus::OutOfMemory;
            return;
        }
    }
    for (png_uint_32 y = 0; y < S->Height; ++y) {
        const unsigned char* src = S->InPixels + size_t(y) * width * 3;
        if (!alpha) {
            png_write_row(S->Png, src);
            continue;
        }
        const unsigned char* a = S->InAlpha + size_t(y) * width;
        for (size_t x = 0; x < width; ++x) {
            S->Buffer[x * 4 + 0] = src[x * 3 + 0];
            S->Buffer[x * 4 + 1] = src[x * 3 + 1];
            S->Buffer[x * 4 + 2] = src[x * 3 + 2];
            S->Buffer[x * 4 + 3] = a[x];
        }
        png_write_row(S->Png, S->Buffer);
    }
    png_write_end(S->Png, S->Info);
}

TPngResult ResultOf(const TCodecState& S) {
    TPngResult r;
    r.Status = S.Status;
    r.Message = S.Message[0] != 0 ? S.Message : PngStatusText(S.Status);
    return r;
}

}  // namespace

size_t TPngMemorySource::Read(void* Buffer, size_t Count) noexcept {
    const size_t n = Count < FSize - FPos ? Count : FSize - FPos;
    if (n > 0) std::memcpy(Buffer, FData + FPos, n);
    FPos += n;
    return n;
}

bool TPngVectorSink::Write(const void* Buffer, size_t Count) noexcept {
    try {
        const auto* p = static_cast<const uint8_t*>(Buffer);
        Bytes.insert(Bytes.end(), p, p + Count);
        return true;
    } catch (...) {
        return false;
    }
}

const char* PngStatusText(TPngStatus Status) {
    switch (Status) {
        case TPngStatus::Ok: return "no error";
        case TPngStatus::Invalid: return "PNG data is not valid";
        case TPngStatus::TooLarge: return "PNG picture too large";
        case TPngStatus::OutOfMemory: return "out of memory";
        case TPngStatus::WriteFailed: return "PNG data could not be written";
    }
    return "PNG error";
}

TPngResult DecodePng(TPngSource& Source, TPngTarget& Target, int64_t MaxPixels) {
    TCodecState s{};
    s.Source = &Source;
    s.Target = &Target;
    s.Status = TPngStatus::Ok;
    s.MaxPixels = MaxPixels < PngMaxPixels ? MaxPixels : PngMaxPixels;
    DecodeCore(&s);
    png_destroy_read_struct(s.Png ? &s.Png : nullptr, s.Info ? &s.Info : nullptr, nullptr);
    std::free(s.Buffer);
    return ResultOf(s);
}

TPngResult DecodePng(TPngSource& Source, TPngPixels& Out, int64_t MaxPixels) {
    // Rows into a picture of its own, handed over when the whole of it is decoded.
    class TPixelsTarget final : public TPngTarget {
    public:
        bool Start(const TPngHeader& Header, bool Alpha) noexcept override {
            try {
                const size_t count = size_t(Header.Width) * Header.Height;
                Pixels.Header = Header;
                Pixels.Pixels.resize(count * 3);
                if (Alpha) Pixels.Alpha.resize(count);
                return true;
            } catch (const std::bad_alloc&) {
                return false;
            }
        }
        uint8_t* Row(uint32_t Y) noexcept override { return Pixels.Pixels.data() + size_t(Y) * Pixels.Header.Width * 3; }
        uint8_t* AlphaRow(uint32_t Y) noexcept override { return Pixels.Alpha.data() + size_t(Y) * Pixels.Header.Width; }
        TPngPixels Pixels;
    } target;
    const TPngResult result = DecodePng(Source, target, MaxPixels);
    if (result) Out = std::move(target.Pixels);
    return result;
}

TPngResult EncodePng(const TPngPixels& In, TPngSink& Sink) {
    const TPngHeader& h = In.Header;
    const uint64_t count = uint64_t(h.Width) * h.Height;
    if (h.Width == 0 || h.Height == 0 || h.Width > PngMaxSide || h.Height > PngMaxSide ||
        In.Pixels.size() != count * 3 || (In.HasAlpha() && In.Alpha.size() != count)) {
        TPngResult r;
        r.Status = TPngStatus::Invalid;
        r.Message = "PNG picture to write is empty or inconsistent";
        return r;
    }
    TCodecState s{};
    s.Sink = &Sink;
    s.Status = TPngStatus::Ok;
    s.Width = h.Width;
    s.Height = h.Height;
    s.InPixels = In.Pixels.data();
    s.InAlpha = In.HasAlpha() ? In.Alpha.data() : nullptr;
    EncodeCore(&s);
    png_destroy_write_struct(s.Png ? &s.Png : nullptr, s.Info ? &s.Info : nullptr);
    std::free(s.Buffer);
    return ResultOf(s);
}

}  // namespace pixtone
