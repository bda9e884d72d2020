// What the host says about a picture the plug-in refused.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/PictureProbe.h"

namespace {

using namespace pixhost;

// Builds only the 54 header bytes, 14 of file header and 40 of info header, with no pixels behind
// them. The fields are copied in the machine's own byte order, which matches BMP's little-endian
// layout only on a little-endian host. The file size field at offset 2 stays 0, so a promised size
// has to come from the dimensions.
std::vector<uint8_t> Bmp(int32_t W, int32_t H, uint16_t Bits = 24) {
    std::vector<uint8_t> b(54, 0);
    b[0] = 'B';
    b[1] = 'M';
    const uint32_t off = 54, info = 40;
    std::memcpy(&b[10], &off, 4);
    std::memcpy(&b[14], &info, 4);
    // Signed, because a negative height marks rows stored top-down: -2 still means 2 rows.
    std::memcpy(&b[18], &W, 4);
    std::memcpy(&b[22], &H, 4);
    std::memcpy(&b[28], &Bits, 2);
    return b;
}

// Stops after the height, 24 bytes in.
std::vector<uint8_t> Png(uint32_t W, uint32_t H) {
    std::vector<uint8_t> b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    // PNG stores numbers big-endian, so the shifts run from 24 down to 0: a width of 10 becomes 0,
    // 0, 0, 10.
    for (uint32_t v : {W, H})
        for (int i = 3; i >= 0; --i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    return b;
}

std::vector<uint8_t> Jpeg(uint16_t W, uint16_t H) {
    // SOI, an APP0 segment to skip, then a baseline frame header.
    std::vector<uint8_t> b = {0xFF, 0xD8, 0xFF, 0xE0, 0, 4, 'J', 'F', 0xFF, 0xC0, 0, 11, 8};
    // A frame header gives height before width, high byte first: 480 is 01 E0, 640 is 02 80.
    b.push_back(static_cast<uint8_t>(H >> 8));
    b.push_back(static_cast<uint8_t>(H));
    b.push_back(static_cast<uint8_t>(W >> 8));
    b.push_back(static_cast<uint8_t>(W));
    return b;
}

TEST(PictureProbe, ReasonsForRefusedPictures) {
    struct TCase {
        const char* Name;
        std::vector<uint8_t> Head;
        // Told to the probe separately from Head, so a case can claim any length without carrying
        // that many bytes.
        uint64_t FileSize;
        const char* Reason;
    };
    // A row of 64 pixels takes 192 bytes, already a multiple of 4, so no padding is added: 54 +
    // 192 * 5 = 1014.
    const uint64_t whole = 54 + 64 * 3 * 5;
    const TCase cases[] = {
        {"a.bmp", Bmp(64, 5), whole, "the plug-in could not decode it (damaged or cut short?)"},
        {"a.bmp", Bmp(64, 5), 300, "it is cut short (300 bytes; its header promises 1014)"},
        {"a.BMP", Bmp(64, -2), whole, "it has 2 rows; the plug-in plays pictures of at least 3 rows"},
        {"a.bmp", Bmp(0, 5), whole, "it is damaged (its header gives 0 x 5 pixels)"},
        {"a.bmp", Bmp(0x7FFFFFFF, 0x7FFFFFFF, 0xFFFF), whole, "it is damaged (its header promises more bytes than any file holds)"},
        {"a.bmp", {'B', 'M', 0}, 3, "it is cut short (it ends inside its header)"},
        {"a.bmp", {'h', 'i'}, 2, "it is not a BMP file (its content does not start like one)"},
        {"a.bmp", {}, 0, "it is empty"},
        {"a.png", Png(10, 1), 100, "it has 1 row; the plug-in plays pictures of at least 3 rows"},
        {"a.png", Bmp(64, 5), whole, "it is not a PNG file (its content does not start like one)"},
        {"a.jpeg", Jpeg(640, 2), 100, "it has 2 rows; the plug-in plays pictures of at least 3 rows"},
        {"a.jpg", Jpeg(640, 480), 100, "the plug-in could not decode it (damaged or cut short?)"},
        {"a.tga", {}, 100, "it is a TGA picture, which the plug-in does not read (convert it to BMP or PNG)"},
        {"a.ico", {}, 100, "it is an icon, which the plug-in cannot play (it needs a BMP, PNG or JPEG)"},
        {"a.emf", {}, 100, "it is a metafile, which the plug-in cannot play (it needs a BMP, PNG or JPEG)"},
        {"a.gif", {}, 100, ".gif is not a picture format the plug-in reads (it reads .bmp, .png, .jpg and .jpeg)"},
        {"dir.v2\\photo", {}, 100, "it has no extension; the plug-in reads .bmp, .png, .jpg and .jpeg files"},
    };
    for (const TCase& c : cases) {
        // Names repeat between cases, so the expected reason identifies the one that failed.
        SCOPED_TRACE(c.Reason);
        // For an empty Head, data() may be null with size 0.
        const TPictureFacts f = ProbePicture(c.Name, c.Head.data(), c.Head.size(), c.FileSize);
        EXPECT_EQ(RefusalReason(f), c.Reason);
    }
    // Both temporaries live until the call returns, so the facts checked below must not point into
    // them.
    const TPictureFacts jpeg = ProbePicture("x.jpg", Jpeg(640, 480).data(), Jpeg(640, 480).size(), 100);
    EXPECT_TRUE(jpeg.SizeKnown);
    EXPECT_EQ(jpeg.Width, 640);
    EXPECT_EQ(jpeg.Height, 480);
}

}  // namespace
