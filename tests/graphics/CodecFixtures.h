// PNG and JPEG files made in the test itself with libpng's and libjpeg's writers, so every
// variant a reader must handle can be produced without files from elsewhere.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace codecfix {

struct TPngDesc {
    uint32_t Width = 0;
    uint32_t Height = 0;
    int ColorType = 2;  // as in the PNG header
    int BitDepth = 8;
    bool Interlaced = false;
    std::vector<uint8_t> Rows;      // Height rows of the packed row length, top first
    std::vector<uint8_t> Palette;   // RGB triples for colour type 3
    std::vector<uint8_t> Trns;      // tRNS chunk body
};

// A complete PNG file; empty when libpng refused it.
std::vector<uint8_t> WritePng(const TPngDesc& Desc);

// A chunk with its length and CRC.
std::vector<uint8_t> PngChunk(const char Type[4], const std::vector<uint8_t>& Body);

// The 8-byte signature, an IHDR with the given size, one empty IDAT and the IEND: the header
// says everything, the data is missing.
std::vector<uint8_t> PngHeaderOnly(uint32_t Width, uint32_t Height, int ColorType = 2, int BitDepth = 8);

// 41 bytes: the signature, a valid 1 x 1 IHDR, then a chunk of type Type claiming 512 MiB with
// nothing behind it.
std::vector<uint8_t> PngClaimingChunk(const char Type[4]);

// File with Chunks inserted right after its IHDR.
std::vector<uint8_t> PngWithChunksAfterHeader(const std::vector<uint8_t>& File, const std::vector<uint8_t>& Chunks);

enum class TJpegKind { Rgb, Gray, Cmyk };

// A baseline (or progressive) JPEG of Width x Height from interleaved samples in the order of
// Kind: red, green, blue; grey; or the four inks as Adobe stores them (inverted).
std::vector<uint8_t> WriteJpeg(uint32_t Width, uint32_t Height, TJpegKind Kind, const std::vector<uint8_t>& Samples,
                               int Quality = 95, bool Progressive = false);

// One scan of a one-component progressive file: coefficients Ss..Se, bit positions Ah, Al.
struct TJpegScan {
    int Ss, Se, Ah, Al;
};

// A progressive grey JPEG with the scans given (libjpeg checks they form a legal progression),
// arithmetic or Huffman coded.
std::vector<uint8_t> WriteGreyJpegScans(uint32_t Width, uint32_t Height, const std::vector<uint8_t>& Samples,
                                        const std::vector<TJpegScan>& Scans, bool Arithmetic);

// File with its scan number Scan (from 0: the start-of-scan marker up to the next one, or to
// the end marker) written Times times in a row.
std::vector<uint8_t> JpegRepeatingScan(const std::vector<uint8_t>& File, int Scan, int Times);

// Byte offset of the first SOF0/SOF2 marker's height field, or 0.
size_t JpegSizeFieldOffset(const std::vector<uint8_t>& File);

}  // namespace codecfix
