// The sound routines' load step: the resamplers' stored mode and the mixers chosen by processor.
#include <gtest/gtest.h>

#include "platform/cpuid/FastcodeCPUID.h"
#include "toolbox/Mixers.h"
#include "toolbox/PeripheryLoad.h"
#include "toolbox/Resample.h"

namespace pixtone {
namespace {

TEST(PeripheryLoad, AppliesTheStoredModeAndChoosesTheMixers) {
    const TMixRoutines savedMixers = MixRoutines;
    SetInterpolationMode(5);
    ResampleRoutines = {};  // the step must fill every slot again from the stored mode
    TCPUInfo cpu{};
    cpu.Instructions = isFlag::is3DNow | isFlag::isSSE;
    InitSoundRoutines(cpu);
    EXPECT_EQ(InterpolationMode, 5);
    EXPECT_EQ(ResampleRoutines.ResampleStereo16, ResampleSincStereo16);
    EXPECT_EQ(ResampleRoutines.ResampleMonoFloat, ResampleHermiteMonoFloat);
    EXPECT_EQ(SincTaps, 64);
    EXPECT_EQ(MixRoutines.MixStereo, Mix3DNowRoutines.MixStereo);
    EXPECT_EQ(MixRoutines.AddScaled, AddScaledSSE);

    // At load the stored mode is 2: the Hermite routines, and the plain mixers without 3DNow!/SSE.
    SetInterpolationMode(2);
    InitSoundRoutines(TCPUInfo{});
    EXPECT_EQ(ResampleRoutines.ResampleStereo16, ResampleHermiteStereo16);
    EXPECT_EQ(ResampleRoutines.ResampleMono16, ResampleHermiteMono16);
    EXPECT_EQ(MixRoutines.AddScaled, PlainMixRoutines.AddScaled);
    MixRoutines = savedMixers;
}

}  // namespace
}  // namespace pixtone
