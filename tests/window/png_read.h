// Reads back the window's screenshots: 8-bit RGB PNGs with stored (uncompressed) deflate
// blocks, as the front end writes them; checks every CRC and the Adler sum on the way.
#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace sw::test {

struct RgbImage {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;  // top row first

    // The red, green and blue of pixel (x, y); throws outside the image.
    const std::uint8_t* at(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height)
            throw std::out_of_range("pixel outside the image");
        const auto row = static_cast<std::size_t>(y), column = static_cast<std::size_t>(x);
        return &rgb[(row * static_cast<std::size_t>(width) + column) * 3];
    }
};

// Throws std::runtime_error naming what is wrong with the file.
RgbImage readPng(const std::filesystem::path& file);

struct PixelStats {
    double lumaStdDev = 0;    // 0..255
    double commonShare = 0;   // share of pixels with the most common colour
    std::size_t colours = 0;  // distinct colours (quantised to 5 bits a channel)
};
PixelStats pixelStats(const RgbImage& img);

// Share of the pixels in the rect [x0, x1) x [y0, y1), cut to the image, that `pick` takes.
using Pick = bool (*)(int r, int g, int b);
double rectShare(const RgbImage& img, int x0, int y0, int x1, int y1, Pick pick);

}  // namespace sw::test
