// TPNGObject: the PNG picture class. It holds the decoded pixels as blue, green, red rows
// from the top plus an alpha row each where the file has transparency, draws itself (blending
// by alpha) and converts itself into a TBitmap.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "platform/pngimage/PngDecode.h"
#include "platform/vcl/Pictures.h"

class TPNGObject : public TGraphic {
public:
    static const TGraphicClassInfo ClassInfo;
    TGraphicClass GraphicClass() const override { return &ClassInfo; }

    TPNGObject() = default;

    // From another TPNGObject, or nil (empty).
    void Assign(TPersistent* Source) override;

    // Bit depth and colour type as the file stored them.
    const pixtone::TPngHeader& Header() const { return FHeader; }
    // Row Y from the top: Width x 3 bytes, blue, green, red.
    uint8_t* Scanline(int Y);
    // Row Y from the top: Width bytes of alpha; null when the picture has no transparency.
    uint8_t* AlphaScanline(int Y);
    bool HasAlpha() const { return !FAlpha.empty(); }

    // One PNG datastream from the stream's position (read up to its end chunk). Broken,
    // truncated or too large data raises EInvalidGraphic and leaves the picture as it was.
    void LoadFromStream(TStream* Stream) override;
    // An 8-bit truecolour PNG, with alpha when the picture has it; nothing when empty.
    void SaveToStream(TStream* Stream) override;
    // No clipboard format: EInvalidGraphic "Unsupported clipboard format".
    void LoadFromClipboardFormat(uint16_t AFormat, HANDLE AData, HPALETTE APalette) override;
    void SaveToClipboardFormat(uint16_t& AFormat, HANDLE& AData, HPALETTE& APalette) override;

    // Blends by alpha over what the canvas holds; without alpha a plain copy.
    void Draw(TCanvas* ACanvas, const TRect& Rect) override;
    bool GetEmpty() override { return FHeader.Width == 0; }
    int GetHeight() override { return static_cast<int>(FHeader.Height); }
    int GetWidth() override { return static_cast<int>(FHeader.Width); }
    bool GetTransparent() override { return HasAlpha(); }
    // The size comes from the file.
    void SetHeight(int Value) override { (void)Value; }
    void SetWidth(int Value) override { (void)Value; }

protected:
    // A TBitmap becomes a copy: 24 bits, or 32 bits with the alpha in the fourth byte.
    void AssignTo(TPersistent* Dest) override;

private:
    int RowBytes() const { return (static_cast<int>(FHeader.Width) * 3 + 3) & ~3; }

    pixtone::TPngHeader FHeader;
    std::vector<uint8_t> FBits;   // rows top-down, padded to 4 bytes
    std::vector<uint8_t> FAlpha;  // Width bytes per row, or empty
};

namespace pixtone {
// Registers "png" ("Portable Network Graphics") with the picture registry; Done takes it out.
void PngImageInit();
void PngImageDone();
// The load step of the picture formats: the class library's registry with its built-in
// formats, then PNG; Done undoes both and frees the registry and the clipboard object.
void PictureFormatsInit();
void PictureFormatsDone();
}  // namespace pixtone
