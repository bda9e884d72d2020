// Helpers of the Windows graphics tests: temporary files, memory streams, icon and metafile
// bytes made on the spot, and pixel reads.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/vcl/Classes.h"
#include "platform/vcl/Pictures.h"

namespace winfix {

// A file in the temporary folder, removed again when the object goes.
class TTempFile {
public:
    TTempFile(const std::string& Name, const std::vector<uint8_t>& Bytes) {
        char Dir[MAX_PATH];
        GetTempPathA(MAX_PATH, Dir);
        Path = std::string(Dir) + "pixtone_" + std::to_string(GetCurrentProcessId()) + "_" + Name;
        HANDLE H = CreateFileA(Path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        DWORD Done = 0;
        if (!Bytes.empty()) WriteFile(H, Bytes.data(), DWORD(Bytes.size()), &Done, nullptr);
        CloseHandle(H);
    }
    ~TTempFile() { DeleteFileA(Path.c_str()); }
    std::string Path;
};

inline void Fill(TMemoryStream& S, const std::vector<uint8_t>& Bytes) {
    S.Clear();
    if (!Bytes.empty()) S.WriteBuffer(Bytes.data(), int32_t(Bytes.size()));
    S.SetPosition(0);
}

inline std::vector<uint8_t> Bytes(TMemoryStream& S) {
    const auto* P = static_cast<const uint8_t*>(S.Memory());
    return std::vector<uint8_t>(P, P + S.Size());
}

inline std::vector<uint8_t> Saved(TGraphic* G) {
    TMemoryStream S;
    G->SaveToStream(&S);
    return Bytes(S);
}

// A 16 x 16 icon file with one 32-bit image.
inline std::vector<uint8_t> IconFile(uint32_t Argb = 0xFF2040C0) {
    std::vector<uint8_t> F;
    auto P16 = [&](uint16_t V) { F.push_back(uint8_t(V)), F.push_back(uint8_t(V >> 8)); };
    auto P32 = [&](uint32_t V) { P16(uint16_t(V)), P16(uint16_t(V >> 16)); };
    const uint32_t ImageSize = 40 + 16 * 16 * 4 + 16 * 4;
    P16(0), P16(1), P16(1);
    F.push_back(16), F.push_back(16), F.push_back(0), F.push_back(0);
    P16(1), P16(32), P32(ImageSize), P32(22);
    P32(40), P32(16), P32(32), P16(1), P16(32), P32(0), P32(16 * 16 * 4), P32(0), P32(0), P32(0), P32(0);
    for (int I = 0; I < 256; ++I) P32(Argb);
    for (int I = 0; I < 16 * 4; ++I) F.push_back(0);  // AND mask: everything shows
    return F;
}

// An enhanced metafile about 2 x 1 cm that fills a rectangle.
inline std::vector<uint8_t> EmfFile() {
    RECT Frame{0, 0, 2000, 1000};
    HDC DC = CreateEnhMetaFileA(nullptr, nullptr, &Frame, nullptr);
    HBRUSH Brush = CreateSolidBrush(RGB(0, 200, 0));
    RECT R{0, 0, 50, 25};
    FillRect(DC, &R, Brush);
    DeleteObject(Brush);
    HENHMETAFILE H = CloseEnhMetaFile(DC);
    std::vector<uint8_t> Bytes(GetEnhMetaFileBits(H, 0, nullptr));
    GetEnhMetaFileBits(H, UINT(Bytes.size()), Bytes.data());
    DeleteEnhMetaFile(H);
    return Bytes;
}

// A placeable Windows metafile of 1 x 0.5 inch (96 x 48 units at 96 per inch).
inline std::vector<uint8_t> WmfFile() {
    HDC DC = CreateMetaFileA(nullptr);
    Rectangle(DC, 0, 0, 96, 48);
    HMETAFILE H = CloseMetaFile(DC);
    std::vector<uint8_t> Body(GetMetaFileBitsEx(H, 0, nullptr));
    GetMetaFileBitsEx(H, UINT(Body.size()), Body.data());
    DeleteMetaFile(H);
    std::vector<uint8_t> F;
    auto P16 = [&](uint16_t V) { F.push_back(uint8_t(V)), F.push_back(uint8_t(V >> 8)); };
    P16(0xCDD7), P16(0x9AC6), P16(0), P16(0), P16(0), P16(96), P16(48), P16(96), P16(0), P16(0);
    uint16_t Sum = 0;
    for (size_t I = 0; I < 20; I += 2) Sum ^= uint16_t(F[I] | (F[I + 1] << 8));
    P16(Sum);
    F.insert(F.end(), Body.begin(), Body.end());
    return F;
}

// Blue, green, red of pixel (X, Y from the top) of a 24- or 32-bit bitmap.
inline uint32_t PixelBgr(TBitmap* B, int X, int Y) {
    const auto* Row = static_cast<const uint8_t*>(B->ScanLine(Y));
    const int Size = B->BitCount() / 8;
    return uint32_t(Row[X * Size]) | (uint32_t(Row[X * Size + 1]) << 8) | (uint32_t(Row[X * Size + 2]) << 16);
}

// A bitmap of the given format whose pixel (x, y) is blue x*40+y, green 100+y, red 200-x.
inline void Pattern(TBitmap* B, TPixelFormat Format, int W, int H) {
    B->SetPixelFormat(Format);
    B->SetSize(W, H);
    for (int Y = 0; Y < H; ++Y) {
        auto* Row = static_cast<uint8_t*>(B->ScanLine(Y));
        const int Size = B->BitCount() / 8;
        for (int X = 0; X < W; ++X) {
            Row[X * Size] = uint8_t(X * 40 + Y);
            Row[X * Size + 1] = uint8_t(100 + Y);
            Row[X * Size + 2] = uint8_t(200 - X);
            if (Size == 4) Row[X * Size + 3] = uint8_t(X + Y);
        }
    }
}

}  // namespace winfix
