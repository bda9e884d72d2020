// The bilinear resize grid against values worked out by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/fastdib/FastSize.h"

using namespace pixtone;

namespace {

// A picture of 24-bit rows with optional padding after each row, so writes past a row show.
struct TPicture24 {
    TPicture24(int W, int H, int Pad = 0) : Width(W), Height(H), Stride(W * 3 + Pad), Bytes(size_t(Stride) * H, 0xEE) {}
    uint8_t* Px(int X, int Y) { return Bytes.data() + size_t(Y) * Stride + size_t(X) * 3; }
    void Set(int X, int Y, uint8_t B, uint8_t G, uint8_t R) {
        uint8_t* p = Px(X, Y);
        p[0] = B;
        p[1] = G;
        p[2] = R;
    }
    TRows24 Rows() { return {Bytes.data(), Width, Height, Stride}; }
    TConstRows24 ConstRows() { return {Bytes.data(), Width, Height, Stride}; }

    int Width, Height;
    std::ptrdiff_t Stride;
    std::vector<uint8_t> Bytes;
};

}  // namespace

TEST(FastSizeGrid, StepIsSourceMinusOneOverTargetIn32768ths) {
    struct Case {
        int Source, Target;
        int64_t Step;
    } cases[] = {
        {3, 3, 21845},       // 2 x 32768 / 3
        {5, 2, 65536},       // 4 x 32768 / 2
        {1000, 23, 1423270},  // 999 x 32768 / 23 = 1423270.26
        {2, 2, 16384},
        {1, 7, 0},
        {5, 0, 0},
        {0, 5, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(BilinearStep(c.Source, c.Target), c.Step) << c.Source << " -> " << c.Target;
}

TEST(FastSizeGrid, ColumnsAreResampledByWidthMinusOneOverWidth) {
    // One row 0, 100, 200 scaled to the same width: SX = 21845, so x = 1 sits at 21845/32768
    // between 0 and 100 (66.66 -> 66) and x = 2 at 10922/32768 between 100 and 200 (133.33 -> 133).
    TPicture24 src(3, 1), dst(3, 1);
    src.Set(0, 0, 0, 10, 255);
    src.Set(1, 0, 100, 20, 255);
    src.Set(2, 0, 200, 30, 0);
    ResizeBilinear(src.ConstRows(), dst.Rows());
    const uint8_t expected[3][3] = {{0, 10, 255}, {66, 16, 255}, {133, 23, 170}};
    for (int x = 0; x < 3; ++x)
        for (int c = 0; c < 3; ++c) EXPECT_EQ(dst.Px(x, 0)[c], expected[x][c]) << "x " << x << " channel " << c;
}

TEST(FastSizeGrid, FourNeighboursMixWithTruncatedWeights) {
    // 2 x 2 to 2 x 2: SX = SY = 16384, so target (1, 1) is the plain mean of all four pixels:
    // (10 + 20 + 30 + 41) / 4 = 25.25 -> 25; target (1, 0) the mean of the top pair: 15.
    TPicture24 src(2, 2), dst(2, 2);
    src.Set(0, 0, 10, 0, 255);
    src.Set(1, 0, 20, 0, 254);
    src.Set(0, 1, 30, 0, 0);
    src.Set(1, 1, 41, 3, 1);
    ResizeBilinear(src.ConstRows(), dst.Rows());
    EXPECT_EQ(dst.Px(0, 0)[0], 10);
    EXPECT_EQ(dst.Px(1, 0)[0], 15);
    EXPECT_EQ(dst.Px(0, 1)[0], 20);
    EXPECT_EQ(dst.Px(1, 1)[0], 25);
    EXPECT_EQ(dst.Px(1, 1)[1], 0);    // 3 / 4 = 0.75 -> 0
    EXPECT_EQ(dst.Px(1, 1)[2], 127);  // (255 + 254 + 0 + 1) / 4 = 127.5 -> 127
    EXPECT_EQ(dst.Px(1, 0)[2], 254);  // 254.5 -> 254
}

TEST(FastSizeGrid, OnePixelWideIsScaledByNearestNeighbour) {
    // 1 x 5 to 1 x 3: SY = 43690; the rows land at 0, 1.33 and 2.67 source rows, the nearest being
    // rows 0, 1 and 3 (bilinear would give 13 and 26).
    TPicture24 src(1, 5), dst(1, 3);
    for (int y = 0; y < 5; ++y) src.Set(0, y, uint8_t(10 * y), uint8_t(100 + y), 7);
    ResizeBilinear(src.ConstRows(), dst.Rows());
    EXPECT_EQ(dst.Px(0, 0)[0], 0);
    EXPECT_EQ(dst.Px(0, 1)[0], 10);
    EXPECT_EQ(dst.Px(0, 2)[0], 30);
    EXPECT_EQ(dst.Px(0, 2)[1], 103);
    EXPECT_EQ(dst.Px(0, 2)[2], 7);
}

TEST(FastSizeGrid, ThousandRowsBecomeTwentyThreeOfTheSameWidth) {
    // The synthesizer's case: rows of value y mod 256 in blue. Target row y sits at y x 1423270 / 32768
    // source rows; its blue is the mix of that row and the next.
    const int w = 4, h = 1000, th = 23;
    TPicture24 src(w, h, 2), dst(w, th, 2);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) src.Set(x, y, uint8_t(y), uint8_t(x * 60), 0);
    ResizeBilinear(src.ConstRows(), dst.Rows());
    for (int y = 0; y < th; ++y) {
        const int64_t pos = int64_t(y) * 1423270;
        const int64_t iy = pos >> 15, fy = pos & 32767;
        const int64_t b0 = iy & 255, b1 = (iy + 1) & 255;
        const int expected = int((b0 * (32768 - fy) + b1 * fy) >> 15);
        EXPECT_EQ(dst.Px(0, y)[0], expected) << "row " << y;
        EXPECT_EQ(dst.Px(w - 1, y)[0], expected) << "row " << y;
        // Padding after each row is left alone.
        EXPECT_EQ(dst.Bytes[size_t(y) * dst.Stride + w * 3], 0xEE);
        EXPECT_EQ(dst.Bytes[size_t(y) * dst.Stride + w * 3 + 1], 0xEE);
    }
    // Columns 0, 60, 120, 180 resampled by 3/4: x = 3 sits at 2.25 -> 135.
    EXPECT_EQ(dst.Px(3, 0)[1], 135);
}

TEST(FastSizeGrid, SingleRowAndEmptyBlocksStayInBounds) {
    TPicture24 src(3, 1), dst(2, 4);
    src.Set(0, 0, 9, 9, 9);
    src.Set(1, 0, 19, 19, 19);
    src.Set(2, 0, 29, 29, 29);
    ResizeBilinear(src.ConstRows(), dst.Rows());  // SY = 0: every target row reads row 0 only
    for (int y = 0; y < 4; ++y) {
        EXPECT_EQ(dst.Px(0, y)[0], 9);
        EXPECT_EQ(dst.Px(1, y)[0], 19);  // x = 1 sits at exactly 1.0
    }
    TPicture24 untouched(2, 2);
    ResizeBilinear(TConstRows24{}, untouched.Rows());
    ResizeBilinear(src.ConstRows(), TRows24{untouched.Bytes.data(), 0, 2, untouched.Stride});
    for (uint8_t b : untouched.Bytes) EXPECT_EQ(b, 0xEE);
}

// Rows made on demand give the same pixels as rows in memory, asked for from the top down (a
// target row's two neighbours, the upper first), with only the last two kept: the source here
// reuses two buffers, so a row read after it was replaced shows.
TEST(FastSizeGrid, RowsMadeOnDemandScaleAsRowsInMemory) {
    struct TTwoRows {
        TPicture24* Picture;
        std::vector<uint8_t> Slot[2];
        int Held[2] = {-1, -1};
        int Next = 0;
        std::vector<int> Asked;
        static const uint8_t* Row(void* Context, int Y) {
            auto* s = static_cast<TTwoRows*>(Context);
            s->Asked.push_back(Y);
            for (int k = 0; k < 2; ++k)
                if (s->Held[k] == Y) {
                    s->Next = 1 - k;
                    return s->Slot[k].data();
                }
            const int k = s->Next;
            s->Slot[k].assign(s->Picture->Px(0, Y), s->Picture->Px(0, Y) + s->Picture->Width * 3);
            s->Held[k] = Y;
            s->Next = 1 - k;
            return s->Slot[k].data();
        }
    };
    const struct {
        int W, H, TW, TH;
    } sizes[] = {{7, 1000, 7, 23}, {5, 40, 9, 39}, {1, 50, 3, 7}, {6, 3, 6, 3}, {4, 1, 4, 5}, {3, 12, 2, 24}};
    for (const auto& z : sizes) {
        SCOPED_TRACE(testing::Message() << z.W << " x " << z.H << " to " << z.TW << " x " << z.TH);
        TPicture24 src(z.W, z.H, 1), inMemory(z.TW, z.TH, 1), onDemand(z.TW, z.TH, 1);
        for (int y = 0; y < z.H; ++y)
            for (int x = 0; x < z.W; ++x) src.Set(x, y, uint8_t(y * 7 + x), uint8_t(y * 3 ^ x * 40), uint8_t(255 - y));
        ResizeBilinear(src.ConstRows(), inMemory.Rows());
        TTwoRows rows{&src};
        ResizeBilinear(TRowSource24{z.W, z.H, &TTwoRows::Row, &rows}, onDemand.Rows());
        EXPECT_EQ(onDemand.Bytes, inMemory.Bytes);
        int lowest = 0;
        for (size_t i = 0; i < rows.Asked.size(); ++i) {
            EXPECT_GE(rows.Asked[i], lowest) << "ask " << i;
            if (i % 2 == 1 || z.W == 1) lowest = std::max(lowest, rows.Asked[i] - 1);
        }
    }
}
