// libFuzzer target for picture decoding as the app does it: the chunk walk, the fast PNG decoder,
// and SDL_image for what they leave to it. A file the fast decoder takes must give SDL_image's
// pixels; a file SDL_image never returns from shows as a timeout.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "render/PictureDecoding.h"
#include "render/PngDecoder.h"

namespace {

SDL_Surface* bySdlImage(const uint8_t* data, size_t size) {
    SDL_Surface* loaded = IMG_Load_RW(SDL_RWFromConstMem(data, static_cast<int>(size)), 1);
    if (!loaded) return nullptr;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    return rgba;
}

bool samePixels(const SDL_Surface* a, const SDL_Surface* b) {
    if (a->w != b->w || a->h != b->h) return false;
    for (int y = 0; y < a->h; ++y) {
        if (std::memcmp(static_cast<const uint8_t*>(a->pixels) + y * a->pitch,
                        static_cast<const uint8_t*>(b->pixels) + y * b->pitch,
                        static_cast<size_t>(a->w) * 4) != 0)
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const engine::FastPng fast = engine::decodeFastPng(data, size);
    if (fast.pixels) {
        // Sound and of the fast decoder's kinds: SDL_image must read it the same.
        SDL_Surface* reference = bySdlImage(data, size);
        if (!reference || !samePixels(fast.pixels, reference)) std::abort();
        SDL_FreeSurface(reference);
        SDL_FreeSurface(fast.pixels);
        return 0;
    }
    // Files SDL_image takes for another kind are that decoder's concern, not this target's.
    if (size < 4 || std::memcmp(data, "\x89PNG", 4) != 0) return 0;
    // What the app does with the file: refused at once, or handed to SDL_image.
    const engine::DecodedPicture decoded = engine::decodePictureBytes(data, size);
    if (decoded.pixels && fast.refusal) std::abort();
    SDL_FreeSurface(decoded.pixels);
    return 0;
}
