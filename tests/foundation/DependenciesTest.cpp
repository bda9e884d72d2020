// The cross-built libpng and libjpeg and MinGW's zlib are really linked: a tiny
// picture made here survives a round trip through each of them.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include <png.h>
#include <zlib.h>
extern "C" {
#include <jpeglib.h>
}

namespace {

TEST(Dependencies, ZlibInflatesWhatItDeflated) {
    std::vector<unsigned char> src(1000);
    // The values repeat every 13 bytes (0, 7, 1, 8, 2 and so on), so the packed data is sure to be
    // shorter than the source.
    for (size_t i = 0; i < src.size(); ++i) src[i] = static_cast<unsigned char>(i * 7 % 13);
    uLongf packedSize = compressBound(src.size());
    std::vector<unsigned char> packed(packedSize);
    // packedSize goes in as the room available and comes out as the bytes used. uncompress treats
    // backSize the same way.
    ASSERT_EQ(compress2(packed.data(), &packedSize, src.data(), src.size(), 9), Z_OK);
    EXPECT_LT(packedSize, src.size());
    std::vector<unsigned char> back(src.size());
    uLongf backSize = back.size();
    ASSERT_EQ(uncompress(back.data(), &backSize, packed.data(), packedSize), Z_OK);
    EXPECT_EQ(back, src);
}

TEST(Dependencies, LibpngDecodesATinyPng) {
    const unsigned char pixels[2 * 3 * 3] = {255, 0, 0, 0, 255, 0, 0, 0, 255,
                                             10, 20, 30, 40, 50, 60, 70, 80, 90};
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = 3;
    image.height = 2;
    image.format = PNG_FORMAT_RGB;
    png_alloc_size_t size = 0;
    // A macro that takes the addresses itself, so image and size are passed plainly. It encodes
    // without a buffer just to learn the size. A row stride of 0 means rows without padding.
    ASSERT_TRUE(png_image_write_get_memory_size(image, size, 0, pixels, 0, nullptr));
    std::vector<unsigned char> file(size);
    ASSERT_TRUE(png_image_write_to_memory(&image, file.data(), &size, 0, pixels, 0, nullptr));
    // A PNG signature has the letters PNG from its second byte on.
    ASSERT_EQ(file[1], 'P');

    png_image in{};
    in.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_memory(&in, file.data(), size));
    EXPECT_EQ(in.width, 3u);
    EXPECT_EQ(in.height, 2u);
    // Set after the header is read, which fills in the file's own format, and before
    // PNG_IMAGE_SIZE, which depends on it: 3 * 2 * 3 = 18 bytes.
    in.format = PNG_FORMAT_RGB;
    std::vector<unsigned char> back(PNG_IMAGE_SIZE(in));
    ASSERT_TRUE(png_image_finish_read(&in, nullptr, back.data(), 0, nullptr));
    EXPECT_EQ(std::vector<unsigned char>(pixels, pixels + sizeof pixels), back);
}

TEST(Dependencies, LibjpegDecodesATinyJpeg) {
    const int w = 8, h = 8;
    std::vector<unsigned char> rgb(w * h * 3);
    for (int i = 0; i < w * h; ++i) {
        rgb[i * 3] = 200;
        rgb[i * 3 + 1] = 100;
        rgb[i * 3 + 2] = 50;
    }
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    {
        jpeg_compress_struct c{};
        jpeg_error_mgr err{};
        c.err = jpeg_std_error(&err);
        jpeg_create_compress(&c);
        // Starting from a null pointer and size 0, libjpeg allocates the output with malloc and
        // leaves it to the caller to free.
        jpeg_mem_dest(&c, &out, &outSize);
        c.image_width = w;
        c.image_height = h;
        c.input_components = 3;
        c.in_color_space = JCS_RGB;
        jpeg_set_defaults(&c);
        jpeg_set_quality(&c, 95, TRUE);
        jpeg_start_compress(&c, TRUE);
        // jpeg_write_scanlines moves next_scanline on, so the loop needs no counter.
        while (c.next_scanline < c.image_height) {
            JSAMPROW row = &rgb[c.next_scanline * w * 3];
            jpeg_write_scanlines(&c, &row, 1);
        }
        jpeg_finish_compress(&c);
        jpeg_destroy_compress(&c);
    }
    ASSERT_NE(out, nullptr);
    ASSERT_GT(outSize, 100u);

    jpeg_decompress_struct d{};
    jpeg_error_mgr err{};
    d.err = jpeg_std_error(&err);
    jpeg_create_decompress(&d);
    jpeg_mem_src(&d, out, outSize);
    ASSERT_EQ(jpeg_read_header(&d, TRUE), JPEG_HEADER_OK);
    jpeg_start_decompress(&d);
    EXPECT_EQ(d.output_width, unsigned(w));
    EXPECT_EQ(d.output_height, unsigned(h));
    // The row buffer has room for three components a pixel, and more would overflow it.
    ASSERT_EQ(d.output_components, 3);
    std::vector<unsigned char> back(w * h * 3);
    while (d.output_scanline < d.output_height) {
        JSAMPROW row = &back[d.output_scanline * w * 3];
        jpeg_read_scanlines(&d, &row, 1);
    }
    jpeg_finish_decompress(&d);
    jpeg_destroy_decompress(&d);
    // Kept until now because the decoder reads straight from this memory.
    free(out);
    for (int i = 0; i < w * h; ++i) {
        // JPEG is lossy, so even one flat colour may come back slightly off.
        EXPECT_NEAR(back[i * 3], 200, 4);
        EXPECT_NEAR(back[i * 3 + 1], 100, 4);
        EXPECT_NEAR(back[i * 3 + 2], 50, 4);
    }
}

}  // namespace
