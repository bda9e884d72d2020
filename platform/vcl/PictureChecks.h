// Checks that icon files and metafiles lie inside themselves before the system's readers and
// players see them (those index what a file says without looking). Windows-free, so the
// sanitizer build fuzzes them.
#pragma once

#include <cstdint>
#include <vector>

namespace pixtone {

// One image of an icon file's directory.
struct TIconEntry {
    int Width, Height, BitCount;
    uint32_t Size, Offset;
};

// An image of an icon file (Size bytes at Image): a PNG stream, or a bitmap header whose masks,
// colour table, colour rows and mask rows all lie inside the entry.
bool IconImageFits(const uint8_t* Image, uint32_t Size);

// The image closest to WantedSize pixels (the system's icon size), the deepest of equals,
// among the images that lie inside the file; false when there is none.
bool ChooseIconImage(const std::vector<uint8_t>& Data, TIconEntry& Chosen, int WantedSize = 32);

// Every record of an enhanced metafile (Bytes from its header's nBytes) lies inside it, the
// last one ends it, every handle-table slot a record names is inside the header's table, and
// every bitmap a record carries lies inside the record.
bool EmfRecordsFit(const uint8_t* Data, uint32_t Bytes);

// A Windows metafile from its 18-byte header on: records of at least three words, up to the
// end record.
bool WmfRecordsFit(const uint8_t* Data, uint64_t Bytes);

// Enhanced-metafile record types these checks look at (the Win32 values).
constexpr uint32_t EmrHeader = 1, EmrEof = 14;
constexpr uint32_t EmrSelectObject = 37, EmrCreatePen = 38, EmrCreateBrushIndirect = 39, EmrDeleteObject = 40;
constexpr uint32_t EmrSelectPalette = 48, EmrCreatePalette = 49, EmrSetPaletteEntries = 50, EmrResizePalette = 51;
constexpr uint32_t EmrBitBlt = 76, EmrStretchBlt = 77, EmrMaskBlt = 78, EmrPlgBlt = 79, EmrSetDIBitsToDevice = 80,
                   EmrStretchDIBits = 81, EmrExtCreateFontIndirectW = 82, EmrCreateMonoBrush = 93,
                   EmrCreateDIBPatternBrushPt = 94, EmrExtCreatePen = 95, EmrCreateColorSpace = 99,
                   EmrSetColorSpace = 100, EmrDeleteColorSpace = 101, EmrAlphaBlend = 114, EmrTransparentBlt = 116,
                   EmrCreateColorSpaceW = 122;

}  // namespace pixtone

// The class library's picture classes live in the global namespace and call these unqualified.
using pixtone::ChooseIconImage;
using pixtone::EmfRecordsFit;
using pixtone::IconImageFits;
using pixtone::TIconEntry;
using pixtone::WmfRecordsFit;
