// The artwork as the editor reads it: each strip through the DIB stream reader, the wallpaper
// through the bitmap library's file loading, and the places where the two must agree (the
// lamps and buttons are drawn opaquely over the wallpaper).
#include <gtest/gtest.h>

#include <cstring>

#include "bitmap/DIBmp.h"
#include "resources/Artwork.h"
#include "tests/common/LoadStepsEnvironment.h"
#include "tests/common/TestPaths.h"

using namespace pixtone;

namespace {

const ::testing::Environment* const gEnv = pixtone::test::AddLoadSteps({
    {RtlInit, RtlDone},
    {VclInit, VclDone},
    {BitmapLibraryInit, BitmapLibraryDone},
});

constexpr TColorValue PanelColor = 0x574934;  // SynthPanel's colour
constexpr TColorValue DigitFace = 0x0F0F61;   // HeightSelect's colour

// Pixels counted from the top, as the panel's coordinates are.
TColorValue At(TDIB& B, int X, int Y) { return B.GetPixel(X, B.Height() - 1 - Y); }

int32_t Le32(const uint8_t* P) {
    uint32_t V;
    std::memcpy(&V, P, 4);
    return static_cast<int32_t>(V);
}

struct TStripCase {
    const char* Name;
    int Width, Height, Bits;
    size_t StreamBytes;
};

const TStripCase kStrips[] = {
    {"BigLEDIL", 14, 7, 8, 40 + 256 * 4 + 7 * 16},
    {"DigitsIL", 84, 11, 4, 588},
    {"BtnsIL", 210, 24, 8, 40 + 256 * 4 + 24 * 212},
};

TEST(ArtworkStrips, EachBlobIsAStreamOfItsSizeAndReadsBack) {
    for (const TStripCase& C : kStrips) {
        SCOPED_TRACE(C.Name);
        const auto Blob = ArtworkBlob(C.Name);
        ASSERT_EQ(Blob.size(), C.StreamBytes);
        // The writer's header: 40 bytes, negative height (top row first), no compression.
        EXPECT_EQ(Le32(Blob.data()), 40);
        EXPECT_EQ(Le32(Blob.data() + 4), C.Width);
        EXPECT_EQ(Le32(Blob.data() + 8), -C.Height);
        EXPECT_EQ(Le32(Blob.data() + 16), 0);

        TDIBmp Strip;
        ASSERT_TRUE(LoadArtworkStrip(C.Name, Strip));
        EXPECT_EQ(Strip.Width(), C.Width);
        EXPECT_EQ(Strip.Height(), C.Height);
        EXPECT_EQ(Strip.BitCount(), C.Bits);
        // Written back by our own writer, the stream comes out byte for byte.
        TMemoryStream Out;
        Strip.WriteData(&Out);
        ASSERT_EQ(static_cast<size_t>(Out.Size()), Blob.size());
        EXPECT_EQ(std::memcmp(Out.Memory(), Blob.data(), Blob.size()), 0);
    }
}

TEST(ArtworkStrips, MissingNameLeavesTheStripAsItWas) {
    TDIBmp Strip;
    ASSERT_TRUE(LoadArtworkStrip("BigLEDIL", Strip));
    EXPECT_TRUE(ArtworkBlob("NoSuchStrip").empty());
    EXPECT_FALSE(LoadArtworkStrip("NoSuchStrip", Strip));
    EXPECT_FALSE(LoadArtworkStrip(nullptr, Strip));
    EXPECT_EQ(Strip.Width(), 14);
}

// The height control paints its face in the strip's bottom-left pixel and builds its shades
// from it: it must be the control's own colour.
TEST(ArtworkStrips, DigitStripCellsAndCornerColour) {
    TDIBmp Digits;
    ASSERT_TRUE(LoadArtworkStrip("DigitsIL", Digits));
    Digits.SetILCount(11);
    EXPECT_EQ(Digits.CellWidth(), 7);
    EXPECT_EQ(Digits.GetCornerColor(), DigitFace);

    // Lit pixels of each of the twelve cells (a segment is lit when brighter than the face).
    auto Lit = [&](int Cell, int X, int Y) { return (At(Digits, Cell * 7 + X, Y) & 0xFF) > 0xC0; };
    auto Count = [&](int Cell) {
        int N = 0;
        for (int Y = 0; Y < 11; ++Y)
            for (int X = 0; X < 7; ++X) N += Lit(Cell, X, Y);
        return N;
    };
    EXPECT_EQ(Count(0), 0) << "blank";
    EXPECT_EQ(Count(11), 3) << "minus: the middle segment only";
    for (int X = 0; X < 7; ++X) EXPECT_EQ(Lit(11, X, 5), X >= 2 && X <= 4);
    // 8 lights every segment, 1 the fewest of the digits; all ten digits differ.
    for (int D = 0; D <= 9; ++D) {
        EXPECT_LE(Count(1 + D), Count(9)) << D;
        EXPECT_GE(Count(1 + D), Count(2)) << D;
        for (int E = 0; E < D; ++E) {
            bool Differ = false;
            for (int Y = 0; Y < 11 && !Differ; ++Y)
                for (int X = 0; X < 7 && !Differ; ++X) Differ = Lit(1 + D, X, Y) != Lit(1 + E, X, Y);
            EXPECT_TRUE(Differ) << D << " and " << E;
        }
    }
    // The border columns and rows stay the face colour, so digits never touch.
    for (int Cell = 0; Cell < 12; ++Cell)
        for (int Y = 0; Y < 11; ++Y) {
            EXPECT_EQ(At(Digits, Cell * 7, Y), DigitFace);
            EXPECT_EQ(At(Digits, Cell * 7 + 6, Y), DigitFace);
        }
}

class ArtworkWithWallpaper : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NO_THROW(Back.LoadFromFile(testpaths::DistPath("Artwork/Back.bmp")));
        ASSERT_FALSE(Back.GetEmpty());
    }
    TDIBmp Back;
};

TEST_F(ArtworkWithWallpaper, IsATrueColourPanelOfAtLeastThePanelsSize) {
    EXPECT_GE(Back.Width(), 241);
    EXPECT_GE(Back.Height(), 81);
    EXPECT_EQ(Back.BitCount(), 24);
    // The panel's colour in the open corners, the knob faces dark under both wheels.
    EXPECT_EQ(At(Back, 0, 0), PanelColor);
    EXPECT_EQ(At(Back, 240, 0), PanelColor);
    for (int Cx : {19, 53}) {
        const TColorValue Face = At(Back, Cx, 21);
        EXPECT_NE(Face, PanelColor) << Cx;
        EXPECT_LT(Face & 0xFF, PanelColor & 0xFF) << Cx;
    }
}

// The check boxes shrink to their 7 x 7 lamp at box position + (4, 2) and draw it opaquely:
// the wallpaper under each lamp is one colour, and it is the lamp cells' corner colour.
TEST_F(ArtworkWithWallpaper, LampCellsMatchTheWallpaperUnderThem) {
    TDIBmp Lamps;
    ASSERT_TRUE(LoadArtworkStrip("BigLEDIL", Lamps));
    const struct { int X, Y; } kLamps[] = {{156 + 4, 5 + 2}, {155 + 4, 17 + 2}, {154 + 4, 29 + 2}, {193 + 4, 29 + 2}};
    const TColorValue Under = At(Back, kLamps[0].X, kLamps[0].Y);
    for (const auto& L : kLamps)
        for (int Y = 0; Y < 7; ++Y)
            for (int X = 0; X < 7; ++X) ASSERT_EQ(At(Back, L.X + X, L.Y + Y), Under) << L.X << "," << L.Y;
    for (int Cell = 0; Cell < 2; ++Cell)
        for (const auto& [X, Y] : {std::pair{0, 0}, {6, 0}, {0, 6}, {6, 6}})
            EXPECT_EQ(At(Lamps, Cell * 7 + X, Y), Under) << Cell;
    // The lamp itself: the on cell's centre is brighter than the off cell's.
    const TColorValue Off = At(Lamps, 3, 4), On = At(Lamps, 7 + 3, 4);
    EXPECT_GT((On & 0xFF) + ((On >> 8) & 0xFF), (Off & 0xFF) + ((Off >> 8) & 0xFF));
}

// The buttons sit side by side from (3, 55); their cells' rounded corners show the bed.
TEST_F(ArtworkWithWallpaper, ButtonCellsCornersShowTheBedUnderThem) {
    TDIBmp Buttons;
    ASSERT_TRUE(LoadArtworkStrip("BtnsIL", Buttons));
    Buttons.SetILCount(6);
    EXPECT_EQ(Buttons.CellWidth(), 35);
    for (int B = 0; B < 3; ++B)
        for (int Down = 0; Down < 2; ++Down) {
            const int Cell = B * 2 + Down;
            EXPECT_EQ(At(Buttons, Cell * 35, 0), At(Back, 3 + 35 * B, 55)) << Cell;
            EXPECT_EQ(At(Buttons, Cell * 35 + 34, 23), At(Back, 3 + 35 * B + 34, 55 + 23)) << Cell;
        }
    // Up and down looks differ, and so do the three buttons.
    auto Differ = [&](int A, int C) {
        for (int Y = 0; Y < 24; ++Y)
            for (int X = 0; X < 35; ++X)
                if (At(Buttons, A * 35 + X, Y) != At(Buttons, C * 35 + X, Y)) return true;
        return false;
    };
    for (int A = 0; A < 6; ++A)
        for (int C = A + 1; C < 6; ++C) EXPECT_TRUE(Differ(A, C)) << A << " " << C;
}

}  // namespace
