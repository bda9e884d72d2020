// The library's own load steps around the whole run: every look test stands on the loaded kit,
// the editor's resource module (with the dist folder's artwork) and the picture formats.
#include <gtest/gtest.h>

#include "plugin/KN_TamberPlug.h"
#include "plugin/LoadSteps.h"
#include "tests/common/TestPaths.h"

namespace {

class TLookEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        ASSERT_TRUE(pixtone::RunLoadSteps());
        // The artwork beside the built library, as a host would find it: the editor's resource
        // module reads it when the first editor is made.
        pixtone::PluginPath = testpaths::Join(testpaths::DistDir(), "");
    }
    void TearDown() override { pixtone::RunUnloadSteps(); }
};

const ::testing::Environment* const gLookEnvironment = ::testing::AddGlobalTestEnvironment(new TLookEnvironment);

}  // namespace
