// The class library's load steps around the whole test run, as the DLL runs them.
#include "platform/vcl/Forms.h"
#include "tests/common/LoadStepsEnvironment.h"

namespace {
const ::testing::Environment* const gVclEnvironment = pixtone::test::AddLoadSteps({
    {pixtone::RtlInit, pixtone::RtlDone},
    {pixtone::VclInit, pixtone::VclDone},
});
}  // namespace
