// Upright picture copies straight into a 32-bit surface, for the software renderer: the pixels
// SDL's own scaled, modulated and blended copy gives (nearest texel, its integer arithmetic: the
// exact one of its generic code, or the shifts of its quick blend of plain copies), at a fraction
// of its cost.
#pragma once

#include <cstdint>
#include <vector>

struct SDL_Rect;
struct SDL_Surface;

namespace engine::software_copy {

enum class Blend { None, Normal, Additive };

/// A picture's texels in RGBA32 byte order, w × h, rows packed.
struct Texels {
    int w = 0, h = 0;
    std::vector<uint32_t> pixels;
};

struct Tint {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    bool modulates() const { return (r & g & b & a) != 255; }
};

/// True for a surface copy() and fill() draw into: RGBA32, or blue-first (BGRA32, or XRGB8888 on a
/// little-endian machine, as a window's framebuffer holds its pixels). Texels and colours are given in the
/// target's order; the arithmetic is the same for red and blue.
bool drawsInto(const SDL_Surface* target);
/// True when `target` holds blue first (BGRA32, or B G R X bytes).
bool blueFirst(const SDL_Surface* target);

/// True when copy() gives the pixels SDL's software renderer gives such a copy: any but a plain
/// unblended one of the picture's own size into RGBA32 (a row copy in SDL already), a scaled one
/// only from a texture scaled to the nearest texel (`nearest`).
bool sameAsSdl(const SDL_Rect& src, const SDL_Rect& dst, const SDL_Surface* target, Tint tint, Blend blend,
               bool nearest);

/// Copies the `src` part of `texels` onto `dst` of `target` (see drawsInto), scaled to fit, tinted and
/// blended as SDL does; what falls outside the target is left out. `scratch` keeps the
/// per-column texel indices between calls.
void copy(const Texels& texels, const SDL_Rect& src, SDL_Surface* target, const SDL_Rect& dst, Tint tint,
          Blend blend, std::vector<int>& scratch);

/// The most texels resample() makes: sampling once pays for the sizes a screen shows, and a copy
/// drawn larger (mostly off the frame) samples as it draws instead of holding gigabytes.
inline constexpr int64_t kMostResampledTexels = int64_t{1} << 24;

/// The texels copy() samples when it draws `src` of `texels` at w × h: a picture to draw at that
/// size again and again with copyResampled, reading its rows in order. Empty when `src` does not
/// lie inside the picture, or w × h is over kMostResampledTexels.
Texels resample(const Texels& texels, const SDL_Rect& src, int w, int h);
/// What copy() draws for `src` onto `dst`, from `resampled`, the texels resample() gave for `src`
/// at dst's size (nothing when they are not of that size).
void copyResampled(const Texels& resampled, const SDL_Rect& src, SDL_Surface* target, const SDL_Rect& dst,
                   Tint tint, Blend blend, std::vector<int>& scratch);

/// What SDL's software renderer makes of the whole of `texels` turned `degrees` clockwise about
/// `centre` (from the top left of where it would be drawn unturned) and flipped as asked, before it
/// blends it like an upright picture: the turned texels (the nearest, transparent around them) into
/// `turned`, and where they go from that top left into `placed`. False for a multiple of a quarter
/// turn, which SDL turns another way, and for more turned texels than kMostResampledTexels.
bool turn(const Texels& texels, double degrees, float centreX, float centreY, bool flipX, bool flipY,
          Texels& turned, SDL_Rect& placed);
/// Blends `colour` over `rect` of `target` (see drawsInto) as SDL's blended rectangle fill does.
void fill(SDL_Surface* target, const SDL_Rect& rect, Tint colour);

/// The same without vector instructions (what copy does where there are none).
void copyPlain(const Texels& texels, const SDL_Rect& src, SDL_Surface* target, const SDL_Rect& dst, Tint tint,
               Blend blend, std::vector<int>& scratch);

}  // namespace engine::software_copy
