// Block mixers on single-precision audio: stereo and mono mixing with fixed or ramped gains,
// plain-block add and scale, a two-by-two gain matrix, a peak meter and a clipper. Each exists
// as a plain variant and as 3DNow! and SSE variants; the table MixRoutines is filled at load
// with the best variant the processor supports. Windows-free.
//
// Stereo blocks hold frames of two singles (left, right), counts in frames; plain blocks hold
// singles, counts in values. A count of 0 or less does nothing.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pixtone {

struct TCPUInfo;

// Gains of the matrix operations. Only read: ramped gains are carried in working values.
struct TStereoMatrix {
    float LeftToLeft;
    float RightToRight;
    float LeftToLeftStep;
    float RightToRightStep;
    float RightToLeft;
    float LeftToRight;
    float RightToLeftStep;
    float LeftToRightStep;
};
// Straight gains, their steps, cross gains, their steps: pairs in the order of a stereo frame,
// which the packed variants load as they are.
static_assert(sizeof(TStereoMatrix) == 32);
static_assert(offsetof(TStereoMatrix, LeftToLeft) == 0 && offsetof(TStereoMatrix, RightToRight) == 4);
static_assert(offsetof(TStereoMatrix, LeftToLeftStep) == 8 && offsetof(TStereoMatrix, RightToRightStep) == 12);
static_assert(offsetof(TStereoMatrix, RightToLeft) == 16 && offsetof(TStereoMatrix, LeftToRight) == 20);
static_assert(offsetof(TStereoMatrix, RightToLeftStep) == 24 && offsetof(TStereoMatrix, LeftToRightStep) == 28);

// Dst.L += Src.L x GainL, Dst.R += Src.R x GainR (MixStereo); Src mono for MixMonoToStereo.
using TMixProc = void (*)(const float* Src, float* Dst, int Count, float GainL, float GainR);
// As TMixProc, and after each frame GainL += StepL, GainR += StepR.
using TMixRampProc = void (*)(const float* Src, float* Dst, int Count, float GainL, float GainR,
                              float StepL, float StepR);
// AddScaled: Dst[i] += Src[i] x Gain. ScaleBlock: Dst[i] := Src[i] x Gain (Src = Dst in place).
using TBlockProc = void (*)(const float* Src, float* Dst, int Count, float Gain);
// Largest magnitudes of the left and right values of frames 0, 2, 4, ...: Count div 2 frames but
// at least one. Both +0 or more.
using TPeakProc = void (*)(const float* Buf, int Count, float& PeakL, float& PeakR);
// Dst.L := L x LeftToLeft + R x RightToLeft, Dst.R := L x LeftToRight + R x RightToRight
// (added to Dst for MatrixStereoAdd); true when the gains ramp. Src = Dst is allowed.
using TMatrixProc = bool (*)(const float* Src, float* Dst, int Count, const TStereoMatrix& M);
// Every value whose magnitude exceeds Limit (positive) becomes Limit with the value's sign.
using TClipProc = void (*)(float* Buf, int Count, float Limit);

struct TMixRoutines {
    TMixProc MixStereo;
    TMixRampProc MixStereoRamp;
    TMixProc MixMonoToStereo;
    TMixRampProc MixMonoToStereoRamp;
    TBlockProc AddScaled;
    TBlockProc ScaleBlock;
    TPeakProc PeakStereo;
    TMatrixProc MatrixStereo;
    TMatrixProc MatrixStereoAdd;
    TClipProc ClipStereo;
};

// The variants. The plain ones compute in double and store singles; the others in single.
extern const TMixRoutines PlainMixRoutines;
extern const TMixRoutines Mix3DNowRoutines;  // run only on a processor that reports 3DNow!
void AddScaledSSE(const float* Src, float* Dst, int Count, float Gain);
void ScaleBlockSSE(const float* Src, float* Dst, int Count, float Gain);

// The table, filled at load by InitMixRoutines and only read afterwards.
extern TMixRoutines MixRoutines;

// Plain variants; with 3DNow! all ten become 3DNow! variants; then with SSE AddScaled and
// ScaleBlock become the SSE variants, whether or not 3DNow! was there.
TMixRoutines SelectMixRoutines(const TCPUInfo& Cpu);
void InitMixRoutines(const TCPUInfo& Cpu);

}  // namespace pixtone
