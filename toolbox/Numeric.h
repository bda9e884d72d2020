// Integer and floating-point helpers that every subsystem calls, the one rounding helper of the
// system, and the sound constants written once at load. Windows-free.
#pragma once

#include <bit>
#include <climits>
#include <cstdint>

namespace pixtone {

// ---------------------------------------------------------------------------------------------
// Rounding and single precision

// Nearest integer, ties to even, whatever the current rounding mode; saturates at the int range,
// NaN gives INT_MIN. This is the only "Round" of the system (std::round ties away from zero).
constexpr int RoundInt(double X) {
    if (!(X == X)) return INT_MIN;
    if (X >= 2147483647.0) return INT_MAX;
    if (X <= -2147483648.0) return INT_MIN;
    int i = static_cast<int>(X);  // truncates toward zero, independent of the rounding mode
    const double frac = X - i;    // exact: |X| < 2^31
    if (frac > 0.5 || (frac == 0.5 && (i & 1) != 0))
        ++i;
    else if (frac < -0.5 || (frac == -0.5 && (i & 1) != 0))
        --i;
    return i;
}

// A value "taken as a single": rounded once to single precision at this point.
constexpr float AsSingle(double X) { return static_cast<float>(X); }

// ---------------------------------------------------------------------------------------------
// Integer routines (branch-free selections; no side effects but SwapInts)

constexpr int IntMin(int A, int B) { return A > B ? B : A; }
constexpr int IntMax(int A, int B) { return A < B ? B : A; }
// X raised to Lo, then lowered to Hi: when Lo > Hi the upper bound wins.
constexpr int IntClamp(int X, int Lo, int Hi) { return IntMin(IntMax(X, Lo), Hi); }
// Lo <= X <= Hi; always false when Lo > Hi.
constexpr bool IntInRange(int X, int Lo, int Hi) { return Lo <= X && X <= Hi; }
// X between A and B inclusive, whichever is larger.
constexpr bool InRangeUnordered(int X, int A, int B) { return IntMin(A, B) <= X && X <= IntMax(A, B); }
constexpr void SwapInts(int& A, int& B) {
    const int t = A;
    A = B;
    B = t;
}

// A * B / C with the exact 64-bit product, the quotient truncated toward zero.
// Outside its domain it saturates instead of trapping: a quotient beyond the int range gives
// INT_MAX or INT_MIN, and C = 0 gives INT_MAX, INT_MIN or 0 by the sign of the product.
int MulDiv64(int A, int B, int C);

// Bits 16..47 of the 64-bit product: a 16.16 fixed-point multiply rounding toward minus infinity.
constexpr int FixMul16(int A, int B) {
    return static_cast<int>(static_cast<int64_t>(A) * B >> 16);  // modular narrowing keeps bits 16..47
}

// A shifted right arithmetically by N mod 32.
constexpr int SarInt(int A, int N) { return A >> (N & 31); }

// floor(2^32 / X). X = 0 and X = 1 have no 32-bit quotient: they saturate to 0xFFFFFFFF.
constexpr uint32_t Recip32(uint32_t X) {
    return X < 2 ? 0xFFFFFFFFu : static_cast<uint32_t>((uint64_t{1} << 32) / X);
}

// ---------------------------------------------------------------------------------------------
// Floating-point routines (single in and out, at least double inside)

// X := +0.0 when |X| <= 2^-24 (denormals and -0.0 included), decided on the bit pattern alone so
// that denormal inputs cost the same as normal ones. Infinities and NaNs stay.
inline void KillDenormal(float& X) {
    const uint32_t bits = std::bit_cast<uint32_t>(X);
    const uint32_t keep = static_cast<int32_t>(bits & 0x7FFFFFFFu) < 0x33800001 ? 0u : 0xFFFFFFFFu;
    X = std::bit_cast<float>(bits & keep);
}

// (1 + A)^X - 1: maps a control position X in 0..1 onto 0..A with an exponential rise. A > -1.
float ExpCurve(float X, float A);
// (11^X - 1) / 10; exactly 1.0 for X = 1.0. Reads Ln11 (set at load).
float NormExpCurve(float X);
// NormExpCurve(V / 12800).
float NormExpCurve12800(float V);
// CurveGainMode := Mode; CurveGain := (1 when Mode = 1, else sqrt 2) / NormExpCurve12800(10000).
void SetCurveGainMode(int Mode);

// ---------------------------------------------------------------------------------------------
// Sound constants: written once by the toolbox load step (InitSoundConstants), read-only after.
// Zero until then: a test that needs them runs InitSoundConstants() first.

extern float LnCent;        // Ln(2) / 1200 as a single (bit pattern 0x3A176B9A)
extern float Ln11;          // Ln(11) as a single
extern int CurveGainMode;   // 0 at load
extern float CurveGain;     // read by nothing in the system

// LnCent, Ln11, the square root of 2 of the curve gain, then SetCurveGainMode(CurveGainMode).
void InitSoundConstants();

}  // namespace pixtone
