#include "engine/render/Texture2D.h"

#include <SDL.h>

#include <unordered_set>
#include <vector>

#include "LiveTextures.h"
#include "PictureDecoding.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
std::unordered_set<const Texture2D*>& registry() {
    // Never destroyed: textures held by leaked singletons may die after static destructors.
    static auto* live = new std::unordered_set<const Texture2D*>;
    return *live;
}

using Watchers = std::vector<std::pair<const void*, std::function<void(uint64_t)>>>;
Watchers& watchers() {
    static auto* all = new Watchers;  // never destroyed, as the registry
    return *all;
}

}  // namespace

namespace live_textures {

bool contains(const Texture2D* texture) { return registry().count(texture) != 0; }

void forEach(const std::function<void(Texture2D&)>& fn) {
    // A copy, so that `fn` may create or destroy textures.
    std::vector<const Texture2D*> snapshot(registry().begin(), registry().end());
    for (const Texture2D* texture : snapshot) {
        if (contains(texture)) fn(*const_cast<Texture2D*>(texture));
    }
}

void watchDestroyed(const void* watcher, std::function<void(uint64_t serial)> fn) {
    stopWatching(watcher);
    watchers().emplace_back(watcher, std::move(fn));
}

void stopWatching(const void* watcher) {
    std::erase_if(watchers(), [watcher](const auto& w) { return w.first == watcher; });
}

}  // namespace live_textures

Texture2D::Texture2D() {
    static uint64_t made = 0;
    serial_ = ++made;
}

Ptr<Texture2D> Texture2D::create(SDL_Surface* pixels, PixelSource source, float contentScale) {
    if (!pixels && source) pixels = source();
    const bool opaque = pixels && everyPixelOpaque(pixels);
    return create(pixels, opaque, std::move(source), contentScale);
}

Ptr<Texture2D> Texture2D::create(SDL_Surface* pixels, bool opaque, PixelSource source, float contentScale) {
    Ptr<Texture2D> texture(new Texture2D);
    registry().insert(texture.get());
    texture->source_ = std::move(source);
    texture->pending_ = pixels;
    texture->opaque_ = opaque;
    if (pixels) {
        texture->pixelWidth_ = pixels->w;
        texture->pixelHeight_ = pixels->h;
    }
    const float scale = contentScale > 0 ? contentScale : 1.0f;
    texture->contentSize_ = {texture->pixelWidth_ / scale, texture->pixelHeight_ / scale};
    return texture;
}

Ptr<Texture2D> Texture2D::createDecoding(int width, int height, std::unique_ptr<PendingDecode> decoding,
                                         PixelSource source, float contentScale) {
    Ptr<Texture2D> texture(new Texture2D);
    registry().insert(texture.get());
    texture->source_ = std::move(source);
    texture->decoding_ = std::move(decoding);
    texture->pixelWidth_ = width;
    texture->pixelHeight_ = height;
    const float scale = contentScale > 0 ? contentScale : 1.0f;
    texture->contentSize_ = {width / scale, height / scale};
    return texture;
}

bool Texture2D::finishDecoding(std::string& error) {
    if (!decoding_) return true;
    DecodedPicture decoded = decoding_->result.get();
    decoding_.reset();
    if (!decoded.pixels) {
        error = decoded.error;
        // A file that did not decode once would not the next time either.
        source_ = nullptr;
        return false;
    }
    pending_ = decoded.pixels;
    opaque_ = decoded.opaque;
    pixelWidth_ = decoded.pixels->w;
    pixelHeight_ = decoded.pixels->h;
    return true;
}

Texture2D::~Texture2D() {
    std::string ignored;
    finishDecoding(ignored);
    invalidate();
    if (pending_) SDL_FreeSurface(pending_);
    registry().erase(this);
    for (const auto& [watcher, fn] : watchers()) fn(serial_);
}

SDL_Texture* Texture2D::handleFor(SDL_Renderer* renderer) {
    if (!renderer) return nullptr;
    if (handle_ && owner_ == renderer) return handle_;
    // Retrying a failed upload every frame would decode and log every frame; a reset retries.
    if (failedOn_ == renderer) return nullptr;
    invalidate();
    std::string ignored;  // the cache reports a picture that did not decode
    finishDecoding(ignored);

    SDL_Surface* pixels = pending_;
    if (!pixels && source_) {
        pixels = source_();
        if (!pixels) {
            // Dropping the source keeps a broken picture from retrying (and logging) every frame.
            log("cannot rebuild texture of %dx%d pixels", pixelWidth_, pixelHeight_);
            source_ = nullptr;
        }
    }
    if (!pixels) return nullptr;

    handle_ = SDL_CreateTextureFromSurface(renderer, pixels);
    if (handle_) {
        owner_ = renderer;
        SDL_SetTextureBlendMode(handle_, SDL_BLENDMODE_BLEND);
    } else {
        log("cannot upload texture of %dx%d pixels (%s)", pixels->w, pixels->h, SDL_GetError());
        failedOn_ = renderer;
    }
    // Without a source the pixels are the only way to rebuild, so they stay.
    if (source_) {
        SDL_FreeSurface(pixels);
        pending_ = nullptr;
    } else {
        pending_ = pixels;
    }
    return handle_;
}

void Texture2D::invalidate() {
    if (handle_) SDL_DestroyTexture(handle_);
    handle_ = nullptr;
    owner_ = nullptr;
    failedOn_ = nullptr;
}

}  // namespace engine
