// The frame painters on a memory DIB: every style in both states, the borders, the fill
// helpers and the arrows, each compared with a map of colour roles.
#include <gtest/gtest.h>

#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "controls/BtnFrames.h"
#include "tests/common/MemoryPicture.h"

namespace pixtone {
namespace {

// This is also the '.' role, so the collision check proves that an untouched pixel cannot pass for
// a painted one.
constexpr COLORREF Background = 0x123456;

// A 32-bit DIB section with its own DC and a canvas bound to it, filled with Background.
class TMemorySurface : public pixtone::test::TMemoryPicture {
public:
    TMemorySurface(int W, int H) : TMemoryPicture(W, H) {
        // An opaque ExtTextOut with no text fills its rectangle with the DC's background colour,
        // so that colour has to be set first. It stays selected afterwards, and each test starts
        // with it in the DC.
        SetBkColor(DC(), Background);
        const RECT r{0, 0, W, H};
        ExtTextOutA(DC(), 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
        FCanvas.SetHandle(DC());
    }
    // The base class destructor runs after this one and after FCanvas is destroyed, so the DC
    // still exists while the canvas lets go of it.
    ~TMemorySurface() { FCanvas.SetHandle(nullptr); }
    TCanvas* Canvas() { return &FCanvas; }
    // GetPixel goes through GDI, which carries out any batched drawing before it answers; reading
    // the DIB's bits directly would need a GdiFlush first.
    COLORREF Pixel(int X, int Y) const { return GetPixel(DC(), X, Y); }

    // The picture as a map: each pixel becomes the role whose colour it has, '?' when none.
    std::vector<std::string> Map(const std::map<char, COLORREF>& Roles) const {
        std::vector<std::string> rows;
        for (int y = 0; y < Height(); ++y) {
            std::string row;
            for (int x = 0; x < Width(); ++x) {
                const COLORREF c = Pixel(x, y);
                char role = '?';
                // The map is walked in character order, so if two roles shared a colour the lower
                // character would win and the other would never appear.
                for (const auto& [k, v] : Roles)
                    if (v == c) {
                        role = k;
                        break;
                    }
                row += role;
            }
            rows.push_back(row);
        }
        return rows;
    }

private:
    TCanvas FCanvas;
};

// Each row starts on a new line, so a failed comparison prints the two pictures as blocks that can
// be compared by eye.
std::string Show(const std::vector<std::string>& Rows) {
    std::string s;
    for (const auto& r : Rows) s += "\n" + r;
    return s;
}

// The colours every map uses, from the shades of one mid grey-green.
TColorValue BaseColor = 0x5AA0C8;

// The expected colours come from the same shade functions that the library offers, so the maps
// settle which shade goes to which pixel, not whether the shade itself is computed correctly.
struct TRoles {
    TShades S;
    std::map<char, COLORREF> Colors;
    TRoles() {
        InitClampTable();
        InitShades(S, BaseColor, 86);
        auto shade = [&](float a) { return static_cast<COLORREF>(ShadeOf(S, a)); };
        // P and Q are the upper and lower halves of the VekFlat2 face, and m is the even blend
        // between them.
        const TColorValue p = AdjustBrightness(S.Color, 6), q = AdjustBrightness(S.Color, -4);
        const TColorValue g = ShadeOf(S, -0.5f), e = ShadeOf(S, 0.5f), f = ShadeOf(S, -0.1f), d = ShadeOf(S, 0.55f);
        // x and y are the top and bottom of the glass edge. X and Y are the same two colours
        // darkened by a further 30 for the face inside it.
        const TColorValue x = AdjustBrightness(S.Color, -3), y = AdjustBrightness(S.Dark, -7);
        const TColorValue X = AdjustBrightness(x, -30), Y = AdjustBrightness(y, -30);
        Colors = {
            {'.', Background}, {'K', 0}, {'C', S.Color}, {'D', S.Dark}, {'L', S.Light},
            {'a', shade(1.75f)}, {'b', shade(-0.3f)}, {'c', shade(0.25f)}, {'d', d}, {'e', e},
            {'f', f}, {'g', g}, {'h', shade(1.4f)}, {'i', shade(0.7f)}, {'j', shade(2.0f)}, {'k', shade(-0.7f)},
            {'P', p}, {'Q', q}, {'m', BlendColors(p, q, 128)},
            {'n', BlendColors(f, d, 128)},
            {'x', x}, {'y', y}, {'X', X}, {'Y', Y}, {'M', BlendColors(X, Y, 128)},
        };
        // The roles '1' to '6' are the edge pixels between the top and bottom rows of a glass
        // button 8 high. The divisor is 7, the height less one, so row 0 is plain x and row 7
        // plain y. Row 1 has weight 174 and is mostly x; row 6 has weight 10 and is nearly y.
        for (int i = 1; i <= 6; ++i) Colors['0' + i] = BlendColors(x, y, GlassEdgeWeight(i, 7));
    }
    // Roles sharing a colour would make the maps ambiguous.
    std::string Collisions() const {
        // Comparing only k < k2 skips a role against itself and lists each clashing pair once. An
        // empty result means that every colour stands for one role.
        std::string out;
        for (const auto& [k, v] : Colors)
            for (const auto& [k2, v2] : Colors)
                if (k < k2 && v == v2) out += std::string(1, k) + "=" + std::string(1, k2) + " ";
        return out;
    }
};

using TMap = std::vector<std::string>;
// Ten rows of eight, the size of the surface used for the frame cases; a map of any other size
// could never match.
const TMap Nothing(10, "........");

// State 1 is the pressed look. Bitmap and Transparent expect no painting at all, and Plain, Glass
// and Glass2 expect the same picture in both states. VekGradient has only its normal state in the
// table, because its pressed colours coincide with other roles and need the separate test below.
struct TFrameCase {
    TBtnFrameStyle Style;
    int State;
    TMap Want;
};

// The rectangle (1, 1, 7, 9) of an 8 x 10 surface: 6 wide, 8 high.
const TFrameCase FrameCases[] = {
    {TBtnFrameStyle::FS_Bitmap, 0, Nothing},
    {TBtnFrameStyle::FS_Bitmap, 1, Nothing},
    {TBtnFrameStyle::FS_Transparent, 0, Nothing},
    {TBtnFrameStyle::FS_Transparent, 1, Nothing},
    {TBtnFrameStyle::FS_Vek3D, 0,
     {"........", ".aLLLDK.", ".LbbcDK.", ".LbCcDK.", ".LbCcDK.", ".LbCcDK.", ".LcceDK.", ".DDDDDK.", ".KKKKKK.", "........"}},
    {TBtnFrameStyle::FS_Vek3D, 1,
     {"........", ".KKKKKK.", ".KDDDDK.", ".KDCCCK.", ".KDCCCK.", ".KDCCCK.", ".KDCCCK.", ".KDCCCK.", ".KKKKKK.", "........"}},
    {TBtnFrameStyle::FS_Vek3D2, 0,
     {"........", ".aLLLDK.", ".LbbcDK.", ".LbCcDK.", ".LbCcDK.", ".LbCcDK.", ".LcceDK.", ".DDDDDK.", ".KKKKKK.", "........"}},
    {TBtnFrameStyle::FS_Vek3D2, 1,
     {"........", ".DDDDDK.", ".DCCCCK.", ".DCCCCK.", ".DCCCCK.", ".DCCCCK.", ".DCCCCK.", ".DCCCCK.", ".KKKKKK.", "........"}},
    {TBtnFrameStyle::FS_VekFlat, 0,
     {"........", ".aLLLLD.", ".LbbbcD.", ".LbCCcD.", ".LbCCcD.", ".LbCCcD.", ".LbCCcD.", ".LcccdD.", ".DDDDDD.", "........"}},
    {TBtnFrameStyle::FS_VekFlat, 1,
     {"........", ".KKKKKK.", ".KDDDDD.", ".KDCCCD.", ".KDCCCD.", ".KDCCCD.", ".KDCCCD.", ".KDCCCD.", ".KDDDDD.", "........"}},
    {TBtnFrameStyle::FS_VekFlat2, 0,
     {"........", ".aLLLLD.", ".LPPPcD.", ".LPPPcD.", ".LPPPcD.", ".LQQQcD.", ".LQQQcD.", ".LcccdD.", ".DDDDDD.", "........"}},
    {TBtnFrameStyle::FS_VekFlat2, 1,
     {"........", ".DDDDDD.", ".DPPPPP.", ".DPPPPP.", ".DPPPPP.", ".Dmmmmm.", ".DQQQQQ.", ".DQQQQQ.", ".DQQQQQ.", "........"}},
    {TBtnFrameStyle::FS_VekGradient, 0,
     {"........", ".LLLLDK.", ".LbbcDK.", ".LbdcDK.", ".LbncDK.", ".LbfcDK.", ".LcceDK.", ".DDDDDK.", ".KKKKKK.", "........"}},
    {TBtnFrameStyle::FS_Raised, 0,
     {"........", ".LLLLLD.", ".LCCCCD.", ".LCCCCD.", ".LCCCCD.", ".LCCCCD.", ".LCCCCD.", ".LCCCCD.", ".DDDDDD.", "........"}},
    {TBtnFrameStyle::FS_Raised, 1,
     {"........", ".DDDDDL.", ".DCCCCL.", ".DCCCCL.", ".DCCCCL.", ".DCCCCL.", ".DCCCCL.", ".DCCCCL.", ".LLLLLL.", "........"}},
    {TBtnFrameStyle::FS_Engraved, 0,
     {"........", ".DDDDDL.", ".DLLLDL.", ".DLCCDL.", ".DLCCDL.", ".DLCCDL.", ".DLCCDL.", ".DDDDDL.", ".LLLLLL.", "........"}},
    {TBtnFrameStyle::FS_Engraved, 1,
     {"........", ".DDDDDL.", ".DKKKKL.", ".DKCCCL.", ".DKCCCL.", ".DKCCCL.", ".DKCCCL.", ".DKCCCL.", ".LLLLLL.", "........"}},
    {TBtnFrameStyle::FS_Plain, 0,
     {"........", ".CCCCCC.", ".CCCCCC.", ".CCCCCC.", ".CCCCCC.", ".CCCCCC.", ".CCCCCC.", ".CCCCCC.", ".CCCCCC.", "........"}},
    {TBtnFrameStyle::FS_Plain, 1,
     {"........", ".CCCCCC.", ".CCCCCC.", ".CCCCCC.", ".CCCCCC.", ".CCCCCC.", ".CCCCCC.", ".CCCCCC.", ".CCCCCC.", "........"}},
    {TBtnFrameStyle::FS_FlatBorder, 0,
     {"........", ".KKKKKK.", ".KhhhhK.", ".KhCChK.", ".KhCChK.", ".KhCChK.", ".KhCChK.", ".KhhhhK.", ".KKKKKK.", "........"}},
    {TBtnFrameStyle::FS_FlatBorder, 1,
     {"........", ".KKKKKK.", ".KDDDDK.", ".KDCCCK.", ".KDCCCK.", ".KDCCCK.", ".KDCCCK.", ".KDCCCK.", ".KKKKKK.", "........"}},
    {TBtnFrameStyle::FS_Glass, 0,
     {"........", ".xxxxxx.", ".1XXXX1.", ".2XXXX2.", ".3MMMM3.", ".4YYYY4.", ".5YYYY5.", ".6YYYY6.", ".yyyyyy.", "........"}},
    {TBtnFrameStyle::FS_Glass, 1,
     {"........", ".xxxxxx.", ".1XXXX1.", ".2XXXX2.", ".3MMMM3.", ".4YYYY4.", ".5YYYY5.", ".6YYYY6.", ".yyyyyy.", "........"}},
    {TBtnFrameStyle::FS_Glass2, 0,
     {"........", ".jiiiiK.", ".iKKKkK.", ".iKKKkK.", ".iKKKkK.", ".iKKKkK.", ".iKKKkK.", ".ikkkCK.", ".KKKKKK.", "........"}},
    {TBtnFrameStyle::FS_Glass2, 1,
     {"........", ".jiiiiK.", ".iKKKkK.", ".iKKKkK.", ".iKKKkK.", ".iKKKkK.", ".iKKKkK.", ".ikkkCK.", ".KKKKKK.", "........"}},
};

// The banded faces follow FaceBands. VekFlat2 in its normal state has a face of 5 rows with limits
// 2 and 3: rows 0 to 2 are P, no row lies between, and the rest are Q. Pressed, the face has 7
// rows with limits 2 and 4, so row 3 alone is the blend m.
TEST(BtnFrames, EveryStyleInBothStates) {
    TRoles roles;
    // This has to stop the test: with two roles sharing a colour, the comparisons below would fail
    // or pass for the wrong reason.
    ASSERT_EQ(roles.Collisions(), "");
    for (const auto& c : FrameCases) {
        TMemorySurface s(8, 10);
        // The rectangle leaves a margin of one pixel on all sides, so a painter that steps outside
        // it overwrites a '.' and is caught.
        DrawBtnFrame(c.Style, s.Canvas(), TRect{1, 1, 7, 9}, roles.S, c.State);
        EXPECT_EQ(Show(s.Map(roles.Colors)), Show(c.Want))
            << "style " << static_cast<int>(c.Style) << " state " << c.State;
    }
}

TEST(BtnFrames, VekGradientPressed) {
    // The gradient's quarter steps between S(-0.5) and S(0.5) land on the colours of other
    // roles (the middle one on Color itself), so this case has a map of its own.
    TRoles roles;
    const TColorValue g = ShadeOf(roles.S, -0.5f), e = ShadeOf(roles.S, 0.5f);
    TMemorySurface s(8, 10);
    DrawBtnFrame(TBtnFrameStyle::FS_VekGradient, s.Canvas(), TRect{1, 1, 7, 9}, roles.S, 1);
    // Five face rows make four steps, so the weights are 64, 128 and 192. The weight is the share
    // of the first colour, g, and the face therefore runs from e at the top to g at the bottom.
    const std::map<char, COLORREF> own = {{'.', Background}, {'K', 0}, {'D', roles.S.Dark}, {'e', e},
                                          {'p', BlendColors(g, e, 64)}, {'q', BlendColors(g, e, 128)},
                                          {'r', BlendColors(g, e, 192)}, {'g', g}};
    EXPECT_EQ(Show(s.Map(own)), Show({"........", ".KKKKKK.", ".KDDDDK.", ".KDeeeK.", ".KDpppK.", ".KDqqqK.",
                                      ".KDrrrK.", ".KDgggK.", ".KKKKKK.", "........"}));
}

// A painter has to test for State equal to 1, not for any non-zero value. Only the two pictures
// are compared here; what the normal look contains is settled by the table above.
TEST(BtnFrames, StatesOtherThanOneDrawTheNormalLook) {
    TRoles roles;
    for (int style = 2; style < BtnFrameStyleCount; ++style) {
        TMemorySurface a(8, 10), b(8, 10);
        DrawBtnFrame(static_cast<TBtnFrameStyle>(style), a.Canvas(), TRect{1, 1, 7, 9}, roles.S, 0);
        DrawBtnFrame(static_cast<TBtnFrameStyle>(style), b.Canvas(), TRect{1, 1, 7, 9}, roles.S, 2);
        EXPECT_EQ(Show(a.Map(roles.Colors)), Show(b.Map(roles.Colors))) << style;
    }
}

TEST(BtnFrames, VekFlat2FaceTenHigh) {
    // Pressed, the face is (L + 1, T + 1, Rt, B): 10 rows for a rectangle 11 high.
    TRoles roles;
    // With H = 10 the upper limit is 3.5, which goes to the even 4, and the lower is 6, so just
    // row 5 is blended. Rounding down to 3 would blend row 4 as well. The spare row at the bottom
    // shows that painting stops at 11.
    TMemorySurface s(4, 12);
    DrawBtnFrame(TBtnFrameStyle::FS_VekFlat2, s.Canvas(), TRect{0, 0, 4, 11}, roles.S, 1);
    EXPECT_EQ(Show(s.Map(roles.Colors)),
              Show({"DDDD", "DPPP", "DPPP", "DPPP", "DPPP", "DPPP", "Dmmm", "DQQQ", "DQQQ", "DQQQ", "DQQQ", "...."}));
}

// The black ring and the h ring use up two pixels on each side, which leaves the face as the empty
// rectangle (3, 3, 3, 3). It must paint nothing over the h pixels.
TEST(BtnFrames, FlatBorderFourByFourHasNoFace) {
    TRoles roles;
    TMemorySurface s(6, 6);
    DrawBtnFrame(TBtnFrameStyle::FS_FlatBorder, s.Canvas(), TRect{1, 1, 5, 5}, roles.S, 0);
    EXPECT_EQ(Show(s.Map(roles.Colors)), Show({"......", ".KKKK.", ".KhhK.", ".KhhK.", ".KKKK.", "......"}));
}

TEST(BtnFrames, Borders) {
    TRoles roles;
    const struct {
        TQuickBorderStyle Style;
        TMap Want;
    } table[] = {
        {TQuickBorderStyle::bsNone, {"......", "......", "......", "......", "......"}},
        {TQuickBorderStyle::bsBlack, {"......", ".KKKK.", ".K..K.", ".KKKK.", "......"}},
        // The light corner pixel sits at the bottom right.
        {TQuickBorderStyle::bsSingle, {"......", ".LLLD.", ".L..D.", ".DDDa.", "......"}},
        {TQuickBorderStyle::bsFlatSingle, {"......", ".LLLL.", ".L..L.", ".LLLL.", "......"}},
    };
    // A one-pixel ring in a 4 x 3 rectangle leaves a hole of two pixels, which must keep the
    // background: a border never fills its inside.
    for (const auto& row : table) {
        TMemorySurface s(6, 5);
        DrawQuickBorder(row.Style, s.Canvas(), TRect{1, 1, 5, 4}, roles.S);
        EXPECT_EQ(Show(s.Map(roles.Colors)), Show(row.Want)) << static_cast<int>(row.Style);
    }
    // The double borders get a 4 x 4 rectangle, the smallest in which both rings fit; the inner
    // black ring is then a solid 2 x 2 block.
    const struct {
        TQuickBorderStyle Style;
        TMap Want;
    } doubles[] = {
        {TQuickBorderStyle::bsDouble, {"......", ".LLLD.", ".LKKD.", ".LKKD.", ".DDDa.", "......"}},
        {TQuickBorderStyle::bsFlatDouble, {"......", ".LLLL.", ".LKKL.", ".LKKL.", ".LLLL.", "......"}},
    };
    for (const auto& row : doubles) {
        TMemorySurface s(6, 6);
        DrawQuickBorder(row.Style, s.Canvas(), TRect{1, 1, 5, 5}, roles.S);
        EXPECT_EQ(Show(s.Map(roles.Colors)), Show(row.Want)) << static_cast<int>(row.Style);
    }
}

TEST(BtnFrames, FillHelpers) {
    TRoles roles;
    {
        // A gradient two rows high: top colour, then bottom colour; one row high: nothing.
        TMemorySurface s(4, 4);
        // The bottom colour is passed before the top one: Dark comes first and ends up in the
        // lower row.
        DrawVerticalGradient(s.Canvas(), TRect{0, 0, 3, 2}, static_cast<TColor>(roles.S.Dark), static_cast<TColor>(roles.S.Light));
        // With one row there is no distance between first and last row to divide by. If anything
        // were drawn, the black would show up as K.
        DrawVerticalGradient(s.Canvas(), TRect{0, 3, 3, 4}, 0, 0);
        EXPECT_EQ(Show(s.Map(roles.Colors)), Show({"LLL.", "DDD.", "....", "...."}));
    }
    {
        TMemorySurface s(5, 4);
        FrameFillRect(s.DC(), TRect{0, 0, 5, 4}, static_cast<TColor>(roles.S.Dark), static_cast<TColor>(roles.S.Color));
        EXPECT_EQ(Show(s.Map(roles.Colors)), Show({"DDDDD", "DCCCD", "DCCCD", "DDDDD"}));
        // The helper leaves the fill colour selected as the DC's background. Code that draws next
        // depends on this when it uses the current background, as DrawArrow does for a negative
        // colour.
        EXPECT_EQ(GetBkColor(s.DC()), roles.S.Color);
        // The bottom-right colour owns the bottom-left and top-right corners and stays the background.
        Draw3DFrame(s.DC(), TRect{0, 0, 5, 4}, 0, static_cast<TColor>(roles.S.Light));
        // The C pixels inside survive, so only the one-pixel ring is drawn and the earlier fill is
        // kept.
        EXPECT_EQ(Show(s.Map(roles.Colors)), Show({"KKKKL", "KCCCL", "KCCCL", "LLLLL"}));
        EXPECT_EQ(GetBkColor(s.DC()), roles.S.Light);
        // Empty and inverted rectangles draw nothing.
        FillSolidRect(s.DC(), TRect{2, 2, 2, 3}, 0);
        // With its sides swapped this would be the 2 x 2 block at (1, 1), which is all C, so any
        // painting would show as K.
        FillSolidRect(s.DC(), TRect{3, 3, 1, 1}, 0);
        EXPECT_EQ(Show(s.Map(roles.Colors)), Show({"KKKKL", "KCCCL", "KCCCL", "LLLLL"}));
    }
    // No GDI object is left behind by the painters.
    const DWORD before = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    for (int i = 0; i < 50; ++i) {
        TMemorySurface s(8, 10);
        for (const auto& c : FrameCases) DrawBtnFrame(c.Style, s.Canvas(), TRect{1, 1, 7, 9}, roles.S, c.State);
    }
    EXPECT_LE(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS), before + 4);
}

TEST(BtnFrames, Arrows) {
    // Left and right arrows are built from columns and up and down arrows from rows. Size 7 has
    // its base one pixel behind the centre (4, 4) and its tip two pixels ahead. Size 6 covers 3 to
    // 5 along its direction whichever way it points, and 2 to 7 across it.
    const struct {
        int Size, Direction;
        TArrowOptions Options;
        TMap Want;
    } table[] = {
        {7, adDown, 0, {".........", ".........", ".........", ".#######.", "..#####..", "...###...", "....#....", ".........", "........."}},
        {7, adUp, 0, {".........", ".........", "....#....", "...###...", "..#####..", ".#######.", ".........", ".........", "........."}},
        {7, adLeft, 0, {".........", ".....#...", "....##...", "...###...", "..####...", "...###...", "....##...", ".....#...", "........."}},
        {7, adRight, 0, {".........", "...#.....", "...##....", "...###...", "...####..", "...###...", "...##....", "...#.....", "........."}},
        {6, adDown, 0, {".........", ".........", ".........", "..######.", "...####..", "....##...", ".........", ".........", "........."}},
        {6, adUp, 0, {".........", ".........", ".........", "....##...", "...####..", "..######.", ".........", ".........", "........."}},
        {6, adLeft, 0, {".........", ".........", ".....#...", "....##...", "...###...", "...###...", "....##...", ".....#...", "........."}},
        {6, adRight, 0, {".........", ".........", "...#.....", "...##....", "...###...", "...###...", "...##....", "...#.....", "........."}},
        {7, adDown, aoBluntBase, {".........", ".........", ".........", "..#####..", "..#####..", "...###...", "....#....", ".........", "........."}},
    };
    for (const auto& row : table) {
        TMemorySurface s(9, 9);
        DrawArrow(s.DC(), 4, 4, row.Size, row.Direction, 0x00FF00, row.Options);
        EXPECT_EQ(Show(s.Map({{'.', Background}, {'#', 0x00FF00}})), Show(row.Want))
            << "size " << row.Size << " direction " << row.Direction << " options " << int(row.Options);
    }
    // A negative colour keeps the DC's background colour.
    TMemorySurface s(9, 9);
    // The surface was already filled with Background, so changing the DC's colour now alters no
    // pixel, and red can only come from the arrow. The pixel (4, 6) read below is the tip of a
    // size 7 arrow pointing down.
    SetBkColor(s.DC(), 0x0000FF);
    DrawArrow(s.DC(), 4, 4, 7, adDown, -1, 0);
    EXPECT_EQ(s.Pixel(4, 6), 0x0000FFu);
}

}  // namespace
}  // namespace pixtone
