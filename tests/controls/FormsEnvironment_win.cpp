// The load steps the wallpaper and form tests stand on, around the whole run.
#include <gtest/gtest.h>

#include "bitmap/DIBmp.h"
#include "controls/WPControl.h"
#include "toolbox/Colors.h"

namespace pixtone {
void RtlInit();
void RtlDone();
void VclInit();
void VclDone();
}  // namespace pixtone

namespace {
class TFormsEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        pixtone::RtlInit();
        pixtone::InitClampTable();
        pixtone::VclInit();
        pixtone::BitmapLibraryInit();
        pixtone::WPControlInit();
    }
    void TearDown() override {
        pixtone::WPControlFinal();
        pixtone::BitmapLibraryDone();
        pixtone::VclDone();
        pixtone::RtlDone();
    }
};

const ::testing::Environment* const gFormsEnvironment = ::testing::AddGlobalTestEnvironment(new TFormsEnvironment);
}  // namespace
