// The editor's glyph strips, linked into the module as RCDATA resources in the DIB stream
// format (drawn by tools/make_artwork.py): "BigLEDIL" (14 x 7, 8 bits: lamp off, on),
// "DigitsIL" (84 x 11, 4 bits: blank, 0-9, minus) and "BtnsIL" (210 x 24, 8 bits: open,
// copy, paste, each up then down). The wallpaper is a file, Artwork\Back.bmp beside the DLL.
#pragma once

#include <cstdint>
#include <span>

#include "bitmap/DIBmp.h"

namespace pixtone {

// The blob linked as resource Name in the module holding this code; empty when missing.
std::span<const uint8_t> ArtworkBlob(const char* Name);

// Reads the strip Name into Into through the bitmap library's DIB stream reader (OnChange
// fires). False, with Into as it was, when the resource is missing or unreadable; never
// raises. Cell counts are the caller's (SetILCount).
bool LoadArtworkStrip(const char* Name, TDIBmp& Into);

}  // namespace pixtone
