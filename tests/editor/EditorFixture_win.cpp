/*
 * Gives the editor tests a host that records what instances tell it, and a wrapper that creates an
 * instance against that host and destroys it again. Calls arrive through the Ops table, are led
 * back to the recording object and are kept there in order. The wrapper enters its instance in the
 * host's Plugs, where the parameter callback looks up the value stored at that moment. The host
 * must outlive its wrappers, because their destructor still uses it.
 */
#include "tests/editor/EditorFixture.h"

#include <gtest/gtest.h>

#include "platform/vcl/Pictures.h"
#include "plugin/LoadSteps.h"

namespace edtest {

TRecordingHost::TRecordingHost() : Wave(WaveTableLength, 0.0f) {
    Ops.HostMessage = &OpHostMessage;
    Ops.OnParamChanged = &OpParamChanged;
    Ops.HostHint = &OpHint;
    Ops.OnVoiceKilled = &OpVoiceKilled;
    Ops.Lock = &OpLock;
    Ops.Unlock = &OpUnlock;
    Words.Base.Ops = &Ops;
    Words.Base.WaveTable = Wave.data();
    Words.Owner = this;
}

int TRecordingHost::Count(int32_t Id) const {
    int n = 0;
    for (const TMessage& m : Messages) n += m.Id == Id;
    return n;
}

intptr_t PT_STDCALL TRecordingHost::OpHostMessage(TPlinkyHost* H, int32_t InstanceId, int32_t Id, int32_t Index, intptr_t Value) {
    TRecordingHost* self = Of(H);
    // Menu queries are answered but not recorded, so Messages holds just the other calls. The
    // answer points into Entries and goes stale when that list changes.
    if (Id == HM_GetParamMenuEntry) {
        auto it = self->Entries.find(InstanceId);
        if (it == self->Entries.end() || Value < 0 || Value >= static_cast<intptr_t>(it->second.size())) return 0;
        return reinterpret_cast<intptr_t>(&it->second[static_cast<size_t>(Value)]);
    }
    self->Messages.push_back({InstanceId, Id, Index, Value});
    if (Id == HM_EditorResized && self->OnResized) self->OnResized(*self, InstanceId);
    return 0;
}

void PT_STDCALL TRecordingHost::OpParamChanged(TPlinkyHost* H, int32_t InstanceId, int32_t Index, int32_t Value) {
    TRecordingHost* self = Of(H);
    auto it = self->Plugs.find(InstanceId);
    // Reads -1 for an index out of range or an instance not in Plugs, as during its creation.
    const int32_t stored = it != self->Plugs.end() && Index >= 0 && Index < StoredParamCount ? it->second->Params[Index] : -1;
    self->Changes.push_back({InstanceId, Index, Value, stored});
}

TEditorInstance::TEditorInstance(TRecordingHost& H, int32_t AId) : Host(H), Id(AId) {
    EnsureLoaded();
    Plug = static_cast<TTestPlug*>(CreatePlugInstance(H.Plinky(), AId));
    EXPECT_NE(Plug, nullptr);
    if (Plug) H.Plugs[AId] = Plug;
}

TEditorInstance::~TEditorInstance() {
    Host.Plugs.erase(Id);
    if (Plug) Plug->Ops->DestroyInstance(Plug);
}

void EnsureLoaded() {
    static const bool loaded = RunLoadSteps();
    ASSERT_TRUE(loaded);
}

std::string TempFolder(const std::string& Name) {
    char base[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, base);
    // The process id keeps parallel runs apart.
    std::string dir = std::string(base) + "pixtone-editor-" + std::to_string(GetCurrentProcessId()) + "\\";
    CreateDirectoryA(dir.c_str(), nullptr);
    // Made one level at a time, since CreateDirectoryA creates just the last part of a path.
    dir += Name + "\\";
    CreateDirectoryA(dir.c_str(), nullptr);
    return dir;
}

void WriteBmp(const std::string& FileName, int Width, int Height) {
    // Pixel (1, 2) gets 7 + 0x020600 = 0x020607.
    TBitmap* b = MakeBitmap(Width, Height, [](int X, int Y) { return static_cast<uint32_t>(X * 7 + Y * 0x010300); });
    b->SaveToFile(FileName);
    FreeObject(b);
}

uint32_t PicturePixel(const TTestPlug& P, int X, int Y) {
    const uint8_t* px = P.PicturePixels.Bits + Y * P.PicturePixels.Stride + 3 * X;
    return px[0] | px[1] << 8 | static_cast<uint32_t>(px[2]) << 16;
}

}  // namespace edtest
