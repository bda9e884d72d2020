// Pixtone.dll loads, exports CreatePlugInstance by name and by ordinal 1, and names
// itself "PlinkyPlug.dll" in its export table.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/common/TestPaths.h"

namespace {

std::string DllPath() { return testpaths::DistPath("Pixtone.dll"); }

// Reads the module name of a PE file's export directory; "" when the file has none
// or any structure points outside the file.
std::string ExportModuleName(const std::vector<uint8_t>& f) {
    auto u16 = [&](size_t o) -> uint32_t { return o + 2 <= f.size() ? f[o] | f[o + 1] << 8 : 0; };
    auto u32 = [&](size_t o) -> uint32_t {
        return o + 4 <= f.size() ? uint32_t(f[o]) | f[o + 1] << 8 | f[o + 2] << 16 | uint32_t(f[o + 3]) << 24 : 0;
    };
    if (u16(0) != 0x5A4D) return "";
    const size_t pe = u32(0x3C);
    if (u32(pe) != 0x00004550) return "";
    const size_t sections = u16(pe + 6);
    const size_t optSize = u16(pe + 20);
    const size_t opt = pe + 24;
    if (u16(opt) != 0x10B) return "";  // PE32
    const uint32_t exportRva = u32(opt + 96);
    const size_t secTable = opt + optSize;
    auto rvaToOffset = [&](uint32_t rva) -> size_t {
        for (size_t i = 0; i < sections; ++i) {
            const size_t s = secTable + i * 40;
            const uint32_t va = u32(s + 12), rawSize = u32(s + 16), raw = u32(s + 20);
            if (rva >= va && rva - va < rawSize) return raw + (rva - va);
        }
        return SIZE_MAX;
    };
    const size_t dir = rvaToOffset(exportRva);
    if (dir == SIZE_MAX || dir + 40 > f.size()) return "";
    size_t name = rvaToOffset(u32(dir + 12));
    std::string out;
    while (name < f.size() && f[name] != 0 && out.size() < 260) out += char(f[name++]);
    return out;
}

TEST(DllSmoke, LoadsAndExportsCreatePlugInstanceByNameAndOrdinal) {
    HMODULE dll = LoadLibraryA(DllPath().c_str());
    ASSERT_NE(dll, nullptr) << "LoadLibrary failed for " << DllPath() << " error " << GetLastError();
    FARPROC byName = GetProcAddress(dll, "CreatePlugInstance");
    FARPROC byOrdinal = GetProcAddress(dll, MAKEINTRESOURCEA(1));
    EXPECT_NE(byName, nullptr);
    EXPECT_EQ(byName, byOrdinal);
    // The decorated stdcall name must not leak into the export table.
    EXPECT_EQ(GetProcAddress(dll, "_CreatePlugInstance@8"), nullptr);
    EXPECT_EQ(GetProcAddress(dll, "CreatePlugInstance@8"), nullptr);
    EXPECT_TRUE(FreeLibrary(dll));
}

TEST(DllSmoke, ExportTableNamesTheModulePlinkyPlug) {
    std::ifstream in(DllPath(), std::ios::binary);
    ASSERT_TRUE(in) << DllPath();
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(ExportModuleName(bytes), "PlinkyPlug.dll");
}

TEST(DllSmoke, LoadsAndUnloadsRepeatedly) {
    // The unload steps must leave the process able to load the library again.
    for (int i = 0; i < 3; ++i) {
        HMODULE dll = LoadLibraryA(DllPath().c_str());
        ASSERT_NE(dll, nullptr) << "round " << i;
        ASSERT_TRUE(FreeLibrary(dll));
    }
}

}  // namespace
