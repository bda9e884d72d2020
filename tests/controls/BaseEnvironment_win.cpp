// The load steps the kit stands on, around the whole run, in the DLL's order.
#include <gtest/gtest.h>

#include "bitmap/DIBmp.h"
#include "controls/CommonQuickControls.h"

namespace pixtone {
void RtlInit();
void RtlDone();
void VclInit();
void VclDone();
}  // namespace pixtone

namespace {
class TBaseEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        pixtone::RtlInit();
        pixtone::VclInit();
        pixtone::BitmapLibraryInit();
        pixtone::CommonQuickControlsInit();
    }
    void TearDown() override {
        pixtone::CommonQuickControlsDone();
        pixtone::BitmapLibraryDone();
        pixtone::VclDone();
        pixtone::RtlDone();
    }
};

const ::testing::Environment* const gBaseEnvironment = ::testing::AddGlobalTestEnvironment(new TBaseEnvironment);
}  // namespace
