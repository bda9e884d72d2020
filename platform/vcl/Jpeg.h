// TJPEGImage: the JPEG picture class over libjpeg. It keeps the file's bytes (written back by
// SaveToStream) and the decoded pixels, draws itself and converts itself into a 24-bit TBitmap.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "platform/vcl/Pictures.h"

class TJPEGImage : public TGraphic {
public:
    static const TGraphicClassInfo ClassInfo;
    TGraphicClass GraphicClass() const override { return &ClassInfo; }

    TJPEGImage() = default;

    // From another TJPEGImage, or nil (empty).
    void Assign(TPersistent* Source) override;
    // The file holds one channel.
    bool Grayscale() const { return FGrayscale; }
    // Row Y from the top: Width x 3 bytes, blue, green, red. Outside 0..Height-1:
    // EInvalidGraphicOperation "Scan line index out of range".
    const uint8_t* Scanline(int Y) const;

    // The rest of the stream is the file; it is decoded at once. A broken, truncated or too
    // large file raises EInvalidGraphic and leaves the picture as it was.
    void LoadFromStream(TStream* Stream) override;
    void SaveToStream(TStream* Stream) override;
    // No clipboard format: EInvalidGraphic "Unsupported clipboard format".
    void LoadFromClipboardFormat(uint16_t AFormat, HANDLE AData, HPALETTE APalette) override;
    void SaveToClipboardFormat(uint16_t& AFormat, HANDLE& AData, HPALETTE& APalette) override;

    void Draw(TCanvas* ACanvas, const TRect& Rect) override;
    bool GetEmpty() override { return FWidth == 0; }
    int GetHeight() override { return FHeight; }
    int GetWidth() override { return FWidth; }
    // The size comes from the file.
    void SetHeight(int Value) override { (void)Value; }
    void SetWidth(int Value) override { (void)Value; }

protected:
    // A TBitmap becomes a 24-bit copy of the pixels.
    void AssignTo(TPersistent* Dest) override;

private:
    std::vector<uint8_t> FData;  // the file
    std::vector<uint8_t> FBits;  // rows top-down, blue, green, red, padded to 4 bytes
    int FWidth = 0;
    int FHeight = 0;
    bool FGrayscale = false;
};
