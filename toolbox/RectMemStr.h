// Small helpers on rectangles, memory blocks and strings shared by the bitmap library and the
// control kit. Windows-free.
#pragma once

#include <cstddef>
#include <string>

#include "platform/vcl/Types.h"

namespace pixtone {

// Rectangles (Right and Bottom lie just outside). Touching rectangles do not overlap.
bool RectsOverlap(const TRect& A, const TRect& B);
void OffsetRectBy(TRect& R, int DX, int DY);
// Left -= DX, Top -= DY, Right += DX, Bottom += DY: negative values shrink.
void InflateRectBy(TRect& R, int DX, int DY);
bool RectIsEmpty(const TRect& R);

// Copies Count bytes upward, 16-byte blocks first (both halves of a block read before either is
// written), then the rest byte by byte: right for separate blocks and for overlapping ones whose
// destination lies below the source. Source first.
void MoveFPU(const void* Src, void* Dst, std::size_t Count);
void ZeroMem(void* P, std::size_t Count);

// Every "&" doubled, so a caption shows it instead of taking it as an accelerator mark.
std::string DoubleAmpersands(const std::string& S);
// The extension with its dot, upper-cased in ASCII: from the last "." when it follows the last
// path delimiter ("\", "/" or ":"), else "".
std::string UpperExt(const std::string& FileName);
// Index of the first of Arr[0..High] equal to S (exact bytes), -1 when none or High < 0.
int IndexOfStr(const std::string& S, const std::string* Arr, int High);

}  // namespace pixtone
