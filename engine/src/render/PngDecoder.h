// A fast decoder for the PNG kinds the content pack is made of: 8-bit RGB or RGBA, not
// interlaced, no transparent colour. The whole image data is inflated in one call into the
// picture's own pixel buffer and unfiltered there, straight into RGBA32. Every PNG's chunks are
// walked first, and a damaged file is refused outright, for the general decoder too.
#pragma once

#include <cstddef>
#include <cstdint>

struct SDL_Surface;

namespace engine {

struct FastPng {
    SDL_Surface* pixels = nullptr;  // RGBA32, owned by the receiver; null when not decoded here
    bool opaque = false;            // every pixel fully opaque
    const char* refusal = nullptr;  // why no decoder may read the file; null when it may
};

/// Decodes the PNG file held in `file`. Refuses a PNG whose chunks run past its end, whose
/// critical chunks are broken, misplaced or unknown, whose chunk types are not letters, or whose
/// image data is too short for the size it states. Gives no pixels and no refusal for other
/// kinds and other files, which the general decoder then judges.
FastPng decodeFastPng(const uint8_t* file, size_t size);

}  // namespace engine
