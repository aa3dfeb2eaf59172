#pragma once
// The one PNG writer: 8-bit greyscale, RGB or RGBA rows encoded with libpng in memory, the row filters
// and the compression chosen by the caller, because the pictures differ. A legend sheet is long
// runs of white (no filters, run-length deflate); the programs' artwork is either compact or
// stored as it is, to be read without inflating. Standard library and libpng only.
#include <cstddef>
#include <cstdint>
#include <functional>

namespace kit::png {

enum class PixelFormat {
    Gray8, // one byte a pixel
    Rgb8,  // three bytes a pixel, R, G, B: an opaque picture (a screenshot) without an alpha byte
    Rgba8, // four bytes a pixel, in the order R, G, B, A
};

struct PngPicture {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    PixelFormat format = PixelFormat::Rgba8;
    const unsigned char* pixels = nullptr; // the first row
    std::size_t bytesPerRow = 0;           // from one row's start to the next (at least width × pixel size)
};

struct PngOptions {
    bool filterRows = true;          // libpng's adaptive row filters; false writes every row unfiltered
    int compressionLevel = 6;        // zlib's 0 (stored as it is) to 9
    bool runLengthOnly = false;      // deflate matches runs only (zlib's Z_RLE): fast on flat pictures
    std::uint32_t dotsPerMetreX = 0; // both non-zero: written as the picture's resolution (pHYs)
    std::uint32_t dotsPerMetreY = 0;
};

// Hands the file's bytes to `sink` in order as they are made. False if libpng fails (out of
// memory, a picture of no pixels or too large for PNG); what the sink has received is then no file.
bool EncodePng(const PngPicture& picture, const PngOptions& options,
               const std::function<void(const unsigned char* data, std::size_t size)>& sink);

} // namespace kit::png
