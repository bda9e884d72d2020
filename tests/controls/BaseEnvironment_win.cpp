// The load steps the kit stands on, around the whole run, in the DLL's order.
#include "bitmap/DIBmp.h"
#include "controls/CommonQuickControls.h"
#include "tests/common/LoadStepsEnvironment.h"

namespace pixtone {
void RtlInit();
void RtlDone();
void VclInit();
void VclDone();
}  // namespace pixtone

namespace {
const ::testing::Environment* const gBaseEnvironment = pixtone::test::AddLoadSteps({
    {pixtone::RtlInit, pixtone::RtlDone},
    {pixtone::VclInit, pixtone::VclDone},
    {pixtone::BitmapLibraryInit, pixtone::BitmapLibraryDone},
    {pixtone::CommonQuickControlsInit, pixtone::CommonQuickControlsDone},
});
}  // namespace
