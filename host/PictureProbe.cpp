/*
 * Explains a refused picture from its name and leading bytes. The extension picks one of three
 * header probes, and all three read through the same bounded view and fill one facts record. A
 * probe that finds a fault sets the problem text and returns; otherwise the text stays empty and
 * the pixel size may be known. The row minimum is tested after the probe, and the final wording
 * prefers the probe's finding over the decoder's.
 */
#include "host/PictureProbe.h"

#include <cstring>

#include "platform/rtl/ByteCursor.h"

namespace pixhost {

std::string Extension(const std::string& Name) {
    const size_t sep = Name.find_last_of("\\/");
    const size_t dot = Name.find_last_of('.');
    // A dot before the last separator belongs to a folder: "a.b/c" gives "", while "dir/Photo.BMP"
    // gives "bmp".
    if (dot == std::string::npos || (sep != std::string::npos && dot < sep)) return "";
    std::string e = Name.substr(dot + 1);
    for (char& c : e) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return e;
}

namespace {

// A bounded view of the first bytes: reads past the end give nothing.
struct TBytes {
    const uint8_t* P;
    size_t N;
    // Written as a subtraction so that At + Count cannot wrap around for huge values.
    bool Has(size_t At, size_t Count) const { return At <= N && Count <= N - At; }
    // Neither LE nor BE tests bounds, so call Has for the range first. Here a Width other than 2
    // reads four bytes.
    uint32_t LE(size_t At, int Width) const { return Width == 2 ? pixtone::Le16(P + At) : pixtone::Le32(P + At); }
    uint32_t BE(size_t At, int Width) const {
        uint32_t v = 0;
        for (int i = 0; i < Width; ++i) v = v << 8 | P[At + i];
        return v;
    }
};

void ProbeBmp(const TBytes& B, uint64_t FileSize, TPictureFacts& F) {
    if (!B.Has(0, 2) || B.P[0] != 'B' || B.P[1] != 'M') {
        F.Problem = "it is not a BMP file (its content does not start like one)";
        return;
    }
    if (!B.Has(14, 4)) {
        F.Problem = "it is cut short (it ends inside its header)";
        return;
    }
    const uint32_t infoSize = B.LE(14, 4);
    int64_t w = 0, h = 0, bits = 0, compression = 0;
    // The older 12-byte header stores unsigned 16-bit sizes and has no compression field, so
    // compression stays 0 and the length check below still applies.
    if (infoSize == 12 && B.Has(18, 8)) {
        w = B.LE(18, 2);
        h = B.LE(20, 2);
        bits = B.LE(24, 2);
    } else if (infoSize >= 40 && B.Has(18, 16)) {
        // The cast restores the sign: a negative height is legal and marks rows stored top-down,
        // while a negative width is refused below.
        w = static_cast<int32_t>(B.LE(18, 4));
        h = static_cast<int32_t>(B.LE(22, 4));
        bits = B.LE(28, 2);
        compression = B.LE(30, 4);
    } else {
        F.Problem = "it is cut short or damaged (its header is incomplete)";
        return;
    }
    // Held in 64 bits, so even the lowest 32-bit height can be negated.
    if (h < 0) h = -h;
    if (w <= 0 || h == 0) {
        F.Problem = "it is damaged (its header gives " + std::to_string(w) + " x " + std::to_string(h) + " pixels)";
        return;
    }
    F.SizeKnown = true;
    F.Width = w;
    F.Height = h;
    // Only these two layouts have a data size that follows from the dimensions; a run-length or
    // embedded stream does not.
    if (compression == 0 || compression == 3) {
        // Rows are padded to whole 32-bit units: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32
        // = 4 units, so 16 bytes.
        const uint64_t rowBytes = (static_cast<uint64_t>(w) * static_cast<uint64_t>(bits) + 31) / 32 * 4;
        const uint64_t offset = B.LE(10, 4), rows = static_cast<uint64_t>(h);
        // Dividing first keeps the product from overflowing; UINT64_MAX then stands for a size no
        // file can have. rows is not 0 here, as a height of 0 has already returned.
        const uint64_t need = rowBytes > (UINT64_MAX - offset) / rows ? UINT64_MAX : offset + rowBytes * rows;
        if (need == UINT64_MAX)
            F.Problem = "it is damaged (its header promises more bytes than any file holds)";
        else if (FileSize < need)
            F.Problem = "it is cut short (" + std::to_string(FileSize) + " bytes; its header promises " +
                        std::to_string(need) + ")";
    }
}

void ProbePng(const TBytes& B, TPictureFacts& F) {
    static const uint8_t kSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (!B.Has(0, 8) || std::memcmp(B.P, kSig, 8) != 0) {
        F.Problem = "it is not a PNG file (its content does not start like one)";
        return;
    }
    // Has(12, 12) covers the chunk name and the two size fields at 16 and 20, so the reads below
    // need no further test.
    if (!B.Has(12, 12) || std::memcmp(B.P + 12, "IHDR", 4) != 0) {
        F.Problem = "it is cut short or damaged (no PNG header chunk)";
        return;
    }
    F.SizeKnown = true;
    F.Width = B.BE(16, 4);
    F.Height = B.BE(20, 4);
}

void ProbeJpeg(const TBytes& B, TPictureFacts& F) {
    if (!B.Has(0, 3) || B.P[0] != 0xFF || B.P[1] != 0xD8) {
        F.Problem = "it is not a JPEG file (its content does not start like one)";
        return;
    }
    // Starts after the two-byte start marker and hops from segment to segment until a frame header
    // gives the size. If none lies within the given bytes, SizeKnown stays false and no problem is
    // reported.
    size_t at = 2;
    while (B.Has(at, 4) && B.P[at] == 0xFF) {
        const uint8_t m = B.P[at + 1];
        const size_t len = B.BE(at + 2, 2);
        // Frame headers share the range C0 to CF with three markers that carry no size: C4
        // (Huffman tables), C8 (reserved) and CC (arithmetic coding conditions).
        const bool frame = m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
        if (frame && B.Has(at + 5, 4)) {
            F.SizeKnown = true;
            F.Height = B.BE(at + 5, 2);
            F.Width = B.BE(at + 7, 2);
            return;
        }
        // The length counts its own two bytes, so less than 2 is malformed. A segment at 2 with
        // length 16 leads to 2 + 2 + 16 = 20.
        if (len < 2) break;
        at += 2 + len;
    }
}

}  // namespace

TPictureFacts ProbePicture(const std::string& Name, const uint8_t* Head, size_t Size, uint64_t FileSize) {
    TPictureFacts f;
    const std::string ext = Extension(Name);
    // A null Head becomes an empty view, so the probes' range tests fail before anything is read.
    const TBytes b{Head, Head ? Size : 0};
    if (ext == "bmp" || ext == "png" || ext == "jpg" || ext == "jpeg") {
        if (FileSize == 0) {
            f.Problem = "it is empty";
            return f;
        }
        if (ext == "bmp") ProbeBmp(b, FileSize, f);
        else if (ext == "png") ProbePng(b, f);
        else ProbeJpeg(b, f);
        // Tested last so that a fault in the file itself takes precedence over its being too low.
        if (f.Problem.empty() && f.SizeKnown && f.Height < 3)
            f.Problem = "it has " + std::to_string(f.Height) + (f.Height == 1 ? " row" : " rows") +
                        "; the plug-in plays pictures of at least 3 rows";
        return f;
    }
    f.Readable = false;
    if (ext == "tga") f.Problem = "it is a TGA picture, which the plug-in does not read (convert it to BMP or PNG)";
    else if (ext == "ico" || ext == "cur") f.Problem = "it is an icon, which the plug-in cannot play (it needs a BMP, PNG or JPEG)";
    else if (ext == "wmf" || ext == "emf") f.Problem = "it is a metafile, which the plug-in cannot play (it needs a BMP, PNG or JPEG)";
    else if (ext == "dib") f.Problem = "it is a .dib file, which the plug-in cannot play (rename a plain bitmap to .bmp)";
    else if (ext.empty()) f.Problem = "it has no extension; the plug-in reads .bmp, .png, .jpg and .jpeg files";
    else f.Problem = "." + ext + " is not a picture format the plug-in reads (it reads .bmp, .png, .jpg and .jpeg)";
    return f;
}

std::string RefusalReason(const TPictureFacts& Facts, const std::string& Decoder) {
    if (!Facts.Problem.empty()) return Facts.Problem;
    if (!Decoder.empty()) return Decoder;
    return "the plug-in could not decode it (damaged or cut short?)";
}

}  // namespace pixhost
