// The sound routines' load step.
#include "toolbox/PeripheryLoad.h"

#include "platform/cpuid/FastcodeCPUID.h"
#include "toolbox/Mixers.h"
#include "toolbox/Resample.h"

namespace pixtone {

void InitSoundRoutines(const TCPUInfo& Cpu) {
    SetInterpolationMode(InterpolationMode);
    InitMixRoutines(Cpu);
}

void PeripheryLoadStep() { InitSoundRoutines(CPU); }

}  // namespace pixtone
