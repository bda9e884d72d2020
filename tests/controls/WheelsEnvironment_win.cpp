// The load steps the wheels and buttons stand on, around the whole test run, as the DLL runs them.
#include "controls/CommonQuickControls.h"
#include "controls/MyTransBtn.h"
#include "controls/QuickRegistry.h"
#include "controls/QuickTimers.h"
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
const ::testing::Environment* const gWheelsEnvironment = pixtone::test::AddLoadSteps({
    {pixtone::InitClampTable, nullptr},
    {pixtone::RtlInit, pixtone::RtlDone},
    {pixtone::VclInit, pixtone::VclDone},
    {pixtone::BitmapLibraryInit, pixtone::BitmapLibraryDone},
    {pixtone::QuickTimersInit, pixtone::QuickTimersDone},
    {pixtone::QuickRegistryInit, pixtone::QuickRegistryDone},
    {pixtone::CommonQuickControlsInit, pixtone::CommonQuickControlsDone},
    {pixtone::MyTransBtnInit, pixtone::MyTransBtnDone},
});
}  // namespace
