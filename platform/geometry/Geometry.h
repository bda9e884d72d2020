// The vector-geometry unit's one routine the kit uses: sine and cosine of one angle together.
#pragma once

#include <cmath>

// Both in double through the C library rather than the x87 fsincos, whose result would depend
// on the precision the host left the FPU in.
inline void SinCos(double Theta, double& Sin, double& Cos) {
    Sin = std::sin(Theta);
    Cos = std::cos(Theta);
}
