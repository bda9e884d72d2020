// Where a test finds the built library and the source tree, as paths its own
// platform understands (under Wine the Unix paths from ctest become Z:\...).
#pragma once

#include <cstdlib>
#include <string>

namespace testpaths {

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

// The folder with Pixtone.dll, Images\ and Artwork\.
inline std::string DistDir() { return FromEnv("PIXTONE_DIST_DIR"); }
inline std::string DistPath(const std::string& rel) { return Join(DistDir(), rel); }
// The repository root.
inline std::string SourcePath(const std::string& rel) { return Join(FromEnv("PIXTONE_SOURCE_DIR"), rel); }

}  // namespace testpaths
