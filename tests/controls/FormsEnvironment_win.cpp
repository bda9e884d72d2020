// The load steps the wallpaper and form tests stand on, around the whole run.
#include "bitmap/DIBmp.h"
#include "controls/WPControl.h"
#include "tests/common/LoadStepsEnvironment.h"
#include "toolbox/Colors.h"

namespace pixtone {
void RtlInit();
void RtlDone();
void VclInit();
void VclDone();
}  // namespace pixtone

namespace {
const ::testing::Environment* const gFormsEnvironment = pixtone::test::AddLoadSteps({
    {pixtone::RtlInit, pixtone::RtlDone},
    {pixtone::InitClampTable, nullptr},
    {pixtone::VclInit, pixtone::VclDone},
    {pixtone::BitmapLibraryInit, pixtone::BitmapLibraryDone},
    {pixtone::WPControlInit, nullptr},
});
}  // namespace
