/*
 * Finds a named strip among the module's own resources and decodes it into a bitmap; the lookup
 * comes first, so an unknown name is refused before the target is touched.
 */
#include "resources/Artwork.h"

#include "platform/vcl/Classes.h"
#include "platform/vcl/Controls.h"

namespace pixtone {

std::span<const uint8_t> ArtworkBlob(const char* Name) {
    if (!Name) return {};
    HMODULE Module = ModuleInstance();
    HRSRC Info = FindResourceA(Module, Name, reinterpret_cast<LPCSTR>(RT_RCDATA));
    if (!Info) return {};
    HGLOBAL Data = LoadResource(Module, Info);
    const DWORD Size = SizeofResource(Module, Info);
    const void* Bytes = Data ? LockResource(Data) : nullptr;
    if (!Bytes || Size == 0) return {};
    // Points into the loaded module without copying, so the span is valid only while the module
    // stays loaded.
    return {static_cast<const uint8_t*>(Bytes), Size};
}

bool LoadArtworkStrip(const char* Name, TDIBmp& Into) {
    if (ArtworkBlob(Name).empty()) return false;
    try {
        TResourceStream Stream(ModuleInstance(), Name, reinterpret_cast<const char*>(RT_RCDATA));
        Into.ReadData(&Stream);
        return !Into.GetEmpty();
    } catch (...) {
        return false;
    }
}

}  // namespace pixtone
