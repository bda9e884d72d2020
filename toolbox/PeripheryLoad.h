// Load-time work of the sound routines: the resamplers' slots for their stored mode and the
// block mixers' table for the processor. Windows-free.
#pragma once

namespace pixtone {

struct TCPUInfo;

// SetInterpolationMode(InterpolationMode) (mode 2 at load), then InitMixRoutines(Cpu).
void InitSoundRoutines(const TCPUInfo& Cpu);

// The load step of the library's ordered list, right after the toolbox's: InitSoundRoutines(CPU).
void PeripheryLoadStep();

}  // namespace pixtone
