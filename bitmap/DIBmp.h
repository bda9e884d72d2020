// The bitmap library: TDIB (a device-independent bitmap whose pixels live in a shared,
// copy-on-write TDIBSharedImage), TDIBmp (a strip of equal cells drawn in four modes, with
// number drawing from a digit strip), the scratch bitmap, the TDIB forms of the pixel
// routines and the loaders. Windows only; the parsing and pixel loops underneath are the
// Windows-free units DIBFormat, DIBLayout, DIBmp_GFX, DIBConvert and DIBCells.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "bitmap/DIBCells.h"
#include "bitmap/DIBImage.h"
#include "bitmap/DIBmp_GFX.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/Pictures.h"
#include "toolbox/Colors.h"
#include "toolbox/Numeric.h"

namespace pixtone {

class TDIB : public TGraphic {
public:
    static const TGraphicClassInfo ClassInfo;
    TGraphicClass GraphicClass() const override { return &ClassInfo; }

    // Create: the shared empty image.
    TDIB();
    // CreateSized: a store of its own with the 8-8-8 layout and a zero colour table (so 16
    // bits raise "PixelFormat in invalid"); a failure passes on and nothing is left behind.
    TDIB(int AWidth, int AHeight, int ABitCount, bool InMemory);
    ~TDIB() override;

    // --- store management ---
    void SetImage(TDIBSharedImage* Store);
    void Clear();
    // Ends on an unshared store of the asked kind (an empty picture gets an empty store of its own).
    void MakeUnique(bool AMemoryImage);
    void CanvasChanging(TObject* Sender);
    void ConvertToDIBSection();
    void Decompress();
    void ConvertToMemoryImage();
    TDIBSharedImage* Image() const { return FImage; }

    // --- size and depth ---
    using TGraphic::SetSize;
    // Nothing when nothing changes, but a shared store is made unique then, so whoever
    // writes the pixels next cannot reach the other holders. Old pixels are not kept.
    void SetSize(int AWidth, int AHeight, int ABitCount);
    void SetBitCount(int Value);
    void SetColorTable(const uint32_t* Table);
    // Keeps the picture while changing its depth (bitmap/DIBConvert_win.cpp).
    void ConvertBitCount(int NewBitCount);

    // --- fields, copied from the store by UpdateImageFields ---
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    int BitCount() const { return FBitCount; }
    int32_t RowStep = 0;
    TDIBPixelLayout CurrentLayout{};
    int32_t Size = 0;
    uint8_t* BottomRow = nullptr;
    int32_t RowBytes = 0;
    uint8_t* Bits = nullptr;
    uint8_t* BitmapInfo = nullptr;
    TDIBPixelLayout RequestedLayout{};
    uint32_t* ColorTablePtr = nullptr;
    TRect ClipRect;

    // --- pixel access: PixelAddr and blit areas count Y from the top, ScanLine and GetPixel
    // from the bottom ---
    uint8_t* GetBits();
    uint8_t* ScanLine(int Y);
    uint8_t* PixelAddr8(int X, int Y) const { return Bits + intptr_t(Y) * RowBytes + X; }
    uint8_t* PixelAddr24(int X, int Y) const { return Bits + intptr_t(Y) * RowBytes + intptr_t(X) * 3; }
    uint8_t* PixelAddr32(int X, int Y) const { return Bits + intptr_t(Y) * RowBytes + intptr_t(X) * 4; }
    // A colour value (red lowest); 0x1FFFFFFF outside the picture.
    uint32_t GetPixel(int X, int Y);
    HDC GetMemDC() const;
    int GetBitmapInfoSize() const;
    int GetPaletteCount() const;
    TDIBView View() const { return TDIBView{Bits, FWidth, FHeight, RowBytes, FBitCount}; }
    TPixelRect ClipPixels() const { return {ClipRect.Left, ClipRect.Top, ClipRect.Right, ClipRect.Bottom}; }

    // --- drawing ---
    BOOL BltTo(HDC DC, int X, int Y, const TDIBArea& Area);
    TCanvas* GetCanvas();

    // --- graphic slots ---
    void Assign(TPersistent* Source) override;
    void Draw(TCanvas* ACanvas, const TRect& Rect) override;
    bool GetEmpty() override { return Size == 0; }
    int GetHeight() override { return FHeight; }
    int GetWidth() override { return FWidth; }
    HPALETTE GetPalette() override;
    void SetPalette(HPALETTE Value) override;
    void SetHeight(int Value) override;
    void SetWidth(int Value) override;
    void ReadData(TStream* Stream) override;
    void WriteData(TStream* Stream) override;
    void LoadFromFile(const std::string& FileName) override;
    void LoadFromStream(TStream* Stream) override;
    void SaveToStream(TStream* Stream) override;
    void LoadFromClipboardFormat(uint16_t AFormat, HANDLE AData, HPALETTE APalette) override;
    void SaveToClipboardFormat(uint16_t& AFormat, HANDLE& AData, HPALETTE& APalette) override;

    // --- loaders (bitmap/DIBLoad_win.cpp); a failed load leaves the picture as it was,
    // a successful one fires OnChange ---
    void LoadFromPNGFile(const std::string& FileName);
    void LoadFromTGAFile(const std::string& FileName);
    void LoadFromPictureFile(const std::string& FileName);

    void Changed() { TGraphic::Changed(this); }

protected:
    void UpdateImageFields();

private:
    void AssignFromBitmap(TBitmap* Bitmap);
    // SetSize with RequestedLayout set by the caller; on failure Previous is asked for again.
    void SetSizeAs(int AWidth, int AHeight, int ABitCount, const TDIBPixelLayout& Previous);
    // Makes a store, lets Fill fill it and switches to it; on failure the store is freed
    // and the picture keeps its own.
    template <class F>
    void ReplaceImage(F Fill);

    TCanvas* FCanvas = nullptr;
    TDIBSharedImage* FImage = nullptr;
    int32_t FBitCount = 0;
    int32_t FHeight = 0;
    int32_t FWidth = 0;
};

template <class F>
inline void TDIB::ReplaceImage(F Fill) {
    auto* store = new TDIBSharedImage;
    try {
        Fill(store);
    } catch (...) {
        delete store;
        throw;
    }
    SetImage(store);
}

// ---------------------------------------------------------------------------------------

enum class TDIBmpDrawMode : uint8_t { dmNormal, dmTransparent, dmBlend, dmAlphaBlend };

class TDIBmp : public TDIB {
public:
    static const TGraphicClassInfo ClassInfo;
    TGraphicClass GraphicClass() const override { return &ClassInfo; }

    TDIBmp();
    TDIBmp(int AWidth, int AHeight, int ABitCount, bool InMemory);

    void Assign(TPersistent* Source) override;

    int32_t ILCount() const { return FILCount; }
    void SetILCount(int32_t Value);  // fires OnChange
    TDIBmpDrawMode DrawMode = TDIBmpDrawMode::dmNormal;
    uint8_t TransparentIndex = 0;

    void CellRect(int Index, TDIBArea& Area) const { Area = StripCellRect(FILCount, Width(), Height(), Index); }
    TDIBArea CellRect(int Index) const { return StripCellRect(FILCount, Width(), Height(), Index); }
    int CellWidth() const { return StripCellWidth(FILCount, Width()); }
    int CellCount() const { return StripCellCount(FILCount, Width()); }
    void DrawCell(HDC DC, int X, int Y, int Index) { BltTo(DC, X, Y, CellRect(Index)); }
    // Area of the strip into Dest at (X, Y) by DrawMode, clipped to both bitmaps.
    void DrawTo(TDIB* Dest, int X, int Y, const TDIBArea& Area);
    // Value right-aligned in Digits cells of the digit strip, starting at X; a cell the strip
    // lacks draws as the blank cell.
    void DrawNumber(HDC DC, int X, int Y, int Value, int Digits);
    TColorValue GetCornerColor() { return GetPixel(0, 0); }

private:
    int32_t FILCount = 1;
};

// The shared 24-bit scratch bitmap: lent to one borrower at a time; it only grows.
TDIB* GetTempDIB(int W, int H);
void ReleaseTempDIB(TDIB* DIB);
void FreeTempDIB();

// ---------------------------------------------------------------------------------------
// The pixel routines on TDIBs: each destination is made unique before it is written.

void BlendRect24(TDIB* A, const TRect& Rect, TDIB* B, const TPoint& BPos, TDIB* Dst, const TPoint& DstPos, int Amount);
void MapRect24(TDIB* Src, const TRect& Rect, TDIB* Dst, int X, int Y, const uint8_t* Table);
void BrightnessRect24(TDIB* Src, const TRect& Rect, TDIB* Dst, int X, int Y, float Factor);
void AlphaRect32To24(TDIB* Src, const TRect& Rect, TDIB* Dst, const TPoint& DstPos);
void PalRect8To24(TDIBmp* Src, const TRect& Rect, TDIB* Dst, const TPoint& DstPos);
void DrawAALine(TDIB* DIB, int Kind, uint32_t Color, float X1, float Y1, float X2, float Y2);
void DrawAALineThin(TDIB* DIB, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, uint32_t Color);
void DrawAALineThick(TDIB* DIB, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, uint32_t Color);

// ---------------------------------------------------------------------------------------
// Load and unload of the library (run from plugin/LoadSteps.cpp).

void BitmapLibraryInit();  // registers TDIBmp for "dib" and CF_DIB
void BitmapLibraryDone();  // unregisters it and frees the shared objects

}  // namespace pixtone
