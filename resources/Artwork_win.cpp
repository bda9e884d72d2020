#include "resources/Artwork.h"

#include "platform/vcl/Classes.h"
#include "platform/vcl/Controls.h"

namespace pixtone {

namespace {

// A read-only stream over bytes it does not own.
class TBlobStream : public TCustomMemoryStream {
public:
    explicit TBlobStream(std::span<const uint8_t> Bytes) {
        SetPointer(const_cast<uint8_t*>(Bytes.data()), static_cast<int64_t>(Bytes.size()));
    }
    int32_t Write(const void*, int32_t) override { return 0; }
};

}  // namespace

std::span<const uint8_t> ArtworkBlob(const char* Name) {
    if (!Name) return {};
    HMODULE Module = ModuleInstance();
    HRSRC Info = FindResourceA(Module, Name, reinterpret_cast<LPCSTR>(RT_RCDATA));
    if (!Info) return {};
    HGLOBAL Data = LoadResource(Module, Info);
    const DWORD Size = SizeofResource(Module, Info);
    const void* Bytes = Data ? LockResource(Data) : nullptr;
    if (!Bytes || Size == 0) return {};
    return {static_cast<const uint8_t*>(Bytes), Size};
}

bool LoadArtworkStrip(const char* Name, TDIBmp& Into) {
    const std::span<const uint8_t> Blob = ArtworkBlob(Name);
    if (Blob.empty()) return false;
    try {
        TBlobStream Stream(Blob);
        Into.ReadData(&Stream);
        return !Into.GetEmpty();
    } catch (...) {
        return false;
    }
}

}  // namespace pixtone
