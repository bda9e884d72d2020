// The class library's BMP reader (files and the clipboard's packed DIBs), every header kind.
// Whatever it accepts must be one of the forms a DIB section is made from, and written out and
// read again it must give the same picture.
#include <vector>

#include "platform/rtl/ByteCursor.h"
#include "platform/vcl/PicturesBmp.h"
#include "tests/fuzz/FuzzSupport.h"

using namespace pixtone;

namespace {

// The picture the header declares, from the core or the longer info header; an RLE file of a
// few bytes may legally declare a picture far over the harness's memory.
bool DeclaresAtMost(const uint8_t* Data, size_t Size, bool Packed, int64_t Limit) {
    const size_t at = Packed ? 0 : 14;
    if (Size < at + 16) return true;
    const uint8_t* h = Data + at;
    int64_t w, ht;
    if (Le32(h) == 12) {
        w = Le16(h + 4);
        ht = Le16(h + 6);
    } else {
        w = int32_t(Le32(h + 4));
        ht = int32_t(Le32(h + 8));
    }
    if (w < 0) w = -w;
    if (ht < 0) ht = -ht;
    return w * ht <= Limit;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    fuzz::TInput in;
    if (!fuzz::Split(Data, Size, in)) return 0;
    if (!DeclaresAtMost(in.Data, in.Size, in.Options & 1, fuzz::MaxPixels)) return 0;
    TMemorySource s(in.Data, in.Size);
    TBmpImage image;
    const TBmpError e = (in.Options & 1) ? ReadPackedDib(s, image) : ReadBmpFile(s, image);
    if (e != TBmpError::None) return 0;
    const uint16_t b = image.BitCount;
    FUZZ_CHECK(b == 1 || b == 4 || b == 8 || b == 16 || b == 24 || b == 32);
    FUZZ_CHECK(image.Width >= 1 && image.Height >= 1);
    FUZZ_CHECK(int64_t(image.Width) * image.Height <= BmpMaxPixels);
    FUZZ_CHECK(image.Pixels.size() == size_t(image.RowBytes()) * size_t(image.Height));
    FUZZ_CHECK(image.ColorCount <= 256 && (b > 8 || image.ColorCount <= (1u << b)));
    FUZZ_CHECK(s.Position() <= in.Size);

    const std::vector<uint8_t> file = WriteBmpFile(image);
    TMemorySource again(file.data(), file.size());
    TBmpImage back;
    FUZZ_CHECK(ReadBmpFile(again, back) == TBmpError::None);
    FUZZ_CHECK(back.Width == image.Width && back.Height == image.Height && back.BitCount == image.BitCount);
    FUZZ_CHECK(back.Rgb565 == image.Rgb565 && back.Pixels == image.Pixels);
    for (uint32_t i = 0; i < image.ColorCount; ++i) FUZZ_CHECK(back.Colors[i] == image.Colors[i]);
    return 0;
}
