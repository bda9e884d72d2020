// The bitmap library's readers of the DIB stream format: a stream on its own (form resources,
// the clipboard), a BMP file (the file header first), and the two run-length decoders fed raw.
#include <vector>

#include "bitmap/DIBFormat.h"
#include "tests/fuzz/FuzzSupport.h"

using namespace pixtone;

namespace {

void Stream(TMemorySource& S) {
    TDIBHeader h;
    const TDIBError e = ReadDIBHeader(S, h);
    if (e != TDIBError::None) return;
    FUZZ_CHECK(h.Width >= 1 && h.Height >= 1);
    FUZZ_CHECK(DIBBitCountValid(h.BitCount));
    FUZZ_CHECK(int64_t(h.Size) == DIBRowBytes(h.Width, h.BitCount) * h.Height && h.Size <= MaxDIBImageBytes);
    FUZZ_CHECK(h.RowBytes == DIBRowBytes(h.Width, h.BitCount));
    if (int64_t(h.Width) * h.Height > fuzz::MaxPixels) return;
    std::vector<uint8_t> bits(size_t(h.Size), 0);  // exact: the sanitizer sees any overrun
    ReadDIBPixels(S, h, bits.data());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    fuzz::TInput in;
    if (!fuzz::Split(Data, Size, in)) return 0;
    switch (in.Options % 3) {
        case 0: {
            TMemorySource s(in.Data, in.Size);
            Stream(s);
            break;
        }
        case 1: {
            if (!BMPFileHeaderValid(in.Data, int64_t(in.Size))) break;
            TMemorySource s(in.Data + BMPFileHeaderSize, in.Size - BMPFileHeaderSize);
            Stream(s);
            break;
        }
        default: {
            if (in.Size < 2) break;
            const int w = 1 + in.Data[0] % 97, h = 1 + in.Data[1] % 61;
            const int rb8 = int(DIBRowBytes(w, 8)), rb4 = int(DIBRowBytes(w, 4));
            std::vector<uint8_t> p8(size_t(rb8) * h), p4(size_t(rb4) * h);
            DecodeRLE8(in.Data + 2, in.Size - 2, p8.data(), w, h, rb8);
            DecodeRLE4(in.Data + 2, in.Size - 2, p4.data(), w, h, rb4);
            break;
        }
    }
    return 0;
}
