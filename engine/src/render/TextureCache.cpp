#include "engine/render/TextureCache.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <optional>

#include "LiveTextures.h"
#include "PictureDecoding.h"
#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"

namespace engine {

namespace {
// Misses are remembered by the name asked for (there is no path), apart from unreadable paths.
std::string missingKey(const std::string& file) { return "missing:" + file; }
// Pictures taken from the fallback set are logged once, by the name asked for.
std::string fallbackKey(const std::string& file) { return "fallback:" + file; }

struct PixelSize {
    uint32_t width = 0;
    uint32_t height = 0;
    uint64_t leastFileBytes = 0;  // fewer bytes than this cannot hold that many pixels
};

uint32_t bigEndian(const uint8_t* p, int bytes) {
    uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) value = value << 8 | p[i];
    return value;
}

std::optional<PixelSize> jpegSize(std::istream& in) {
    // After the start marker: segments of 0xFF, a marker byte and (for most markers) a two-byte
    // length that counts itself; the frame header (SOFn) holds the size.
    for (;;) {
        if (in.get() != 0xFF) return std::nullopt;
        int marker = in.get();
        while (marker == 0xFF) marker = in.get();  // fill bytes
        if (marker == EOF) return std::nullopt;
        if (marker == 0x01 || marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // no length
        // The image data or its end before any frame header: let the decoder judge.
        if (marker == 0xD9 || marker == 0xDA) return std::nullopt;
        uint8_t length[2];
        if (!in.read(reinterpret_cast<char*>(length), 2)) return std::nullopt;
        const uint32_t segment = bigEndian(length, 2);
        if (segment < 2) return std::nullopt;
        const bool frameHeader =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frameHeader) {
            uint8_t frame[5];  // precision, height, width
            if (segment < 2 + sizeof frame || !in.read(reinterpret_cast<char*>(frame), sizeof frame)) {
                return std::nullopt;
            }
            const PixelSize size{bigEndian(frame + 3, 2), bigEndian(frame + 1, 2)};
            // Huffman codes are a bit long at least, and every 8 x 8 block of the full-resolution
            // component starts with one; arithmetic coding (from 0xC9) may take less.
            const bool huffman = marker < 0xC8;
            const uint64_t blocks = uint64_t{(size.width + 7) / 8} * ((size.height + 7) / 8);
            return PixelSize{size.width, size.height, huffman ? blocks / 8 : 0};
        }
        if (!in.seekg(segment - 2, std::ios::cur)) return std::nullopt;
    }
}

// The size a PNG or JPEG file states in its header, read without decoding; nullopt for other
// formats and unreadable headers, which the decoder then judges. A PNG's data is measured
// against its size by the decoder, which walks every chunk first.
std::optional<PixelSize> statedSize(std::istream& in) {
    uint8_t head[24] = {};
    if (!in.read(reinterpret_cast<char*>(head), 2)) return std::nullopt;
    if (head[0] == 0xFF && head[1] == 0xD8) return jpegSize(in);
    // Signature, then the first chunk, which must be IHDR: length, type, width, height.
    static constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (!in.read(reinterpret_cast<char*>(head + 2), sizeof head - 2)) return std::nullopt;
    const bool png = std::memcmp(head, kPngSignature, 8) == 0 && std::memcmp(head + 12, "IHDR", 4) == 0;
    if (!png) return std::nullopt;
    return PixelSize{bigEndian(head + 16, 4), bigEndian(head + 20, 4)};
}

struct StatedFile {
    PixelSize size;
    uint64_t fileBytes = 0;
};

std::optional<StatedFile> statedFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::optional<PixelSize> size = statedSize(in);
    if (!size) return std::nullopt;
    in.clear();
    in.seekg(0, std::ios::end);
    const std::streamoff bytes = in.tellg();
    return StatedFile{*size, bytes > 0 ? static_cast<uint64_t>(bytes) : 0};
}

uint64_t decodedBytes(uint32_t width, uint32_t height) { return uint64_t{width} * height * 4; }

Size textureLimit() {
    if (const Renderer* renderer = Director::instance().getRenderer()) return renderer->maxTextureSize();
    return {static_cast<float>(kDefaultMaxTextureSide), static_cast<float>(kDefaultMaxTextureSide)};
}
}  // namespace

Ptr<Texture2D> TextureCache::addImage(const std::string& file) {
    FileUtils& files = FileUtils::instance();
    const std::string missing = missingKey(file);
    std::string path = files.fullPathForFilename(file);
    float contentScale = Director::instance().getContentScaleFactor();
    if (path.empty()) {
        // Taken from the other picture set at its own scale, so it keeps its size in points.
        path = files.fallbackPathFor(file);
        contentScale = files.fallbackContentScale();
        if (!path.empty() && !failed_.count(fallbackKey(file))) {
            log("picture %s is not in the chosen set; taken from %s", file.c_str(), path.c_str());
            failed_[fallbackKey(file)] = true;
        }
    }
    if (path.empty()) {
        // Reported once: later looks are silent, the search list may change meanwhile.
        if (!failed_.count(missing)) {
            files.reportMissing(file);
            log("missing picture: %s", file.c_str());
            failed_[missing] = true;
        }
        return nullptr;
    }
    failed_.erase(missing);

    if (auto it = byPath_.find(path); it != byPath_.end()) {
        it->second.screen = screen_;  // this screen draws it too
        return it->second.texture;
    }
    if (failed_.count(path) || overBudget_.count(path)) return nullptr;

    // Decoding allocates what the header claims, so a picture too large to draw is never decoded.
    const Size limit = textureLimit();
    const auto maxWidth = std::min(static_cast<uint32_t>(limit.width), uint32_t{kMostPictureSide}),
               maxHeight = std::min(static_cast<uint32_t>(limit.height), uint32_t{kMostPictureSide});
    auto tooLarge = [&](uint32_t width, uint32_t height) {
        if (width <= maxWidth && height <= maxHeight) return false;
        log("picture too large: %s (%ux%u pixels, the limit is %ux%u)", file.c_str(), width, height, maxWidth,
            maxHeight);
        files.reportMissing(file);
        failed_[path] = true;
        return true;
    };
    const std::optional<StatedFile> stated = statedFile(path);
    if (stated && tooLarge(stated->size.width, stated->size.height)) return nullptr;
    if (stated && stated->fileBytes < stated->size.leastFileBytes) {
        log("cannot load picture: %s (%llu bytes cannot hold the %ux%u pixels it states)", file.c_str(),
            static_cast<unsigned long long>(stated->fileBytes), stated->size.width, stated->size.height);
        files.reportMissing(file);
        failed_[path] = true;
        return nullptr;
    }
    if (stated && !withinBudget(file, path, decodedBytes(stated->size.width, stated->size.height)))
        return nullptr;

    auto source = [path] { return decodePicture(path).pixels; };
    if (stated && parallelLoads_ > 0 && decodesInParallel()) {
        const PixelSize size = stated->size;
        Ptr<Texture2D> texture =
            Texture2D::createDecoding(static_cast<int>(size.width), static_cast<int>(size.height),
                                      decodeOnWorker(path), source, contentScale);
        byPath_[path] = {texture, decodedBytes(size.width, size.height), screen_};
        decoding_.push_back({file, path, texture});
        return texture;
    }

    DecodedPicture decoded = decodePicture(path);
    if (!decoded.pixels) {
        log("cannot load picture: %s (%s)", file.c_str(), decoded.error.c_str());
        files.reportMissing(file);
        failed_[path] = true;
        return nullptr;
    }
    const auto width = static_cast<uint32_t>(decoded.pixels->w),
               height = static_cast<uint32_t>(decoded.pixels->h);
    // A kind of file whose size is not read from its header is judged once decoded.
    if (!stated && (tooLarge(width, height) || !withinBudget(file, path, decodedBytes(width, height)))) {
        SDL_FreeSurface(decoded.pixels);
        return nullptr;
    }
    Ptr<Texture2D> texture = Texture2D::create(decoded.pixels, decoded.opaque, source, contentScale);
    byPath_[path] = {texture, decodedBytes(width, height), screen_};
    return texture;
}

bool TextureCache::withinBudget(const std::string& file, const std::string& path, uint64_t bytes) {
    uint64_t used = 0;
    for (const auto& [cached, entry] : byPath_) {
        if (entry.screen == screen_) used += entry.bytes;
    }
    if (used + bytes <= screenBudget_) return true;
    if (!budgetSpent_) {
        log("pictures over the screen's budget of %llu MB are refused: %s and any after it",
            static_cast<unsigned long long>(screenBudget_ >> 20), file.c_str());
        budgetSpent_ = true;
    }
    overBudget_.insert(path);
    FileUtils::instance().reportMissing(file);
    return false;
}

void TextureCache::track(Texture2D* texture) {
    if (!texture) return;
    std::erase_if(tracked_, [](Texture2D* t) { return !live_textures::contains(t); });
    if (std::find(tracked_.begin(), tracked_.end(), texture) == tracked_.end()) tracked_.push_back(texture);
}

void TextureCache::reloadAll() {
    for (auto& [path, entry] : byPath_) entry.texture->invalidate();
    std::erase_if(tracked_, [](Texture2D* t) { return !live_textures::contains(t); });
    for (Texture2D* texture : tracked_) texture->invalidate();
}

void TextureCache::removeUnused() {
    std::erase_if(byPath_, [](const auto& entry) { return entry.second.texture->referenceCount() == 1; });
    std::erase_if(tracked_, [](Texture2D* t) { return !live_textures::contains(t); });
}

void TextureCache::beginParallelLoads() {
    if (parallelLoads_++ > 0) return;
    // A new screen: its own budget, charged for the pictures it asks for from now on.
    ++screen_;
    overBudget_.clear();
    budgetSpent_ = false;
}

void TextureCache::setScreenBudget(uint64_t bytes) { screenBudget_ = bytes; }

void TextureCache::finishParallelLoads() {
    if (parallelLoads_ > 0 && --parallelLoads_ > 0) return;
    waitForDecodes();
}

void TextureCache::waitForDecodes() {
    if (!decoding_.empty()) decodeQueuedHere();
    FileUtils& files = FileUtils::instance();
    for (Decoding& d : decoding_) {
        std::string error;
        if (d.texture->finishDecoding(error)) continue;
        log("cannot load picture: %s (%s)", d.file.c_str(), error.c_str());
        files.reportMissing(d.file);
        failed_[d.path] = true;
        byPath_.erase(d.path);
    }
    decoding_.clear();
}

void TextureCache::clear() {
    waitForDecodes();
    parallelLoads_ = 0;
    byPath_.clear();
    failed_.clear();
    overBudget_.clear();
    budgetSpent_ = false;
    screenBudget_ = kScreenPictureBudget;
    tracked_.clear();
}

}  // namespace engine
