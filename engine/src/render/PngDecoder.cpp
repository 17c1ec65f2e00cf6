#include "PngDecoder.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

// The one switch between inflaters: libdeflate where the build has it, zlib otherwise (the
// browser build), both whole-buffer and checking the stream's own checksum.
#ifdef PLAYROOM_LIBDEFLATE
#include <libdeflate.h>
#else
#include <zlib.h>
#endif

namespace engine {

namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// Larger pictures are left to the general decoder; the texture size limit stops them first.
constexpr uint32_t kMostSide = 16384;
// Deflate packs at most 1032 bytes into one: image data shorter than that share of the pixels
// is cut short, and is refused before a buffer is allocated for what the header claims.
constexpr size_t kMostDeflateRatio = 1032;

#ifdef PLAYROOM_LIBDEFLATE
bool inflateExactly(const uint8_t* in, size_t inSize, uint8_t* out, size_t outSize) {
    std::unique_ptr<libdeflate_decompressor, decltype(&libdeflate_free_decompressor)> inflater(
        libdeflate_alloc_decompressor(), &libdeflate_free_decompressor);
    // Without a count of bytes made, a stream that does not fill `out` exactly is refused.
    return inflater && libdeflate_zlib_decompress(inflater.get(), in, inSize, out, outSize, nullptr) ==
                           LIBDEFLATE_SUCCESS;
}

uint32_t crc32Of(const uint8_t* bytes, size_t size) { return libdeflate_crc32(0, bytes, size); }
#else
bool inflateExactly(const uint8_t* in, size_t inSize, uint8_t* out, size_t outSize) {
    uLongf made = outSize;
    return uncompress(out, &made, in, inSize) == Z_OK && made == outSize;
}

uint32_t crc32Of(const uint8_t* bytes, size_t size) {
    return static_cast<uint32_t>(crc32(0, bytes, static_cast<uInt>(size)));
}
#endif

uint32_t bigEndian32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
           static_cast<uint32_t>(p[2]) << 8 | p[3];
}

struct Chunk {
    const uint8_t* type = nullptr;  // 4 letters, then the data, then the CRC
    const uint8_t* data = nullptr;
    uint32_t length = 0;

    bool is(const char* name) const { return std::memcmp(type, name, 4) == 0; }
    // Critical chunks have an upper-case first letter; a decoder must understand them.
    bool critical() const { return (type[0] & 0x20) == 0; }
    bool intact() const { return crc32Of(type, 4 + size_t{length}) == bigEndian32(data + length); }
};

/// The chunks after the signature, each checked to lie wholly within the file.
class Chunks {
public:
    Chunks(const uint8_t* file, size_t size) : at_(file + sizeof kSignature), end_(file + size) {}

    bool next(Chunk& chunk) {
        const auto left = static_cast<size_t>(end_ - at_);
        if (left < 12) return false;  // length, type and CRC
        const uint32_t length = bigEndian32(at_);
        if (length > left - 12) return false;
        chunk = {at_ + 4, at_ + 8, length};
        at_ += 12 + size_t{length};
        return true;
    }

private:
    const uint8_t* at_;
    const uint8_t* end_;
};

// Byte by byte sums of four bytes held in one word, without carries between them.
uint32_t addBytes(uint32_t a, uint32_t b) {
    return ((a & 0x7F7F7F7Fu) + (b & 0x7F7F7F7Fu)) ^ ((a ^ b) & 0x80808080u);
}
uint32_t averageBytes(uint32_t a, uint32_t b) { return (a & b) + (((a ^ b) & 0xFEFEFEFEu) >> 1); }

uint32_t paeth(uint32_t left, uint32_t up, uint32_t upLeft) {
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const int a = static_cast<int>(left >> shift & 0xFF), b = static_cast<int>(up >> shift & 0xFF),
                  c = static_cast<int>(upLeft >> shift & 0xFF);
        const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
        const int chosen = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
        out |= static_cast<uint32_t>(chosen) << shift;
    }
    return out;
}

/// The bytes of one pixel as one word, byte i where memcpy puts it; three bytes leave the last 0.
template <int Bytes>
uint32_t load(const uint8_t* p) {
    uint32_t word = 0;
    if constexpr (Bytes == 4) {
        std::memcpy(&word, p, 4);
    } else {
        // Built in registers: a narrow copy into a word read back whole would stall on the store.
#if SDL_BYTEORDER == SDL_LIL_ENDIAN
        word = p[0] | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16;
#else
        word = static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
               static_cast<uint32_t>(p[2]) << 8;
#endif
    }
    return word;
}

/// Undoes one row's filter, `Channels` bytes a pixel in `in`, into four bytes a pixel in `out`
/// (`up` is the row above in `out`, null for the first). `out` may lie over `in` as long as
/// it starts no later: each pixel is read whole before it is written. The pixel to the left
/// stays in a register: reading it back from `out` would wait for the store.
template <int Channels, typename Predict>
void unfilterRow(const uint8_t* in, uint8_t* out, const uint8_t* up, uint32_t width, Predict predict) {
    static constexpr uint8_t kAlphaOnly[4] = {0, 0, 0, 0xFF};
    const uint32_t fullAlpha = Channels == 3 ? load<4>(kAlphaOnly) : 0;
    uint32_t left = 0, upLeft = 0;
    for (uint32_t x = 0; x < width; ++x) {
        const uint32_t above = up ? load<4>(up + 4 * x) : 0;
        const uint32_t pixel =
            addBytes(load<Channels>(in + Channels * x), predict(left, above, upLeft)) | fullAlpha;
        std::memcpy(out + 4 * x, &pixel, 4);
        left = pixel;
        upLeft = above;
    }
}

/// Unfilters every row from `in` into RGBA rows in `out`; false for an unknown filter. With
/// three channels the alpha the predictors see is 255 throughout, which leaves it 255.
template <int Channels>
bool unfilter(const uint8_t* in, uint8_t* out, uint32_t width, uint32_t height) {
    const size_t inRow = size_t{width} * Channels + 1, outRow = size_t{width} * 4;
    for (uint32_t y = 0; y < height; ++y) {
        const uint8_t* from = in + y * inRow;
        uint8_t* to = out + y * outRow;
        const uint8_t* up = y > 0 ? to - outRow : nullptr;
        const uint8_t filter = from[0];
        ++from;
        switch (filter) {
            case 0:
                // Unfiltered RGBA rows only move: by one byte a row towards the buffer's start.
                if constexpr (Channels == 4) {
                    std::memmove(to, from, outRow);
                } else {
                    unfilterRow<Channels>(from, to, up, width,
                                          [](uint32_t, uint32_t, uint32_t) { return 0u; });
                }
                break;
            case 1:
                unfilterRow<Channels>(from, to, up, width, [](uint32_t l, uint32_t, uint32_t) { return l; });
                break;
            case 2:
                unfilterRow<Channels>(from, to, up, width, [](uint32_t, uint32_t u, uint32_t) { return u; });
                break;
            case 3:
                unfilterRow<Channels>(from, to, up, width,
                                      [](uint32_t l, uint32_t u, uint32_t) { return averageBytes(l, u); });
                break;
            case 4:
                unfilterRow<Channels>(from, to, up, width, paeth);
                break;
            default:
                return false;
        }
    }
    return true;
}

bool everyAlphaFull(const uint8_t* rgba, size_t pixels) {
    uint8_t all = 0xFF;
    for (size_t i = 0; i < pixels; ++i) all &= rgba[4 * i + 3];
    return all == 0xFF;
}

struct Header {
    uint32_t width = 0, height = 0;
    int channels = 0;  // 3 for RGB, 4 for RGBA; 0 for kinds left to the general decoder
};

Header readHeader(const Chunk& chunk) {
    if (!chunk.is("IHDR") || chunk.length != 13 || !chunk.intact()) return {};
    const uint8_t* d = chunk.data;
    const uint32_t width = bigEndian32(d), height = bigEndian32(d + 4);
    const uint8_t depth = d[8], colourType = d[9], compression = d[10], filterMethod = d[11],
                  interlace = d[12];
    if (width == 0 || height == 0 || width > kMostSide || height > kMostSide) return {};
    if (depth != 8 || (colourType != 2 && colourType != 6) || compression != 0 || filterMethod != 0 ||
        interlace != 0)
        return {};
    return {width, height, colourType == 6 ? 4 : 3};
}

}  // namespace

FastPng decodeFastPng(const uint8_t* file, size_t size) {
    if (size < sizeof kSignature || std::memcmp(file, kSignature, sizeof kSignature) != 0) return {};
    Chunks chunks(file, size);
    Chunk chunk;
    if (!chunks.next(chunk)) return {};
    const Header header = readHeader(chunk);
    if (header.channels == 0) return {};

    // The image data may come in several chunks, one after another; it is joined only then.
    const uint8_t* data = nullptr;
    size_t dataSize = 0;
    std::vector<uint8_t> joined;
    bool dataOver = false, ended = false;
    while (!ended && chunks.next(chunk)) {
        if (chunk.critical() && !chunk.intact()) return {};
        if (chunk.is("IDAT")) {
            if (dataOver) return {};
            if (!data) {
                data = chunk.data;
                dataSize = chunk.length;
                continue;
            }
            if (joined.empty()) joined.assign(data, data + dataSize);
            joined.insert(joined.end(), chunk.data, chunk.data + chunk.length);
            continue;
        }
        dataOver = data != nullptr;
        ended = chunk.is("IEND");
        // A transparent colour (the general decoder makes it a colour key), or a critical chunk
        // other than the palette an RGB picture may suggest, is not for this decoder.
        if (chunk.is("tRNS") || (chunk.critical() && !ended && !chunk.is("PLTE"))) return {};
    }
    if (!ended || !data) return {};
    if (!joined.empty()) {
        data = joined.data();
        dataSize = joined.size();
    }

    const size_t filteredSize = (size_t{header.width} * header.channels + 1) * header.height;
    const size_t pixelsSize = size_t{header.width} * 4 * header.height;
    if (dataSize > SIZE_MAX / kMostDeflateRatio || dataSize * kMostDeflateRatio < filteredSize) return {};
    // The filtered rows are inflated into the end of the pixel buffer and unfiltered towards its
    // start: a row of pixels never reaches the filtered bytes not yet read.
    const size_t bufferSize = std::max(pixelsSize, filteredSize);
    auto* buffer = static_cast<uint8_t*>(SDL_SIMDAlloc(bufferSize));
    if (!buffer) return {};
    uint8_t* filtered = buffer + (bufferSize - filteredSize);
    const bool decoded = inflateExactly(data, dataSize, filtered, filteredSize) &&
                         (header.channels == 4 ? unfilter<4>(filtered, buffer, header.width, header.height)
                                               : unfilter<3>(filtered, buffer, header.width, header.height));
    SDL_Surface* pixels = decoded
                              ? SDL_CreateRGBSurfaceWithFormatFrom(
                                    buffer, static_cast<int>(header.width), static_cast<int>(header.height),
                                    32, static_cast<int>(header.width * 4), SDL_PIXELFORMAT_RGBA32)
                              : nullptr;
    if (!pixels) {
        SDL_SIMDFree(buffer);
        return {};
    }
    // The surface owns the buffer from here, as one whose pixels SDL allocated itself.
    pixels->flags &= ~static_cast<Uint32>(SDL_PREALLOC);
    pixels->flags |= SDL_SIMD_ALIGNED;
    const bool opaque = header.channels == 3 || everyAlphaFull(buffer, size_t{header.width} * header.height);
    return {pixels, opaque};
}

}  // namespace engine
