// The bitmap library's TGA reader: header, identification field and colour map skipped, then
// the uncompressed truecolour pixels in either row order.
#include <vector>

#include "bitmap/DIBFormat.h"
#include "tests/fuzz/FuzzSupport.h"

using namespace pixtone;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    TMemorySource s(Data, Size);
    TTGAHeader h;
    if (ReadTGAHeader(s, h) != TDIBError::None || h.ImageType != 2) return 0;
    // A zero width or height is an empty picture whatever the depth; nothing more is read.
    if (h.Width < 1 || h.Height < 1) return 0;
    FUZZ_CHECK(h.PixelDepth == 24 || h.PixelDepth == 32);
    if (int64_t(h.Width) * h.Height > fuzz::MaxPixels) return 0;
    const int64_t rb = DIBRowBytes(h.Width, h.PixelDepth);
    std::vector<uint8_t> bits(size_t(rb * h.Height));
    ReadTGAPixels(s, h, bits.data(), int(rb));
    return 0;
}
