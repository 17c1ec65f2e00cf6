// Pixel comparison of two frames, for benchmarks whose baseline must draw what the engine draws,
// and what a baseline needs to know of a picture's pixels.
#pragma once

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

struct PixelDifference {
    double share = 1;   // of the pixels (0..1) differing by more than the threshold in a channel
    int largest = 255;  // largest difference in any channel (0..255)
    double mean = 255;  // mean difference of a colour channel (0..255)
};

/// How far two RGBA32 surfaces of one size differ; everything differs when the sizes do not match.
inline PixelDifference comparePixels(const SDL_Surface* a, const SDL_Surface* b, int threshold) {
    if (!a || !b || a->w != b->w || a->h != b->h) return {};
    long differing = 0;
    int largest = 0;
    double colourSum = 0;
    for (int y = 0; y < a->h; ++y) {
        const auto* p = static_cast<const uint8_t*>(a->pixels) + y * a->pitch;
        const auto* q = static_cast<const uint8_t*>(b->pixels) + y * b->pitch;
        for (int x = 0; x < a->w * 4; x += 4) {
            int worst = 0;
            for (int c = 0; c < 4; ++c) {
                const int d = std::abs(p[x + c] - q[x + c]);
                worst = std::max(worst, d);
                if (c < 3) colourSum += d;
            }
            largest = std::max(largest, worst);
            if (worst > threshold) ++differing;
        }
    }
    const double pixels = static_cast<double>(a->w) * a->h;
    return {static_cast<double>(differing) / pixels, largest, colourSum / (3 * pixels)};
}

/// As comparePixels, but a pixel of `a` counts as differing only when no pixel of `b` within one
/// pixel of it (the 3 × 3 around) is within `threshold`: two rasterisers that put an edge a pixel
/// apart match, while a picture missing, moved or turned further still shows.
inline PixelDifference comparePixelsNear(const SDL_Surface* a, const SDL_Surface* b, int threshold) {
    PixelDifference out = comparePixels(a, b, threshold);
    if (!a || !b || a->w != b->w || a->h != b->h) return out;
    auto at = [](const SDL_Surface* s, int x, int y) {
        return static_cast<const uint8_t*>(s->pixels) + y * s->pitch + 4 * x;
    };
    long differing = 0;
    for (int y = 0; y < a->h; ++y) {
        for (int x = 0; x < a->w; ++x) {
            const uint8_t* p = at(a, x, y);
            bool matched = false;
            for (int dy = -1; dy <= 1 && !matched; ++dy) {
                for (int dx = -1; dx <= 1 && !matched; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= a->w || ny >= a->h) continue;
                    const uint8_t* q = at(b, nx, ny);
                    matched = true;
                    for (int c = 0; c < 4; ++c) matched = matched && std::abs(p[c] - q[c]) <= threshold;
                }
            }
            if (!matched) ++differing;
        }
    }
    out.share = static_cast<double>(differing) / (static_cast<double>(a->w) * a->h);
    return out;
}

/// True when every pixel of `pixels` (any format) is fully opaque: a baseline copies such a
/// picture unblended, the fastest plain SDL way.
inline bool everyPixelOpaque(SDL_Surface* pixels) {
    SDL_Surface* rgba = pixels ? SDL_ConvertSurfaceFormat(pixels, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    bool opaque = rgba != nullptr;
    for (int y = 0; opaque && y < rgba->h; ++y) {
        const auto* row = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch;
        for (int x = 0; opaque && x < rgba->w; ++x) opaque = row[x * 4 + 3] == 255;
    }
    SDL_FreeSurface(rgba);
    return opaque;
}
