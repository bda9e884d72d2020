// The palette manager and the shared, reference-counted pixel store behind every TDIB.
// Windows only (GDI palettes, DIB sections, memory DCs); the parsing and pixel work is in
// the Windows-free units it includes.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "bitmap/DIBFormat.h"
#include "bitmap/DIBLayout.h"
#include "bitmap/DIBmp_GFX.h"
#include "platform/vcl/Classes.h"
#include "platform/vcl/StreamSource.h"

namespace pixtone {

// ---------------------------------------------------------------------------------------
// Palettes: one HPALETTE per distinct colour table, shared by every image with equal colours.

class TPaletteManager;

// SEAM: the class library has no TCollection/TCollectionItem yet; the manager keeps its
// items in an owned list in collection order, and an item's destructor leaves that list.
class TPaletteItem : public TObject {
public:
    explicit TPaletteItem(TPaletteManager* Owner);
    ~TPaletteItem() override;  // deletes Palette, then leaves the manager's list

    void AddRef() { ++RefCount; }
    void Release();  // frees the item when the count drops below 1

    uint32_t Checksum = 0;
    HPALETTE Palette = nullptr;
    int32_t RefCount = 0;
    uint32_t Colors[256] = {};
    int32_t Count = 0;

private:
    TPaletteManager* FOwner;
};

class TPaletteManager : public TObject {
public:
    TPaletteManager() = default;
    ~TPaletteManager() override;  // frees every item and its palette

    // A palette for the first Count colours of a 256-entry table, shared with every earlier
    // caller that passed equal colours.
    HPALETTE AllocPalette(const uint32_t* Colors, int Count);
    // Gives one use back; a handle the manager did not make is left alone.
    void DeletePalette(HPALETTE& Palette);

    std::vector<TPaletteItem*> Items;  // collection order
};

// The one manager, made on the first call.
TPaletteManager* PaletteManager();
// The manager when it exists, without making it (for destructors that run during unload).
TPaletteManager* PaletteManagerIfAny();
void FreePaletteManager();

// ---------------------------------------------------------------------------------------
// The shared image store.

// SEAM: the class library has no TSharedImage; the store carries its own count with the
// same Reference/Release contract (the last Release frees it).
class TDIBSharedImage : public TObject {
public:
    TDIBSharedImage();  // the empty state: MemoryImage true, 8-8-8 layout, everything else zero
    ~TDIBSharedImage() override;

    void Reference() { ++RefCount; }
    void Release();
    virtual void FreeHandle() {}

    // Geometry, header and zeroed pixel memory for a store in the empty state. Raises
    // "Bitcount in invalid (%d)", "PixelFormat in invalid", "DIB cannot be made" or the
    // out-of-memory error.
    void NewImage(int AWidth, int AHeight, int ABitCount, const TDIBPixelLayout& ALayout, const uint32_t* Colors,
                  bool AMemoryImage);
    // Reads the DIB stream format; run-length data is decoded here, so a store never holds
    // compressed pixels. Nothing to read leaves the store empty.
    void ReadData(TStream* Stream, bool AMemoryImage);
    // ReadData over any bounded source (the clipboard's block, tests).
    void ReadFrom(TByteSource& Source, bool AMemoryImage);
    void Duplicate(TDIBSharedImage* Source, bool AMemoryImage);
    // Stores are decoded when read, so this is Duplicate.
    void Decompress(TDIBSharedImage* Source, bool AMemoryImage);

    HPALETTE GetPalette();
    void SetColorTable(const uint32_t* Table);

    TDIBView View() const { return TDIBView{Bits, Width, Height, RowBytes, BitCount}; }

    int32_t RefCount = 0;
    int32_t BitCount = 0;
    uint8_t* BitmapInfo = nullptr;
    int32_t BitmapInfoSize = 0;
    uint32_t ColorTable[256] = {};
    int32_t ColorTableOffset = 0;
    HDC DC = nullptr;
    HBITMAP DIBSection = nullptr;
    int32_t Height = 0;
    int32_t RowStep = 0;
    HBITMAP OldBitmap = nullptr;
    HPALETTE Palette = nullptr;
    int32_t ColorCount = 0;
    uint8_t* Bits = nullptr;
    TDIBPixelLayout Layout{};
    int32_t Size = 0;
    uint8_t* BottomRow = nullptr;
    int32_t Width = 0;
    int32_t RowBytes = 0;
    bool ColorTableChanged = false;
    bool Compressed = false;  // always false: run-length data is decoded when read
    bool MemoryImage = true;
};

// The process-wide empty image; it holds a reference of its own, so no Release frees it.
TDIBSharedImage* GetEmptyDIBImage();
// The empty image when it exists; freed at unload.
TDIBSharedImage* EmptyDIBImageIfAny();
void FreeEmptyDIBImage();

// Raises the library's exception for a parser error (nothing for None and Empty).
void RaiseDIBError(TDIBError Error, int BadBitCount);

}  // namespace pixtone
