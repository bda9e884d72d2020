// The class library's icon and metafile validators, called as the loaders call them: an icon
// file's image choice (and one image on its own), an enhanced metafile after its header checks,
// a Windows metafile after its placeable header. What a validator accepts is what the system's
// players are then given, so acceptance must mean every structure lies inside the data.
#include <cstring>
#include <vector>

#include "platform/vcl/PictureChecks.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

uint32_t Le32(const uint8_t* P) { return uint32_t(P[0]) | uint32_t(P[1]) << 8 | uint32_t(P[2]) << 16 | uint32_t(P[3]) << 24; }

constexpr size_t EmfMinHeader = 88;
constexpr uint32_t EmfSignature = 0x464D4520;
constexpr size_t PlaceableHeader = 22;
constexpr size_t WmfHeader = 18;
constexpr uint32_t PlaceableKey = 0x9AC6CDD7;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    fuzz::TInput in;
    if (!fuzz::Split(Data, Size, in)) return 0;
    // Exact copies: the sanitizer sees a read one byte past the end.
    const std::vector<uint8_t> bytes(in.Data, in.Data + in.Size);
    switch (in.Options % 4) {
        case 0: {
            std::vector<uint8_t> image(bytes);
            IconImageFits(image.empty() ? nullptr : image.data(), uint32_t(image.size()));
            break;
        }
        case 1: {
            TIconEntry chosen{};
            if (ChooseIconImage(bytes, chosen)) {
                FUZZ_CHECK(uint64_t(chosen.Offset) + chosen.Size <= bytes.size());
                FUZZ_CHECK(IconImageFits(bytes.data() + chosen.Offset, chosen.Size));
            }
            break;
        }
        case 2: {
            const size_t n = bytes.size();
            if (n < EmfMinHeader || Le32(&bytes[0]) != 1 || Le32(&bytes[40]) != EmfSignature) break;
            const uint32_t headerSize = Le32(&bytes[4]), total = Le32(&bytes[48]);
            if (headerSize < EmfMinHeader || headerSize > total || total > n) break;
            std::vector<uint8_t> exact(bytes.begin(), bytes.begin() + total);
            EmfRecordsFit(exact.data(), total);
            break;
        }
        default: {
            const size_t n = bytes.size();
            if (n < PlaceableHeader + WmfHeader || Le32(&bytes[0]) != PlaceableKey) break;
            const uint64_t words = Le32(&bytes[PlaceableHeader + 6]);
            if (words * 2 < WmfHeader || words * 2 > n - PlaceableHeader) break;
            std::vector<uint8_t> exact(bytes.begin() + PlaceableHeader, bytes.begin() + PlaceableHeader + long(words * 2));
            WmfRecordsFit(exact.data(), words * 2);
            break;
        }
    }
    return 0;
}
