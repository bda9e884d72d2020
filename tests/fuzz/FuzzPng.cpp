// PNG reading over libpng (itself built with coverage). A decoded picture written as PNG and
// read back must give the same pixels and transparency.
#include <vector>

#include "platform/pngimage/PngDecode.h"
#include "tests/fuzz/FuzzSupport.h"

using namespace pixtone;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    TPngMemorySource s(Data, Size);
    TPngPixels image;
    if (!DecodePng(s, image, fuzz::MaxPixels)) return 0;
    const TPngHeader& h = image.Header;
    FUZZ_CHECK(h.Width >= 1 && h.Height >= 1 && int64_t(h.Width) * h.Height <= fuzz::MaxPixels);
    FUZZ_CHECK(image.Pixels.size() == size_t(h.Width) * h.Height * 3);
    FUZZ_CHECK(image.Alpha.empty() || image.Alpha.size() == size_t(h.Width) * h.Height);
    FUZZ_CHECK(s.Position() <= Size);

    TPngVectorSink sink;
    FUZZ_CHECK(bool(EncodePng(image, sink)));
    TPngMemorySource again(sink.Bytes.data(), sink.Bytes.size());
    TPngPixels back;
    FUZZ_CHECK(bool(DecodePng(again, back, fuzz::MaxPixels)));
    FUZZ_CHECK(back.Header.Width == h.Width && back.Header.Height == h.Height);
    FUZZ_CHECK(back.Pixels == image.Pixels && back.Alpha == image.Alpha);
    return 0;
}
