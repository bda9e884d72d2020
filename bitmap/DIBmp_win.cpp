// TDIB: store management, size and depth, pixel access, drawing and the graphic slots.
#include "bitmap/DIBmp.h"

#include <algorithm>
#include <cstring>

namespace pixtone {

namespace {
const uint32_t kZeroColors[256] = {};
}  // namespace

constinit const TGraphicClassInfo TDIB::ClassInfo{"TDIB", &TGraphic::ClassInfo, &NewGraphic<TDIB>};

// Starts on the shared empty image instead of a null store, so the methods can read FImage without
// a test.
TDIB::TDIB() { SetImage(GetEmptyDIBImage()); }

TDIB::TDIB(int AWidth, int AHeight, int ABitCount, bool InMemory) {
    auto* store = new TDIBSharedImage;
    // The reference is taken before NewImage, so the handler can give the store back with Release.
    // The destructor doesn't run when a constructor throws, so that has to happen here.
    store->Reference();
    try {
        store->NewImage(AWidth, AHeight, ABitCount, Layout888(), kZeroColors, InMemory);
    } catch (...) {
        store->Release();
        throw;
    }
    FImage = store;
    UpdateImageFields();
    SetPaletteModified(true);
}

TDIB::~TDIB() {
    // The canvas borrows the store's device context, so it lets go of it before the store is
    // released.
    if (FCanvas) {
        FCanvas->SetHandle(nullptr);
        FreeAndNil(FCanvas);
    }
    if (FImage && FImage != EmptyDIBImageIfAny()) FImage->Release();
}

// Copies the store's fields into the object, where the other methods read them. It must run after
// each change of store, or Bits and ColorTablePtr would point into the old one. It also drops a
// pending RequestedLayout and sets ClipRect back to the whole picture.
void TDIB::UpdateImageFields() {
    FBitCount = FImage->BitCount;
    FHeight = FImage->Height;
    RowStep = FImage->RowStep;
    CurrentLayout = FImage->Layout;
    Size = FImage->Size;
    BottomRow = FImage->BottomRow;
    FWidth = FImage->Width;
    RowBytes = FImage->RowBytes;
    Bits = FImage->Bits;
    BitmapInfo = FImage->BitmapInfo;
    RequestedLayout = CurrentLayout;
    ColorTablePtr = FImage->ColorTable;
    ClipRect = TRect(0, 0, FWidth, FHeight);
}

void TDIB::SetImage(TDIBSharedImage* Store) {
    // Without this test the old store would be released before it is referenced again, and could
    // be gone by then.
    if (Store == FImage) return;
    // The canvas is detached first, as releasing the old store may end the device context it draws
    // on.
    if (FCanvas) FCanvas->SetHandle(nullptr);
    if (FImage) FImage->Release();
    FImage = Store;
    Store->Reference();
    if (FCanvas) FCanvas->SetHandle(Store->DC);
    UpdateImageFields();
}

void TDIB::Clear() {
    SetImage(GetEmptyDIBImage());
    Changed();
}

// Gives this bitmap a store it may write to: one reference, not compressed. Passing true keeps the
// present kind, and false also turns a memory image into a DIB section. Pointers obtained before
// the call, such as Bits or a row address, may be stale afterwards.
void TDIB::MakeUnique(bool AMemoryImage) {
    // The new store keeps a DIB section a DIB section; only MakeUnique(false) changes the kind.
    const bool kind = FImage->MemoryImage && AMemoryImage;
    if (FImage->MemoryImage == kind && FImage->RefCount <= 1 && !FImage->Compressed) return;
    TDIBSharedImage* old = FImage;
    // Decompress serves as the copy here, also for a store that is merely shared.
    ReplaceImage([&](TDIBSharedImage* s) { s->Decompress(old, kind); });
}

// Runs when the canvas is about to change, so drawing lands in a DIB section that no other bitmap
// shares.
void TDIB::CanvasChanging(TObject*) { MakeUnique(false); }

void TDIB::ConvertToDIBSection() {
    if (!FImage->MemoryImage) return;
    TDIBSharedImage* old = FImage;
    ReplaceImage([&](TDIBSharedImage* s) { s->Decompress(old, false); });
}

void TDIB::Decompress() {
    if (!FImage->Compressed) return;
    TDIBSharedImage* old = FImage;
    ReplaceImage([&](TDIBSharedImage* s) { s->Decompress(old, old->MemoryImage); });
}

void TDIB::ConvertToMemoryImage() {
    if (FImage->MemoryImage) return;
    TDIBSharedImage* old = FImage;
    ReplaceImage([&](TDIBSharedImage* s) { s->Duplicate(old, true); });
}

// An unchanged size and layout keeps the pixels. Otherwise a new store is made that takes over the
// colour table and the kind of the old one, but not its pixels. A width or height below 1 empties
// the bitmap.
void TDIB::SetSize(int AWidth, int AHeight, int ABitCount) {
    // The layout is compared too, so a new RequestedLayout alone is enough to replace the store.
    if (AWidth == FWidth && AHeight == FHeight && ABitCount == FBitCount && SameMasks(RequestedLayout, CurrentLayout)) {
        // Callers write the pixels next: a shared store must not be the one they write.
        if (Size > 0) MakeUnique(true);
        return;
    }
    if (AWidth < 1 || AHeight < 1) {
        Clear();
        return;
    }
    TDIBSharedImage* old = FImage;
    const TDIBPixelLayout layout = RequestedLayout;
    ReplaceImage([&](TDIBSharedImage* s) {
        s->NewImage(AWidth, AHeight, ABitCount, layout, old->ColorTable, old->MemoryImage);
    });
    SetPaletteModified(true);
}

void TDIB::SetSizeAs(int AWidth, int AHeight, int ABitCount, const TDIBPixelLayout& Previous) {
    try {
        SetSize(AWidth, AHeight, ABitCount);
    } catch (...) {
        // The layout asked for the failed store must not outlive it.
        RequestedLayout = Previous;
        throw;
    }
}

// An empty bitmap has no usable height or depth, so it becomes 1 high with 8 bits. Setting width
// 100 and then height 50 thus gives 100 x 1 and then 100 x 50, both 8-bit.
void TDIB::SetWidth(int Value) {
    if (Value < 1)
        Clear();
    else if (GetEmpty())
        SetSize(Value, IntMax(FHeight, 1), 8);
    else
        SetSize(Value, FHeight, FBitCount);
}

void TDIB::SetHeight(int Value) {
    if (Value < 1)
        Clear();
    else if (GetEmpty())
        SetSize(IntMax(FWidth, 1), Value, 8);
    else
        SetSize(FWidth, Value, FBitCount);
}

void TDIB::SetBitCount(int Value) {
    if (Value < 1)
        Clear();
    else if (GetEmpty())
        SetSize(IntMax(FWidth, 1), IntMax(FHeight, 1), Value);
    else
        ConvertBitCount(Value);
}

void TDIB::SetColorTable(const uint32_t* Table) {
    // The table belongs to the store, so without this step the other bitmaps sharing it would
    // change colour as well.
    MakeUnique(true);
    FImage->SetColorTable(Table);
    SetPaletteModified(true);
}

// GDI may queue its drawing, so a DIB section is flushed before its bytes are touched. The store
// may still be shared: code that writes through the pointer has to call MakeUnique first.
uint8_t* TDIB::GetBits() {
    if (FImage->DIBSection) GdiFlush();
    return Bits;
}

// Y counts up from BottomRow, so row 0 is the bottom one. The range isn't checked.
uint8_t* TDIB::ScanLine(int Y) {
    if (FImage->DIBSection) GdiFlush();
    return BottomRow + intptr_t(Y) * RowStep;
}

// Y counts from the bottom, as in ScanLine. Outside the picture the result is 0x1FFFFFFF, which no
// 24-bit colour equals.
uint32_t TDIB::GetPixel(int X, int Y) {
    // This can replace the store, so it comes before the size, depth and table are read.
    Decompress();
    if (X < 0 || X >= FWidth || Y < 0 || Y >= FHeight) return 0x1FFFFFFF;
    const uint8_t* row = ScanLine(Y);
    uint32_t v;
    switch (FBitCount) {
        // The leftmost pixel is the highest bit: X = 10 reads byte 1 and shifts it by 5.
        case 1: v = ColorTablePtr[(row[X >> 3] >> (7 - (X & 7))) & 1]; break;
        // An even X is the high half of its byte, an odd one the low half.
        case 4: v = ColorTablePtr[(X & 1) ? row[X >> 1] & 0x0F : row[X >> 1] >> 4]; break;
        case 8: v = ColorTablePtr[row[X]]; break;
        case 16: v = uint32_t(row[2 * X] | (row[2 * X + 1] << 8)); break;  // raw word: nothing reads these
        case 24: v = row[3 * X] | (row[3 * X + 1] << 8) | (uint32_t(row[3 * X + 2]) << 16); break;
        default: {
            const uint8_t* p = row + 4 * X;
            v = p[0] | (p[1] << 8) | (uint32_t(p[2]) << 16);
        }
    }
    return SwapRB(v);
}

HDC TDIB::GetMemDC() const { return FImage->DC; }
int TDIB::GetBitmapInfoSize() const { return FImage->BitmapInfoSize; }
int TDIB::GetPaletteCount() const { return FImage->ColorCount; }

// The area isn't clipped here, so callers pass one inside the picture. A memory image has no
// device context to copy from, so its rows go out through SetDIBitsToDevice. With a height of 100,
// Top = 10 and Height = 20 the source Y is 70. That call returns a count of scan lines, hence the
// comparison with 0.
BOOL TDIB::BltTo(HDC DC, int X, int Y, const TDIBArea& Area) {
    if (Size == 0) return FALSE;
    if (!FImage->MemoryImage)
        return BitBlt(DC, X, Y, Area.Width, Area.Height, FImage->DC, Area.Left, Area.Top, SRCCOPY);
    // Source Y is the area's bottom edge counted from the bottom of the picture.
    return SetDIBitsToDevice(DC, X, Y, DWORD(Area.Width), DWORD(Area.Height), Area.Left,
                             FHeight - Area.Height - Area.Top, 0, UINT(FHeight), Bits,
                             reinterpret_cast<const BITMAPINFO*>(BitmapInfo), DIB_RGB_COLORS) != 0;
}

void TDIB::Draw(TCanvas* ACanvas, const TRect& Rect) {
    if (Size == 0) return;
    HDC dc = ACanvas->Handle();
    HPALETTE oldPalette = nullptr;
    // Only a picture with a colour table needs its palette selected. The old palette and stretch
    // mode go back at the end, because the device context belongs to the caller's canvas.
    if (GetPaletteCount() >= 1) {
        oldPalette = SelectPalette(dc, GetPalette(), FALSE);
        RealizePalette(dc);
    }
    const int oldMode = SetStretchBltMode(dc, COLORONCOLOR);
    GdiFlush();
    if (FImage->MemoryImage)
        StretchDIBits(dc, Rect.Left, Rect.Top, Rect.Width(), Rect.Height(), 0, 0, FWidth, FHeight, Bits,
                      reinterpret_cast<const BITMAPINFO*>(BitmapInfo), DIB_RGB_COLORS, ACanvas->CopyMode());
    else
        StretchBlt(dc, Rect.Left, Rect.Top, Rect.Width(), Rect.Height(), FImage->DC, 0, 0, FWidth, FHeight,
                   ACanvas->CopyMode());
    SetStretchBltMode(dc, oldMode);
    if (oldPalette) SelectPalette(dc, oldPalette, TRUE);
}

// Creates the canvas on first use and keeps it until the destructor. A shared DIB section isn't
// copied at that moment: OnChanging does it before the first change.
TCanvas* TDIB::GetCanvas() {
    if (FCanvas) {
        // What reading the canvas's handle does (copy-on-write), without its error for a
        // canvas that has no device context.
        CanvasChanging(FCanvas);
        if (FCanvas->HandleAllocated()) return FCanvas;
    }
    ConvertToDIBSection();
    if (FCanvas) {
        FCanvas->SetHandle(nullptr);
        FreeAndNil(FCanvas);
    }
    FCanvas = new TCanvas;
    FCanvas->SetHandle(FImage->DC);
    FCanvas->OnChanging = TNotifyEvent(this, &TDIB::CanvasChanging);
    return FCanvas;
}

HPALETTE TDIB::GetPalette() { return FImage->GetPalette(); }

// Takes over the palette handle and deletes it. The entries start at zero, so a palette with fewer
// than 256 colours leaves the rest black.
void TDIB::SetPalette(HPALETTE Value) {
    uint32_t entries[256] = {}, table[256];
    GetPaletteEntries(Value, 0, 256, reinterpret_cast<PALETTEENTRY*>(entries));
    DeleteObject(Value);
    PaletteEntriesToRGBQuads(entries, table);
    SetColorTable(table);
}

void TDIB::AssignFromBitmap(TBitmap* Bitmap) {
    uint32_t entries[256] = {}, table[256];
    if (HPALETTE pal = Bitmap->GetPalette()) GetPaletteEntries(pal, 0, 256, reinterpret_cast<PALETTEENTRY*>(entries));
    PaletteEntriesToRGBQuads(entries, table);
    // The table is set before the size, because SetSize passes the current table on to the new
    // store.
    SetColorTable(table);
    alignas(8) uint8_t buf[1024] = {};
    const int got = GetObjectA(Bitmap->Handle(), sizeof buf, buf);
    const TDIBPixelLayout requested = RequestedLayout;
    int bits;
    // The size GetObject reports tells the two bitmap kinds apart: a device-dependent one fills a
    // BITMAP, a DIB section a DIBSECTION. The latter begins with a BITMAP, so the cast to BITMAP
    // further down works for both.
    if (got == int(sizeof(BITMAP))) {
        bits = reinterpret_cast<BITMAP*>(buf)->bmBitsPixel;
        RequestedLayout = bits == 16 ? Layout555() : Layout888();
    } else if (got == int(sizeof(DIBSECTION))) {
        const auto* ds = reinterpret_cast<DIBSECTION*>(buf);
        bits = ds->dsBm.bmBitsPixel;
        // Between 8 and 24 bits the colour masks decide the layout, for example 5-5-5 or 5-6-5.
        if (bits > 8 && bits < 24)
            MakeDIBPixelLayoutFromMasks(ds->dsBitfields[0], ds->dsBitfields[1], ds->dsBitfields[2], RequestedLayout);
        else
            RequestedLayout = Layout888();
    } else {
        return;
    }
    const auto* bm = reinterpret_cast<BITMAP*>(buf);
    SetSizeAs(bm->bmWidth, bm->bmHeight, bits, requested);
    if (Size == 0) return;
    // The pixels are cleared first, so whatever the drawing leaves untouched is zero.
    std::memset(GetBits(), 0, size_t(Size));
    GetCanvas()->Draw(0, 0, Bitmap);
}

// A picture is unwrapped to its graphic first. Another TDIB just shares its store, and the pixels
// are copied later, when MakeUnique runs on one of the two. Other graphics are drawn into a fresh
// 24-bit store. The TDIB test comes before the TGraphic one, which a TDIB would pass too.
void TDIB::Assign(TPersistent* Source) {
    TPersistent* src = Source;
    if (auto* picture = dynamic_cast<TPicture*>(Source)) {
        src = picture->Graphic();
        if (!src) {
            Clear();
            Changed();
            return;
        }
    }
    if (src == nullptr) {
        Clear();
    } else if (auto* dib = dynamic_cast<TDIB*>(src)) {
        // Assigning a bitmap to itself keeps its store.
        if (dib != this) SetImage(dib->FImage);
    } else if (auto* bitmap = dynamic_cast<TBitmap*>(src)) {
        AssignFromBitmap(bitmap);
    } else if (auto* graphic = dynamic_cast<TGraphic*>(src)) {
        // A 16-bit picture's 5-5-5 or 5-6-5 layout can't make a 24-bit store.
        const TDIBPixelLayout requested = RequestedLayout;
        RequestedLayout = Layout888();
        SetSizeAs(graphic->Width(), graphic->Height(), 24, requested);
        if (Size > 0) {
            std::memset(GetBits(), 0, size_t(Size));
            GetCanvas()->Draw(0, 0, graphic);
        }
    } else {
        TGraphic::Assign(Source);
    }
    Changed();
}

// Reads into a new store of the same kind, so bitmaps sharing the old one keep their picture.
void TDIB::ReadData(TStream* Stream) {
    const bool memory = FImage->MemoryImage;
    ReplaceImage([&](TDIBSharedImage* s) { s->ReadData(Stream, memory); });
    Changed();
}

// Writes the header and then Size bytes of pixels as they are stored. An empty bitmap writes
// nothing at all, not even a header.
void TDIB::WriteData(TStream* Stream) {
    if (Size == 0) return;
    if (FImage->DIBSection) GdiFlush();
    Stream->WriteBuffer(BitmapInfo, FImage->BitmapInfoSize);
    Stream->WriteBuffer(Bits, Size);
}

}  // namespace pixtone
