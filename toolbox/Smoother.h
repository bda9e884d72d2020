// Value smoother: a one-pole (and an unused three-pole) glide of a displayed value toward a
// target that jumps, and the rounding routine that keeps its residuals. Windows-free.
#pragma once

#include <cstdint>

namespace pixtone {

struct TCPUInfo;

struct TSmootherParams {
    int32_t Mode;  // -1 off (output = input), 0 one-pole, 1 three-pole
    double a;      // pole of the first stage (mode 0: the only coefficient)
    double b;      // pole of the second stage, a x R (mode 1)
    double c;      // pole of the third stage, a x R^2 (mode 1)
    double w0;     // stage weights (mode 1)
    double w1;
    double w2;
};

struct TSmootherState {
    double s0, s1, s2;  // stage accumulators (mode 1)
    double y;           // mode 0: the output; mode 1: the base value set by the reset
};

// Time is the time constant in steps, R the spread of the three-pole stages. A time that is not
// a positive finite number switches the smoother off (mode -1); mode 1 with R outside (0, 1),
// where its weights are undefined, falls back to mode 0.
void SetupSmoother(TSmootherParams& P, int Mode, double Time, double R);
void ResetSmoother(TSmootherState& S, double Value);
// One step toward X; returns the new output. Stored modes other than 0 and 1 pass X through.
double SmoothStep(const TSmootherParams& P, TSmootherState& S, double X);

// Ints[i] := Round(Values[i]) (ties to even, RoundInt), Values[i] -= Ints[i]; Count >= 1.
using TRoundKeepResidualProc = void (*)(double* Values, int32_t* Ints, int Count);
// The routine chosen at load (SelectSmootherRoutines); the plain form until then.
extern TRoundKeepResidualProc RoundKeepResidual;
// One element at a time.
void RoundKeepResidualPlain(double* Values, int32_t* Ints, int Count);
// Two elements at a time with packed double conversions (the pairs, then an odd last one).
// Meant for 16-byte aligned Values, which the heap's block alignment gives.
void RoundKeepResidualSSE2(double* Values, int32_t* Ints, int Count);
// Load step: the SSE2 form when the processor has SSE2, else the plain one.
void SelectSmootherRoutines(const TCPUInfo& Cpu);

}  // namespace pixtone
