/*
 * Produces PNG and JPEG files in memory for tests, some encoded by libpng and libjpeg, others
 * assembled or altered byte by byte. The two encoder cores sit behind setjmp, because both
 * libraries report errors by a jump; they return false, and their public wrappers turn that into
 * an empty vector. The wrappers own the output buffers and row tables, which therefore outlive a
 * jump out of the core. The altering functions rely on fixed positions, such as the 33 bytes of
 * signature and IHDR in a PNG, or search a JPEG for its markers.
 */
#include "tests/graphics/CodecFixtures.h"

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jerror.h>
#include <jpeglib.h>

namespace codecfix {

namespace {

// libpng delivers the file in pieces; each is appended to the vector that was registered as the io
// pointer.
void PngWrite(png_structp Png, png_bytep Data, size_t Count) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(Png));
    out->insert(out->end(), Data, Data + Count);
}
// Must exist although it does nothing: without a flush function libpng falls back to one that
// treats the io pointer as a FILE.
void PngFlush(png_structp) {}

// Plain data only between setjmp and the libpng calls.
bool WritePngCore(const TPngDesc* S, std::vector<uint8_t>* Out, png_bytep* Rows) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // A null png leaves info null too, so this one test covers both failures.
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // No error function was given, so libpng's default handler jumps back here. It has to be set
    // before the calls below, any of which may fail.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, Out, PngWrite, PngFlush);
    png_set_IHDR(png, info, S->Width, S->Height, S->BitDepth, S->ColorType,
                 S->Interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!S->Palette.empty()) png_set_PLTE(png, info, reinterpret_cast<png_const_colorp>(S->Palette.data()), int(S->Palette.size() / 3));
    if (!S->Trns.empty()) {
        // Palette images store one alpha byte per palette entry. Grey and RGB images name a single
        // transparent colour in 16-bit samples, high byte first: bytes 1, 2 give 0x0102. That
        // branch needs at least two bytes for grey and six for RGB.
        if (S->ColorType == PNG_COLOR_TYPE_PALETTE) {
            png_set_tRNS(png, info, S->Trns.data(), int(S->Trns.size()), nullptr);
        } else {
            png_color_16 c{};
            c.gray = uint16_t((S->Trns[0] << 8) | S->Trns[1]);
            if (S->Trns.size() >= 6) {
                c.red = uint16_t((S->Trns[0] << 8) | S->Trns[1]);
                c.green = uint16_t((S->Trns[2] << 8) | S->Trns[3]);
                c.blue = uint16_t((S->Trns[4] << 8) | S->Trns[5]);
            }
            png_set_tRNS(png, info, nullptr, 0, &c);
        }
    }
    png_set_rows(png, info, Rows);
    // Writes header, image and end in one call from the rows set above, so the row pointers must
    // stay valid until it returns.
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

// Mgr must stay the first member: libjpeg hands back only a pointer to it, and JpegFail casts that
// to the whole struct to reach Jump.
struct TJpegError {
    jpeg_error_mgr Mgr;
    jmp_buf Jump;
};

// error_exit must not return to libjpeg, and the default one ends the process; the jump lets the
// test carry on.
void JpegFail(j_common_ptr Info) { std::longjmp(reinterpret_cast<TJpegError*>(Info->err)->Jump, 1); }

bool WriteJpegCore(uint32_t W, uint32_t H, TJpegKind Kind, const uint8_t* Samples, int Quality, bool Progressive,
                   unsigned char** Out, unsigned long* OutSize, const std::vector<TJpegScan>* Scans = nullptr,
                   bool Arithmetic = false) {
    jpeg_compress_struct c;
    TJpegError err;
    c.err = jpeg_std_error(&err.Mgr);
    // Has to follow jpeg_std_error, which fills in all the handlers and would overwrite this one.
    err.Mgr.error_exit = JpegFail;
    if (setjmp(err.Jump)) {
        jpeg_destroy_compress(&c);
        return false;
    }
    jpeg_create_compress(&c);
    // libjpeg allocates the buffer when *Out is null; the caller releases it with free.
    jpeg_mem_dest(&c, Out, OutSize);
    c.image_width = W;
    c.image_height = H;
    c.input_components = Kind == TJpegKind::Rgb ? 3 : Kind == TJpegKind::Gray ? 1 : 4;
    c.in_color_space = Kind == TJpegKind::Rgb ? JCS_RGB : Kind == TJpegKind::Gray ? JCS_GRAYSCALE : JCS_CMYK;
    // Chooses defaults from in_color_space, so that must be set first. Quality, progression, scans
    // and arithmetic coding come afterwards, or they would be reset.
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, Quality, TRUE);
    if (Progressive) jpeg_simple_progression(&c);
    std::vector<jpeg_scan_info> script;
    if (Scans) {
        for (const TJpegScan& s : *Scans) {
            jpeg_scan_info i{};
            // Each scan carries component 0 alone, which is complete only for a grey picture.
            i.comps_in_scan = 1;
            i.component_index[0] = 0;
            i.Ss = s.Ss;
            i.Se = s.Se;
            i.Ah = s.Ah;
            i.Al = s.Al;
            script.push_back(i);
        }
        // libjpeg keeps this pointer and does not copy the list, so script must stay unchanged
        // until compression ends.
        c.scan_info = script.data();
        c.num_scans = static_cast<int>(script.size());
    }
    c.arith_code = Arithmetic ? TRUE : FALSE;
    jpeg_start_compress(&c, TRUE);
    const size_t row = size_t(W) * c.input_components;
    // jpeg_write_scanlines advances next_scanline. The samples are tightly packed, so an RGB row
    // of width 10 takes 30 bytes.
    while (c.next_scanline < H) {
        JSAMPROW p = const_cast<JSAMPROW>(Samples + c.next_scanline * row);
        jpeg_write_scanlines(&c, &p, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    return true;
}

}  // namespace

std::vector<uint8_t> WritePng(const TPngDesc& Desc) {
    std::vector<uint8_t> out;
    std::vector<png_bytep> rows(Desc.Height);
    // The row length is derived from the data, so Rows must hold Height rows of equal length: 16
    // bytes at height 2 give rows of 8.
    const size_t rowBytes = Desc.Height ? Desc.Rows.size() / Desc.Height : 0;
    for (uint32_t y = 0; y < Desc.Height; ++y) rows[y] = const_cast<png_bytep>(Desc.Rows.data() + y * rowBytes);
    // Drops whatever was written before the error.
    if (!WritePngCore(&Desc, &out, rows.data())) out.clear();
    return out;
}

// The length, high byte first, counts the body alone, while the CRC covers type and body but not
// the length. A chunk is thus 12 bytes longer than its body.
std::vector<uint8_t> PngChunk(const char Type[4], const std::vector<uint8_t>& Body) {
    std::vector<uint8_t> c;
    const uint32_t n = uint32_t(Body.size());
    for (int i = 3; i >= 0; --i) c.push_back(uint8_t(n >> (8 * i)));
    c.insert(c.end(), Type, Type + 4);
    c.insert(c.end(), Body.begin(), Body.end());
    // zlib takes a null buffer (an empty vector's data) as a request for the initial value.
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(Type), 4);
    if (!Body.empty()) crc = crc32(crc, Body.data(), uInt(Body.size()));
    for (int i = 3; i >= 0; --i) c.push_back(uint8_t(crc >> (8 * i)));
    return c;
}

// The IDAT body is the same few bytes whatever size is claimed, so a tiny file can declare an
// enormous picture with correct chunk CRCs.
std::vector<uint8_t> PngHeaderOnly(uint32_t Width, uint32_t Height, int ColorType, int BitDepth) {
    std::vector<uint8_t> f = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    std::vector<uint8_t> ihdr;
    for (int i = 3; i >= 0; --i) ihdr.push_back(uint8_t(Width >> (8 * i)));
    for (int i = 3; i >= 0; --i) ihdr.push_back(uint8_t(Height >> (8 * i)));
    ihdr.insert(ihdr.end(), {uint8_t(BitDepth), uint8_t(ColorType), 0, 0, 0});
    for (const std::vector<uint8_t>& chunk :
         {PngChunk("IHDR", ihdr), PngChunk("IDAT", {0x78, 0x9C, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01}), PngChunk("IEND", {})})
        f.insert(f.end(), chunk.begin(), chunk.end());
    return f;
}

std::vector<uint8_t> PngClaimingChunk(const char Type[4]) {
    std::vector<uint8_t> f = PngHeaderOnly(1, 1);
    // The IHDR chunk takes 25 bytes: 4 of length, 4 of type, 13 of body and 4 of CRC.
    f.resize(8 + 25);  // signature and IHDR
    // Announces a body of 0x20000000 bytes (512 MiB), yet the file ends right after the chunk
    // type.
    f.insert(f.end(), {0x20, 0x00, 0x00, 0x00});
    f.insert(f.end(), Type, Type + 4);
    return f;
}

std::vector<uint8_t> PngWithChunksAfterHeader(const std::vector<uint8_t>& File, const std::vector<uint8_t>& Chunks) {
    std::vector<uint8_t> f = File;
    // The chunks go in unchanged, so they need their own lengths and CRCs, as PngChunk makes them.
    // File must hold at least 33 bytes.
    f.insert(f.begin() + 8 + 25, Chunks.begin(), Chunks.end());
    return f;
}

std::vector<uint8_t> WriteJpeg(uint32_t Width, uint32_t Height, TJpegKind Kind, const std::vector<uint8_t>& Samples,
                               int Quality, bool Progressive) {
    unsigned char* mem = nullptr;
    unsigned long size = 0;
    std::vector<uint8_t> out;
    if (WriteJpegCore(Width, Height, Kind, Samples.data(), Quality, Progressive, &mem, &size)) out.assign(mem, mem + size);
    // Also runs after a failure; free accepts null if nothing was allocated.
    std::free(mem);
    return out;
}

std::vector<uint8_t> WriteGreyJpegScans(uint32_t Width, uint32_t Height, const std::vector<uint8_t>& Samples,
                                        const std::vector<TJpegScan>& Scans, bool Arithmetic) {
    unsigned char* mem = nullptr;
    unsigned long size = 0;
    std::vector<uint8_t> out;
    if (WriteJpegCore(Width, Height, TJpegKind::Gray, Samples.data(), 90, false, &mem, &size, &Scans, Arithmetic))
        out.assign(mem, mem + size);
    std::free(mem);
    return out;
}

// Times counts the original, so 1 returns the file unchanged. With scans starting at 100 and 150,
// repeating scan 0 three times inserts bytes 100 to 149 twice more before the second scan. A scan
// index that does not exist gives an empty result.
std::vector<uint8_t> JpegRepeatingScan(const std::vector<uint8_t>& File, int Scan, int Times) {
    // Entropy-coded data holds 0xFF only before 0x00 (stuffing) or a restart marker.
    std::vector<size_t> starts;
    size_t end = File.size();
    for (size_t i = 2; i + 1 < File.size(); ++i) {
        if (File[i] != 0xFF) continue;
        const uint8_t m = File[i + 1];
        if (m == 0xDA) starts.push_back(i);
        if (m == 0xD9) end = i;
    }
    if (Scan < 0 || size_t(Scan) >= starts.size()) return {};
    // A scan reaches to the next scan marker, or to the end marker for the last one, so tables
    // standing between two scans are repeated with the first.
    const size_t from = starts[Scan], to = size_t(Scan) + 1 < starts.size() ? starts[Scan + 1] : end;
    std::vector<uint8_t> out(File.begin(), File.begin() + to);
    for (int k = 1; k < Times; ++k) out.insert(out.end(), File.begin() + from, File.begin() + to);
    out.insert(out.end(), File.begin() + to, File.end());
    return out;
}

// Skips marker (2 bytes), segment length (2) and precision (1) to reach the height, which the
// width follows, 16 bits each. The loop bound ensures that all four bytes exist. 0 means no
// baseline or progressive frame header was found; a real result is at least 7.
size_t JpegSizeFieldOffset(const std::vector<uint8_t>& File) {
    for (size_t i = 2; i + 9 < File.size(); ++i)
        if (File[i] == 0xFF && (File[i + 1] == 0xC0 || File[i + 1] == 0xC2)) return i + 5;
    return 0;
}

}  // namespace codecfix
