// PNG files made byte by byte, for tests of what decoders make of well-formed and damaged files.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

namespace png_bytes {

inline const std::string kSignature("\x89PNG\r\n\x1a\n", 8);

inline std::string bigEndian(uint32_t value, int bytes) {
    std::string out;
    for (int i = bytes - 1; i >= 0; --i) out += static_cast<char>(value >> (8 * i) & 0xFF);
    return out;
}

inline uint32_t crc32(const std::string& bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

/// One chunk: length, type, data and the CRC of type and data.
inline std::string chunk(const std::string& type, const std::string& data) {
    return bigEndian(static_cast<uint32_t>(data.size()), 4) + type + data + bigEndian(crc32(type + data), 4);
}

/// The header chunk's data: w × h pixels of a bit depth and colour type, maybe interlaced.
inline std::string header(uint32_t w, uint32_t h, int depth = 8, int colourType = 6, int interlace = 0) {
    return bigEndian(w, 4) + bigEndian(h, 4) + static_cast<char>(depth) + static_cast<char>(colourType) +
           std::string(2, '\0') + static_cast<char>(interlace);
}

/// A zlib stream holding `bytes` in stored (uncompressed) blocks.
inline std::string zlibStored(const std::string& bytes) {
    std::string out("\x78\x01", 2);
    size_t at = 0;
    do {
        const size_t n = std::min<size_t>(bytes.size() - at, 65535);
        const bool last = at + n == bytes.size();
        out += static_cast<char>(last ? 1 : 0);
        out += static_cast<char>(n & 0xFF);
        out += static_cast<char>(n >> 8);
        out += static_cast<char>(~n & 0xFF);
        out += static_cast<char>((~n >> 8) & 0xFF);
        out += bytes.substr(at, n);
        at += n;
    } while (at < bytes.size());
    uint32_t a = 1, b = 0;
    for (unsigned char byte : bytes) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    return out + bigEndian(b << 16 | a, 4);
}

/// A PNG of signature, header chunk and end chunk only, whose header states w × h RGBA pixels.
inline std::string stating(uint32_t w, uint32_t h) {
    return kSignature + chunk("IHDR", header(w, h)) + chunk("IEND", "");
}

}  // namespace png_bytes
