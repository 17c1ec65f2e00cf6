#include "PngDecoder.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <span>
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
// Deflate packs at most 1032 bytes into one: image data shorter than that share of the filtered
// rows is cut short, and is refused before a buffer is allocated for what the header claims.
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
    // Chunk types are ASCII letters only; libpng refuses any other byte.
    bool named() const {
        return std::all_of(type, type + 4,
                           [](uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); });
    }
};

/// The chunks after the signature, each checked to lie wholly within the file.
class Chunks {
public:
    Chunks(const uint8_t* file, size_t size) : at_(file + sizeof kSignature), end_(file + size) {}

    /// The next chunk; false at the end of the file or at a chunk that runs past it.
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

/// What the walk over a PNG's chunks found: the header, where the image data lies, and why the
/// file is refused when it is.
struct Layout {
    const char* fault = nullptr;
    uint32_t width = 0, height = 0;
    uint8_t depth = 0, colourType = 0, interlace = 0;
    bool transparentColour = false;
    std::vector<Chunk> data;  // the image data chunks, one after another
};

/// Bits a pixel for a colour type and bit depth the header may state; 0 for any other pair.
int bitsPerPixel(uint8_t colourType, uint8_t depth) {
    const bool anyDepth = depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    switch (colourType) {
        case 0:
            return anyDepth ? depth : 0;
        case 3:
            return anyDepth && depth <= 8 ? depth : 0;
        case 2:
        case 4:
        case 6: {
            const int channels = colourType == 2 ? 3 : colourType == 4 ? 2 : 4;
            return depth == 8 || depth == 16 ? channels * depth : 0;
        }
        default:
            return 0;
    }
}

/// True when `stored` bytes of deflate data can inflate to the filtered rows the header states
/// (each pass of an interlaced picture separately); deflate packs at most 1032 bytes into one.
bool enoughData(const Layout& l, size_t stored) {
    struct Pass {
        uint32_t x, y, stepX, stepY;
    };
    static constexpr Pass kWhole[] = {{0, 0, 1, 1}};
    static constexpr Pass kInterlaced[] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                           {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    if (stored > UINT64_MAX / kMostDeflateRatio) return true;
    uint64_t left = uint64_t{stored} * kMostDeflateRatio;
    const uint64_t bits = static_cast<uint64_t>(bitsPerPixel(l.colourType, l.depth));
    const auto passes = l.interlace ? std::span<const Pass>(kInterlaced) : std::span<const Pass>(kWhole);
    for (const Pass& p : passes) {
        if (l.width <= p.x || l.height <= p.y) continue;
        const uint64_t columns = (l.width - p.x + p.stepX - 1) / p.stepX,
                       rows = (l.height - p.y + p.stepY - 1) / p.stepY;
        const uint64_t row = 1 + (columns * bits + 7) / 8;  // the filter byte, then the pixels
        if (rows > left / row) return false;
        left -= rows * row;
    }
    return true;
}

const char* readHeader(const Chunk& chunk, Layout& l) {
    if (!chunk.is("IHDR") || chunk.length != 13 || !chunk.intact())
        return "its header chunk is missing or broken";
    const uint8_t* d = chunk.data;
    l.width = bigEndian32(d);
    l.height = bigEndian32(d + 4);
    l.depth = d[8];
    l.colourType = d[9];
    l.interlace = d[12];
    const uint32_t kMostStated = 0x7FFFFFFFu;
    if (l.width == 0 || l.height == 0 || l.width > kMostStated || l.height > kMostStated ||
        bitsPerPixel(l.colourType, l.depth) == 0 || d[10] != 0 || d[11] != 0 || l.interlace > 1)
        return "its header states an impossible picture";
    return nullptr;
}

/// Walks every chunk up to the end chunk. Refuses a file whose walk runs past its end or whose
/// critical chunks are broken, misplaced or unknown, before any decoder (ours or libpng, which
/// reads on past the end of a file for ever) sees it.
Layout walk(const uint8_t* file, size_t size) {
    Layout l;
    Chunks chunks(file, size);
    Chunk chunk;
    if (!chunks.next(chunk) || !chunk.named()) {
        l.fault = "its header chunk is missing or broken";
        return l;
    }
    if ((l.fault = readHeader(chunk, l))) return l;
    bool palette = false, dataOver = false;
    size_t stored = 0;
    for (;;) {
        if (!chunks.next(chunk)) {
            l.fault = "it ends before its end chunk";
            return l;
        }
        if (!chunk.named()) {
            l.fault = "a chunk type is not four letters";
            return l;
        }
        if (chunk.critical() && !chunk.intact()) {
            l.fault = "a critical chunk fails its checksum";
            return l;
        }
        if (chunk.is("IDAT")) {
            if (dataOver || (l.colourType == 3 && !palette)) {
                l.fault = "its image data is split or comes before its palette";
                return l;
            }
            l.data.push_back(chunk);
            stored += chunk.length;
            continue;
        }
        dataOver = !l.data.empty();
        if (chunk.is("IEND")) break;
        if (chunk.is("PLTE")) {
            // The palette an indexed picture needs; any other picture may only suggest one.
            const bool fits = chunk.length > 0 && chunk.length % 3 == 0 && chunk.length <= 3 * 256;
            if (palette || dataOver || (l.colourType == 3 && !fits)) {
                l.fault = "its palette is broken or misplaced";
                return l;
            }
            palette = true;
        } else if (chunk.critical()) {
            l.fault = "it has an unknown critical chunk";
            return l;
        }
        if (chunk.is("tRNS")) l.transparentColour = true;
    }
    if (l.data.empty()) {
        l.fault = "it has no image data";
    } else if (!enoughData(l, stored)) {
        l.fault = "its image data is too short for the size it states";
    }
    return l;
}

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

}  // namespace

FastPng decodeFastPng(const uint8_t* file, size_t size) {
    // SDL_image takes a file for a PNG by its first four bytes.
    if (size < 4 || std::memcmp(file, kSignature, 4) != 0) return {};
    if (size < sizeof kSignature || std::memcmp(file, kSignature, sizeof kSignature) != 0)
        return {nullptr, false, "its signature is cut short or broken"};
    const Layout layout = walk(file, size);
    if (layout.fault) return {nullptr, false, layout.fault};
    // A transparent colour (the general decoder makes it a colour key) is not for this decoder.
    const bool taken = layout.depth == 8 && (layout.colourType == 2 || layout.colourType == 6) &&
                       layout.interlace == 0 && !layout.transparentColour && layout.width <= kMostSide &&
                       layout.height <= kMostSide;
    if (!taken) return {};
    const uint32_t width = layout.width, height = layout.height;
    const int channels = layout.colourType == 6 ? 4 : 3;

    // The image data may come in several chunks; it is joined only then.
    const uint8_t* data = layout.data.front().data;
    size_t dataSize = layout.data.front().length;
    std::vector<uint8_t> joined;
    if (layout.data.size() > 1) {
        for (const Chunk& c : layout.data) joined.insert(joined.end(), c.data, c.data + c.length);
        data = joined.data();
        dataSize = joined.size();
    }

    const size_t filteredSize = (size_t{width} * channels + 1) * height;
    const size_t pixelsSize = size_t{width} * 4 * height;
    // The filtered rows are inflated into the end of the pixel buffer and unfiltered towards its
    // start: a row of pixels never reaches the filtered bytes not yet read.
    const size_t bufferSize = std::max(pixelsSize, filteredSize);
    auto* buffer = static_cast<uint8_t*>(SDL_SIMDAlloc(bufferSize));
    if (!buffer) return {};
    uint8_t* filtered = buffer + (bufferSize - filteredSize);
    const bool decoded = inflateExactly(data, dataSize, filtered, filteredSize) &&
                         (channels == 4 ? unfilter<4>(filtered, buffer, width, height)
                                        : unfilter<3>(filtered, buffer, width, height));
    SDL_Surface* pixels = decoded ? SDL_CreateRGBSurfaceWithFormatFrom(
                                        buffer, static_cast<int>(width), static_cast<int>(height), 32,
                                        static_cast<int>(width * 4), SDL_PIXELFORMAT_RGBA32)
                                  : nullptr;
    if (!pixels) {
        SDL_SIMDFree(buffer);
        return {};
    }
    // The surface owns the buffer from here, as one whose pixels SDL allocated itself.
    pixels->flags &= ~static_cast<Uint32>(SDL_PREALLOC);
    pixels->flags |= SDL_SIMD_ALIGNED;
    const bool opaque = channels == 3 || everyAlphaFull(buffer, size_t{width} * height);
    return {pixels, opaque, nullptr};
}

}  // namespace engine
