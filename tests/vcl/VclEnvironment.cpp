// The class library's load steps around the whole test run, as the DLL runs them.
#include <gtest/gtest.h>

#include "platform/vcl/Forms.h"

namespace pixtone {
void RtlInit();
void RtlDone();
void VclInit();
void VclDone();
}  // namespace pixtone

namespace {
class TVclEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        pixtone::RtlInit();
        pixtone::VclInit();
    }
    void TearDown() override {
        pixtone::VclDone();
        pixtone::RtlDone();
    }
};

const ::testing::Environment* const gVclEnvironment = ::testing::AddGlobalTestEnvironment(new TVclEnvironment);
}  // namespace
