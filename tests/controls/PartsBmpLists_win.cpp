// TDIBmpList: one owned strip whose cell size follows every non-empty change.
#include <gtest/gtest.h>

#include "controls/BmpLists.h"

namespace pixtone {
namespace {

TEST(DIBmpList, CellSizeFollowsTheStripAndSurvivesClearing) {
    TDIBmpList list(nullptr);
    TDIBmp* owned = list.Glyph();
    TDIBmp strip(84, 11, 24, true);
    strip.SetILCount(12);
    list.SetGlyph(&strip);
    EXPECT_EQ(list.Glyph(), owned) << "setting the glyph assigns into the owned strip";
    EXPECT_EQ(list.Glyph()->ILCount(), 12);
    EXPECT_EQ(list.DefaultWidth(), 7);
    EXPECT_EQ(list.DefaultHeight(), 11);
    // Changes made on the strip itself count too.
    list.Glyph()->SetILCount(4);
    EXPECT_EQ(list.DefaultWidth(), 21);
    // An emptied strip keeps the last values.
    list.Glyph()->Clear();
    EXPECT_TRUE(list.Glyph()->Empty());
    EXPECT_EQ(list.DefaultWidth(), 21);
    EXPECT_EQ(list.DefaultHeight(), 11);
    // Stored values read after the glyph's data set them again.
    list.SetDefaultWidth(5);
    list.SetDefaultHeight(6);
    EXPECT_EQ(list.DefaultWidth(), 5);
    EXPECT_EQ(list.DefaultHeight(), 6);
}

}  // namespace
}  // namespace pixtone
