/*
 * Holds bitmap pixels in reference-counted stores, each backed by a global memory block or a GDI
 * DIB section, and shares GDI palettes between stores with equal colours. A store gets its memory
 * from NewImage, which ReadFrom and Duplicate call before they fill Bits. Palettes are made late:
 * SetColorTable only marks the change, and GetPalette then swaps the handle through the palette
 * manager. The manager and the empty store are globals made on first request.
 */
#include "bitmap/DIBImage.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace pixtone {

// The stream format is written byte by byte (bitmap/DIBFormat.cpp); it is the Win32 layout.
static_assert(sizeof(BITMAPINFOHEADER) == 40 && offsetof(BITMAPINFOHEADER, biWidth) == 4 &&
              offsetof(BITMAPINFOHEADER, biHeight) == 8 && offsetof(BITMAPINFOHEADER, biBitCount) == 14 &&
              offsetof(BITMAPINFOHEADER, biCompression) == 16 && offsetof(BITMAPINFOHEADER, biSizeImage) == 20 &&
              offsetof(BITMAPINFOHEADER, biClrUsed) == 32);
static_assert(sizeof(BITMAPCOREHEADER) == 12 && offsetof(BITMAPCOREHEADER, bcBitCount) == 10);
static_assert(sizeof(BITMAPFILEHEADER) == BMPFileHeaderSize && offsetof(BITMAPFILEHEADER, bfOffBits) == 10);
// Blue at byte 0 lets a 32-bit colour with blue in its low byte pass to GDI as an RGBQUAD, as
// SetColorTable does by a cast.
static_assert(sizeof(RGBQUAD) == 4 && offsetof(RGBQUAD, rgbBlue) == 0 && offsetof(RGBQUAD, rgbRed) == 2);
static_assert(sizeof(PALETTEENTRY) == 4 && offsetof(PALETTEENTRY, peRed) == 0 && offsetof(PALETTEENTRY, peBlue) == 2);
static_assert(BI_RGB == DIBCompression::RGB && BI_RLE8 == DIBCompression::RLE8 && BI_RLE4 == DIBCompression::RLE4 &&
              BI_BITFIELDS == DIBCompression::BitFields);

// ---------------------------------------------------------------------------------------
// Palette manager

namespace {
TPaletteManager* gPaletteManager = nullptr;
TDIBSharedImage* gEmptyImage = nullptr;
}  // namespace

TPaletteItem::TPaletteItem(TPaletteManager* Owner) : FOwner(Owner) { FOwner->Items.push_back(this); }

// Takes the item out of the owner's list, so a loop over Items must not go on after a Release that
// may have deleted an entry.
TPaletteItem::~TPaletteItem() {
    if (Palette) DeleteObject(Palette);
    auto& items = FOwner->Items;
    items.erase(std::remove(items.begin(), items.end(), this), items.end());
}

void TPaletteItem::Release() {
    if (--RefCount < 1) delete this;
}

// Each delete shrinks Items through the item's destructor, which is what ends the loop. Reference
// counts are ignored.
TPaletteManager::~TPaletteManager() {
    while (!Items.empty()) delete Items.back();
}

// Callers with the same colours share one handle, and each holds a reference to give back through
// DeletePalette. Colors must point to 256 entries whatever Count is, because the conversion below
// reads the whole table.
HPALETTE TPaletteManager::AllocPalette(const uint32_t* Colors, int Count) {
    Count = std::clamp(Count, 0, 256);
    uint32_t sum = uint32_t(Count);
    // A quick filter that ignores the order of the colours and their top byte: 0x00FF0000 and
    // 0x000000FF give 2 + 255 + 255 = 512 either way round. The memcmp decides.
    for (int i = 0; i < Count; ++i) sum += (Colors[i] & 0xFF) + ((Colors[i] >> 8) & 0xFF) + ((Colors[i] >> 16) & 0xFF);
    for (TPaletteItem* item : Items) {
        if (item->Checksum == sum && item->Count == Count &&
            std::memcmp(item->Colors, Colors, size_t(Count) * 4) == 0) {
            item->AddRef();
            return item->Palette;
        }
    }
    auto* item = new TPaletteItem(this);
    item->Checksum = sum;
    item->Count = Count;
    std::memcpy(item->Colors, Colors, size_t(Count) * 4);
    uint32_t entries[256];
    RGBQuadsToPaletteEntries(Colors, entries);
    alignas(LOGPALETTE) uint8_t block[sizeof(LOGPALETTE) + 256 * sizeof(PALETTEENTRY)] = {};
    auto* lp = reinterpret_cast<LOGPALETTE*>(block);
    lp->palVersion = 0x300;
    lp->palNumEntries = WORD(Count);
    std::memcpy(lp->palPalEntry, entries, size_t(Count) * 4);
    // A failing CreatePalette leaves a zero handle, which the drawing code passes on as it is.
    item->Palette = CreatePalette(lp);
    item->AddRef();
    return item->Palette;
}

void TPaletteManager::DeletePalette(HPALETTE& Palette) {
    if (!Palette) return;
    for (TPaletteItem* item : Items) {
        if (item->Palette == Palette) {
            // Clears the caller's own variable, so the same handle is not given back twice.
            // Release may delete the item and change Items, hence the return straight after it.
            Palette = nullptr;
            item->Release();
            return;
        }
    }
}

TPaletteManager* PaletteManager() {
    if (!gPaletteManager) gPaletteManager = new TPaletteManager;
    return gPaletteManager;
}

TPaletteManager* PaletteManagerIfAny() { return gPaletteManager; }

void FreePaletteManager() {
    TPaletteManager* m = gPaletteManager;
    gPaletteManager = nullptr;
    delete m;
}

// ---------------------------------------------------------------------------------------
// Errors

void RaiseDIBError(TDIBError Error, int BadBitCount) {
    switch (Error) {
        case TDIBError::None:
        // Empty raises nothing, so a caller that must stop there has to test for it first, as
        // ReadFrom does.
        case TDIBError::Empty: return;
        case TDIBError::Invalid: throw EInvalidGraphic("DIB is invalid");
        case TDIBError::BitCount: throw CreateFmt<EInvalidGraphicOperation>("Bitcount in invalid (%d)", BadBitCount);
        case TDIBError::PixelFormat: throw EInvalidGraphicOperation("PixelFormat in invalid");
        case TDIBError::ReadError: throw EReadError("Stream read error");
    }
}

// ---------------------------------------------------------------------------------------
// The store

TDIBSharedImage::TDIBSharedImage() { Layout = Layout888(); }

TDIBSharedImage::~TDIBSharedImage() {
    if (DIBSection) {
        // GDI cannot delete a bitmap that is still selected into a DC, so the old one goes back
        // first. Bits belong to the section here and are freed with it; only a memory image frees
        // them itself.
        if (OldBitmap) SelectObject(DC, OldBitmap);
        DeleteObject(DIBSection);
    } else if (Bits) {
        GlobalFree(HGLOBAL(Bits));
    }
    // Never makes the manager: a store freed at unload after it has gone holds no palette.
    if (Palette) {
        if (TPaletteManager* m = PaletteManagerIfAny()) m->DeletePalette(Palette);
    }
    if (DC) DeleteDC(DC);
    delete[] BitmapInfo;
}

void TDIBSharedImage::Release() {
    if (--RefCount <= 0) {
        FreeHandle();
        Free();
    }
}

// Needs a fresh store: BitmapInfo, DC and Bits are overwritten without freeing earlier ones. The
// checks throw before any member changes. A later failure leaves a partly built store, whose
// destructor frees what was already made.
void TDIBSharedImage::NewImage(int AWidth, int AHeight, int ABitCount, const TDIBPixelLayout& ALayout,
                               const uint32_t* Colors, bool AMemoryImage) {
    if (!DIBBitCountValid(ABitCount)) throw CreateFmt<EInvalidGraphicOperation>("Bitcount in invalid (%d)", ABitCount);
    if (!DIBLayoutFits(ABitCount, ALayout)) throw EInvalidGraphicOperation("PixelFormat in invalid");
    // Sizes in 64 bits: what cannot be held is refused like a failed allocation.
    if (!DIBSizeAllowed(AWidth, AHeight, ABitCount)) {
        if (AMemoryImage) throw EOutOfMemory("Out of memory");
        throw CreateFmt<EOutOfResources>("%s cannot be made", "DIB");
    }
    BitCount = ABitCount;
    Width = AWidth;
    Height = AHeight;
    RowBytes = int32_t(DIBRowBytes(AWidth, ABitCount));
    // Negative, so that stepping from BottomRow, the last row in memory, walks back towards Bits.
    RowStep = -RowBytes;
    Size = RowBytes * Height;
    Layout = ALayout;
    ColorCount = DIBColorCount(ABitCount);
    BitmapInfoSize = DIBInfoSize(ABitCount);
    BitmapInfo = new uint8_t[size_t(BitmapInfoSize)];
    FillDIBInfo(BitmapInfo, Width, Height, BitCount, Layout, Colors);
    // At 16 and 32 bits three 4-byte colour masks follow the 40-byte header: 40 + 3 * 4 = 52.
    ColorTableOffset = (BitCount == 16 || BitCount == 32) ? 52 : 40;
    std::memcpy(ColorTable, Colors, sizeof ColorTable);
    Compressed = false;
    MemoryImage = AMemoryImage;
    if (MemoryImage) {
        // With GMEM_FIXED the handle is the pointer itself, which is why the destructor can pass
        // Bits to GlobalFree.
        Bits = static_cast<uint8_t*>(GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, SIZE_T(Size)));
        if (!Bits) throw EOutOfMemory("Out of memory");
    } else {
        DC = CreateCompatibleDC(nullptr);
        void* bits = nullptr;
        if (DC)
            DIBSection = CreateDIBSection(DC, reinterpret_cast<BITMAPINFO*>(BitmapInfo), DIB_RGB_COLORS, &bits,
                                          nullptr, 0);
        if (!DC || !DIBSection || !bits) throw CreateFmt<EOutOfResources>("%s cannot be made", "DIB");
        // The section stays selected for the life of the store; SetDIBColorTable in SetColorTable
        // acts on the bitmap selected into DC.
        OldBitmap = HBITMAP(SelectObject(DC, DIBSection));
        Bits = static_cast<uint8_t*>(bits);
        std::memset(Bits, 0, size_t(Size));
    }
    BottomRow = Bits + intptr_t(Height - 1) * RowBytes;
}

void TDIBSharedImage::ReadData(TStream* Stream, bool AMemoryImage) {
    TStreamSource source(Stream);
    ReadFrom(source, AMemoryImage);
}

void TDIBSharedImage::ReadFrom(TByteSource& Source, bool AMemoryImage) {
    TDIBHeader h;
    TDIBError e = ReadDIBHeader(Source, h);
    if (e == TDIBError::Empty) return;
    RaiseDIBError(e, h.BadBitCount);
    NewImage(h.Width, h.Height, h.BitCount, h.Layout, h.ColorTable, AMemoryImage);
    // A read error throws after the memory is made, leaving incomplete pixels, so the caller must
    // discard the store, as TDIB::ReplaceImage does on an exception.
    RaiseDIBError(ReadDIBPixels(Source, h, Bits), 0);
}

void TDIBSharedImage::Duplicate(TDIBSharedImage* Source, bool AMemoryImage) {
    if (Source->Size == 0) {
        MemoryImage = AMemoryImage;
        return;
    }
    NewImage(Source->Width, Source->Height, Source->BitCount, Source->Layout, Source->ColorTable, AMemoryImage);
    // GDI batches drawing calls; without the flush the copy could miss drawing still queued for
    // the section.
    if (Source->DIBSection) GdiFlush();
    std::memcpy(Bits, Source->Bits, size_t(Size));
}

void TDIBSharedImage::Decompress(TDIBSharedImage* Source, bool AMemoryImage) { Duplicate(Source, AMemoryImage); }

// The store keeps its reference to the returned handle, so callers must not delete it. A later
// colour change can make that handle invalid.
HPALETTE TDIBSharedImage::GetPalette() {
    if (ColorCount == 0) return nullptr;
    if (ColorTableChanged) {
        ColorTableChanged = false;
        PaletteManager()->DeletePalette(Palette);
        Palette = PaletteManager()->AllocPalette(ColorTable, ColorCount);
    }
    return Palette;
}

void TDIBSharedImage::SetColorTable(const uint32_t* Table) {
    std::memcpy(ColorTable, Table, sizeof ColorTable);
    ColorTableChanged = true;
    if (Size >= 1 && ColorCount >= 1) {
        // A section's colours are held by GDI as well as in BitmapInfo, so both are updated; a
        // memory image has no DC and needs only the header copy.
        if (DC) SetDIBColorTable(DC, 0, 256, reinterpret_cast<const RGBQUAD*>(ColorTable));
        std::memcpy(BitmapInfo + ColorTableOffset, ColorTable, size_t(ColorCount) * 4);
    }
}

TDIBSharedImage* GetEmptyDIBImage() {
    if (!gEmptyImage) {
        gEmptyImage = new TDIBSharedImage;
        // The global's own reference keeps balanced Release calls by other holders from freeing
        // the shared store.
        gEmptyImage->Reference();
    }
    return gEmptyImage;
}

TDIBSharedImage* EmptyDIBImageIfAny() { return gEmptyImage; }

void FreeEmptyDIBImage() {
    TDIBSharedImage* e = gEmptyImage;
    gEmptyImage = nullptr;
    delete e;
}

}  // namespace pixtone
