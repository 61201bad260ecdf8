// A small PNG writer for screenshots: 8-bit RGB, rows top to bottom, deflate "stored" blocks
// (no compression, no zlib needed).
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace sw::png {

// `rgb` holds width * height * 3 bytes, the first row at the top. False when the file cannot
// be written.
bool writeRgb(const std::filesystem::path& file, int width, int height,
              const std::vector<std::uint8_t>& rgb);

std::uint32_t crc32(const std::uint8_t* data, std::size_t n, std::uint32_t crc = 0);

}  // namespace sw::png
