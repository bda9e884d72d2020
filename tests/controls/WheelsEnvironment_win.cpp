// The load steps the wheels and buttons stand on, around the whole test run, as the DLL runs them.
#include <gtest/gtest.h>

#include "controls/CommonQuickControls.h"
#include "controls/MyTransBtn.h"
#include "controls/QuickRegistry.h"
#include "controls/QuickTimers.h"
#include "toolbox/Colors.h"

namespace pixtone {
void RtlInit();
void RtlDone();
void VclInit();
void VclDone();
void BitmapLibraryInit();
void BitmapLibraryDone();
}  // namespace pixtone

namespace {
class TWheelsEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        pixtone::InitClampTable();
        pixtone::RtlInit();
        pixtone::VclInit();
        pixtone::BitmapLibraryInit();
        pixtone::QuickTimersInit();
        pixtone::QuickRegistryInit();
        pixtone::CommonQuickControlsInit();
        pixtone::MyTransBtnInit();
    }
    void TearDown() override {
        pixtone::MyTransBtnDone();
        pixtone::CommonQuickControlsDone();
        pixtone::QuickRegistryDone();
        pixtone::QuickTimersDone();
        pixtone::BitmapLibraryDone();
        pixtone::VclDone();
        pixtone::RtlDone();
    }
};

const ::testing::Environment* const gWheelsEnvironment =
    ::testing::AddGlobalTestEnvironment(new TWheelsEnvironment);
}  // namespace
