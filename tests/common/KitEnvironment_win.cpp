// The load steps of the control kit and what it stands on, around the whole test run, in the
// order the DLL runs them (every unit after the units it uses). Linked into each kit test.
#include "bitmap/DIBmp.h"
#include "controls/CommonQuickControls.h"
#include "controls/MyTransBtn.h"
#include "controls/QuickCombo.h"
#include "controls/QuickPopup.h"
#include "controls/QuickRegistry.h"
#include "controls/QuickTimers.h"
#include "controls/WPControl.h"
#include "tests/common/LoadStepsEnvironment.h"
#include "toolbox/Colors.h"

namespace {
const ::testing::Environment* const gKitEnvironment = pixtone::test::AddLoadSteps({
    {pixtone::RtlInit, pixtone::RtlDone},
    {pixtone::InitClampTable, nullptr},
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
