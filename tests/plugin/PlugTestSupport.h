// Support for the Windows tests of the plug-in: the library's load steps (the units are linked
// into the test), an instance made through the export with pixtone-host's host object, and
// memory streams for states.
#pragma once

#include <windows.h>
#include <objidl.h>

#include <cstdint>
#include <vector>

#include "host/HostCore.h"
#include "plugin/TestPlug.h"
#include "tests/common/MakeBitmap.h"

namespace plugtest {

using namespace pixtone;

// Runs the library's load steps once for the test process.
void EnsureLoaded();

struct TInstance {
    pixhost::THost& Host;
    TPlinkyPlug* P = nullptr;
    TInstance(pixhost::THost& H, int32_t Id);
    ~TInstance();
    TInstance(const TInstance&) = delete;
    void Destroy();
    TTestPlug& Plug() const { return *static_cast<TTestPlug*>(P); }
    int32_t Param(int32_t Index, int32_t Value, int32_t Flags) const { return P->Ops->ProcessParameter(P, Index, Value, Flags); }
    int32_t Message(int32_t Id, int32_t Index, intptr_t Value) const { return P->Ops->HandleMessage(P, Id, Index, Value); }
};

// A 24-bit bitmap whose pixel (x, y) is Pixel(x, y) (blue, green, red packed as 0xRRGGBB).
using pixtone::test::MakeBitmap;
// The played picture's pixel (x, y), top row 0, as 0xRRGGBB.
uint32_t PicturePixel(const TTestPlug& P, int X, int Y);

std::vector<uint8_t> SaveState(TPlinkyPlug* P);
void LoadState(TPlinkyPlug* P, const std::vector<uint8_t>& Bytes);

}  // namespace plugtest
