// The library through its export, loaded twice in one process: the host's animation-interval
// message takes any value.
#include <gtest/gtest.h>

#include <climits>

#include "host/HostCore.h"
#include "plugin/KN_PlugClass.h"
#include "tests/common/TestPaths.h"

namespace pixtone {
namespace {

TEST(KitInTheLibrary, AnimationIntervalsFromTheHostAcrossTwoLoads) {
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        pixhost::TPlugLibrary lib;
        std::string error;
        ASSERT_TRUE(lib.Load(testpaths::DistPath("Pixtone.dll"), error)) << error;
        pixhost::THost host;
        TPlinkyPlug* p = lib.Create(host.Plinky(), 5);
        ASSERT_NE(p, nullptr);
        for (intptr_t ms : {intptr_t{0}, intptr_t{-1}, intptr_t{INT_MIN}, intptr_t{INT_MAX}, intptr_t{65536}, intptr_t{1},
                            intptr_t{24}})
            EXPECT_EQ(p->Ops->HandleMessage(p, PM_SetAnimationInterval, 0, ms), 0) << ms;
        p->Ops->DestroyInstance(p);
    }
}

}  // namespace
}  // namespace pixtone
