/*
 * Builds PNG files in memory from generated pictures, hands them to decodeFastPng and compares
 * what comes back with the source pixels. A picture becomes a file through varied, filtered and
 * pngOf, and bytes again through decode and pixelsOf, which must then equal asRgba of the same
 * picture. A file that the fast decoder does not take must give a null surface. The odd files
 * carry checksums that match their content, while the damaged ones are cut or changed after the
 * checksums were computed.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "PngBytes.h"
#include "render/PngDecoder.h"

using namespace engine;
using namespace png_bytes;

namespace {

struct Picture {
    uint32_t w = 0, h = 0;
    // Must be 3 or 4: pngOf writes colour type 6 for 4 and colour type 2 (RGB) otherwise, so
    // another count would not match its header.
    int channels = 4;
    std::string bytes;  // row by row, `channels` bytes a pixel
};

enum class Alpha { Varied, Full, OneClear };

/// A picture of varied pixels, each channel changing along both axes (so every filter matters);
/// with four channels the alpha varies too, or is full, or is full but for one clear pixel.
Picture varied(uint32_t w, uint32_t h, int channels, Alpha alpha = Alpha::Varied) {
    Picture p{w, h, channels, {}};
    for (uint32_t y = 0; y < h; ++y) {
        for (uint32_t x = 0; x < w; ++x) {
            // The cast keeps the low eight bits, so values wrap: x = 7, y = 0 gives 259, stored as
            // 3.
            p.bytes += static_cast<char>(x * 37 + y * 11);
            p.bytes += static_cast<char>(x * x * 5 + y * 3);
            p.bytes += static_cast<char>(255 - x * 7 - y * y);
            // The clear pixel is the second of the last row, so a OneClear picture needs a width
            // of at least 2.
            const bool clear = alpha == Alpha::OneClear && x == 1 && y == h - 1;
            // Varied alpha is 255 in column 0 and falls by one a column, so a picture one column
            // wide is fully opaque. The "one column" case below relies on that.
            if (channels == 4)
                p.bytes += static_cast<char>(alpha == Alpha::Varied ? 255 - x : clear ? 0 : 255);
        }
    }
    return p;
}

// PNG's Paeth predictor: picks whichever of left (a), above (b) and above-left (c) is nearest to a
// + b - c. Ties go to a, then b, and the decoder must break them alike. For a = 10, b = 20, c = 15
// the estimate is 15, so c wins with distance 0.
int paethOf(int a, int b, int c) {
    const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

/// The rows filtered as a PNG encoder does, row y with filter `filters[y % size]`.
std::string filtered(const Picture& p, const std::vector<int>& filters) {
    const size_t row = p.w * p.channels;
    // Bytes left of the row count as 0, as PNG defines. The unsigned cast matters because averages
    // and distances go wrong on negative values for bytes above 127.
    auto at = [&](uint32_t y, long i) -> int {
        return i < 0 ? 0 : static_cast<unsigned char>(p.bytes[y * row + static_cast<size_t>(i)]);
    };
    std::string out;
    for (uint32_t y = 0; y < p.h; ++y) {
        const int filter = filters[y % filters.size()];
        out += static_cast<char>(filter);
        for (long i = 0; i < static_cast<long>(row); ++i) {
            // The neighbours are raw bytes, not filtered ones, since a decoder has already
            // restored them when it reaches this byte. Left means the same channel one pixel
            // earlier, hence the step of `channels`.
            const int raw = at(y, i), a = at(y, i - p.channels), b = y ? at(y - 1, i) : 0,
                      c = y ? at(y - 1, i - p.channels) : 0;
            const int predicted = filter == 1   ? a
                                  : filter == 2 ? b
                                  : filter == 3 ? (a + b) / 2
                                  : filter == 4 ? paethOf(a, b, c)
                                                : 0;
            // The difference wraps modulo 256 and the decoder's sum wraps back: raw 3 with
            // prediction 250 is stored as 9, and 250 + 9 = 259 gives 3 again.
            out += static_cast<char>(raw - predicted);
        }
    }
    return out;
}

/// A whole PNG of `p`: the image data stored, split into `pieces` chunks, with `extra` chunks
/// before it.
std::string pngOf(const Picture& p, const std::vector<int>& filters = {0, 1, 2, 3, 4}, int pieces = 1,
                  const std::string& extra = "") {
    const std::string data = zlibStored(filtered(p, filters));
    std::string file = kSignature + chunk("IHDR", header(p.w, p.h, 8, p.channels == 4 ? 6 : 2)) + extra;
    // Rounding up this way gives at most `pieces` chunks. The 12 × 4 RGBA picture makes 207 bytes
    // of zlib data, so three pieces are 70, 70 and 67 bytes long.
    const size_t piece = data.size() / static_cast<size_t>(pieces) + 1;
    for (size_t at = 0; at < data.size(); at += piece) file += chunk("IDAT", data.substr(at, piece));
    return file + chunk("IEND", "");
}

FastPng decode(const std::string& file) {
    return decodeFastPng(reinterpret_cast<const uint8_t*>(file.data()), file.size());
}

/// The decoded RGBA bytes, row by row.
std::string pixelsOf(SDL_Surface* s) {
    std::string out;
    // Copied a row at a time because the pitch may exceed w * 4, and padding bytes must not enter
    // the comparison.
    for (int y = 0; y < s->h; ++y)
        out.append(static_cast<const char*>(s->pixels) + y * s->pitch, static_cast<size_t>(s->w) * 4);
    return out;
}

std::string asRgba(const Picture& p) {
    if (p.channels == 4) return p.bytes;
    std::string out;
    for (size_t i = 0; i < p.bytes.size(); i += 3) out += p.bytes.substr(i, 3) + '\xFF';
    return out;
}

}  // namespace

TEST(PngDecoderTest, DecodesTheKindsItTakesAsTheyWereEncoded) {
    struct Case {
        const char* what;
        Picture picture;
        std::vector<int> filters;
        int pieces;
        std::string extra;
        bool opaque;
    };
    // The length is given because the text holds a zero byte after its keyword, where a plain C
    // string would end.
    const std::string text = chunk("tEXt", std::string("Comment\0made by a test", 22));
    const Case cases[] = {
        {"RGBA, every filter", varied(9, 7, 4), {0, 1, 2, 3, 4}, 1, "", false},
        {"RGBA, fully opaque", varied(5, 3, 4, Alpha::Full), {1}, 1, "", true},
        {"RGB, every filter", varied(9, 7, 3), {4, 3, 2, 1, 0}, 1, "", true},
        {"RGB, one pixel", varied(1, 1, 3), {1}, 1, "", true},
        {"RGBA, one column", varied(1, 6, 4), {2, 4}, 1, "", true},
        {"image data in three chunks", varied(12, 4, 4), {1, 4}, 3, "", false},
        {"a text chunk and a suggested palette",
         varied(4, 4, 3),
         {3},
         1,
         text + chunk("PLTE", "\1\2\3"),
         true},
        {"one clear pixel", varied(6, 2, 4, Alpha::OneClear), {0}, 1, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Picture& p = c.picture;
        const FastPng decoded = decode(pngOf(p, c.filters, c.pieces, c.extra));
        ASSERT_NE(decoded.pixels, nullptr);
        EXPECT_EQ(decoded.pixels->format->format, static_cast<Uint32>(SDL_PIXELFORMAT_RGBA32));
        EXPECT_EQ(decoded.pixels->w, static_cast<int>(p.w));
        EXPECT_EQ(decoded.pixels->h, static_cast<int>(p.h));
        EXPECT_EQ(pixelsOf(decoded.pixels), asRgba(p));
        EXPECT_EQ(decoded.opaque, c.opaque);
        SDL_FreeSurface(decoded.pixels);
    }
}

TEST(PngDecoderTest, AgreesWithSdlImageOnTheFilesItWrites) {
    // SDL_image's encoder picks its own filter for each row.
    SDL_Surface* source = SDL_CreateRGBSurfaceWithFormat(0, 33, 17, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(source, nullptr);
    const std::string pixels = asRgba(varied(33, 17, 4));
    for (int y = 0; y < source->h; ++y)
        std::memcpy(static_cast<char*>(source->pixels) + y * source->pitch, pixels.data() + y * 33 * 4,
                    33 * 4);
    // A memory stream cannot grow, so the buffer must hold the whole file. The raw pixels take 33
    // * 17 * 4 = 2244 bytes, far below these 65536.
    std::vector<char> file(1 << 16);
    SDL_RWops* out = SDL_RWFromMem(file.data(), static_cast<int>(file.size()));
    ASSERT_EQ(IMG_SavePNG_RW(source, out, 0), 0) << IMG_GetError();
    // The stream's position after saving is the file's length. It has to be read before the stream
    // is closed, which is why the save above was told not to close it.
    file.resize(static_cast<size_t>(SDL_RWtell(out)));
    SDL_RWclose(out);

    const FastPng decoded = decode(std::string(file.begin(), file.end()));
    ASSERT_NE(decoded.pixels, nullptr);
    EXPECT_EQ(pixelsOf(decoded.pixels), pixels);
    EXPECT_FALSE(decoded.opaque);
    SDL_FreeSurface(decoded.pixels);
    SDL_FreeSurface(source);
}

TEST(PngDecoderTest, LeavesOtherKindsAndOddFilesToTheGeneralDecoder) {
    const Picture p = varied(4, 3, 4);
    const std::string rows = zlibStored(filtered(p, {1}));
    const std::string ihdr = chunk("IHDR", header(4, 3));
    const std::string data = chunk("IDAT", rows), end = chunk("IEND", "");
    // Puts a header of choice before an image part. The header's CRC is computed anew, so a
    // refusal comes from what the header states and not from a bad checksum.
    auto withHeader = [&](const std::string& h, const std::string& image) {
        return kSignature + chunk("IHDR", h) + image + end;
    };
    std::string badFilter = filtered(p, {1});
    // The first byte is the first row's filter number, and PNG defines 0 to 4. The checksums are
    // made after this change, so the filter is all that is wrong.
    badFilter[0] = 5;
    struct Case {
        const char* what;
        std::string file;
    };
    // The row data is 3 * (1 + 16) = 51 bytes, for 4 × 3 RGBA pixels. Headers stating 4 or 2 rows
    // therefore disagree with it, and one stating 16384 × 16384 asks for 1 GiB of pixels that 51
    // bytes cannot fill.
    const Case cases[] = {
        {"16 bits a channel", withHeader(header(4, 3, 16, 6), data)},
        {"palette", withHeader(header(4, 3, 8, 3), chunk("PLTE", "\1\2\3") + data)},
        {"grey", withHeader(header(4, 3, 8, 0), data)},
        {"interlaced", withHeader(header(4, 3, 8, 6, 1), data)},
        {"no pixels wide", withHeader(header(0, 3), data)},
        {"wider than any texture", withHeader(header(16385, 1), data)},
        {"a transparent colour", withHeader(header(4, 3, 8, 2), chunk("tRNS", std::string(6, '\0')) + data)},
        {"an unknown critical chunk", kSignature + ihdr + chunk("ZZZZ", "x") + data + end},
        {"image data split by another chunk", kSignature + ihdr + chunk("IDAT", rows.substr(0, 9)) +
                                                  chunk("tIME", "1234567") + chunk("IDAT", rows.substr(9)) +
                                                  end},
        {"no image data", kSignature + ihdr + end},
        {"no end", kSignature + ihdr + data},
        {"header not first", kSignature + data + ihdr + end},
        {"header of the wrong length", kSignature + chunk("IHDR", header(4, 3) + "x") + data + end},
        {"fewer rows than stated", withHeader(header(4, 4), data)},
        {"more rows than stated", withHeader(header(4, 2), data)},
        {"an unknown filter", withHeader(header(4, 3), chunk("IDAT", zlibStored(badFilter)))},
        {"data far too short for what the header states", withHeader(header(16384, 16384), data)},
        {"a JPEG", std::string("\xFF\xD8\xFF\xE0", 4) + data},
        {"nothing", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(decode(c.file).pixels, nullptr);
    }
}

TEST(PngDecoderTest, EveryCutAndEveryChangedByteOfAFileIsRefusedWithoutReadingPastIt) {
    // Run under AddressSanitizer: each damaged file is copied to a buffer of its own length.
    const std::string good = pngOf(varied(7, 5, 4), {0, 1, 2, 3, 4}, 3);
    auto refused = [](const std::string& file) {
        // A heap block of exactly the file's length lets AddressSanitizer see a read of even one
        // byte past the end, which spare capacity in a string could hide.
        std::vector<uint8_t> exact(file.begin(), file.end());
        SDL_Surface* pixels = decodeFastPng(exact.data(), exact.size()).pixels;
        SDL_FreeSurface(pixels);
        return pixels == nullptr;
    };
    // Without this check the loops below would also pass with a decoder that refuses everything.
    ASSERT_FALSE(refused(good)) << "the undamaged file decodes";
    for (size_t size = 0; size < good.size(); ++size)
        EXPECT_TRUE(refused(good.substr(0, size))) << "cut at " << size;
    for (size_t at = 0; at < good.size(); ++at) {
        for (const int change : {0x01, 0x80, 0xFF}) {
            std::string damaged = good;
            // XOR with a value that is not zero makes each damaged byte differ from the good one:
            // the masks flip the lowest bit, the highest bit and all eight. A chunk's CRC covers
            // its type and data, so damage there shows as a mismatch.
            damaged[at] = static_cast<char>(damaged[at] ^ change);
            EXPECT_TRUE(refused(damaged)) << "byte " << at << " changed by " << change;
        }
    }
}
