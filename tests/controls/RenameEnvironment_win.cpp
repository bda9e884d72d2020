// The load steps the rename dialog and combo tests stand on, around the whole run.
#include "controls/CommonQuickControls.h"
#include "controls/MyTransBtn.h"
#include "controls/QuickCombo.h"
#include "controls/QuickPopup.h"
#include "controls/QuickRegistry.h"
#include "controls/QuickTimers.h"
#include "controls/WPControl.h"
#include "tests/common/LoadStepsEnvironment.h"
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
const ::testing::Environment* const gRenameEnvironment = pixtone::test::AddLoadSteps({
    {pixtone::InitClampTable, nullptr},
    {pixtone::RtlInit, pixtone::RtlDone},
    {pixtone::VclInit, pixtone::VclDone},
    {pixtone::BitmapLibraryInit, pixtone::BitmapLibraryDone},
    {pixtone::QuickTimersInit, pixtone::QuickTimersDone},
    {pixtone::QuickRegistryInit, pixtone::QuickRegistryDone},
    {pixtone::CommonQuickControlsInit, pixtone::CommonQuickControlsDone},
    {pixtone::MyTransBtnInit, pixtone::MyTransBtnDone},
    {pixtone::WPControlInit, nullptr},
    {pixtone::QuickPopupInit, pixtone::QuickPopupFinal},
    {nullptr, pixtone::CommonQuickControls2Final},  // only its unload step runs here
});
}  // namespace
