// Where a test finds the built library and the source tree, as paths its own
// platform understands (under Wine the Unix paths from ctest become Z:\...). Without
// ctest's variables, the build's paths from the test executable's own folder.
#pragma once

#include <cstdlib>
#include <string>
#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace testpaths {

inline std::string OwnFolder() {
    std::string path(4096, '\0');
#ifdef _WIN32
    const DWORD n = GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
    path.resize(n < path.size() ? n : 0);
    const size_t slash = path.find_last_of("\\/");
#else
    const ssize_t n = readlink("/proc/self/exe", path.data(), path.size());
    path.resize(n > 0 && static_cast<size_t>(n) < path.size() ? static_cast<size_t>(n) : 0);
    const size_t slash = path.find_last_of('/');
#endif
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

inline std::string FromEnv(const char* name) {
    const char* v = std::getenv(name);
    std::string s = v ? v : "";
#ifdef _WIN32
    if (!s.empty() && s[0] == '/') s = "Z:" + s;
    for (char& c : s)
        if (c == '/') c = '\\';
#endif
    return s;
}

inline std::string Join(std::string dir, const std::string& rel) {
#ifdef _WIN32
    const char sep = '\\';
#else
    const char sep = '/';
#endif
    if (!dir.empty() && dir.back() != sep) dir += sep;
    for (char c : rel) dir += (c == '/' ? sep : c);
    return dir;
}

// The variable's folder, else Fallback (relative to the executable's folder).
inline std::string Folder(const char* Variable, const char* Fallback) {
    const std::string s = FromEnv(Variable);
    return s.empty() && Fallback ? Join(OwnFolder(), Fallback) : s;
}

#ifndef PIXTONE_DIST_FROM_TEST
#define PIXTONE_DIST_FROM_TEST nullptr
#define PIXTONE_SOURCE_FROM_TEST nullptr
#endif
// The folder with Pixtone.dll, Images\ and Artwork\.
inline std::string DistDir() { return Folder("PIXTONE_DIST_DIR", PIXTONE_DIST_FROM_TEST); }
inline std::string DistPath(const std::string& rel) { return Join(DistDir(), rel); }
// The repository root.
inline std::string SourcePath(const std::string& rel) {
    return Join(Folder("PIXTONE_SOURCE_DIR", PIXTONE_SOURCE_FROM_TEST), rel);
}

}  // namespace testpaths
