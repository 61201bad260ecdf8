/*
 * Loads a narrow kind of PNG into packed RGB bytes and measures the pixels. readPng checks and
 * walks the chunks, joins the image data, unpacks it and strips the byte that starts each row. It
 * takes only 8-bit RGB without interlace, stored deflate blocks and unfiltered rows, and throws a
 * std::runtime_error naming the file for anything else. pixelStats and rectShare then work on the
 * loaded image, the first over all its pixels and the second over a rectangle.
 */
#include "window/png_read.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <unordered_map>

namespace sw::test {
namespace {

// PNG stores its numbers with the high byte first. The casts come before the shifts because a byte
// promotes to int, where a value of 0x80 or more shifted by 24 would not fit. The caller must make
// sure that four bytes are there.
std::uint32_t be32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

std::uint32_t crc32(const std::uint8_t* d, std::size_t n) {
    std::uint32_t c = ~0u;
    for (std::size_t i = 0; i < n; ++i) {
        c ^= d[i];
        for (int k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320u ^ (c >> 1) : c >> 1;
    }
    return ~c;
}

[[noreturn]] void bad(const std::filesystem::path& f, const std::string& why) {
    throw std::runtime_error(f.string() + ": " + why);
}

}  // namespace

RgbImage readPng(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) bad(file, "cannot open");
    std::vector<std::uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    static const std::uint8_t sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (b.size() < 8 || !std::equal(sig, sig + 8, b.begin())) bad(file, "not a PNG");
    RgbImage img;
    std::vector<std::uint8_t> z;
    bool ended = false;
    for (std::size_t p = 8; p < b.size() && !ended;) {
        // A chunk has 12 bytes besides its data: length, type and CRC, four each. Checking for
        // them first keeps the length read in bounds; a 13-byte IHDR takes 25 in all.
        if (p + 12 > b.size()) bad(file, "truncated chunk");
        std::uint32_t len = be32(&b[p]);
        if (p + 12 + len > b.size()) bad(file, "truncated chunk");
        std::string type(b.begin() + static_cast<std::ptrdiff_t>(p + 4), b.begin() + static_cast<std::ptrdiff_t>(p + 8));
        // The CRC covers the type and the data but not the length, hence the start at p + 4 and
        // the size len + 4.
        if (crc32(&b[p + 4], len + 4) != be32(&b[p + 8 + len])) bad(file, "bad CRC in " + type);
        const std::uint8_t* d = &b[p + 8];
        if (type == "IHDR") {
            if (len != 13) bad(file, "bad IHDR");
            img.width = static_cast<int>(be32(d));
            img.height = static_cast<int>(be32(d + 4));
            if (d[8] != 8 || d[9] != 2 || d[12] != 0) bad(file, "not 8-bit RGB without interlace");
        } else if (type == "IDAT") {
            // One zlib stream may be split across IDAT chunks at any byte, so the pieces are
            // joined before any of it is decoded.
            z.insert(z.end(), d, d + len);
        } else if (type == "IEND") {
            ended = true;
        }
        p += 12 + len;
    }
    if (!ended || img.width <= 0 || img.height <= 0) bad(file, "missing IHDR or IEND");
    if (z.size() < 6 || (z[0] & 0x0f) != 8) bad(file, "not a zlib stream");
    std::vector<std::uint8_t> raw;
    std::size_t p = 2;
    for (bool last = false; !last;) {
        if (p + 5 > z.size()) bad(file, "truncated deflate block");
        // Bit 0 marks the last block and the next two bits give the type, 0 being stored. Stored
        // blocks end on a byte boundary, so each header here starts at a whole byte.
        last = z[p] & 1;
        if ((z[p] >> 1 & 3) != 0) bad(file, "compressed blocks are not read here");
        // Unlike the chunk fields, these are low byte first, and the second is the complement of
        // the first: 05 00 FA FF gives n = 5 and nn = 0xfffa.
        std::size_t n = z[p + 1] | static_cast<std::size_t>(z[p + 2]) << 8;
        std::size_t nn = z[p + 3] | static_cast<std::size_t>(z[p + 4]) << 8;
        if ((n ^ 0xffff) != nn || p + 5 + n > z.size()) bad(file, "bad stored block");
        raw.insert(raw.end(), z.begin() + static_cast<std::ptrdiff_t>(p + 5), z.begin() + static_cast<std::ptrdiff_t>(p + 5 + n));
        p += 5 + n;
    }
    std::uint32_t a = 1, s = 0;
    for (std::uint8_t v : raw) {
        a = (a + v) % 65521;
        s = (s + a) % 65521;
    }
    if (p + 4 > z.size() || be32(&z[p]) != ((s << 16) | a)) bad(file, "bad Adler sum");
    // Each row has a filter byte in front of its pixels, so a 2 by 2 image needs (6 + 1) * 2 = 14
    // bytes.
    const std::size_t row = static_cast<std::size_t>(img.width) * 3;
    if (raw.size() != (row + 1) * static_cast<std::size_t>(img.height)) bad(file, "wrong amount of pixel data");
    img.rgb.reserve(row * static_cast<std::size_t>(img.height));
    for (int y = 0; y < img.height; ++y) {
        const std::uint8_t* r = &raw[static_cast<std::size_t>(y) * (row + 1)];
        if (r[0] != 0) bad(file, "row filters are not read here");
        img.rgb.insert(img.rgb.end(), r + 1, r + 1 + row);
    }
    return img;
}

PixelStats pixelStats(const RgbImage& img) {
    PixelStats st;
    std::size_t n = img.rgb.size() / 3;
    if (n == 0) return st;
    double sum = 0, sq = 0;
    std::unordered_map<std::uint32_t, std::size_t> count;
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint8_t* px = &img.rgb[i * 3];
        double l = 0.299 * px[0] + 0.587 * px[1] + 0.114 * px[2];
        sum += l;
        sq += l * l;
        // Keeping the top five bits of each channel counts near-equal shades as one colour: 200
        // and 207 both become 25.
        ++count[static_cast<std::uint32_t>(px[0] >> 3) << 10 | static_cast<std::uint32_t>(px[1] >> 3) << 5 | (px[2] >> 3)];
    }
    double mean = sum / static_cast<double>(n);
    // Rounding can push the variance of a flat image just below zero, and the square root would
    // then be NaN.
    st.lumaStdDev = std::sqrt(std::max(0.0, sq / static_cast<double>(n) - mean * mean));
    std::size_t most = 0;
    for (const auto& [k, c] : count) most = std::max(most, c);
    st.commonShare = static_cast<double>(most) / static_cast<double>(n);
    st.colours = count.size();
    return st;
}

// The rectangle is clipped to the image and leaves out x1 and y1, so 0 to 10 covers pixels 0 to 9.
// If nothing remains, the share is 0.
double rectShare(const RgbImage& img, int x0, int y0, int x1, int y1, Pick pick) {
    long hits = 0, all = 0;
    for (int y = std::max(y0, 0); y < std::min(y1, img.height); ++y)
        for (int x = std::max(x0, 0); x < std::min(x1, img.width); ++x, ++all) {
            const std::uint8_t* p = img.at(x, y);
            hits += pick(p[0], p[1], p[2]) ? 1 : 0;
        }
    return all ? static_cast<double>(hits) / static_cast<double>(all) : 0;
}

}  // namespace sw::test
