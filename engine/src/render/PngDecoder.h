// A fast decoder for the PNG kinds the content pack is made of: 8-bit RGB or RGBA, not
// interlaced, no transparent colour. The whole image data is inflated in one call into the
// picture's own pixel buffer and unfiltered there, straight into RGBA32.
#pragma once

#include <cstddef>
#include <cstdint>

struct SDL_Surface;

namespace engine {

struct FastPng {
    SDL_Surface* pixels = nullptr;  // RGBA32, owned by the receiver; null when not decoded here
    bool opaque = false;            // every pixel fully opaque
};

/// Decodes the PNG file held in `file`. Gives no pixels for any file it does not take in whole:
/// other kinds and anything damaged or odd, which the general decoder then judges.
FastPng decodeFastPng(const uint8_t* file, size_t size);

}  // namespace engine
