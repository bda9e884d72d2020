// PNG files.
#include <cstring>

#include "bitmap/DIBmp.h"
#include "platform/pngimage/PngDecode.h"

namespace pixtone {

// SEAM: the PNG picture class (TPNGObject) is not there yet; this reads the file with the
// PNG decoder underneath it, which gives the same rows (blue, green, red, top first) and
// alpha. 8-bit truecolour with alpha becomes 32 bits premultiplied by alpha, as dmAlphaBlend
// drawing expects; any other PNG becomes 24 bits.
void TDIB::LoadFromPNGFile(const std::string& FileName) {
    std::vector<uint8_t> data;
    {
        TFileStream file(FileName, fmOpenRead | fmShareDenyWrite);
        data = ReadGraphicData(&file, int64_t(256) << 20, "PNG image is not valid");
    }
    TPngMemorySource source(data.data(), data.size());
    TPngPixels png;
    const TPngResult r = DecodePng(source, png);
    if (!r) throw EInvalidGraphic(r.Message.empty() ? PngStatusText(r.Status) : r.Message);
    const int w = int(png.Header.Width), h = int(png.Header.Height);
    const bool alpha = png.Header.BitDepth == 8 && png.Header.ColorType == PngColorType::RGBAlpha && png.HasAlpha();
    ReplaceImage([&](TDIBSharedImage* s) {
        s->NewImage(w, h, alpha ? 32 : 24, Layout888(), GetEmptyDIBImage()->ColorTable, true);
        for (int y = 0; y < h; ++y) {
            const uint8_t* rgb = png.Row(uint32_t(y));
            uint8_t* out = s->Bits + intptr_t(y) * s->RowBytes;  // row y from the top
            if (!alpha) {
                std::memcpy(out, rgb, size_t(w) * 3);
                continue;
            }
            const uint8_t* a = png.AlphaRow(uint32_t(y));
            for (int x = 0; x < w; ++x) {
                out[4 * x] = uint8_t((rgb[3 * x] * a[x]) >> 8);
                out[4 * x + 1] = uint8_t((rgb[3 * x + 1] * a[x]) >> 8);
                out[4 * x + 2] = uint8_t((rgb[3 * x + 2] * a[x]) >> 8);
                out[4 * x + 3] = a[x];
            }
        }
    });
    Changed();
}

}  // namespace pixtone
