// TDIB::ConvertBitCount: indexed pictures are widened by copying indexes, anything becomes
// true colour pixel by pixel, and fewer colours are made by GDI drawing onto a new table.
#include <cstring>

#include "bitmap/DIBConvert.h"
#include "bitmap/DIBmp.h"

namespace pixtone {

void TDIB::ConvertBitCount(int NewBitCount) {
    if (Size == 0) return;
    const int old = FBitCount;
    const TDIBPixelLayout requested = RequestedLayout;
    // A layout of the new depth's kind: 16 bits need 5-5-5 (or the 5-6-5 already asked for),
    // the other depths 8-8-8; carrying the old layout over would refuse every conversion to
    // or from 16 bits.
    if (NewBitCount == 16 && old != 16 && !DIBLayoutFits(16, RequestedLayout))
        RequestedLayout = Layout555();
    else if (NewBitCount != 16 && old == 16)
        RequestedLayout = Layout888();
    if (NewBitCount == old && SameMasks(RequestedLayout, CurrentLayout)) return;

    TDIB* previous = new TDIB;
    try {
        previous->Assign(this);  // shares the old store and so keeps the old pixels
        SetSize(FWidth, FHeight, NewBitCount);
        if (previous->Image()->DIBSection) GdiFlush();
        const TDIBView src = previous->View(), dst = View();
        if (old <= 8 && NewBitCount <= 8 && old <= NewBitCount) {
            ConvertIndexedRows(src, dst);
        } else if (NewBitCount > 8) {
            ConvertToTrueColorRows(src, previous->CurrentLayout, previous->ColorTablePtr, dst, CurrentLayout);
        } else {
            uint32_t table[256];
            std::memcpy(table, ColorTablePtr, sizeof table);
            if (NewBitCount == 1) {
                table[0] = 0x000000;
                table[1] = 0xFFFFFF;
            } else if (NewBitCount == 4) {
                MakeHalftoneTable(1, 2, 1, table);
            } else {
                MakeHalftoneTable(3, 3, 2, table);
            }
            SetColorTable(table);
            previous->Draw(GetCanvas(), TRect(0, 0, FWidth, FHeight));
            GdiFlush();
        }
    } catch (...) {
        SetImage(previous->Image());  // the picture as it was
        // SetImage leaves the fields alone when the store never changed; the layout chosen
        // above must not outlive the failed conversion.
        RequestedLayout = requested;
        FreeObject(previous);
        throw;
    }
    FreeObject(previous);
}

}  // namespace pixtone
