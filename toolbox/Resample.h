// Interpolating resamplers: read a stored sound (16-bit or single samples, mono or interleaved
// stereo) at a 32.32 fixed-point position and step, with optional looping, into single frames.
// Windows-free.
#pragma once

#include <cstdint>

namespace pixtone {

// Playback state of one stored sound, prepared by its owner and advanced by the routines.
struct TResampleState {
    const void* SampleData;  // first frame of the stored sound
    int32_t Reserved;        // read by no routine here
    int32_t LastFrame;       // index of the last valid frame
    int32_t LoopStart;       // index of the loop's first frame
    int32_t LoopEnd;         // index of the loop's last frame
    int32_t LoopLength;      // frames to go back when Pos passes LastFrame; <= 0: no loop
    int32_t LoopCount;       // wraps so far (counted by the Hermite and sinc routines)
    int32_t Pos;             // integer part of the position (a frame index)
    uint32_t PosFrac;        // fraction of the position, units of 2^-32 frame
    int32_t Step;            // integer part of the step per output frame
    uint32_t StepFrac;       // fraction of the step, units of 2^-32
};

// Writes up to Count output frames (one single per mono frame, left and right per stereo frame)
// to Dest, advances State, returns the frames written: fewer than Count only when a sound
// without a loop has ended.
using TResampleRoutine = int (*)(TResampleState& State, float* Dest, int Count);

struct TResampleRoutines {
    TResampleRoutine ResampleStereo16;
    TResampleRoutine ResampleMono16;
    TResampleRoutine ResampleStereoFloat;
    TResampleRoutine ResampleMonoFloat;
};

int ResampleLinearStereo16(TResampleState& State, float* Dest, int Count);
int ResampleLinearMono16(TResampleState& State, float* Dest, int Count);
int ResampleHermiteStereo16(TResampleState& State, float* Dest, int Count);
int ResampleHermiteMono16(TResampleState& State, float* Dest, int Count);
int ResampleHermiteStereoFloat(TResampleState& State, float* Dest, int Count);
int ResampleHermiteMonoFloat(TResampleState& State, float* Dest, int Count);
int ResampleSincStereo16(TResampleState& State, float* Dest, int Count);

// 32.32 fixed-point addition of the step to the position (modulo 2^32 in the integer part).
void AdvancePosition(TResampleState& State);

// Taps on each side of the windowed sinc, for modes 4 to 7.
inline constexpr int SincTapTable[4] = {32, 64, 128, 256};

// The selection, written at load by SetInterpolationMode and only read afterwards.
extern int InterpolationMode;                // 1..7; 2 at load
extern TResampleRoutines ResampleRoutines;   // the routine serving each frame layout
extern int SincTaps;                         // taps on each side of the windowed sinc
extern double SincWindowStep;                // pi / (2 * SincTaps)
extern float SincWindowCos2;                 // 2 * cos(SincWindowStep), as a single

// Stores the mode (clamped to 1..7) and fills the routine slots for it; mode 3 keeps the slots.
void SetInterpolationMode(int Mode);

}  // namespace pixtone
