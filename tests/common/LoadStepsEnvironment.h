// A gtest environment that runs a test executable's load steps around the whole run: each
// step's Init in the order given, then each Done in reverse. A step may lack either half.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace pixtone {
// The run-time library's and the class library's own steps, which every environment starts with.
void RtlInit();
void RtlDone();
void VclInit();
void VclDone();
}  // namespace pixtone

namespace pixtone::test {

struct TLoadStep {
    void (*Init)();
    void (*Done)();
};

class TLoadStepsEnvironment : public ::testing::Environment {
public:
    TLoadStepsEnvironment(std::initializer_list<TLoadStep> Steps) : FSteps(Steps) {}
    void SetUp() override {
        for (const TLoadStep& S : FSteps)
            if (S.Init) S.Init();
    }
    void TearDown() override {
        for (auto It = FSteps.rbegin(); It != FSteps.rend(); ++It)
            if (It->Done) It->Done();
    }

private:
    std::vector<TLoadStep> FSteps;
};

// Registers the steps with gtest, which owns the environment from then on.
inline ::testing::Environment* AddLoadSteps(std::initializer_list<TLoadStep> Steps) {
    return ::testing::AddGlobalTestEnvironment(new TLoadStepsEnvironment(Steps));
}

}  // namespace pixtone::test
