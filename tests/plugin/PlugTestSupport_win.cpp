#include "tests/plugin/PlugTestSupport.h"

#include <gtest/gtest.h>

#include "plugin/LoadSteps.h"
#include "platform/vcl/Pictures.h"

namespace plugtest {

void EnsureLoaded() {
    static const bool loaded = RunLoadSteps();
    ASSERT_TRUE(loaded);
}

TInstance::TInstance(pixhost::THost& H, int32_t Id) : Host(H) {
    EnsureLoaded();
    P = CreatePlugInstance(H.Plinky(), Id);
    EXPECT_NE(P, nullptr);
}

TInstance::~TInstance() { Destroy(); }

void TInstance::Destroy() {
    if (P) P->Ops->DestroyInstance(P);
    P = nullptr;
}

TBitmap* MakeBitmap(int Width, int Height, uint32_t (*Pixel)(int X, int Y)) {
    auto* b = new TBitmap;
    b->SetPixelFormat(TPixelFormat::pf24bit);
    b->SetSize(Width, Height);
    for (int y = 0; y < Height; ++y) {
        auto* row = static_cast<uint8_t*>(b->ScanLine(y));
        for (int x = 0; x < Width; ++x) {
            const uint32_t c = Pixel(x, y);
            row[3 * x] = static_cast<uint8_t>(c);
            row[3 * x + 1] = static_cast<uint8_t>(c >> 8);
            row[3 * x + 2] = static_cast<uint8_t>(c >> 16);
        }
    }
    return b;
}

uint32_t PicturePixel(const TTestPlug& P, int X, int Y) {
    const uint8_t* px = P.PicturePixels.Bits + Y * P.PicturePixels.Stride + 3 * X;
    return px[0] | px[1] << 8 | static_cast<uint32_t>(px[2]) << 16;
}

std::vector<uint8_t> SaveState(TPlinkyPlug* P) {
    IStream* s = nullptr;
    EXPECT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &s), S_OK);
    P->Ops->SaveLoadState(P, s, 1);
    STATSTG st{};
    s->Stat(&st, STATFLAG_NONAME);
    std::vector<uint8_t> bytes(static_cast<size_t>(st.cbSize.QuadPart));
    LARGE_INTEGER zero{};
    s->Seek(zero, STREAM_SEEK_SET, nullptr);
    ULONG got = 0;
    if (!bytes.empty()) s->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &got);
    s->Release();
    return bytes;
}

void LoadState(TPlinkyPlug* P, const std::vector<uint8_t>& Bytes) {
    IStream* s = nullptr;
    EXPECT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &s), S_OK);
    if (!Bytes.empty()) s->Write(Bytes.data(), static_cast<ULONG>(Bytes.size()), nullptr);
    LARGE_INTEGER zero{};
    s->Seek(zero, STREAM_SEEK_SET, nullptr);
    P->Ops->SaveLoadState(P, s, 0);
    s->Release();
}

}  // namespace plugtest
