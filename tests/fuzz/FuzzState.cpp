// The saved-state reader, then the picture path a state takes: the BMP file it carries read by
// the class library's reader (from the bytes held whole, and from the stream as the instance
// reads it), turned into 24-bit rows and scaled to the state's height limit.
#include <algorithm>
#include <vector>

#include "platform/fastdib/FastSize.h"
#include "platform/vcl/PicturesBmp.h"
#include "plugin/TestPlugState.h"
#include "tests/fuzz/FuzzSupport.h"

using namespace pixtone;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    fuzz::TInput in;
    if (!fuzz::Split(Data, Size, in)) return 0;
    // Streams that can tell their length and streams that can't take different paths.
    TMemoryStateReader reader(in.Data, in.Size, (in.Options & 1) != 0);
    TSavedStateHead head;
    std::vector<uint8_t> picture;
    const TStateError e = ReadSavedState(reader, head, picture);
    if (e != TStateError::None) {
        FUZZ_CHECK(picture.empty());
        return 0;
    }
    FUZZ_CHECK(picture.size() == head.PictureSize);
    FUZZ_CHECK(SavedStateHeadSize + picture.size() <= in.Size);
    if (picture.empty()) return 0;

    TMemorySource s(picture.data(), picture.size());
    TBmpImage image;
    const TBmpError held = ReadBmpFile(s, image);

    // The instance decodes the part from the stream as it reads it: the same picture, or the
    // same refusal, as from the bytes held whole.
    TMemoryStateReader again(in.Data, in.Size, (in.Options & 1) != 0);
    TSavedStateHead head2;
    FUZZ_CHECK(ReadSavedStateHead(again, head2) == TStateError::None);
    TStatePictureSource part(again, head2.PictureSize);
    TBmpImage streamed;
    const TBmpError direct = ReadBmpFile(part, streamed);
    FUZZ_CHECK(direct == held);
    FUZZ_CHECK(part.Finish() == TStateError::None);
    FUZZ_CHECK(direct != TBmpError::None || streamed.Pixels == image.Pixels);
    if (held != TBmpError::None) return 0;
    const int32_t limit = std::clamp(head.MaxHeight, MinPictureRows, MaxPictureRows);
    if (image.Height < MinPictureRows || int64_t(image.Width) * image.Height > fuzz::MaxPixels) return 0;
    // The 24-bit copy: only its size matters to the scaling, the bytes are the file's.
    const int w = image.Width, h = image.Height;
    std::vector<uint8_t> rows(size_t(w) * 3 * size_t(h));
    for (size_t i = 0; i < rows.size(); ++i) rows[i] = image.Pixels[i % image.Pixels.size()];
    if (h <= limit) return 0;
    std::vector<uint8_t> scaled(size_t(w) * 3 * size_t(limit));
    ResizeBilinear({rows.data(), w, h, std::ptrdiff_t(w) * 3}, {scaled.data(), w, limit, std::ptrdiff_t(w) * 3});
    return 0;
}
