// The libpng reader and writer behind TPNGObject: every colour type becomes blue, green, red
// (plus alpha), and hostile or truncated data is refused without touching the target.
#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <string>

#if defined(_WIN32)
#include <windows.h>
#include <psapi.h>
#endif

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime calls these on every allocation (GCC ships no header for it).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, size_t),
                                                         void (*)(const volatile void*));
// Set only when the address sanitizer is compiled in; without it the block-size checks drop out
// and the tests rest on statuses and pixels alone.
#define PIXTONE_WATCH_ALLOCATIONS 1
#endif

#include "platform/pngimage/PngDecode.h"
#include "tests/graphics/CodecFixtures.h"

using namespace pixtone;
using codecfix::TPngDesc;

namespace {

// For tests that need only the result and the picture; a test that asks for the read position
// afterwards builds its own source.
TPngResult Decode(const std::vector<uint8_t>& Bytes, TPngPixels& Out) {
    TPngMemorySource src(Bytes.data(), Bytes.size());
    return DecodePng(src, Out);
}

// Rows are packed without padding, W * 3 bytes each, and Alpha stays empty unless asked for, which
// is how a picture without transparency is told apart.
TPngPixels Sample(uint32_t W, uint32_t H, bool Alpha) {
    TPngPixels p;
    p.Header.Width = W;
    p.Header.Height = H;
    p.Pixels.resize(size_t(W) * H * 3);
    // 29 is odd, so the values repeat only after 256 bytes (5, 34, 63, ...): a swapped channel or
    // shifted row shows up in a comparison.
    for (size_t i = 0; i < p.Pixels.size(); ++i) p.Pixels[i] = uint8_t(i * 29 + 5);
    if (Alpha) {
        p.Alpha.resize(size_t(W) * H);
        // Runs 255, 238, 221 down to 0 at pixel 15, then wraps to 239 at pixel 16.
        for (size_t i = 0; i < p.Alpha.size(); ++i) p.Alpha[i] = uint8_t(255 - i * 17);
    }
    return p;
}

#ifdef PIXTONE_WATCH_ALLOCATIONS
// The largest single block allocated since the last Reset (every malloc, libpng's included).
std::atomic<size_t> gLargestBlock{0};
// Runs inside every allocation, on whichever thread makes it, so it must not allocate itself;
// hence a bare atomic and no lock.
void OnMalloc(const volatile void*, size_t Size) {
    size_t seen = gLargestBlock.load(std::memory_order_relaxed);
    // A failed exchange reloads seen, so the loop ends either with Size stored or with a block at
    // least as large already recorded. A smaller size never replaces a larger one.
    while (Size > seen && !gLargestBlock.compare_exchange_weak(seen, Size, std::memory_order_relaxed)) {
    }
}
// The hooks are installed as a pair; frees don't matter because the largest single block is
// measured, not the memory in use.
void OnFree(const volatile void*) {}
// Building a watch resets the shared maximum, so build it after the test's own large buffers and
// right before the decode. Two watches alive together would share one figure.
struct TAllocationWatch {
    TAllocationWatch() {
        // Static, so the hooks go in once per process however many watches are built; a return of
        // 0 means they were not installed.
        static const bool installed = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree) != 0;
        EXPECT_TRUE(installed);
        gLargestBlock = 0;
    }
    size_t Largest() const { return gLargestBlock.load(); }
};
#endif

#ifdef _WIN32
// The process's peak working set: it only grows, so a decode that touched a huge block shows.
uint64_t PeakWorkingSet() {
    PROCESS_MEMORY_COUNTERS c{};
    // The call needs the structure's size filled in beforehand. A failed query yields 0, which the
    // caller has to check for.
    c.cb = sizeof(c);
    return GetProcessMemoryInfo(GetCurrentProcess(), &c, sizeof(c)) ? uint64_t(c.PeakWorkingSetSize) : 0;
}
#endif

}  // namespace

TEST(PngCodec, RgbAndRgbaRoundTrip) {
    for (bool alpha : {false, true}) {
        SCOPED_TRACE(alpha ? "RGBA" : "RGB");
        // Five pixels make a 15-byte row, not a multiple of four, so padded rows would not compare
        // equal; unequal sides would expose swapped dimensions.
        const TPngPixels in = Sample(5, 3, alpha);
        TPngVectorSink sink;
        ASSERT_TRUE(EncodePng(in, sink));
        TPngPixels out;
        ASSERT_TRUE(Decode(sink.Bytes, out));
        EXPECT_EQ(out.Header.Width, 5u);
        EXPECT_EQ(out.Header.Height, 3u);
        EXPECT_EQ(out.Header.BitDepth, 8);
        // The writer picks the colour type from whether the picture carries alpha; the sample
        // never sets it.
        EXPECT_EQ(out.Header.ColorType, alpha ? PngColorType::RGBAlpha : PngColorType::RGB);
        EXPECT_EQ(out.Pixels, in.Pixels);
        EXPECT_EQ(out.Alpha, in.Alpha);
    }
}

TEST(PngCodec, FileRowsComeOutBlueGreenRedFromTheTop) {
    TPngDesc s;
    s.Width = 1;
    s.Height = 2;
    s.Rows = {200, 100, 50, 1, 2, 3};  // red, green, blue
    TPngPixels out;
    ASSERT_TRUE(Decode(codecfix::WritePng(s), out));
    EXPECT_EQ(out.Pixels, (std::vector<uint8_t>{50, 100, 200, 3, 2, 1}));
    EXPECT_FALSE(out.HasAlpha());
}

TEST(PngCodec, EveryColourTypeAndDepthIsExpanded) {
    struct Case {
        const char* Name;
        // The braces give width, height, colour type, bit depth, interlacing, rows, palette and
        // transparency, in that order.
        TPngDesc Desc;
        // Low depths are scaled to the full range: 0xF3 at 4 bits is 15 and 3, giving 255 and 3 *
        // 17 = 51. In the 2-bit palette case 0x10 holds the indices 0 and 1, each replaced by its
        // palette colour.
        std::vector<uint8_t> Pixels;  // blue, green, red for the 2 x 1 picture
        // Empty when the file has no transparency. A palette entry beyond the transparency list is
        // opaque: indices 1, 0 with the list {0x40} give 255, 0x40. A transparent colour gives 0
        // where a pixel matches it and 255 elsewhere.
        std::vector<uint8_t> Alpha;
    } cases[] = {
        {"grey 1 bit", {2, 1, 0, 1, false, {0x80}, {}, {}}, {255, 255, 255, 0, 0, 0}, {}},
        {"grey 4 bits", {2, 1, 0, 4, false, {0xF3}, {}, {}}, {255, 255, 255, 51, 51, 51}, {}},
        {"grey 16 bits keeps the high byte", {2, 1, 0, 16, false, {0x12, 0x34, 0xAB, 0xCD}, {}, {}},
         {0x12, 0x12, 0x12, 0xAB, 0xAB, 0xAB}, {}},
        {"grey with alpha", {2, 1, 4, 8, false, {10, 20, 30, 40}, {}, {}}, {10, 10, 10, 30, 30, 30}, {20, 40}},
        {"RGB 16 bits", {2, 1, 2, 16, false, {1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0}, {}, {}}, {3, 2, 1, 6, 5, 4}, {}},
        {"RGBA 16 bits", {2, 1, 6, 16, false, {1, 0, 2, 0, 3, 0, 9, 0, 4, 0, 5, 0, 6, 0, 8, 0}, {}, {}},
         {3, 2, 1, 6, 5, 4}, {9, 8}},
        {"palette 2 bits", {2, 1, 3, 2, false, {0x10}, {1, 2, 3, 4, 5, 6}, {}}, {3, 2, 1, 6, 5, 4}, {}},
        {"palette with transparency", {2, 1, 3, 8, false, {1, 0}, {1, 2, 3, 4, 5, 6}, {0x40}}, {6, 5, 4, 3, 2, 1},
         {255, 0x40}},
        {"RGB with a transparent colour", {2, 1, 2, 8, false, {1, 2, 3, 7, 8, 9}, {}, {0, 7, 0, 8, 0, 9}},
         {3, 2, 1, 9, 8, 7}, {255, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::vector<uint8_t> file = codecfix::WritePng(c.Desc);
        ASSERT_FALSE(file.empty());
        TPngPixels out;
        const TPngResult r = Decode(file, out);
        ASSERT_TRUE(r) << r.Message;
        // The header keeps the file's own depth and colour type, although the pixels come out as
        // 8-bit blue, green, red.
        EXPECT_EQ(out.Header.BitDepth, c.Desc.BitDepth);
        EXPECT_EQ(out.Header.ColorType, c.Desc.ColorType);
        EXPECT_EQ(out.Pixels, c.Pixels);
        EXPECT_EQ(out.Alpha, c.Alpha);
    }
}

// Interlaced pictures of every size class an Adam7 pass can be empty in, with and without alpha.
TPngDesc InterlaceCase(uint32_t W, uint32_t H, int ColorType) {
    TPngDesc s;
    s.Width = W;
    s.Height = H;
    s.ColorType = ColorType;
    // Samples per pixel, one byte each; a palette picture stores a single index.
    const size_t channels = ColorType == 6 ? 4 : ColorType == 4 ? 2 : ColorType == 2 ? 3 : 1;
    s.Rows.resize(size_t(W) * H * channels);
    for (size_t i = 0; i < s.Rows.size(); ++i) s.Rows[i] = uint8_t(i * 11 + i / 7);
    if (ColorType == 3) {
        // Keeps each index inside the three-colour palette below.
        for (auto& v : s.Rows) v %= 3;
        s.Palette = {10, 20, 30, 40, 50, 60, 70, 80, 90};
        // Two entries for three colours: index 2 has none and so decodes as opaque.
        s.Trns = {255, 0x40};
    }
    return s;
}

TEST(PngCodec, InterlacedFilesGiveTheSamePixels) {
    // Adam7's second pass starts at column 4 and its third at row 4, so 4 x 2 leaves both empty. 1
    // x 9 empties the passes starting at columns 4, 2 and 1, and 1 x 1 leaves only the first pass
    // with a pixel.
    const struct {
        uint32_t W, H;
    } sizes[] = {{9, 7}, {1, 1}, {1, 9}, {2, 3}, {4, 2}, {5, 17}, {8, 8}, {33, 5}};
    for (int colorType : {2, 6, 4, 3}) {
        for (const auto& z : sizes) {
            SCOPED_TRACE("colour type " + std::to_string(colorType) + ", " + std::to_string(z.W) + " x " + std::to_string(z.H));
            TPngDesc s = InterlaceCase(z.W, z.H, colorType);
            TPngPixels plain, interlaced;
            ASSERT_TRUE(Decode(codecfix::WritePng(s), plain));
            s.Interlaced = true;
            ASSERT_TRUE(Decode(codecfix::WritePng(s), interlaced));
            EXPECT_EQ(interlaced.Header.Interlace, 1);
            EXPECT_EQ(interlaced.Pixels, plain.Pixels);
            EXPECT_EQ(interlaced.Alpha, plain.Alpha);
            // Types 4 and 6 store alpha, and type 3 gets it from its transparency list, even at 1
            // x 1 where the only pixel is opaque.
            EXPECT_EQ(interlaced.HasAlpha(), colorType >= 3);
        }
    }
}

// An interlaced picture is put together in the target's own rows: the decoder holds a row.
TEST(PngCodec, InterlacedPassesFillTheTargetsRows) {
    class THeldRows final : public TPngTarget {
    public:
        // Both buffers get their full size here, before the allocation watch starts, so they don't
        // count as the decoder's.
        THeldRows(uint32_t W, uint32_t H) : W_(W), Bits(size_t(W) * H * 3), Alpha(size_t(W) * H) {}
        bool Start(const TPngHeader&, bool) noexcept override { return true; }
        // The same Y gives the same memory on every call, so pixels written by an earlier pass are
        // still there for the next. The packed layout matches TPngPixels, which lets whole buffers
        // be compared.
        uint8_t* Row(uint32_t Y) noexcept override { return Bits.data() + size_t(Y) * W_ * 3; }
        uint8_t* AlphaRow(uint32_t Y) noexcept override { return Alpha.data() + size_t(Y) * W_; }
        uint32_t W_;
        std::vector<uint8_t> Bits, Alpha;
    };
    const uint32_t w = 600, h = 400;
    for (int colorType : {2, 6}) {
        SCOPED_TRACE(colorType == 6 ? "RGBA" : "RGB");
        TPngDesc s = InterlaceCase(w, h, colorType);
        s.Interlaced = true;
        const std::vector<uint8_t> file = codecfix::WritePng(s);
        TPngPixels want;
        // The same description written without interlacing serves as the reference; the interlaced
        // file is already in hand.
        s.Interlaced = false;
        ASSERT_TRUE(Decode(codecfix::WritePng(s), want));
        THeldRows target(w, h);
        TPngMemorySource src(file.data(), file.size());
#ifdef PIXTONE_WATCH_ALLOCATIONS
        // Must come after the reference decode: its pixels alone take 600 * 400 * 3 = 720000
        // bytes, over the 240000 allowed below.
        TAllocationWatch watch;
#endif
        ASSERT_TRUE(DecodePng(src, target));
#ifdef PIXTONE_WATCH_ALLOCATIONS
        EXPECT_LT(watch.Largest(), size_t(w) * h);  // a whole picture would be 4 x that
#endif
        EXPECT_EQ(target.Bits, want.Pixels);
        if (colorType == 6) {
            EXPECT_EQ(target.Alpha, want.Alpha);
        }
    }
}

TEST(PngCodec, ReadingStopsAtTheEndChunk) {
    TPngVectorSink sink;
    ASSERT_TRUE(EncodePng(Sample(2, 2, false), sink));
    std::vector<uint8_t> withTail = sink.Bytes;
    withTail.insert(withTail.end(), {1, 2, 3, 4});
    TPngMemorySource src(withTail.data(), withTail.size());
    TPngPixels out;
    ASSERT_TRUE(DecodePng(src, out));
    // Reading ahead into the four extra bytes would move the position past this point.
    EXPECT_EQ(src.Position(), sink.Bytes.size());
}

TEST(PngCodec, HostileAndTruncatedDataIsRefused) {
    TPngVectorSink sink;
    ASSERT_TRUE(EncodePng(Sample(16, 16, true), sink));
    const std::vector<uint8_t>& good = sink.Bytes;
    std::vector<uint8_t> badCrc = good;
    // XOR with a nonzero value is certain to change the byte.
    badCrc[good.size() / 2] ^= 0x55;  // inside the image data

    // n must not exceed the file's size. The cut at 20 falls inside the header chunk, 12 bytes
    // past the signature; dropping the last 12 removes exactly the end chunk's length, type and
    // checksum.
    auto cut = [&](size_t n) { return std::vector<uint8_t>(good.begin(), good.begin() + n); };
    struct Case {
        const char* Name;
        std::vector<uint8_t> Bytes;
        // TooLarge is for the pixel count: 8192 * 8193 is 8192 over 64 * 1024 * 1024. A single
        // side over PngMaxSide counts as Invalid instead.
        TPngStatus Status;
    } cases[] = {
        {"empty", {}, TPngStatus::Invalid},
        {"not a PNG", {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0}, TPngStatus::Invalid},
        {"signature only", cut(8), TPngStatus::Invalid},
        {"header cut", cut(20), TPngStatus::Invalid},
        {"image data cut", cut(good.size() / 2), TPngStatus::Invalid},
        {"end chunk missing", cut(good.size() - 12), TPngStatus::Invalid},
        {"corrupt image data", badCrc, TPngStatus::Invalid},
        {"huge within the side limit", codecfix::PngHeaderOnly(60000, 60000), TPngStatus::TooLarge},
        {"64 megapixels plus one row", codecfix::PngHeaderOnly(8192, 8193), TPngStatus::TooLarge},
        {"side over the user limit", codecfix::PngHeaderOnly(PngMaxSide + 1, 1), TPngStatus::Invalid},
        {"zero width", codecfix::PngHeaderOnly(0, 5), TPngStatus::Invalid},
        {"bad depth for the colour type", codecfix::PngHeaderOnly(4, 4, 2, 4), TPngStatus::Invalid},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Starts as a known 1 x 1 picture, so a refused decode that wrote to its target would be
        // noticed.
        TPngPixels out = Sample(1, 1, false);
        const TPngResult r = Decode(c.Bytes, out);
        EXPECT_EQ(r.Status, c.Status) << r.Message;
        EXPECT_FALSE(r.Message.empty());
        EXPECT_EQ(out.Header.Width, 1u);
        EXPECT_EQ(out.Pixels.size(), 3u);
    }
}

TEST(PngCodec, MutatedFilesAreHandledCleanly) {
    TPngVectorSink sink;
    ASSERT_TRUE(EncodePng(Sample(12, 9, true), sink));
    // A fixed seed and plain remainders give the same mutations on every run and platform.
    std::mt19937 rng(99);
    for (int round = 0; round < 1500; ++round) {
        std::vector<uint8_t> f = sink.Bytes;
        // The limit is drawn again at each check, giving one to three edits. The size test also
        // keeps the remainder below from dividing by zero once a cut has left only the signature.
        for (int e = 0; e < 1 + int(rng() % 3) && f.size() > 8; ++e) {
            // Starting at 8 spares the signature; otherwise many files would be refused before
            // reaching the chunk reader.
            const size_t at = 8 + rng() % (f.size() - 8);
            if (rng() % 5 == 0) f.resize(at);
            else f[at] = uint8_t(rng());
        }
        TPngPixels out;
        // Either outcome is accepted; a success must only deliver as many pixel bytes as its
        // header promises.
        if (Decode(f, out)) {
            ASSERT_EQ(out.Pixels.size(), size_t(out.Header.Width) * out.Header.Height * 3);
        }
    }
}

TEST(PngCodec, AnInconsistentPictureIsNotWritten) {
    TPngPixels p = Sample(3, 3, false);
    // Leaves 26 bytes where 3 x 3 pixels need 27.
    p.Pixels.pop_back();
    TPngVectorSink sink;
    EXPECT_EQ(EncodePng(p, sink).Status, TPngStatus::Invalid);
    EXPECT_EQ(EncodePng(TPngPixels{}, sink).Status, TPngStatus::Invalid);
    // Both refusals have to come before the first byte is written.
    EXPECT_TRUE(sink.Bytes.empty());
}

// Chunks that libpng reads whole into memory claiming 512 MiB, with nothing behind them: refused
// without allocating what they claim. Under the sanitizers every allocation is watched; under
// Windows the peak working set.
TEST(PngCodec, ChunksClaimingHugeLengthsCostNothing) {
#ifdef _WIN32
    const uint64_t peakBefore = PeakWorkingSet();
    ASSERT_GT(peakBefore, 0u);
#endif
    for (const char* type : {"tEXt", "zTXt", "iTXt", "sCAL", "pCAL", "sPLT", "iCCP", "eXIf", "prVt"}) {
        SCOPED_TRACE(type);
        const std::vector<uint8_t> file = codecfix::PngClaimingChunk(type);
        // 8 bytes of signature, 25 of header chunk and 8 for the claiming chunk's length and type.
        ASSERT_EQ(file.size(), 41u);
        TPngPixels out = Sample(1, 1, false);
#ifdef PIXTONE_WATCH_ALLOCATIONS
        TAllocationWatch watch;
#endif
        const TPngResult r = Decode(file, out);
        EXPECT_EQ(r.Status, TPngStatus::Invalid) << r.Message;
        EXPECT_EQ(out.Pixels.size(), 3u);
#ifdef PIXTONE_WATCH_ALLOCATIONS
        EXPECT_LT(watch.Largest(), size_t(1) << 20);
#endif
    }
#ifdef _WIN32
    // One allowance of 64 MiB covers all nine chunks together, an eighth of what a single one
    // claims. If the second query failed and gave 0, the unsigned difference would wrap to a huge
    // value and fail here.
    EXPECT_LT(PeakWorkingSet() - peakBefore, uint64_t(64) << 20);
#endif
}

// Files put together from the fixtures' own chunks read as libpng's: an empty chunk (the end
// chunk) carries its checksum too.
TEST(PngCodec, HandMadeChunksAreTheOnesLibpngWrites) {
    TPngDesc desc;
    desc.Width = 2;
    desc.Height = 2;
    desc.Rows = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    const std::vector<uint8_t> plain = codecfix::WritePng(desc);
    ASSERT_GT(plain.size(), 12u);
    // Drops the end chunk: four bytes each of length, type and checksum, with no body.
    std::vector<uint8_t> rebuilt(plain.begin(), plain.end() - 12);
    const std::vector<uint8_t> end = codecfix::PngChunk("IEND", {});
    rebuilt.insert(rebuilt.end(), end.begin(), end.end());
    EXPECT_EQ(rebuilt, plain);
    TPngPixels out;
    const TPngResult r = Decode(rebuilt, out);
    EXPECT_TRUE(r) << r.Message;
}

// The chunks skipped now never changed the pixels: files carrying them decode as before.
TEST(PngCodec, AncillaryChunksLeaveThePixelsAlone) {
    TPngDesc desc;
    desc.Width = 3;
    desc.Height = 2;
    desc.ColorType = 3;
    desc.Palette = {10, 20, 30, 40, 50, 60, 70, 80, 90};
    desc.Rows = {0, 1, 2, 2, 1, 0};
    // Index 1 is half transparent and index 2, without an entry, opaque.
    desc.Trns = {255, 128};
    const std::vector<uint8_t> plain = codecfix::WritePng(desc);
    ASSERT_FALSE(plain.empty());
    std::vector<uint8_t> extra;
    auto add = [&](const char* type, const std::vector<uint8_t>& body) {
        const std::vector<uint8_t> c = codecfix::PngChunk(type, body);
        extra.insert(extra.end(), c.begin(), c.end());
    };
    // 0xB18F is 45455, a gamma of 0.45455; a decoder that applied it would change the colours
    // compared below.
    add("gAMA", {0, 0, 0xB1, 0x8F});
    add("sBIT", {5, 5, 5});
    add("pHYs", {0, 0, 0x0B, 0x13, 0, 0, 0x0B, 0x13, 1});
    add("tEXt", {'T', 'i', 't', 'l', 'e', 0, 'x'});
    add("tIME", {0x07, 0xE9, 1, 2, 3, 4, 5});
    // The lowercase first letter marks the chunk as ancillary, so a reader that doesn't know it
    // may skip it.
    add("prVt", {1, 2, 3});
    TPngPixels a, b;
    ASSERT_TRUE(Decode(plain, a));
    const TPngResult r = Decode(codecfix::PngWithChunksAfterHeader(plain, extra), b);
    ASSERT_TRUE(r) << r.Message;
    EXPECT_EQ(a.Pixels, b.Pixels);
    EXPECT_EQ(a.Alpha, b.Alpha);
    // Two empty alpha planes would also compare equal, so the transparency is checked on its own:
    // the second pixel has index 1, hence 128.
    ASSERT_TRUE(b.HasAlpha());
    EXPECT_EQ(b.Alpha[1], 128);
}
