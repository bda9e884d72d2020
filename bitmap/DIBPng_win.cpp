// PNG files.
#include "bitmap/DIBmp.h"
#include "platform/pngimage/PngImage.h"

namespace pixtone {

// 8-bit truecolour with alpha becomes 32 bits premultiplied by alpha, as dmAlphaBlend
// drawing expects; any other PNG is drawn by the PNG object onto a zeroed 24-bit picture,
// so its transparency (a transparency chunk, grey with alpha, 16-bit channels) composes
// over black. The picture is loaded aside, so a failed load leaves this one as it was.
void TDIB::LoadFromPNGFile(const std::string& FileName) {
    TPNGObject* png = new TPNGObject;
    TDIB* loaded = new TDIB;
    try {
        png->LoadFromFile(FileName);
        const TPngHeader& h = png->Header();
        if (h.BitDepth == 8 && h.ColorType == PngColorType::RGBAlpha && png->HasAlpha()) {
            loaded->SetSize(png->Width(), png->Height(), 32);
            const int w = loaded->Width();
            for (int y = 0; y < loaded->Height(); ++y) {
                const uint8_t* rgb = png->Scanline(y);
                const uint8_t* a = png->AlphaScanline(y);
                uint8_t* out = loaded->ScanLine(loaded->Height() - 1 - y);  // row y from the top
                for (int x = 0; x < w; ++x) {
                    out[4 * x] = uint8_t((rgb[3 * x] * a[x]) >> 8);
                    out[4 * x + 1] = uint8_t((rgb[3 * x + 1] * a[x]) >> 8);
                    out[4 * x + 2] = uint8_t((rgb[3 * x + 2] * a[x]) >> 8);
                    out[4 * x + 3] = a[x];
                }
            }
        } else {
            loaded->Assign(png);
        }
        loaded->ConvertToMemoryImage();
        SetImage(loaded->Image());
    } catch (...) {
        FreeObject(loaded);
        FreeObject(png);
        throw;
    }
    FreeObject(loaded);
    FreeObject(png);
    Changed();
}

}  // namespace pixtone
