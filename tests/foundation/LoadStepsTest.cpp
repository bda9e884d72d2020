// The ordered load list: every Init in order, every Done in reverse, and a failing
// step unwinds exactly the steps before it.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "plugin/LoadSteps.h"

namespace {

std::string gTrace;
void InitA() { gTrace += "+A"; }
void DoneA() { gTrace += "-A"; }
void InitB() { gTrace += "+B"; }
void DoneB() { gTrace += "-B"; }
void InitC() { gTrace += "+C"; }
void DoneC() { gTrace += "-C"; }
void InitFails() {
    gTrace += "+X";
    throw std::runtime_error("no");
}
void DoneThrows() {
    gTrace += "-T";
    throw std::runtime_error("no");
}

using pixtone::TLoadStep;

TEST(LoadSteps, InitInOrderDoneInReverse) {
    const TLoadStep steps[] = {{"a", InitA, DoneA}, {"b", InitB, nullptr}, {"c", nullptr, DoneC}};
    gTrace.clear();
    int loaded = 0;
    ASSERT_TRUE(pixtone::RunSteps(steps, 3, loaded));
    EXPECT_EQ(loaded, 3);
    pixtone::UnwindSteps(steps, loaded);
    EXPECT_EQ(loaded, 0);
    EXPECT_EQ(gTrace, "+A+B-C-A");
    pixtone::UnwindSteps(steps, loaded);  // a second unload does nothing
    EXPECT_EQ(gTrace, "+A+B-C-A");
}

TEST(LoadSteps, FailingStepUnwindsOnlyThoseBeforeIt) {
    const TLoadStep steps[] = {{"a", InitA, DoneA}, {"b", InitB, DoneB}, {"x", InitFails, DoneC}, {"c", InitC, DoneC}};
    gTrace.clear();
    int loaded = 0;
    EXPECT_FALSE(pixtone::RunSteps(steps, 4, loaded));
    EXPECT_EQ(loaded, 0);
    EXPECT_EQ(gTrace, "+A+B+X-B-A");
}

TEST(LoadSteps, ThrowingDoneDoesNotStopTheUnload) {
    const TLoadStep steps[] = {{"a", InitA, DoneA}, {"t", nullptr, DoneThrows}, {"b", InitB, DoneB}};
    gTrace.clear();
    int loaded = 0;
    ASSERT_TRUE(pixtone::RunSteps(steps, 3, loaded));
    pixtone::UnwindSteps(steps, loaded);
    EXPECT_EQ(gTrace, "+A+B-B-T-A");
}

// The native configuration exists for the sanitizers: a build without them is a broken build.
TEST(LoadSteps, SanitizersAreOn) {
#if !defined(__SANITIZE_ADDRESS__)
    FAIL() << "built without AddressSanitizer";
#endif
}

}  // namespace
