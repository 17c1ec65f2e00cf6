// The pack the build made: every manifest file is there, pictures at exactly 1x and 2x pixels
// of their design size, backgrounds opaque, animation frames different from each other, sounds
// real MP3s of the right length, copied files as written; and nothing else.
#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "content/generator/Manifest.h"
#include "content/generator/Sounds.h"
#include "engine/audio/SimulatedAudioBackend.h"

namespace fs = std::filesystem;
using content::Entry;
using content::Kind;

namespace {

// Compares the built pack on disk with the manifest it was built from. Five tests start from the
// manifest's entries, turn them into paths under kPack and inspect the files: pictures through
// readPng, sounds and copied files through readFile. The last test runs the other way, from the
// files in the pack's folders back to the manifest. The parsed manifest is the state they share
// and nothing writes to the pack, so the tests can run in any order once the pack is built.
const std::string kPack = PLAYROOM_CONTENT_DIR;

const content::Manifest& realManifest() {
    // Parsed on the first call and then kept for the whole run, so pointers to its entries, such
    // as those the animation test collects, stay valid.
    static const content::Manifest manifest =
        content::loadManifest(PLAYROOM_SOURCE_DIR "/content/manifest.txt");
    return manifest;
}

// Binary mode keeps the bytes exactly as stored. A file that cannot be opened gives an empty
// string rather than an error, so callers must check the size themselves.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
};

/// The picture at `path` as RGBA bytes; width 0 when it cannot be read.
Picture readPng(const std::string& path) {
    Picture p;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return p;
    // Asking for RGBA makes libpng convert whatever the file holds to four 8-bit channels, which
    // puts alpha at bytes 3, 7, 11 and so on. It must be set before PNG_IMAGE_SIZE, which computes
    // the buffer size from the format.
    image.format = PNG_FORMAT_RGBA;
    p.rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, p.rgba.data(), 0, nullptr)) {
        png_image_free(&image);
        // Returns a fresh Picture, not p, whose buffer is already sized and may be partly filled.
        return {};
    }
    // The size is filled in last, so a width above 0 means that the pixels were decoded as well.
    p.width = static_cast<int>(image.width);
    p.height = static_cast<int>(image.height);
    return p;
}

TEST(Pack, HoldsEveryPictureInBothSetsAtTheirSizes) {
    for (const Entry& e : realManifest().entries) {
        if (e.kind != Kind::Picture) continue;
        for (int scale : {1, 2}) {
            const std::string file = kPack + "/" + content::packPath(e, scale);
            const Picture p = readPng(file);
            // A missing picture ends the whole test here, while a wrong size is only recorded and
            // the loop goes on.
            ASSERT_GT(p.width, 0) << file << " is missing or not a PNG";
            EXPECT_EQ(p.width, content::pixels(e.width, scale)) << file;
            EXPECT_EQ(p.height, content::pixels(e.height, scale)) << file;
            if (scale == 2) continue;
            bool visible = false;
            // Steps through the alpha bytes alone and stops at the first that is not zero.
            for (size_t i = 3; i < p.rgba.size() && !visible; i += 4) visible = p.rgba[i] > 0;
            EXPECT_TRUE(visible) << file << " shows nothing";
        }
    }
}

TEST(Pack, FullScreenBackgroundsAreOpaque) {
    // A background with holes would let the black behind it show through.
    const std::regex backgrounds(R"((introscene|homescene|scene0[1-8])/(bg|bg_4|[123]_bg)\.png)");
    int checked = 0;
    for (const Entry& e : realManifest().entries) {
        if (!std::regex_match(e.path, backgrounds)) continue;
        ++checked;
        const Picture p = readPng(kPack + "/" + content::packPath(e, 1));
        ASSERT_GT(p.width, 0) << e.path;
        for (size_t i = 3; i < p.rgba.size(); i += 4) {
            // One failure per picture is enough, hence the break. Pixels count row by row from the
            // top left: byte 1203 is pixel 300, which in a picture 100 wide starts row 3.
            if (p.rgba[i] != 255) {
                ADD_FAILURE() << e.path << " is not opaque at pixel " << i / 4;
                break;
            }
        }
    }
    // Keeps the test from passing with nothing checked if the paths change and the pattern stops
    // matching.
    EXPECT_GT(checked, 8);
}

TEST(Pack, AnimationFramesDifferFromEachOther) {
    // Frames are the entries whose paths differ only in their last number.
    std::map<std::string, std::vector<const Entry*>> animations;
    // The lazy prefix leaves the whole last number to the second group: "walk12.png" gives the
    // family "walk". A greedy prefix would give "walk1" and split frames 9 and 10 into different
    // families.
    const std::regex numbered(R"((.*?)([0-9]+)\.png)");
    for (const Entry& e : realManifest().entries) {
        std::smatch m;
        if (e.kind == Kind::Picture && std::regex_match(e.path, m, numbered) &&
            e.get("caption").find("step") != std::string::npos) {
            animations[m[1].str()].push_back(&e);
        }
    }
    EXPECT_GT(animations.size(), 20u);
    for (const auto& [family, frames] : animations) {
        EXPECT_GE(frames.size(), 2u) << family;
        // Only neighbours in manifest order are compared, so a cycle may return to an earlier
        // picture, as in A, B, A.
        for (size_t i = 1; i < frames.size(); ++i) {
            const Picture a = readPng(kPack + "/" + content::packPath(*frames[i - 1], 1));
            const Picture b = readPng(kPack + "/" + content::packPath(*frames[i], 1));
            EXPECT_NE(a.rgba, b.rgba)
                << frames[i - 1]->path << " and " << frames[i]->path << " look the same";
        }
    }
}

TEST(Pack, SoundsAreMp3sOfTheirLengths) {
    for (const Entry& e : realManifest().entries) {
        if (e.kind != Kind::Sound) continue;
        const std::string file = kPack + "/" + e.path;
        const std::string bytes = readFile(file);
        ASSERT_GE(bytes.size(), 4u) << file << " is missing";
        // An MP3 starts with an ID3 tag or directly with a frame, whose first 11 bits are set:
        // 0xFF, then for example 0xFB, where 0xFB & 0xE0 is 0xE0. The casts matter because a
        // signed char holding 0xFF would compare as -1.
        const bool mpeg =
            bytes.compare(0, 3, "ID3") == 0 || (static_cast<unsigned char>(bytes[0]) == 0xFF &&
                                                (static_cast<unsigned char>(bytes[1]) & 0xE0) == 0xE0);
        EXPECT_TRUE(mpeg) << file << " does not start like an MP3";
        const auto seconds = engine::SimulatedAudioBackend::readDuration(file);
        ASSERT_TRUE(seconds.has_value()) << file;
        const auto [lo, hi] = content::expectedSeconds(e);
        EXPECT_GE(*seconds, lo) << file;
        // Only the upper limit has slack, as MP3 audio comes in whole frames and can run slightly
        // over. With limits of 0.3 and 3 seconds, 3.08 passes and 0.28 does not.
        EXPECT_LE(*seconds, hi + 0.1) << file;
    }
}

TEST(Pack, CopiedFilesAreAsWritten) {
    int copied = 0;
    for (const Entry& e : realManifest().entries) {
        if (e.kind != Kind::File || e.recipe != "copy") continue;
        ++copied;
        EXPECT_EQ(readFile(kPack + "/" + e.path), readFile(PLAYROOM_SOURCE_DIR "/content/" + e.get("from")))
            << e.path;
    }
    EXPECT_GT(copied, 0);
}

TEST(Pack, HoldsNothingTheManifestDoesNotList) {
    std::set<std::string> listed;
    for (const Entry& e : realManifest().entries) {
        // Both scales are added for every entry, whatever its kind; the set absorbs paths that
        // come out the same.
        listed.insert(content::packPath(e, 1));
        listed.insert(content::packPath(e, 2));
    }
    for (const char* dir : {"images-ipad", "images-ipadhd", "sounds", "adscene"}) {
        // Checked first because the directory iterator throws when the folder does not exist.
        ASSERT_TRUE(fs::is_directory(kPack + "/" + dir)) << dir;
        for (const auto& item : fs::recursive_directory_iterator(kPack + "/" + dir)) {
            if (!item.is_regular_file()) continue;
            // The generic form uses forward slashes on every platform, to match the manifest's
            // paths.
            const std::string relative = fs::relative(item.path(), kPack).generic_string();
            EXPECT_TRUE(listed.count(relative)) << relative << " is in the pack but not in the manifest";
        }
    }
}

}  // namespace
