// The library's own load steps around the whole run: every look test stands on the loaded kit,
// the editor's resource module and the picture formats.
#include <gtest/gtest.h>

#include "plugin/LoadSteps.h"

namespace {

class TLookEnvironment : public ::testing::Environment {
public:
    void SetUp() override { ASSERT_TRUE(pixtone::RunLoadSteps()); }
    void TearDown() override { pixtone::RunUnloadSteps(); }
};

const ::testing::Environment* const gLookEnvironment = ::testing::AddGlobalTestEnvironment(new TLookEnvironment);

}  // namespace
