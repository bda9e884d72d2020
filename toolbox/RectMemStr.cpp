// Rectangle, memory and string helpers.
#include "toolbox/RectMemStr.h"

#include <cstdint>
#include <cstring>

namespace pixtone {

// Each comparison is strict, so 0..10 and 10..20 fail on 10 < 10. Emptiness is not tested: a
// zero-width rectangle at 5 strictly inside 0..10 still counts as overlapping.
bool RectsOverlap(const TRect& A, const TRect& B) {
    return A.Left < B.Right && A.Right > B.Left && A.Top < B.Bottom && A.Bottom > B.Top;
}

void OffsetRectBy(TRect& R, int DX, int DY) {
    R.Left += DX;
    R.Right += DX;
    R.Top += DY;
    R.Bottom += DY;
}

// The width changes by 2 * DX. Shrinking too far crosses the edges: 10..20 with DX = -6 becomes
// 16..14, which RectIsEmpty reports as empty.
void InflateRectBy(TRect& R, int DX, int DY) {
    R.Left -= DX;
    R.Top -= DY;
    R.Right += DX;
    R.Bottom += DY;
}

bool RectIsEmpty(const TRect& R) { return R.Left >= R.Right || R.Top >= R.Bottom; }

void MoveFPU(const void* Src, void* Dst, std::size_t Count) {
    const unsigned char* s = static_cast<const unsigned char*>(Src);
    unsigned char* d = static_cast<unsigned char*>(Dst);
    for (std::size_t blocks = Count / 16; blocks > 0; --blocks, s += 16, d += 16) {
        uint64_t lo, hi;
        std::memcpy(&lo, s, 8);
        std::memcpy(&hi, s + 8, 8);
        // With Dst 8 bytes below Src, this store lands on the source's low half, which is why lo
        // must already be loaded.
        std::memcpy(d + 8, &hi, 8);
        std::memcpy(d, &lo, 8);
    }
    for (std::size_t rest = Count % 16; rest > 0; --rest) *d++ = *s++;
}

void ZeroMem(void* P, std::size_t Count) {
    unsigned char* d = static_cast<unsigned char*>(P);
    const uint32_t zero = 0;
    for (std::size_t blocks = Count / 16; blocks > 0; --blocks, d += 16)
        for (int k = 0; k < 16; k += 4) std::memcpy(d + k, &zero, 4);
    for (std::size_t rest = Count % 16; rest > 0; --rest) *d++ = 0;
}

// Existing pairs are not recognised: "A&&B" comes back with four ampersands.
std::string DoubleAmpersands(const std::string& S) {
    std::string result;
    result.reserve(S.size());
    for (char c : S) {
        result += c;
        if (c == '&') result += '&';
    }
    return result;
}

std::string UpperExt(const std::string& FileName) {
    const std::size_t dot = FileName.rfind('.');
    if (dot == std::string::npos) return {};
    const std::size_t delim = FileName.find_last_of("\\/:");
    // In "a.b/c" the dot belongs to a directory, so there is no extension; "dir/.cfg" yields
    // ".CFG".
    if (delim != std::string::npos && delim > dot) return {};
    std::string ext = FileName.substr(dot);
    for (char& c : ext)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return ext;
}

// High is the last index, not a count; -1 skips the loop without touching Arr.
int IndexOfStr(const std::string& S, const std::string* Arr, int High) {
    for (int i = 0; i <= High; ++i)
        if (Arr[i] == S) return i;
    return -1;
}

}  // namespace pixtone
