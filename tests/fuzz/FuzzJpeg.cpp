// JPEG decoding over libjpeg (itself built with coverage): the size probe first, then the
// decode under a cap; what decodes has the size the probe gave.
#include <vector>

#include "platform/vcl/JpegDecode.h"
#include "tests/fuzz/FuzzSupport.h"

using namespace pixtone;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    uint32_t w = 0, h = 0;
    if (!ReadJpegSize(Data, Size, w, h)) return 0;
    if (int64_t(w) * h > fuzz::MaxPixels) return 0;
    TJpegPixels image;
    if (!DecodeJpeg(Data, Size, image, fuzz::MaxPixels)) return 0;
    FUZZ_CHECK(image.Width == w && image.Height == h);
    FUZZ_CHECK(image.Pixels.size() == size_t(w) * h * 3);
    return 0;
}
