// The resize grid with hostile sizes: the step for any pair of integers, and scaling between
// blocks of any small sizes, row order and padding, into a target of exactly its size.
#include <fuzzer/FuzzedDataProvider.h>

#include <vector>

#include "platform/fastdib/FastSize.h"
#include "tests/fuzz/FuzzSupport.h"

using namespace pixtone;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    FuzzedDataProvider in(Data, Size);
    const int a = in.ConsumeIntegral<int>(), b = in.ConsumeIntegral<int>();
    const int64_t step = BilinearStep(a, b);
    FUZZ_CHECK(step >= 0);
    if (a >= 1 && b >= 1) FUZZ_CHECK(step == (int64_t(a) - 1) * 32768 / b);

    const int sw = in.ConsumeIntegralInRange(0, 300), sh = in.ConsumeIntegralInRange(0, 300);
    const int tw = in.ConsumeIntegralInRange(0, 300), th = in.ConsumeIntegralInRange(0, 300);
    const int spad = in.ConsumeIntegralInRange(0, 7), tpad = in.ConsumeIntegralInRange(0, 7);
    const bool sUp = in.ConsumeBool(), tUp = in.ConsumeBool();  // bottom-up: negative stride
    const std::ptrdiff_t ss = std::ptrdiff_t(sw) * 3 + spad, ts = std::ptrdiff_t(tw) * 3 + tpad;
    std::vector<uint8_t> src(size_t(ss) * size_t(sh)), dst(size_t(ts) * size_t(th));
    const std::vector<uint8_t> fill = in.ConsumeRemainingBytes<uint8_t>();
    for (int y = 0; y < sh; ++y)
        for (int k = 0; k < 3 * sw; ++k) {
            const size_t i = size_t(y) * size_t(sw) * 3 + size_t(k);
            src[size_t(y) * size_t(ss) + size_t(k)] = fill.empty() ? uint8_t(i) : fill[i % fill.size()];
        }
    TConstRows24 s{src.data(), sw, sh, ss};
    TRows24 t{dst.data(), tw, th, ts};
    if (sUp && sh > 0) s = {src.data() + ss * (sh - 1), sw, sh, -ss};
    if (tUp && th > 0) t = {dst.data() + ts * (th - 1), tw, th, -ts};
    ResizeBilinear(s, t);
    // A uniform source scales to the same colour everywhere.
    if (sw >= 1 && sh >= 1 && tw >= 1 && th >= 1 && fill.size() == 3) {
        for (int y = 0; y < th; ++y)
            for (int x = 0; x < tw; ++x)
                for (int c = 0; c < 3; ++c) FUZZ_CHECK(t.Bits[y * t.Stride + x * 3 + c] == fill[c]);
    }
    return 0;
}
