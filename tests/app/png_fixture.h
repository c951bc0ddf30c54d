// Writes small PNG files for the decoder tests: 8-bit RGBA, stored (uncompressed) deflate blocks.
#pragma once

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace png_fixture {

// Bitwise CRC-32 as PNG chunks require it. Inverting on entry and exit lets a previous result be
// passed back in to continue it. 0u - (crc & 1u) is all ones when the low bit is set and zero
// otherwise, so the polynomial is applied without a branch.
inline uint32_t crc32(const uint8_t* data, size_t size, uint32_t crc = 0) {
    crc = ~crc;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k) {
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

inline void putBigEndian(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<uint8_t>(v >> shift));
    }
}

// Writes the length, type, data and CRC. The CRC covers the four type bytes and the data but not
// the length, which is why type and data are first gathered in body.
inline void putChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    putBigEndian(out, static_cast<uint32_t>(data.size()));
    std::vector<uint8_t> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    putBigEndian(out, crc32(body.data(), body.size()));
}

// Every pixel has the colour `rgba`; writes the file and returns false when it cannot.
inline bool writeSolidPng(const std::string& path, int width, int height, const uint8_t rgba[4]) {
    std::vector<uint8_t> raw;
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);  // filter: none
        for (int x = 0; x < width; ++x) {
            raw.insert(raw.end(), rgba, rgba + 4);
        }
    }
    // A zlib stream: two header bytes, then stored deflate blocks, then the big-endian Adler-32 of
    // the raw bytes, computed modulo 65521 in the loop below.
    std::vector<uint8_t> z = {0x78, 0x01};
    uint32_t a = 1;
    uint32_t b = 0;
    for (uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    // A stored block holds at most 65535 bytes. A 512x256 image has 256 rows of 1 + 2048 bytes,
    // 524544 in all: eight full blocks and a ninth of 264. The pos == 0 clause still writes one
    // empty final block when there are no bytes.
    for (size_t pos = 0; pos < raw.size() || pos == 0; pos += 65535) {
        const size_t len = std::min<size_t>(65535, raw.size() - pos);
        // The block header byte is 1 (final bit set, type stored) on the last block only. It is
        // followed by LEN and its one's complement NLEN, each little-endian.
        z.push_back(pos + len >= raw.size() ? 1 : 0);
        z.push_back(static_cast<uint8_t>(len));
        z.push_back(static_cast<uint8_t>(len >> 8));
        z.push_back(static_cast<uint8_t>(~len));
        z.push_back(static_cast<uint8_t>(~len >> 8));
        z.insert(z.end(), raw.begin() + static_cast<long>(pos), raw.begin() + static_cast<long>(pos + len));
        if (len == 0) {
            break;
        }
    }
    putBigEndian(z, (b << 16) | a);

    std::vector<uint8_t> file = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    std::vector<uint8_t> header;
    putBigEndian(header, static_cast<uint32_t>(width));
    putBigEndian(header, static_cast<uint32_t>(height));
    // Bit depth 8 and colour type 6 (RGBA), followed by the default compression, filter and
    // interlace methods.
    header.insert(header.end(), {8, 6, 0, 0, 0});
    putChunk(file, "IHDR", header);
    putChunk(file, "IDAT", z);
    putChunk(file, "IEND", {});
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    // The stream's state after the write is the result, so a path that cannot be opened gives
    // false.
    return static_cast<bool>(out);
}

}  // namespace png_fixture
