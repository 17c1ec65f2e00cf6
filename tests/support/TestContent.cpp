/*
 * Builds a throwaway content directory and points the shared FileUtils at it, so code under test
 * loads real PNG and WAV files. Files may be added at any time; each addition sets the search
 * paths again so that the new file is found. Because the destructor resets FileUtils, only one
 * TestContent should be alive at a time.
 */
#include "TestContent.h"

#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/core/FileUtils.h"

namespace fs = std::filesystem;

std::string makeTempDir(const char* prefix) {
    std::string pattern = (fs::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    // mkdtemp overwrites the X characters in place, hence the writable string. Failure yields an
    // empty path, which removeTree ignores.
    char* made = mkdtemp(pattern.data());
    return made ? std::string(made) : std::string();
}

void removeTree(const std::string& path) {
    std::error_code ec;
    // The error_code overload does not throw on a failed removal, which matters because a
    // destructor calls this.
    if (!path.empty()) fs::remove_all(path, ec);
}

TestContent::TestContent(const std::vector<TestPicture>& pictures) : root_(makeTempDir("playroom-content")) {
    for (const TestPicture& p : pictures) addPicture(p);
    engine::FileUtils::instance().setContentRoot(root_);
    engine::FileUtils::instance().setSearchPaths({"images-ipad", "sounds"});
}

TestContent::~TestContent() {
    engine::FileUtils::instance().setContentRoot(".");
    engine::FileUtils::instance().setSearchPaths({});
    // The constructor sets no fallback, but one set during a test must not carry over.
    engine::FileUtils::instance().setFallbackPictures("", 1);
    removeTree(root_);
}

void TestContent::addPicture(const TestPicture& picture) {
    fs::path file = fs::path(root_) / "images-ipad" / picture.path;
    fs::create_directories(file.parent_path());
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, picture.width, picture.height, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 120, 40, 255));
    IMG_SavePNG(s, file.string().c_str());
    SDL_FreeSurface(s);
    // Forget earlier misses of this path.
    engine::FileUtils::instance().setSearchPaths(engine::FileUtils::instance().searchPaths());
}

void TestContent::addFile(const std::string& relative, const std::string& bytes) {
    fs::path file = fs::path(root_) / relative;
    fs::create_directories(file.parent_path());
    // The temporary stream closes at the end of this statement, so the bytes are written out
    // before the paths are refreshed.
    std::ofstream(file, std::ios::binary) << bytes;
    engine::FileUtils::instance().setSearchPaths(engine::FileUtils::instance().searchPaths());
}

void TestContent::addSound(const std::string& relative, double seconds) {
    // One byte per sample makes sample count and data size equal: 3 seconds give 24000 samples and
    // a RIFF size of 24036.
    const uint32_t rate = 8000, samples = static_cast<uint32_t>(seconds * rate);
    std::string wav;
    // WAV stores numbers low byte first, whatever the host order.
    auto u32 = [&wav](uint32_t v) { for (int i = 0; i < 4; ++i) wav.push_back(static_cast<char>(v >> (8 * i))); };
    auto u16 = [&wav](uint16_t v) { for (int i = 0; i < 2; ++i) wav.push_back(static_cast<char>(v >> (8 * i))); };
    wav += "RIFF";
    u32(36 + samples);
    wav += "WAVEfmt ";
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(rate);
    u32(rate);  // bytes per second
    u16(1);     // block align
    u16(8);     // bits per sample
    wav += "data";
    u32(samples);
    // 8-bit PCM is unsigned, so silence is the midpoint 128, not 0.
    wav.append(samples, static_cast<char>(128));
    addFile(relative, wav);
}
