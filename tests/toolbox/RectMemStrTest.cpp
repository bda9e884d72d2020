// Rectangle, memory-block and string helpers.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "toolbox/RectMemStr.h"

namespace {

using namespace pixtone;

// Checks rectangle, memory-block and string helpers against hand-worked results or the standard
// library. Rectangles are half-open: a shared edge is no overlap, and a right or bottom edge not
// beyond its opposite makes the rectangle empty. The memory tests run the routine and its standard
// counterpart on two identically filled guarded buffers, then compare them whole, so a stray write
// outside the block fails too. The string tests are tables of input and expected output.
TEST(Rects, OverlapEmptinessOffsetAndInflate) {
    EXPECT_FALSE(RectsOverlap(TRect(0, 0, 10, 10), TRect(10, 0, 20, 10)));  // touching only
    EXPECT_FALSE(RectsOverlap(TRect(0, 0, 10, 10), TRect(0, 10, 10, 20)));
    EXPECT_TRUE(RectsOverlap(TRect(0, 0, 10, 10), TRect(9, 9, 20, 20)));
    EXPECT_TRUE(RectsOverlap(TRect(0, 0, 10, 10), TRect(2, 2, 3, 3)));  // inside
    EXPECT_TRUE(RectIsEmpty(TRect(5, 5, 5, 10)));
    EXPECT_TRUE(RectIsEmpty(TRect(5, 5, 10, 4)));
    EXPECT_FALSE(RectIsEmpty(TRect(0, 0, 1, 1)));
    TRect r(10, 10, 20, 20);
    // A negative amount shrinks: left 10 + 2 = 12 and right 20 - 2 = 18, while top 10 - 3 = 7 and
    // bottom 20 + 3 = 23.
    InflateRectBy(r, -2, 3);
    EXPECT_EQ(r, TRect(12, 7, 18, 23));
    OffsetRectBy(r, -12, 5);
    EXPECT_EQ(r, TRect(0, 12, 6, 28));
}

// A buffer with guard bytes on both sides of the area a routine may touch.
struct TGuarded {
    // The 32 extra bytes are 16 guards before the area and 16 after it.
    std::vector<uint8_t> Bytes;
    explicit TGuarded(size_t n) : Bytes(n + 32) {
        // As 7 is odd, this pattern repeats only after 256 bytes. In the 96-byte buffers used here
        // every byte is distinct, so a misplaced one is visible.
        for (size_t i = 0; i < Bytes.size(); ++i) Bytes[i] = static_cast<uint8_t>(i * 7 + 3);
    }
    uint8_t* At(size_t i) { return Bytes.data() + 16 + i; }
};

// MoveFPU takes the source first and the destination second, the reverse of memmove. The furthest
// byte read is 20 + 40 = 60 into the area, within its 64.
TEST(MemBlocks, MoveFPUMatchesMemmoveForSeparateAndDownwardOverlappingBlocks) {
    for (size_t count = 0; count <= 40; ++count) {
        for (size_t shift = 0; shift <= 20; ++shift) {  // destination `shift` bytes below the source
            TGuarded got(64), want(64);
            MoveFPU(got.At(shift), got.At(0), count);
            std::memmove(want.At(0), want.At(shift), count);
            EXPECT_EQ(got.Bytes, want.Bytes) << "count " << count << " shift " << shift;
        }
        TGuarded src(64), got(64), want(64);
        MoveFPU(src.At(0), got.At(3), count);  // separate blocks, unaligned destination
        std::memcpy(want.At(3), src.At(0), count);
        EXPECT_EQ(got.Bytes, want.Bytes) << "separate, count " << count;
    }
}

TEST(MemBlocks, MoveFPUShiftsTenIntsDownByOne) {
    uint32_t v[11] = {99, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    MoveFPU(v + 1, v, 40);
    for (uint32_t i = 0; i < 10; ++i) EXPECT_EQ(v[i], i);
    // The ten ints fill v[0] to v[9], so the last element lies past the destination and keeps its
    // 9.
    EXPECT_EQ(v[10], 9u);
}

TEST(MemBlocks, ZeroMemClearsExactlyCountBytes) {
    // The counts sit on and around multiples of 16, and the start at offset 1 is unaligned, so
    // leading and trailing bytes are both exercised.
    for (size_t count : {size_t{0}, size_t{1}, size_t{15}, size_t{16}, size_t{17}, size_t{33}}) {
        TGuarded got(64), want(64);
        ZeroMem(got.At(1), count);
        std::memset(want.At(1), 0, count);
        EXPECT_EQ(got.Bytes, want.Bytes) << count;
    }
}

// Each ampersand is doubled on its own, with no regard for pairs that are already doubled: two
// become four.
TEST(Strings, DoubleAmpersands) {
    const struct {
        const char* In;
        const char* Out;
    } cases[] = {{"Save & Load", "Save && Load"}, {"&&", "&&&&"}, {"plain", "plain"}, {"", ""}, {"&", "&&"},
                 {"a&b&", "a&&b&&"}};
    for (const auto& c : cases) EXPECT_EQ(DoubleAmpersands(c.In), c.Out) << c.In;
}

// The dot is part of the result, so a name ending in a dot gives just the dot. A colon, like
// either slash, ends the search for one.
TEST(Strings, UpperExtTakesTheLastExtensionAfterTheLastDelimiter) {
    const struct {
        const char* In;
        const char* Out;
    } cases[] = {
        {"C:\\a.b\\pic.png", ".PNG"},
        {"C:\\a.b\\pic", ""},  // the only dot lies before the last backslash
        {"pic.tar.gz", ".GZ"},
        {"C:pic", ""},
        {"a.b:pic", ""},
        {"name.", "."},
        {"noext", ""},
        {"", ""},
        {"x.b\xe9t", ".B\xe9T"},  // only a to z change
        {"/home/a.b/pic", ""},  // forward slashes separate too
        {"Z:/pics/pic.Bmp", ".BMP"},
    };
    for (const auto& c : cases) EXPECT_EQ(UpperExt(c.In), c.Out) << c.In;
}

// The last argument is the highest index, inclusive, not a count. The first match wins, so the
// duplicate at index 2 is not reported.
TEST(Strings, IndexOfStrIsExactAndBoundedByHigh) {
    const std::string exts[] = {".BMP", ".PNG", ".BMP"};
    EXPECT_EQ(IndexOfStr(".BMP", exts, 1), 0);
    EXPECT_EQ(IndexOfStr(".PNG", exts, 1), 1);
    EXPECT_EQ(IndexOfStr(".bmp", exts, 1), -1);
    EXPECT_EQ(IndexOfStr(".PNG", exts, 0), -1);
    EXPECT_EQ(IndexOfStr(".BMP", exts, -1), -1);
    // A high index of -1 means an empty list, so the null array must not be read.
    EXPECT_EQ(IndexOfStr(".BMP", nullptr, -1), -1);
    EXPECT_EQ(IndexOfStr(std::string(".BMP\0x", 6), exts, 2), -1);  // exact bytes, not C strings
}

}  // namespace
