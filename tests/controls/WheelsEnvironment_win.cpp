// The load steps the wheels and buttons stand on, around the whole test run, as the DLL runs them.
#include <gtest/gtest.h>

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
class TWheelsEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        pixtone::InitClampTable();
        pixtone::RtlInit();
        pixtone::VclInit();
        pixtone::BitmapLibraryInit();
    }
    void TearDown() override {
        pixtone::BitmapLibraryDone();
        pixtone::VclDone();
        pixtone::RtlDone();
    }
};

const ::testing::Environment* const gWheelsEnvironment =
    ::testing::AddGlobalTestEnvironment(new TWheelsEnvironment);
}  // namespace
