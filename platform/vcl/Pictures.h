// Graphics of the class library: TGraphic and its class references, TBitmap on a DIB section,
// TIcon, TMetafile, TPicture with the registry of file and clipboard formats, and
// GraphicFilter. The JPEG class is in Jpeg.h, the PNG class in platform/pngimage.
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/vcl/Classes.h"
#include "platform/vcl/Graphics.h"

namespace pixtone {
class TByteSource;
}

class TGraphic;
class TBitmap;
class TCanvas;

// ---------------------------------------------------------------------------------------
// Class references of graphic classes: what the picture registry stores and creates from.
// Each graphic class declares
//     static const TGraphicClassInfo ClassInfo;
//     TGraphicClass GraphicClass() const override { return &ClassInfo; }
// and defines the record with its parent's, e.g.
//     constinit const TGraphicClassInfo TBitmap::ClassInfo{"TBitmap", &TGraphic::ClassInfo, &NewGraphic<TBitmap>};
// (constant data: nothing runs at load).

struct TGraphicClassInfo;
using TGraphicClass = const TGraphicClassInfo*;

struct TGraphicClassInfo {
    const char* ClassName;
    TGraphicClass Parent;      // null for TGraphic
    TGraphic* (*Create)();     // null for abstract classes

    // True for this class and every class derived from Ancestor.
    bool InheritsFrom(TGraphicClass Ancestor) const;
};

template <class T>
TGraphic* NewGraphic() {
    return New<T>();
}

// ---------------------------------------------------------------------------------------
// TGraphic: a picture that can load and save itself and draw itself on a canvas.

class TGraphic : public TPersistent {
public:
    static const TGraphicClassInfo ClassInfo;
    virtual TGraphicClass GraphicClass() const { return &ClassInfo; }

    bool Empty() { return GetEmpty(); }
    int Width() { return GetWidth(); }
    int Height() { return GetHeight(); }
    bool Transparent() { return GetTransparent(); }
    HPALETTE Palette() { return GetPalette(); }
    bool Modified() const { return FModified; }
    // True fires OnChange; false only clears the flag.
    void SetModified(bool Value);
    bool PaletteModified() const { return FPaletteModified; }
    void SetPaletteModified(bool Value) { FPaletteModified = Value; }

    // Through a TFileStream (EFOpenError / EFCreateError when the file cannot be opened).
    virtual void LoadFromFile(const std::string& FileName);
    virtual void SaveToFile(const std::string& FileName);
    virtual void LoadFromStream(TStream* Stream) = 0;
    virtual void SaveToStream(TStream* Stream) = 0;
    virtual void LoadFromClipboardFormat(uint16_t AFormat, HANDLE AData, HPALETTE APalette) = 0;
    virtual void SaveToClipboardFormat(uint16_t& AFormat, HANDLE& AData, HPALETTE& APalette) = 0;
    virtual void SetSize(int AWidth, int AHeight);
    // Same class, and both empty or both saving the same bytes.
    virtual bool Equals(TGraphic* Graphic);

    // The slots the graphic classes fill in. Draw is reached through TCanvas::Draw and
    // TCanvas::StretchDraw, which set the canvas up first.
    virtual void Draw(TCanvas* ACanvas, const TRect& Rect) = 0;
    virtual bool GetEmpty() = 0;
    virtual int GetHeight() = 0;
    virtual int GetWidth() = 0;
    virtual HPALETTE GetPalette() { return nullptr; }
    // A palette handle passed in belongs to the graphic afterwards.
    virtual void SetPalette(HPALETTE Value) { (void)Value; }
    virtual bool GetTransparent() { return FTransparent; }
    virtual void SetTransparent(bool Value);
    virtual void SetHeight(int Value) = 0;
    virtual void SetWidth(int Value) = 0;
    // The graphic's data inside another stream (form data, saved states): by default exactly
    // what SaveToStream writes and LoadFromStream reads.
    virtual void ReadData(TStream* Stream) { LoadFromStream(Stream); }
    virtual void WriteData(TStream* Stream) { SaveToStream(Stream); }

    TNotifyEvent OnChange;

protected:
    // Sets Modified and fires OnChange.
    virtual void Changed(TObject* Sender);

private:
    bool FModified = false;
    bool FTransparent = false;
    bool FPaletteModified = false;
};

// The rest of Stream from its position, for formats read as a whole. More than MaxBytes raises
// EInvalidGraphic (Message) before anything is allocated; a short stream raises EReadError.
std::vector<uint8_t> ReadGraphicData(TStream* Stream, int64_t MaxBytes, const char* Message);

// ---------------------------------------------------------------------------------------
// TBitmap: always a DIB section (or empty). Rows are bottom-up in memory; ScanLine counts
// from the top. A bitmap of pfDevice gets the screen's pixel format when it is sized.

enum class TPixelFormat { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfCustom };
enum class TTransparentMode { tmAuto, tmFixed };

class TBitmapCanvas;

class TBitmap : public TGraphic {
public:
    static const TGraphicClassInfo ClassInfo;
    TGraphicClass GraphicClass() const override { return &ClassInfo; }

    TBitmap() = default;
    ~TBitmap() override;

    // From a TBitmap (a copy of its pixels, colours and transparency settings) or nil (empty);
    // other graphics convert themselves if they can (PNG, JPEG, the clipboard), otherwise
    // EConvertError "Cannot assign a %s to a %s".
    void Assign(TPersistent* Source) override;

    // The canvas draws on the bitmap through a memory DC the bitmap keeps.
    TCanvas* Canvas();
    // The DIB section; null while empty.
    HBITMAP Handle() const { return FHandle; }
    // Takes Value over: its pixels are copied into a DIB section of its format and Value is deleted.
    void SetHandle(HBITMAP Value);
    bool HandleAllocated() const { return FHandle != nullptr; }

    // The format of the pixels; pfDevice only while empty and not given another.
    TPixelFormat PixelFormat() const;
    // Converts the pixels (GDI maps colours into a standard table for 1, 4 and 8 bits).
    void SetPixelFormat(TPixelFormat Value);
    int BitCount() const { return FBitCount; }
    bool Monochrome() const { return FBitCount == 1; }

    // Row Row of the picture counted from the top: RowBytes() bytes of pixels. Flushes GDI first.
    // Outside 0..Height-1: EInvalidGraphicOperation "Scan line index out of range".
    void* ScanLine(int Row);
    int RowBytes() const;

    TColor TransparentColor();
    void SetTransparentColor(TColor Value);
    TTransparentMode TransparentMode() const { return FTransparentMode; }
    void SetTransparentMode(TTransparentMode Value);

    // Keeps the overlapping pixels; the rest starts black. Width or height below 1 empties.
    void SetSize(int AWidth, int AHeight) override;

    // A BMP file of any header kind (bounded; EInvalidGraphic "Bitmap image is not valid" for a
    // broken one, which leaves the bitmap as it was). An empty stream changes nothing.
    void LoadFromStream(TStream* Stream) override;
    // The same from a bounded cursor (a part of a larger stream, read where it lies).
    void LoadFromSource(pixtone::TByteSource& Source);
    // A complete BMP file in the bitmap's own pixel format; nothing for an empty bitmap.
    void SaveToStream(TStream* Stream) override;
    // CF_BITMAP (a bitmap handle the clipboard owns) or CF_DIB (a global block, read within its size).
    void LoadFromClipboardFormat(uint16_t AFormat, HANDLE AData, HPALETTE APalette) override;
    // CF_BITMAP with a device-dependent copy, and a copy of the palette for 8 bits and less.
    void SaveToClipboardFormat(uint16_t& AFormat, HANDLE& AData, HPALETTE& APalette) override;

    void Draw(TCanvas* ACanvas, const TRect& Rect) override;
    bool GetEmpty() override { return FHandle == nullptr; }
    int GetHeight() override { return FHeight; }
    int GetWidth() override { return FWidth; }
    HPALETTE GetPalette() override;
    void SetPalette(HPALETTE Value) override;
    void SetHeight(int Value) override { SetSize(FWidth, Value); }
    void SetWidth(int Value) override { SetSize(Value, FHeight); }

    // The colour table in use (1, 4 and 8 bits), RGBQUAD words.
    uint32_t ColorCount() const { return FColorCount; }
    const uint32_t* Colors() const { return FColors.data(); }

private:
    friend class TBitmapCanvas;
    struct TImage;

    void CanvasChanged(TObject* Sender);
    // Lets the canvas give the section back, so the section can be replaced or read.
    void FreeContext();
    // Replaces the pixels by a new section described by Image (pixels copied when given).
    void SetImage(const TImage& Image, const uint8_t* Pixels);
    void Clear();
    TImage CurrentImage() const;
    void FillFromHandle(HBITMAP Source, HPALETTE Palette);
    // Takes Other's section, size, format and colours, giving it this one's section (the
    // canvas must have let go of it).
    void TakeImage(TBitmap& Other);
    // A BMP file (or, Packed, a packed DIB) read straight into a new section, which replaces
    // the pixels once the whole of it is read. False for an empty file; EInvalidGraphic for a
    // broken one.
    bool ReadImage(pixtone::TByteSource& Source, bool Packed);

    HBITMAP FHandle = nullptr;
    uint8_t* FBits = nullptr;
    int FWidth = 0;
    int FHeight = 0;
    int FBitCount = 0;
    bool FRgb565 = false;
    uint32_t FColorCount = 0;
    std::array<uint32_t, 256> FColors{};
    HPALETTE FPalette = nullptr;  // owned; made from the colour table on first request
    TPixelFormat FRequested = TPixelFormat::pfDevice;
    TBitmapCanvas* FCanvas = nullptr;
    TColor FTransparentColor = clDefault;
    TTransparentMode FTransparentMode = TTransparentMode::tmAuto;
};

// ---------------------------------------------------------------------------------------
// A picture held as a system handle (H) beside the file bytes it was read from, in the size of
// its image: what the icon and the metafile share.

template <class H>
class THandleGraphic : public TGraphic {
public:
    H Handle() const { return FHandle; }
    bool GetEmpty() override { return FHandle == nullptr; }
    int GetHeight() override { return FHeight; }
    int GetWidth() override { return FWidth; }
    bool GetTransparent() override { return true; }

protected:
    H FHandle = nullptr;
    int FWidth = 0;
    int FHeight = 0;
    std::vector<uint8_t> FData;  // the file as read
};

// ---------------------------------------------------------------------------------------
// TIcon: an icon file (.ico); it draws itself and keeps the file's bytes for saving.
// It cannot become a bitmap.

class TIcon : public THandleGraphic<HICON> {
public:
    static const TGraphicClassInfo ClassInfo;
    TGraphicClass GraphicClass() const override { return &ClassInfo; }

    TIcon() = default;
    ~TIcon() override;

    void Assign(TPersistent* Source) override;
    // Takes the icon over; its file bytes are unknown then, so it cannot be saved.
    void SetHandle(HICON Value);

    // An icon file: its directory and the chosen image are checked against the file's size;
    // EInvalidGraphic "Icon image is not valid" otherwise.
    void LoadFromStream(TStream* Stream) override;
    void SaveToStream(TStream* Stream) override;
    void LoadFromClipboardFormat(uint16_t AFormat, HANDLE AData, HPALETTE APalette) override;
    void SaveToClipboardFormat(uint16_t& AFormat, HANDLE& AData, HPALETTE& APalette) override;

    void Draw(TCanvas* ACanvas, const TRect& Rect) override;
    // An icon keeps the size of its image: EInvalidGraphicOperation "Cannot change the size of an icon".
    void SetHeight(int Value) override;
    void SetWidth(int Value) override;

private:
    void Reset(HICON Handle, int Width, int Height, std::vector<uint8_t> Data);
};

// ---------------------------------------------------------------------------------------
// TMetafile: an enhanced metafile (.emf) or a placeable Windows metafile (.wmf), held as an
// enhanced metafile. It draws itself scaled into the rectangle; it cannot become a bitmap.

class TMetafile : public THandleGraphic<HENHMETAFILE> {
public:
    static const TGraphicClassInfo ClassInfo;
    TGraphicClass GraphicClass() const override { return &ClassInfo; }

    TMetafile() = default;
    ~TMetafile() override;

    void Assign(TPersistent* Source) override;
    void SetHandle(HENHMETAFILE Value);
    // Whether it was read from an enhanced metafile (false for a placeable Windows metafile).
    bool Enhanced() const { return FEnhanced; }

    // EInvalidGraphic "Metafile is not valid" for anything but the two formats.
    void LoadFromStream(TStream* Stream) override;
    // The bytes as read; a metafile made from a handle is written as an enhanced metafile.
    void SaveToStream(TStream* Stream) override;
    void LoadFromClipboardFormat(uint16_t AFormat, HANDLE AData, HPALETTE APalette) override;
    void SaveToClipboardFormat(uint16_t& AFormat, HANDLE& AData, HPALETTE& APalette) override;

    void Draw(TCanvas* ACanvas, const TRect& Rect) override;
    // The size it is drawn at by TCanvas::Draw, in pixels.
    void SetHeight(int Value) override;
    void SetWidth(int Value) override;

private:
    void Reset(HENHMETAFILE Handle, bool Enhanced, std::vector<uint8_t> Data);

    bool FEnhanced = true;
};

// ---------------------------------------------------------------------------------------
// The registry of picture formats and TPicture.

// Files: extensions (without the dot, kept in lower case) to graphic classes. Lookups ignore
// case; the newest registration of an extension wins and comes first in filters.
class TFileFormatsList {
public:
    void Add(std::string_view Extension, std::string_view Description, TGraphicClass GraphicClass);
    // Removes every format of GraphicClass and of the classes derived from it.
    void Remove(TGraphicClass GraphicClass);
    TGraphicClass FindExt(std::string_view Extension) const;
    // "All (*.a;*.b)|*.a;*.b|Desc A (*.a)|*.a|Desc B (*.b)|*.b" over the formats whose class
    // inherits from GraphicClass, newest first.
    std::string Filter(TGraphicClass GraphicClass) const;
    int Count() const { return static_cast<int>(FItems.size()); }

private:
    struct TFormat {
        std::string Extension;
        std::string Description;
        TGraphicClass GraphicClass;
    };
    std::vector<TFormat> FItems;  // in registration order
};

// Clipboard formats to graphic classes; the newest registration of a format wins.
class TClipboardFormatsList {
public:
    void Add(uint16_t Format, TGraphicClass GraphicClass);
    void Remove(TGraphicClass GraphicClass);
    TGraphicClass FindFormat(uint16_t Format) const;
    int Count() const { return static_cast<int>(FItems.size()); }
    // Index 0 is the newest.
    uint16_t Formats(int Index) const { return FItems[FItems.size() - 1 - Index].first; }

private:
    std::vector<std::pair<uint16_t, TGraphicClass>> FItems;
};

// The process-wide lists (made with the built-in formats on first use, freed at unload).
TFileFormatsList& FileFormats();
TClipboardFormatsList& ClipboardFormats();

// GraphicFilter(&TGraphic::ClassInfo): the file-dialog filter of every registered format.
std::string GraphicFilter(TGraphicClass GraphicClass);

class TPicture : public TPersistent {
public:
    TPicture() = default;
    ~TPicture() override;

    // The graphic held (owned), or null.
    TGraphic* Graphic() const { return FGraphic; }
    // Holds a copy of Value (a new object of its class, assigned from it); null empties.
    void SetGraphic(TGraphic* Value);
    // The graphic as a bitmap: anything else held is replaced by a new empty bitmap first.
    TBitmap* Bitmap();
    int Width() const;
    int Height() const;

    // Picks the class by the file's extension among the registered formats (any case); an
    // unknown one raises EInvalidGraphic "Unknown picture file extension (.%s)". On any failure
    // the picture keeps what it held.
    void LoadFromFile(const std::string& FileName);
    void SaveToFile(const std::string& FileName);
    // EInvalidGraphic "Unsupported clipboard format" for a format no class is registered for.
    void LoadFromClipboardFormat(uint16_t AFormat, HANDLE AData, HPALETTE APalette);
    void SaveToClipboardFormat(uint16_t& AFormat, HANDLE& AData, HPALETTE& APalette);
    static bool SupportsClipboardFormat(uint16_t AFormat);

    // From a TPicture or a TGraphic (copied), nil empties; other sources convert themselves.
    void Assign(TPersistent* Source) override;

    static void RegisterFileFormat(const std::string& AExtension, const std::string& ADescription,
                                   TGraphicClass AGraphicClass);
    static void RegisterClipboardFormat(uint16_t AFormat, TGraphicClass AGraphicClass);
    static void UnregisterGraphicClass(TGraphicClass AClass);

    TNotifyEvent OnChange;

protected:
    void AssignTo(TPersistent* Dest) override;
    virtual void Changed(TObject* Sender);

private:
    void Replace(TGraphic* NewGraphic);
    TGraphic* FGraphic = nullptr;
};

namespace pixtone {
// Load and unload of the picture unit (run from plugin/LoadSteps.cpp). The registry holds the
// built-in formats "wmf", "emf", "ico", "bmp", "jpg" and "jpeg" and the clipboard formats
// CF_ENHMETAFILE and CF_BITMAP from its first use on; Init makes it at load, so the order of
// later registrations is fixed. Done frees the registry and the clipboard object.
void PicturesInit();
void PicturesDone();
}  // namespace pixtone
