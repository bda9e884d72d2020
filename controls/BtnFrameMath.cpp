#include "controls/BtnFrameMath.h"

#include <cmath>

#include "toolbox/Numeric.h"

namespace pixtone {

int RoundRatio(int64_t Num, int64_t Den) {
    int64_t q = Num / Den;
    int64_t r = Num % Den;
    if (r < 0) {  // floor division
        --q;
        r += Den;
    }
    if (2 * r > Den || (2 * r == Den && (q & 1) != 0)) ++q;
    return static_cast<int>(q);
}

TFaceBands FaceBands(int H) { return {RoundRatio(int64_t{H} * 35, 100), RoundRatio(int64_t{H} * 60, 100)}; }

int FaceBlendWeight(int I, int A, int Z) { return RoundRatio(int64_t{Z - I} * 256, Z - A); }

int GlassEdgeWeight(int I, int H) {
    const float f = ExpCurve(AsSingle(1.0 - static_cast<double>(I) / H), 10.0f);
    // 25.6 x f = 128 f / 5 exactly; 128 f is exact in a double, and so is 128 f - 5 q for the
    // small integer q.
    const double x = static_cast<double>(f) * 128.0;
    double q = std::floor(x / 5.0);
    double r = x - 5.0 * q;
    while (r < 0) {
        q -= 1;
        r += 5;
    }
    while (r >= 5) {
        q += 1;
        r -= 5;
    }
    int w = static_cast<int>(q);
    if (2 * r > 5 || (2 * r == 5 && (w & 1) != 0)) ++w;
    return w;
}

}  // namespace pixtone
