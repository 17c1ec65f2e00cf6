/*
 * Makes PNG files in memory from known pixels and checks what the fast decoder, and the picture
 * decoding built around it, make of them. Pixels are generated, filtered row by row as an encoder
 * would, wrapped in chunks and decoded; both sides are then brought to plain RGBA bytes and
 * compared. A result of the fast decoder is one of three: pixels, a refusal that holds for every
 * decoder, or neither, which leaves the file to the general decoder. Surfaces that come back
 * belong to the test, which frees them.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "PngBytes.h"
#include "render/PictureDecoding.h"
#include "render/PngDecoder.h"

using namespace engine;
using namespace png_bytes;

namespace {

// `bytes` must hold exactly w * h * channels bytes, since the filtering below indexes it without a
// check. Three and four channels stand for RGB and RGBA; one test also uses a single grey channel.
struct Picture {
    uint32_t w = 0, h = 0;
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
            // The casts keep the low eight bits, so values wrap: at x = 7, y = 0 this is 259 and
            // is stored as 3.
            p.bytes += static_cast<char>(x * 37 + y * 11);
            p.bytes += static_cast<char>(x * x * 5 + y * 3);
            p.bytes += static_cast<char>(255 - x * 7 - y * y);
            // The clear pixel is the second of the last row, so the picture must be at least two
            // pixels wide to have one.
            const bool clear = alpha == Alpha::OneClear && x == 1 && y == h - 1;
            // Varied alpha falls from 255 by one a column. Column 0 is therefore opaque, and a
            // picture one column wide is opaque throughout.
            if (channels == 4)
                p.bytes += static_cast<char>(alpha == Alpha::Varied ? 255 - x : clear ? 0 : 255);
        }
    }
    return p;
}

// The Paeth predictor for left `a`, above `b` and upper left `c`: picks the one nearest to a + b -
// c, with ties going to a, then b. For a = 10, b = 20, c = 12 the estimate is 18, the distances
// are 8, 2 and 6, and b is chosen.
int paethOf(int a, int b, int c) {
    const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

/// The rows filtered as a PNG encoder does, row y with filter `filters[y % size]`.
std::string filtered(const Picture& p, const std::vector<int>& filters) {
    const size_t row = p.w * p.channels;
    // Bytes left of the row count as 0, which is why the index is signed. The cast to unsigned
    // char matters where char is signed: 0xFF must be 255 here, not -1.
    auto at = [&](uint32_t y, long i) -> int {
        return i < 0 ? 0 : static_cast<unsigned char>(p.bytes[y * row + static_cast<size_t>(i)]);
    };
    std::string out;
    for (uint32_t y = 0; y < p.h; ++y) {
        const int filter = filters[y % filters.size()];
        out += static_cast<char>(filter);
        for (long i = 0; i < static_cast<long>(row); ++i) {
            // The neighbours are unfiltered bytes of the same channel: `a` one pixel to the left,
            // `b` in the row above, `c` above and to the left. The first row has zeros above it.
            const int raw = at(y, i), a = at(y, i - p.channels), b = y ? at(y - 1, i) : 0,
                      c = y ? at(y - 1, i - p.channels) : 0;
            // The average is taken in int, so a + b may reach 510 without wrapping. A filter
            // number outside 1 to 4 predicts 0, which stores the raw bytes.
            const int predicted = filter == 1   ? a
                                  : filter == 2 ? b
                                  : filter == 3 ? (a + b) / 2
                                  : filter == 4 ? paethOf(a, b, c)
                                                : 0;
            // The difference is kept modulo 256: raw 3 with a prediction of 250 gives -247, stored
            // as 9, and a decoder gets 250 + 9 = 259, again 3.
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
    // Anything but four channels is labelled RGB, so a grey picture can't be made here and has to
    // be put together by hand.
    std::string file = kSignature + chunk("IHDR", header(p.w, p.h, 8, p.channels == 4 ? 6 : 2)) + extra;
    // The added one rounds up, so there are never more than `pieces` chunks. The 12 x 4 RGBA
    // picture has 207 bytes of stream, which three pieces split into 70, 70 and 67.
    const size_t piece = data.size() / static_cast<size_t>(pieces) + 1;
    for (size_t at = 0; at < data.size(); at += piece) file += chunk("IDAT", data.substr(at, piece));
    return file + chunk("IEND", "");
}

FastPng decode(const std::string& file) {
    return decodeFastPng(reinterpret_cast<const uint8_t*>(file.data()), file.size());
}

/// Why the decoder refuses `file` outright, or null; pixels it made are freed.
const char* refusalOf(const std::string& file) {
    const FastPng decoded = decode(file);
    // SDL_FreeSurface accepts null, so files that gave no pixels need no separate path.
    SDL_FreeSurface(decoded.pixels);
    return decoded.refusal;
}

/// The decoded RGBA bytes, row by row.
std::string pixelsOf(SDL_Surface* s) {
    std::string out;
    // Rows are taken one at a time because the pitch may be wider than w * 4; padding must not
    // enter the comparison.
    for (int y = 0; y < s->h; ++y)
        out.append(static_cast<const char*>(s->pixels) + y * s->pitch, static_cast<size_t>(s->w) * 4);
    return out;
}

// Gives the bytes a decoder should produce: RGBA as it is, RGB with an alpha of 255 after each
// three bytes. A grey picture would come out wrong.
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
    // The length is given because the text has a zero byte after its keyword, where a plain C
    // string would end: 7 + 1 + 14 = 22.
    const std::string text = chunk("tEXt", std::string("Comment\0made by a test", 22));
    // RGB is expected to be opaque, having no alpha. Of the RGBA pictures, the one with full alpha
    // and the one-column one are opaque too, while a single clear pixel is enough to make a
    // picture not opaque.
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
        // RGBA32 means the byte order R, G, B, A in memory whatever the machine's endianness,
        // which is what makes the byte comparison below valid.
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
    // Copies by row, since the surface's pitch need not be the 132 bytes of a row.
    for (int y = 0; y < source->h; ++y)
        std::memcpy(static_cast<char*>(source->pixels) + y * source->pitch, pixels.data() + y * 33 * 4,
                    33 * 4);
    // The memory stream can't grow, so the buffer is made far larger than the 2244 bytes of raw
    // pixels.
    std::vector<char> file(1 << 16);
    SDL_RWops* out = SDL_RWFromMem(file.data(), static_cast<int>(file.size()));
    // The last argument 0 leaves the stream open, so its position can still be read: that is the
    // length of the file written.
    ASSERT_EQ(IMG_SavePNG_RW(source, out, 0), 0) << IMG_GetError();
    file.resize(static_cast<size_t>(SDL_RWtell(out)));
    SDL_RWclose(out);

    const FastPng decoded = decode(std::string(file.begin(), file.end()));
    ASSERT_NE(decoded.pixels, nullptr);
    EXPECT_EQ(pixelsOf(decoded.pixels), pixels);
    EXPECT_FALSE(decoded.opaque);
    SDL_FreeSurface(decoded.pixels);
    SDL_FreeSurface(source);
}

TEST(PngDecoderTest, RefusesDamagedFilesAndLeavesOtherKindsToTheGeneralDecoder) {
    const Picture p = varied(4, 3, 4);
    const std::string rows = zlibStored(filtered(p, {1}));
    const std::string ihdr = chunk("IHDR", header(4, 3));
    const std::string data = chunk("IDAT", rows), end = chunk("IEND", "");
    // Puts any header in front of any image data with correct checksums, so a case differs in what
    // the header states and not in a broken chunk.
    auto withHeader = [&](const std::string& h, const std::string& image) {
        return kSignature + chunk("IHDR", h) + image + end;
    };
    std::string badFilter = filtered(p, {1});
    // Byte 0 is the filter number of the first row, and filters end at 4. The stream and chunk are
    // built around the altered byte, so their checksums still match.
    badFilter[0] = 5;
    std::string brokenData = data;
    // Four bytes of length and four of type come first, so index 10 is the third byte of the data.
    // The chunk's checksum stays as it was and no longer fits.
    brokenData[10] ^= 0x20;
    const std::string palette = chunk("PLTE", "\1\2\3");
    struct Case {
        const char* what;
        std::string file;
        bool refused;  // by every decoder; otherwise left to the general one
    };
    // Small mismatches are left to the general decoder: 4 x 4 needs 68 bytes of rows, which the 62
    // bytes of stream could hold if compressed. A 16384 x 16384 RGBA header needs 1 GiB, far
    // beyond what deflate can pack into them, and is refused outright.
    const Case cases[] = {
        {"16 bits a channel", withHeader(header(4, 3, 16, 6), data), false},
        {"palette", withHeader(header(4, 3, 8, 3), palette + data), false},
        {"grey", withHeader(header(4, 3, 8, 0), data), false},
        {"interlaced", withHeader(header(4, 3, 8, 6, 1), data), false},
        {"a transparent colour", withHeader(header(4, 3, 8, 2), chunk("tRNS", std::string(6, '\0')) + data),
         false},
        {"fewer rows than stated", withHeader(header(4, 4), data), false},
        {"more rows than stated", withHeader(header(4, 2), data), false},
        {"an unknown filter", withHeader(header(4, 3), chunk("IDAT", zlibStored(badFilter))), false},
        {"a JPEG", std::string("\xFF\xD8\xFF\xE0", 4) + data, false},
        {"nothing", "", false},
        {"no pixels wide", withHeader(header(0, 3), data), true},
        {"an impossible bit depth", withHeader(header(4, 3, 3, 6), data), true},
        {"wider than any texture, with the data of a small picture", withHeader(header(16385, 1), data),
         true},
        {"data far too short for what the header states", withHeader(header(16384, 16384), data), true},
        {"16 bits, data too short", withHeader(header(4096, 4096, 16, 6), data), true},
        {"interlaced, data too short", withHeader(header(4096, 4096, 8, 6, 1), data), true},
        {"palette, data too short", withHeader(header(8192, 8192, 8, 3), palette + data), true},
        {"an unknown critical chunk", kSignature + ihdr + chunk("ZZZZ", "x") + data + end, true},
        {"image data split by another chunk",
         kSignature + ihdr + chunk("IDAT", rows.substr(0, 9)) + chunk("tIME", "1234567") +
             chunk("IDAT", rows.substr(9)) + end,
         true},
        {"image data failing its checksum", kSignature + ihdr + brokenData + end, true},
        {"no image data", kSignature + ihdr + end, true},
        {"no end", kSignature + ihdr + data, true},
        {"header not first", kSignature + data + ihdr + end, true},
        {"header twice", kSignature + ihdr + ihdr + data + end, true},
        {"header of the wrong length", kSignature + chunk("IHDR", header(4, 3) + "x") + data + end, true},
        {"palette picture without its palette", withHeader(header(4, 3, 8, 3), data), true},
        {"palette after the image data", withHeader(header(4, 3, 8, 3), data + palette), true},
        {"palette of a length no colours make", withHeader(header(4, 3, 8, 3), chunk("PLTE", "\1\2") + data),
         true},
        {"signature cut short", kSignature.substr(0, 5), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const FastPng decoded = decode(c.file);
        EXPECT_EQ(decoded.pixels, nullptr);
        // No pixels are expected either way, so the refusal alone tells a file no decoder should
        // get from one left to the general decoder.
        EXPECT_EQ(decoded.refusal != nullptr, c.refused) << (decoded.refusal ? decoded.refusal : "");
    }
}

// Files that froze SDL_image for ever (libpng reads on past the end of a file), and files
// libpng refuses that the fast decoder once took: each must be refused by the chunk walk, so
// that no library is handed it. Nothing here calls a library, so a regression fails at once.
TEST(PngDecoderTest, FilesThatHungTheGeneralDecoderAreRefusedBeforeItSeesThem) {
    const std::string rgb1x1 = kSignature + chunk("IHDR", header(1, 1, 8, 2));
    // One filter byte and three colour bytes; the length is explicit because the string begins
    // with a zero.
    const std::string pixel = chunk("IDAT", zlibStored(std::string("\0\x10\x20\x30", 4)));
    const std::string end = chunk("IEND", "");
    // `dropped` must not exceed the length: the subtraction would wrap and the whole string would
    // come back uncut.
    auto cut = [](const std::string& whole, size_t dropped) {
        return whole.substr(0, whole.size() - dropped);
    };
    struct Case {
        const char* what;
        std::string file;
    };
    // The wrongly typed chunks start with a lowercase letter, which marks them ancillary, and have
    // correct checksums, so the bad character is what must be caught; '[' lies between 'Z' and 'a'
    // in ASCII. The 20 bytes cut from the 16-bit picture are the 12 of the end chunk, the 4 of the
    // data's checksum and the last 4 of the data.
    const Case cases[] = {
        // Signature, a 1 x 1 RGB header, then a gamma chunk claiming 8 bytes, and the file ends.
        {"43 bytes ending in a gamma chunk's first bytes",
         rgb1x1 + bigEndian(8, 4) + "gAMA" + std::string(2, '\0')},
        {"a gamma chunk cut in its checksum", rgb1x1 + cut(chunk("gAMA", bigEndian(45455, 4)), 2)},
        {"a colour space chunk cut in its checksum", rgb1x1 + cut(chunk("sRGB", std::string(1, '\0')), 1)},
        {"a text chunk claiming more than the file",
         rgb1x1 + bigEndian(4000, 4) + "tEXt" + std::string("Title\0a", 7)},
        {"a length over 2^31", rgb1x1 + bigEndian(0x80000010u, 4) + "tEXt" + std::string(20, 'a')},
        {"image data claiming more than the file",
         rgb1x1 + bigEndian(100, 4) + "IDAT" + std::string(30, 'x')},
        {"a chunk header cut after the image data", rgb1x1 + pixel + std::string("\0\0\0", 3)},
        {"no end chunk after the image data", rgb1x1 + pixel},
        {"an end chunk cut short", rgb1x1 + pixel + cut(end, 3)},
        {"a 16-bit picture cut in its data", cut(kSignature + chunk("IHDR", header(2, 2, 16, 2)) +
                                                     chunk("IDAT", zlibStored(std::string(26, '\1'))) + end,
                                                 20)},
        // Chunk types are letters only.
        {"an ancillary chunk type with a digit", rgb1x1 + chunk("gA1A", "x") + pixel + end},
        {"an ancillary chunk type with a space", rgb1x1 + chunk("tE T", "x") + pixel + end},
        {"an ancillary chunk type with a byte over 127", rgb1x1 + chunk("tEX\xF4", "x") + pixel + end},
        {"an ancillary chunk type with a zero byte",
         rgb1x1 + chunk(std::string("pH\0s", 4), "x") + pixel + end},
        {"an ancillary chunk type with a bracket", rgb1x1 + chunk("z[zz", "x") + pixel + end},
    };
    // Signature 8, header chunk 25, then length 4, type 4 and 2 data bytes.
    ASSERT_EQ(cases[0].file.size(), 43u);
    // Shows that the parts the cases share are sound, so that the refusals below come from the
    // damage.
    const FastPng sound = decode(rgb1x1 + pixel + end);
    ASSERT_NE(sound.pixels, nullptr) << "the undamaged picture decodes";
    SDL_FreeSurface(sound.pixels);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NE(refusalOf(c.file), nullptr);
    }
}

TEST(PngDecoderTest, EveryCutOfAFileWithAncillaryChunksIsRefusedBeforeAnyLibrarySeesIt) {
    // An ordinary picture as an editor saves it, and one of the kinds left to the general decoder.
    const std::string ancillary = chunk("gAMA", bigEndian(45455, 4)) + chunk("sRGB", std::string(1, '\0')) +
                                  chunk("pHYs", bigEndian(2835, 4) + bigEndian(2835, 4) + "\1") +
                                  chunk("tEXt", std::string("Software\0a test", 15));
    const Picture rgb = varied(6, 4, 3);
    // Fifteen bytes, one for each pixel of 5 x 3. Filtering works with one channel, but the file
    // is assembled below with colour type 0.
    const Picture grey{5, 3, 1, std::string("\1\2\3\4\5\6\7\x08\x09\x0A\x0B\x0C\x0D\x0E\x0F")};
    const std::string files[] = {
        pngOf(rgb, {0, 1, 2, 3, 4}, 2, ancillary),
        kSignature + chunk("IHDR", header(5, 3, 8, 0)) + ancillary +
            chunk("IDAT", zlibStored(filtered(grey, {0}))) + chunk("IEND", ""),
    };
    for (const std::string& whole : files) {
        // No refusal is right for both files, though for different reasons: the RGB one decodes,
        // the grey one is left to the general decoder.
        ASSERT_EQ(refusalOf(whole), nullptr) << "the whole file is sound";
        // Starts at 4 because very short input isn't always refused: an empty file is expected to
        // be left to the general decoder.
        for (size_t size = 4; size < whole.size(); ++size) {
            std::vector<uint8_t> exact(whole.begin(), whole.begin() + static_cast<ptrdiff_t>(size));
            const FastPng cutShort = decodeFastPng(exact.data(), exact.size());
            EXPECT_EQ(cutShort.pixels, nullptr) << "cut at " << size;
            EXPECT_NE(cutShort.refusal, nullptr) << "cut at " << size << " of " << whole.size();
        }
    }
}

TEST(PngDecoderTest, DamagedFilesNeverReachSdlImageAndOtherKindsComeAsRgba) {
    // The header states 2 x 1 pixels, so the row below is one filter byte and six colour bytes.
    const std::string rgb1x1 = kSignature + chunk("IHDR", header(2, 1, 8, 2));
    const std::string pixels = chunk("IDAT", zlibStored(std::string("\0\x10\x20\x30\x40\x50\x60", 7)));
    const std::string end = chunk("IEND", "");
    auto decodeBytes = [](const std::string& file) {
        return decodePictureBytes(reinterpret_cast<const uint8_t*>(file.data()), file.size());
    };
    // libpng refuses this file too, with words of its own.
    const DecodedPicture refused = decodeBytes(rgb1x1 + chunk("gA1A", "x") + pixels + end);
    EXPECT_EQ(refused.pixels, nullptr);
    // The exact words show which check turned the file away: a refusal from libpng would read
    // differently.
    EXPECT_EQ(refused.error, "damaged PNG: a chunk type is not four letters");

    struct Case {
        const char* what;
        std::string file;
        std::string rgba;
        bool opaque;
    };
    // The transparent colour is given as 16-bit samples and matches the first pixel, which keeps
    // its colour and gets alpha 0. The palette row holds indices 0 and 1, and entry 1 has alpha 0.
    // Grey 0x40 is repeated in all three channels and stays opaque.
    const Case cases[] = {
        {"a transparent colour",
         kSignature + chunk("IHDR", header(2, 1, 8, 2)) +
             chunk("tRNS", bigEndian(0x10, 2) + bigEndian(0x20, 2) + bigEndian(0x30, 2)) + pixels + end,
         std::string("\x10\x20\x30\0\x40\x50\x60\xFF", 8), false},
        {"a palette with a clear entry",
         kSignature + chunk("IHDR", header(2, 1, 8, 3)) + chunk("PLTE", "\1\2\3\4\5\6") +
             chunk("tRNS", std::string("\xFF\0", 2)) + chunk("IDAT", zlibStored(std::string("\0\0\1", 3))) +
             end,
         std::string("\1\2\3\xFF\4\5\6\0", 8), false},
        {"grey",
         kSignature + chunk("IHDR", header(2, 1, 8, 0)) +
             chunk("IDAT", zlibStored(std::string("\0\x40\x80", 3))) + end,
         std::string("\x40\x40\x40\xFF\x80\x80\x80\xFF", 8), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const DecodedPicture decoded = decodeBytes(c.file);
        ASSERT_NE(decoded.pixels, nullptr) << decoded.error;
        EXPECT_EQ(decoded.pixels->format->format, static_cast<Uint32>(SDL_PIXELFORMAT_RGBA32));
        EXPECT_EQ(pixelsOf(decoded.pixels), c.rgba);
        EXPECT_EQ(decoded.opaque, c.opaque);
        SDL_FreeSurface(decoded.pixels);
    }
}

TEST(PngDecoderTest, EveryCutAndEveryChangedByteOfAFileIsRefusedWithoutReadingPastIt) {
    // Run under AddressSanitizer: each damaged file is copied to a buffer of its own length.
    const std::string good = pngOf(varied(7, 5, 4), {0, 1, 2, 3, 4}, 3);
    // Looks at the pixels and not at the refusal, because a file left to the general decoder
    // counts here too, such as an empty one or one whose signature was changed.
    auto refused = [](const std::string& file) {
        std::vector<uint8_t> exact(file.begin(), file.end());
        SDL_Surface* pixels = decodeFastPng(exact.data(), exact.size()).pixels;
        SDL_FreeSurface(pixels);
        return pixels == nullptr;
    };
    ASSERT_FALSE(refused(good)) << "the undamaged file decodes";
    for (size_t size = 0; size < good.size(); ++size)
        EXPECT_TRUE(refused(good.substr(0, size))) << "cut at " << size;
    for (size_t at = 0; at < good.size(); ++at) {
        // Flips the lowest bit, the highest bit and then all eight. None of the masks is 0, so the
        // byte always really changes, whatever its value.
        for (const int change : {0x01, 0x80, 0xFF}) {
            std::string damaged = good;
            damaged[at] = static_cast<char>(damaged[at] ^ change);
            EXPECT_TRUE(refused(damaged)) << "byte " << at << " changed by " << change;
        }
    }
}
