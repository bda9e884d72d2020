// Integer and floating-point helpers and the sound constants.
#include "toolbox/Numeric.h"

#include <cmath>
#include <cstdint>
#include <numbers>

namespace pixtone {

float LnCent = 0.0f;
float Ln11 = 0.0f;
int CurveGainMode = 0;
float CurveGain = 0.0f;

namespace {
// 1 / Sin(pi / 4) as a single: the curve gain's base outside mode 1. Set by InitSoundConstants.
float gSqrt2 = 0.0f;
}  // namespace

int MulDiv64(int A, int B, int C) {
    const int64_t product = static_cast<int64_t>(A) * B;  // |product| <= 2^62
    if (C == 0) return product > 0 ? INT_MAX : product < 0 ? INT_MIN : 0;
    const int64_t q = product / C;  // truncates toward zero; no INT64_MIN / -1 case
    if (q > INT_MAX) return INT_MAX;
    if (q < INT_MIN) return INT_MIN;
    return static_cast<int>(q);
}

float ExpCurve(float X, float A) {
    return AsSingle(std::exp(std::log(1.0 + static_cast<double>(A)) * static_cast<double>(X)) - 1.0);
}

float NormExpCurve(float X) {
    if (std::bit_cast<uint32_t>(X) == std::bit_cast<uint32_t>(1.0f)) return 1.0f;
    return AsSingle((std::exp(static_cast<double>(X) * static_cast<double>(Ln11)) - 1.0) *
                    static_cast<double>(0.1f));
}

float NormExpCurve12800(float V) {
    // Only the product is taken as a single: a single 7.8125e-5 lies below 1 / 12800 and would
    // leave many arguments an ulp short of V / 12800.
    return NormExpCurve(AsSingle(static_cast<double>(V) * 7.8125e-5));
}

void SetCurveGainMode(int Mode) {
    CurveGainMode = Mode;
    const double base = Mode == 1 ? 1.0 : static_cast<double>(gSqrt2);
    CurveGain = AsSingle(base / static_cast<double>(NormExpCurve12800(10000.0f)));
}

void InitSoundConstants() {
    LnCent = AsSingle(std::log(2.0) / 1200.0);
    Ln11 = AsSingle(std::log(11.0));
    gSqrt2 = AsSingle(1.0 / std::sin(std::numbers::pi / 4.0));
    SetCurveGainMode(CurveGainMode);
}

}  // namespace pixtone
