/*
 * Builds a whole PNG in memory and writes it out in one call. writeRgb() puts a filter byte before
 * each row, wraps the rows in a zlib stream of stored blocks, and has chunk() frame the header,
 * data and end marker. PNG fields and the zlib checksum are big-endian, which be32() provides,
 * while the stored blocks' lengths are little-endian.
 */
#include "front/png_writer.h"

#include <array>
#include <fstream>

namespace sw::png {
namespace {

void be32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<std::uint8_t>(v >> s));
}

void chunk(std::vector<std::uint8_t>& out, const char type[4],
           const std::vector<std::uint8_t>& data) {
    be32(out, static_cast<std::uint32_t>(data.size()));
    // Taken after the length, because the CRC covers the type and data but not the length.
    std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    be32(out, crc32(out.data() + start, out.size() - start));
}

}  // namespace

// Works a byte at a time through a table built on first use. The inversions on entry and exit
// cancel between calls, so passing an earlier result as crc continues it over the next piece.
std::uint32_t crc32(const std::uint8_t* data, std::size_t n, std::uint32_t crc) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (std::size_t i = 0; i < n; ++i) crc = table[(crc ^ data[i]) & 0xff] ^ (crc >> 8);
    return ~crc;
}

bool writeRgb(const std::filesystem::path& file, int width, int height,
              const std::vector<std::uint8_t>& rgb) {
    // The exact size match keeps the row copies below inside rgb; widening before multiplying
    // avoids int overflow.
    if (width <= 0 || height <= 0 ||
        rgb.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3)
        return false;
    const std::size_t row = static_cast<std::size_t>(width) * 3;
    std::vector<std::uint8_t> raw;  // filter byte 0 before each row
    raw.reserve((row + 1) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);
        const std::uint8_t* r = rgb.data() + static_cast<std::size_t>(y) * row;
        raw.insert(raw.end(), r, r + row);
    }
    std::vector<std::uint8_t> z = {0x78, 0x01};
    // Adler-32 of the uncompressed bytes, filter bytes included: a is one plus their sum, b the
    // sum of the successive a values.
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t v : raw) {
        a = (a + v) % 65521;
        b = (b + a) % 65521;
    }
    // A stored block's length has 16 bits, so 100000 bytes go out as 65535 and then 34465.
    for (std::size_t off = 0; off < raw.size() || off == 0;) {
        std::size_t n = std::min<std::size_t>(65535, raw.size() - off);
        bool last = off + n == raw.size();
        // The low bit marks the final block and the zero type bits mean stored; the length and its
        // complement follow.
        z.push_back(last ? 1 : 0);
        z.push_back(static_cast<std::uint8_t>(n & 0xff));
        z.push_back(static_cast<std::uint8_t>(n >> 8));
        z.push_back(static_cast<std::uint8_t>(~n & 0xff));
        z.push_back(static_cast<std::uint8_t>((~n >> 8) & 0xff));
        z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(off),
                 raw.begin() + static_cast<std::ptrdiff_t>(off + n));
        off += n;
        if (last) break;
    }
    be32(z, (b << 16) | a);

    std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<std::uint8_t> ihdr;
    be32(ihdr, static_cast<std::uint32_t>(width));
    be32(ihdr, static_cast<std::uint32_t>(height));
    ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});  // 8-bit, RGB, deflate, no filter, no interlace
    chunk(out, "IHDR", ihdr);
    chunk(out, "IDAT", z);
    chunk(out, "IEND", {});
    std::ofstream f(file, std::ios::binary);
    f.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    return static_cast<bool>(f);
}

}  // namespace sw::png
