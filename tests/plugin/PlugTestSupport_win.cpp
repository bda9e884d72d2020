/*
 * Loads the plugin, owns plugin instances for the tests and moves their saved states between byte
 * vectors and COM memory streams. Each instance runs the load steps before it is created. Saving
 * and loading share the SaveLoadState entry of the instance's ops table, with 1 as the last
 * argument to save and 0 to load.
 */
#include "tests/plugin/PlugTestSupport.h"

#include <gtest/gtest.h>

#include "plugin/LoadSteps.h"
#include "platform/vcl/Pictures.h"

namespace plugtest {

void EnsureLoaded() {
    // The static runs the load steps on the first call only; a failure is remembered and fails
    // later calls too.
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
    // Clearing P makes the destructor harmless after an explicit Destroy.
    P = nullptr;
}

uint32_t PicturePixel(const TTestPlug& P, int X, int Y) {
    // Three bytes a pixel, lowest first: 0x99, 0x66, 0x33 read as 0x336699.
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
