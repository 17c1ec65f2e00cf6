#include "engine/render/TextureCache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>

#include "LiveTextures.h"
#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
// Misses are remembered by the name asked for (there is no path), apart from unreadable paths.
std::string missingKey(const std::string& file) { return "missing:" + file; }
}  // namespace

Ptr<Texture2D> TextureCache::addImage(const std::string& file) {
    FileUtils& files = FileUtils::instance();
    const std::string missing = missingKey(file);
    std::string path;
    if (failed_.count(missing)) {
        // Already reported: look again silently, the search list may have changed since.
        path = files.fullPathForFilename(file);
        if (path.empty()) return nullptr;
        failed_.erase(missing);
    } else {
        path = files.resolveContent(file);
        if (path.empty()) {
            log("missing picture: %s", file.c_str());
            failed_[missing] = true;
            return nullptr;
        }
    }

    if (auto it = byPath_.find(path); it != byPath_.end()) return it->second;
    if (failed_.count(path)) return nullptr;

    SDL_Surface* pixels = IMG_Load(path.c_str());
    if (!pixels) {
        log("cannot load picture: %s (%s)", file.c_str(), IMG_GetError());
        files.reportMissing(file);
        failed_[path] = true;
        return nullptr;
    }
    Ptr<Texture2D> texture = Texture2D::create(
        pixels, [path] { return IMG_Load(path.c_str()); }, Director::instance().getContentScaleFactor());
    byPath_[path] = texture;
    return texture;
}

void TextureCache::track(Texture2D* texture) {
    if (!texture) return;
    std::erase_if(tracked_, [](Texture2D* t) { return !live_textures::contains(t); });
    if (std::find(tracked_.begin(), tracked_.end(), texture) == tracked_.end()) tracked_.push_back(texture);
}

void TextureCache::reloadAll() {
    for (auto& [path, texture] : byPath_) texture->invalidate();
    std::erase_if(tracked_, [](Texture2D* t) { return !live_textures::contains(t); });
    for (Texture2D* texture : tracked_) texture->invalidate();
}

void TextureCache::removeUnused() {
    std::erase_if(byPath_, [](const auto& entry) { return entry.second->referenceCount() == 1; });
    std::erase_if(tracked_, [](Texture2D* t) { return !live_textures::contains(t); });
}

void TextureCache::clear() {
    byPath_.clear();
    failed_.clear();
    tracked_.clear();
}

}  // namespace engine
