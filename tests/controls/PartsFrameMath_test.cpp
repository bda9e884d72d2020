// The painters' arithmetic: band limits and weights rounded ties-to-even, glass edges, arrows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/BtnFrameMath.h"

namespace pixtone {
namespace {

TEST(BtnFrameMath, BorderWidths) {
    // Indexed by the style's ordinal, so the entries follow the enum's order, and there must be
    // one for each value below QuickBorderStyleCount or the loop reads past the array.
    const int want[] = {0, 1, 1, 2, 1, 2};
    for (int s = 0; s < QuickBorderStyleCount; ++s)
        EXPECT_EQ(QuickBorderWidth(static_cast<TQuickBorderStyle>(s)), want[s]) << s;
}

// Only exact halves go to the even neighbour: 5/2 and 3/2 both give 2, while 255/100 is past the
// half and gives 3.
TEST(BtnFrameMath, RoundRatioTiesToEven) {
    const struct {
        int64_t Num, Den;
        int Want;
    } table[] = {{7, 2, 4}, {5, 2, 2}, {3, 2, 2}, {1, 2, 0}, {-1, 2, 0}, {-3, 2, -2},
                 {350, 100, 4}, {1050, 100, 10}, {245, 100, 2}, {255, 100, 3}, {256, 3, 85}, {512, 3, 171}};
    for (const auto& r : table) EXPECT_EQ(RoundRatio(r.Num, r.Den), r.Want) << r.Num << "/" << r.Den;
}

TEST(BtnFrameMath, FaceBands) {
    // H x 0.35 and H x 0.6 land on halves for H = 10, 30, 50: ties go to the even neighbour.
    const struct {
        int H, A, Z;
    } table[] = {{0, 0, 0}, {1, 0, 1}, {2, 1, 1}, {5, 2, 3}, {7, 2, 4}, {10, 4, 6}, {20, 7, 12}, {30, 10, 18}, {50, 18, 30}};
    for (const auto& r : table) {
        const TFaceBands b = FaceBands(r.H);
        EXPECT_EQ(b.A, r.A) << "H " << r.H;
        EXPECT_EQ(b.Z, r.Z) << "H " << r.H;
    }
    // A 10-high face: the one middle row is an even blend.
    EXPECT_EQ(FaceBlendWeight(5, 4, 6), 128);
    // Three middle rows of 30: 256 x (1 - k/8).
    EXPECT_EQ(FaceBlendWeight(11, 10, 18), 224);
    // The weight is 256 x (Z - row) / (Z - A), so row 17 is one eighth of the band away from Z and
    // gets 32.
    EXPECT_EQ(FaceBlendWeight(17, 10, 18), 32);
    EXPECT_EQ(FaceBlendWeight(12, 10, 13), 85);
}

TEST(BtnFrameMath, GlassEdgeFallsFastestNearTheTop) {
    for (int H : {2, 7, 20, 64}) {
        // Starting at 257 lets the first weight be as high as 256. With 64 rows the curve ends at
        // about 1.99 and 0.98; much taller faces step by less than one there, so their
        // whole-number weights would repeat and the strict fall would not hold.
        int last = 257;
        for (int i = 1; i < H; ++i) {
            const int w = GlassEdgeWeight(i, H);
            EXPECT_LT(w, last) << i << " of " << H;
            EXPECT_GE(w, 0);
            last = w;
        }
    }
    // 25.6 x (11^(6/7) - 1) = 174.3, 25.6 x (11^(1/7) - 1) = 10.46, 25.6 x (11^(1/2) - 1) = 59.3.
    EXPECT_EQ(GlassEdgeWeight(1, 7), 174);
    EXPECT_EQ(GlassEdgeWeight(6, 7), 10);
    EXPECT_EQ(GlassEdgeWeight(1, 2), 59);
}

TEST(BtnFrameMath, GradientWeights) {
    EXPECT_EQ(GradientWeight(0, 1), 0);
    EXPECT_EQ(GradientWeight(1, 1), 256);
    EXPECT_EQ(GradientWeight(1, 3), 85);
    // 512 / 3 is 170.67 and the fraction is dropped, whereas RoundRatio gives 171 for the same
    // quotient, so the two are not interchangeable.
    EXPECT_EQ(GradientWeight(2, 3), 170);
}

// The arrow as a 9 x 9 map around (4, 4).
std::vector<std::string> ArrowMap(int Size, int Direction, TArrowOptions Options) {
    std::vector<std::string> map(9, std::string(9, '.'));
    ForEachArrowLine(4, 4, Size, Direction, Options, [&](const TArrowLine& l) {
        // Right and Bottom are exclusive. A pixel covered by two lines becomes '2' and fails the
        // comparison; pixels off the map are dropped unseen.
        for (int y = l.Top; y < l.Bottom; ++y)
            for (int x = l.Left; x < l.Right; ++x)
                if (x >= 0 && x < 9 && y >= 0 && y < 9) map[y][x] = map[y][x] == '.' ? '#' : '2';
    });
    return map;
}

// Size is the width of the base and each line is two pixels narrower: 7, 5, 3, 1 or 6, 4, 2. An
// even size cannot be centred and reaches one pixel further right. A blunt base cuts the first
// line from 7 to 5.
TEST(BtnFrameMath, ArrowLines) {
    EXPECT_EQ(ArrowMap(7, adDown, 0), (std::vector<std::string>{
        ".........", ".........", ".........", ".#######.", "..#####..", "...###...", "....#....", ".........", "........."}));
    EXPECT_EQ(ArrowMap(6, adUp, 0), (std::vector<std::string>{
        ".........", ".........", ".........", "....##...", "...####..", "..######.", ".........", ".........", "........."}));
    EXPECT_EQ(ArrowMap(7, adDown, aoBluntBase), (std::vector<std::string>{
        ".........", ".........", ".........", "..#####..", "..#####..", "...###...", "....#....", ".........", "........."}));
    EXPECT_EQ(ArrowMap(0, adDown, 0), std::vector<std::string>(9, "........."));
    EXPECT_EQ(ArrowMap(-2, adDown, 0), std::vector<std::string>(9, "........."));
    EXPECT_EQ(ArrowMap(7, 4, 0), std::vector<std::string>(9, "........."));
}

}  // namespace
}  // namespace pixtone
