// The load steps the rename dialog and combo tests stand on, around the whole run.
#include <gtest/gtest.h>

#include "controls/CommonQuickControls.h"
#include "controls/MyTransBtn.h"
#include "controls/QuickCombo.h"
#include "controls/QuickPopup.h"
#include "controls/QuickRegistry.h"
#include "controls/QuickTimers.h"
#include "controls/WPControl.h"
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
class TRenameEnvironment : public ::testing::Environment {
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
        pixtone::WPControlInit();
        pixtone::QuickPopupInit();
    }
    void TearDown() override {
        pixtone::CommonQuickControls2Final();
        pixtone::QuickPopupFinal();
        pixtone::WPControlFinal();
        pixtone::MyTransBtnDone();
        pixtone::CommonQuickControlsDone();
        pixtone::QuickRegistryDone();
        pixtone::QuickTimersDone();
        pixtone::BitmapLibraryDone();
        pixtone::VclDone();
        pixtone::RtlDone();
    }
};

const ::testing::Environment* const gRenameEnvironment = ::testing::AddGlobalTestEnvironment(new TRenameEnvironment);
}  // namespace
