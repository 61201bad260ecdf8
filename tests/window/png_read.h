// Reads back the window's screenshots: 8-bit RGB PNGs with stored (uncompressed) deflate
// blocks, as the front end writes them; checks every CRC and the Adler sum on the way.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace sw::test {

struct RgbImage {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;  // top row first
};

// Throws std::runtime_error naming what is wrong with the file.
RgbImage readPng(const std::filesystem::path& file);

struct PixelStats {
    double lumaStdDev = 0;    // 0..255
    double commonShare = 0;   // share of pixels with the most common colour
    std::size_t colours = 0;  // distinct colours (quantised to 5 bits a channel)
};
PixelStats pixelStats(const RgbImage& img);

}  // namespace sw::test
