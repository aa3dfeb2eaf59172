/*
 * Checks the PNG writer by reading its output back with libpng's own reader. Small pictures go
 * through EncodePng, whose output callback gathers the file in a string, and the decoded pixels
 * and dimensions are compared with what went in. Further tests compare file sizes at the lowest
 * and highest compression levels used here, and make sure that a picture without pixels is
 * reported as a failure.
 */
#include "png/PngWriter.h"

#include <gtest/gtest.h>
#include <png.h>

#include <string>
#include <vector>

namespace kit::png {
namespace {

std::string Encode(const PngPicture& picture, const PngOptions& options, bool* encoded = nullptr) {
    std::string bytes;
    // The writer may hand over the file in several pieces, so each is appended. The bytes are
    // returned even when encoding fails; only the flag tells the two apart.
    const bool done = EncodePng(picture, options, [&](const unsigned char* data, std::size_t size) {
        bytes.append(reinterpret_cast<const char*>(data), size);
    });
    if (encoded != nullptr) {
        *encoded = done;
    }
    return bytes;
}

// The pixels libpng's reader finds in `bytes`, in the picture's own format, rows packed.
std::vector<unsigned char> Decode(const std::string& bytes, PixelFormat format, png_uint_32& width,
                                  png_uint_32& height) {
    png_image image{};
    // libpng's simplified reader refuses an image whose version is not set, and expects the rest
    // to be zeroed.
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        ADD_FAILURE() << image.message;
        return {};
    }
    // Must come between the two read calls: PNG_IMAGE_SIZE depends on the format, and the reader
    // converts the pixels to it.
    image.format = format == PixelFormat::Gray8  ? PNG_FORMAT_GRAY
                   : format == PixelFormat::Rgb8 ? PNG_FORMAT_RGB
                                                 : PNG_FORMAT_RGBA;
    std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means rows without padding, which matches how the expected pixels are
    // collected.
    EXPECT_TRUE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) << image.message;
    width = image.width;
    height = image.height;
    return pixels;
}

struct Case {
    const char* name;
    PixelFormat format;
    PngOptions options;
};

TEST(PngWriter, EachLayoutReadsBackAsItsPixels) {
    const Case cases[] = {
        {"sheet: grey, unfiltered, run-length, with resolution",
         PixelFormat::Gray8,
         {.filterRows = false,
          .compressionLevel = 6,
          .runLengthOnly = true,
          .dotsPerMetreX = 11811,
          .dotsPerMetreY = 11811}},
        {"artwork, compact", PixelFormat::Rgba8, {.filterRows = true, .compressionLevel = 9}},
        {"artwork, quick to read", PixelFormat::Rgba8, {.filterRows = false, .compressionLevel = 0}},
        {"screenshot, opaque", PixelFormat::Rgb8, {.filterRows = true, .compressionLevel = 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rows with padding after them, as a QImage's scan lines have, so that a writer that
        // steps by the width instead of the row's length is seen.
        const std::uint32_t width = 5, height = 3;
        const std::size_t pixelSize = c.format == PixelFormat::Gray8 ? 1 : c.format == PixelFormat::Rgb8 ? 3 : 4;
        // Three bytes of padding a row: an Rgb8 row of 5 pixels takes 15 bytes and the next starts
        // at 18.
        const std::size_t bytesPerRow = width * pixelSize + 3;
        std::vector<unsigned char> stored(bytesPerRow * height, 0xEE);
        std::vector<unsigned char> expected;
        for (std::uint32_t y = 0; y < height; ++y) {
            for (std::size_t x = 0; x < width * pixelSize; ++x) {
                // The largest value is 2 * 40 + 19 * 7 = 213, below the padding's 0xEE (238), so a
                // padding byte that slips into the picture never looks like a pixel.
                stored[y * bytesPerRow + x] = static_cast<unsigned char>(y * 40 + x * 7);
                expected.push_back(stored[y * bytesPerRow + x]);
            }
        }
        bool encoded = false;
        const std::string bytes = Encode(
            {.width = width, .height = height, .format = c.format, .pixels = stored.data(), .bytesPerRow = bytesPerRow},
            c.options, &encoded);
        ASSERT_TRUE(encoded);
        png_uint_32 readWidth = 0, readHeight = 0;
        EXPECT_EQ(Decode(bytes, c.format, readWidth, readHeight), expected);
        EXPECT_EQ(readWidth, width);
        EXPECT_EQ(readHeight, height);
        // The resolution is written only when asked for.
        EXPECT_EQ(bytes.find("pHYs") != std::string::npos, c.options.dotsPerMetreX != 0);
    }
}

TEST(PngWriter, StoredLayoutKeepsEveryByte) {
    // Level 0 stores the rows as they are: the file holds every pixel byte, one filter byte a row.
    std::vector<unsigned char> pixels(64 * 64 * 4, 0);
    const PngPicture picture{.width = 64, .height = 64, .pixels = pixels.data(), .bytesPerRow = 64 * 4};
    // 64 * 64 * 4 is 16384 pixel bytes; with 64 filter bytes that makes 16448, and the PNG's own
    // framing has to push the file above it.
    EXPECT_GT(Encode(picture, {.filterRows = false, .compressionLevel = 0}).size(), pixels.size() + 64);
    // The same zeros compress well, so the file must stay under 1638 bytes, which shows that the
    // level takes effect.
    EXPECT_LT(Encode(picture, {.compressionLevel = 9}).size(), pixels.size() / 10);
}

TEST(PngWriter, PictureWithoutPixelsFails) {
    const unsigned char pixel[4] = {};
    // Starts as true so that the first false can only come from the call. Encode overwrites it
    // each time.
    bool encoded = true;
    Encode({.width = 0, .height = 1, .pixels = pixel, .bytesPerRow = 4}, {}, &encoded);
    EXPECT_FALSE(encoded);
    Encode({.width = 1, .height = 1, .pixels = nullptr, .bytesPerRow = 4}, {}, &encoded);
    EXPECT_FALSE(encoded);
}

} // namespace
} // namespace kit::png
