#include "engine/render/SoftwareCopy.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine::software_copy {

namespace {

/// x / 255 rounded down, exact for every x up to 255 × 255.
constexpr uint32_t div255(uint32_t x) { return (x + 1 + (x >> 8)) >> 8; }

/// One texel onto one pixel (both RGBA bytes), with SDL's arithmetic: tint, then (when blending)
/// the colour times its alpha, then the blend.
inline void copyTexel(const uint8_t* s, uint8_t* d, Tint tint, Blend blend) {
    uint32_t r = div255(s[0] * uint32_t{tint.r}), g = div255(s[1] * uint32_t{tint.g}),
             b = div255(s[2] * uint32_t{tint.b});
    const uint32_t a = div255(s[3] * uint32_t{tint.a});
    if (blend == Blend::None) {
        d[0] = static_cast<uint8_t>(r), d[1] = static_cast<uint8_t>(g), d[2] = static_cast<uint8_t>(b);
        d[3] = static_cast<uint8_t>(a);
        return;
    }
    if (a == 0) return;  // adds nothing in either blend
    r = div255(r * a), g = div255(g * a), b = div255(b * a);
    if (blend == Blend::Additive) {
        d[0] = static_cast<uint8_t>(std::min(255u, r + d[0]));
        d[1] = static_cast<uint8_t>(std::min(255u, g + d[1]));
        d[2] = static_cast<uint8_t>(std::min(255u, b + d[2]));
        return;
    }
    const uint32_t keep = 255 - a;
    d[0] = static_cast<uint8_t>(r + div255(keep * d[0]));
    d[1] = static_cast<uint8_t>(g + div255(keep * d[1]));
    d[2] = static_cast<uint8_t>(b + div255(keep * d[2]));
    d[3] = static_cast<uint8_t>(a + div255(keep * d[3]));
}

/// One texel onto one pixel as SDL blends a plain (untinted) copy it need not scale: alpha shifted
/// down by 8 bits instead of divided by 255, and clear and solid texels taken as they are.
inline void blendTexelQuickly(const uint8_t* s, uint8_t* d) {
    const uint32_t a = s[3];
    if (a == 0) return;
    if (a == 255) {
        std::copy(s, s + 4, d);
        return;
    }
    const uint32_t keep = 255 - a;
    for (int c = 0; c < 3; ++c) d[c] = static_cast<uint8_t>((s[c] * a >> 8) + (d[c] * keep >> 8));
    d[3] = static_cast<uint8_t>((a * 255 >> 8) + (d[3] * keep >> 8));
}

/// The far edge of a span that starts at `at` and is `size` long, without overflowing an int.
int64_t end(int at, int size) { return int64_t{at} + size; }
/// That edge kept within 0 and `limit`.
int endWithin(int at, int size, int limit) {
    return static_cast<int>(std::clamp<int64_t>(end(at, size), 0, limit));
}

bool inside(const SDL_Rect& dst, const SDL_Surface* target) {
    return dst.x >= 0 && dst.y >= 0 && end(dst.x, dst.w) <= target->w && end(dst.y, dst.h) <= target->h;
}

/// True for a plain blended copy SDL draws with its quick blend: one of the picture's own size, or
/// one it scales first into a picture of the target size (when it reaches past the target).
bool blendsQuickly(const SDL_Rect& src, const SDL_Rect& dst, const SDL_Surface* target, Tint tint,
                   Blend blend) {
    const bool scaled = src.w != dst.w || src.h != dst.h;
    return blend == Blend::Normal && !tint.modulates() && (!scaled || !inside(dst, target));
}

/// The part of a copy that lands on the target, and where each of its pixels samples the picture:
/// SDL's nearest texel, the middle of each target pixel stepped in 16.16 fixed point.
struct Mapping {
    int left = 0, right = 0, top = 0, bottom = 0;  // target pixels, right and bottom exclusive
    uint64_t stepX = 0, stepY = 0;

    Mapping(const SDL_Rect& src, const SDL_Surface* target, const SDL_Rect& dst)
        : left(std::max(dst.x, 0)),
          right(endWithin(dst.x, dst.w, target->w)),
          top(std::max(dst.y, 0)),
          bottom(endWithin(dst.y, dst.h, target->h)) {
        if (dst.w > 0 && dst.h > 0) {
            stepX = (uint64_t{static_cast<uint32_t>(src.w)} << 16) / static_cast<uint32_t>(dst.w);
            stepY = (uint64_t{static_cast<uint32_t>(src.h)} << 16) / static_cast<uint32_t>(dst.h);
        }
    }
    bool empty() const { return left >= right || top >= bottom; }
    /// The texel sampled `from` pixels into the copy (within it, so that the product stays small).
    static int texel(uint64_t step, int64_t from) {
        return static_cast<int>((step / 2 + step * static_cast<uint64_t>(from)) >> 16);
    }
};

/// Fills `columns` with the picture column each visible target column samples.
void sampleColumns(const Mapping& m, const SDL_Rect& src, const SDL_Rect& dst, std::vector<int>& columns) {
    columns.resize(static_cast<size_t>(m.right - m.left));
    for (int x = m.left; x < m.right; ++x)
        columns[static_cast<size_t>(x - m.left)] = src.x + Mapping::texel(m.stepX, int64_t{x} - dst.x);
}

bool usable(const Texels& texels, const SDL_Rect& src, const SDL_Surface* target) {
    return drawsInto(target) && src.w > 0 && src.h > 0 && src.x >= 0 && src.y >= 0 &&
           end(src.x, src.w) <= texels.w && end(src.y, src.h) <= texels.h &&
           texels.pixels.size() == static_cast<size_t>(texels.w) * static_cast<size_t>(texels.h);
}

/// Calls `row(texelRow, targetRow, count)` for every visible row of the copy.
template <class Row>
void forEachRow(const Texels& texels, const SDL_Rect& src, SDL_Surface* target, const SDL_Rect& dst,
                std::vector<int>& columns, Row row) {
    if (!usable(texels, src, target)) return;
    const Mapping m(src, target, dst);
    if (m.empty()) return;
    sampleColumns(m, src, dst, columns);
    for (int y = m.top; y < m.bottom; ++y) {
        const int texelY = src.y + Mapping::texel(m.stepY, int64_t{y} - dst.y);
        row(texels.pixels.data() + static_cast<size_t>(texelY) * static_cast<size_t>(texels.w),
            static_cast<uint8_t*>(target->pixels) + static_cast<ptrdiff_t>(y) * target->pitch + m.left * 4,
            m.right - m.left);
    }
}

#if defined(__SSE2__)
/// x / 255 rounded down in each 16-bit lane, exact up to 255 × 255.
inline __m128i div255(__m128i x) {
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, _mm_set1_epi16(1)), _mm_srli_epi16(x, 8)), 8);
}

/// Two texels onto two pixels, each channel a 16-bit lane: copyTexel's arithmetic, side by side.
template <Blend kBlend, bool kTinted>
inline __m128i copyTwo(__m128i s, __m128i d, __m128i tint) {
    if (kTinted) s = div255(_mm_mullo_epi16(s, tint));
    if (kBlend == Blend::None) return s;
    const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xFF), 0xFF);
    // The colour lanes take the alpha; the alpha lane keeps its own value (times 255 / 255).
    const __m128i alphaLanes = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
    s = div255(_mm_mullo_epi16(s, _mm_or_si128(_mm_andnot_si128(alphaLanes, alpha), alphaLanes)));
    if (kBlend == Blend::Additive) return s;
    const __m128i keep = _mm_sub_epi16(_mm_set1_epi16(255), alpha);
    return _mm_add_epi16(s, div255(_mm_mullo_epi16(keep, d)));
}

/// blendTexelQuickly for four texels onto four pixels.
inline __m128i blendFourQuickly(__m128i s, __m128i d) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i alphaLanes = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
    auto two = [&](__m128i s16, __m128i d16) {
        const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s16, 0xFF), 0xFF);
        const __m128i own = _mm_or_si128(_mm_andnot_si128(alphaLanes, alpha), alphaLanes);
        const __m128i keep = _mm_sub_epi16(_mm_set1_epi16(255), alpha);
        return _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(s16, own), 8),
                             _mm_srli_epi16(_mm_mullo_epi16(d16, keep), 8));
    };
    const __m128i mixed = _mm_packus_epi16(two(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero)),
                                           two(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero)));
    const __m128i alphaBytes = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const __m128i alpha = _mm_and_si128(s, alphaBytes);
    const __m128i solid = _mm_cmpeq_epi32(alpha, alphaBytes), clear = _mm_cmpeq_epi32(alpha, zero);
    const __m128i between = _mm_andnot_si128(_mm_or_si128(solid, clear), mixed);
    return _mm_or_si128(_mm_or_si128(_mm_and_si128(solid, s), _mm_and_si128(clear, d)), between);
}

void blendRowsQuickly(const Texels& texels, const SDL_Rect& src, SDL_Surface* target, const SDL_Rect& dst,
                      std::vector<int>& columns) {
    const bool sameSize = src.w == dst.w;
    const __m128i zero = _mm_setzero_si128();
    const __m128i alphaBytes = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    forEachRow(texels, src, target, dst, columns, [&](const uint32_t* texelRow, uint8_t* out, int count) {
        const int* column = columns.data();
        const uint32_t* first = texelRow + column[0];  // the row's texels in order, at the same size
        int i = 0;
        for (; i + 4 <= count; i += 4) {
            const __m128i s =
                sameSize ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(first + i))
                         : _mm_set_epi32(static_cast<int>(texelRow[column[i + 3]]),
                                         static_cast<int>(texelRow[column[i + 2]]),
                                         static_cast<int>(texelRow[column[i + 1]]),
                                         static_cast<int>(texelRow[column[i]]));
            // Most texels of a picture are clear or solid: four of either need no arithmetic.
            const __m128i alpha = _mm_and_si128(s, alphaBytes);
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, zero)) == 0xFFFF) continue;
            auto* at = reinterpret_cast<__m128i*>(out + i * 4);
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, alphaBytes)) == 0xFFFF) {
                _mm_storeu_si128(at, s);
                continue;
            }
            _mm_storeu_si128(at, blendFourQuickly(s, _mm_loadu_si128(at)));
        }
        for (; i < count; ++i) blendTexelQuickly(reinterpret_cast<const uint8_t*>(texelRow + column[i]), out + i * 4);
    });
}

template <Blend kBlend, bool kTinted>
void copyRows(const Texels& texels, const SDL_Rect& src, SDL_Surface* target, const SDL_Rect& dst, Tint tint,
              std::vector<int>& columns) {
    const __m128i tint16 = _mm_set_epi16(tint.a, tint.b, tint.g, tint.r, tint.a, tint.b, tint.g, tint.r);
    const __m128i zero = _mm_setzero_si128();
    const __m128i alphaBytes = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const bool sameSize = src.w == dst.w;
    forEachRow(texels, src, target, dst, columns, [&](const uint32_t* texelRow, uint8_t* out, int count) {
        const int* column = columns.data();
        const uint32_t* first = texelRow + column[0];  // the row's texels in order, at the same size
        int i = 0;
        for (; i + 4 <= count; i += 4) {
            const __m128i s = sameSize ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(first + i))
                                       : _mm_set_epi32(static_cast<int>(texelRow[column[i + 3]]),
                                                       static_cast<int>(texelRow[column[i + 2]]),
                                                       static_cast<int>(texelRow[column[i + 1]]),
                                                       static_cast<int>(texelRow[column[i]]));
            // Four clear texels leave the pixels as they are when blending.
            if (kBlend != Blend::None &&
                _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s, alphaBytes), zero)) == 0xFFFF)
                continue;
            auto* at = reinterpret_cast<__m128i*>(out + i * 4);
            // Four solid texels, untinted, are what a blend leaves.
            if (kBlend == Blend::Normal && !kTinted &&
                _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s, alphaBytes), alphaBytes)) == 0xFFFF) {
                _mm_storeu_si128(at, s);
                continue;
            }
            const __m128i d = _mm_loadu_si128(at);
            const __m128i low =
                copyTwo<kBlend, kTinted>(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero), tint16);
            const __m128i high =
                copyTwo<kBlend, kTinted>(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero), tint16);
            __m128i result = _mm_packus_epi16(low, high);
            if (kBlend == Blend::Additive) result = _mm_adds_epu8(_mm_andnot_si128(alphaBytes, result), d);
            _mm_storeu_si128(at, result);
        }
        for (; i < count; ++i) {
            copyTexel(reinterpret_cast<const uint8_t*>(texelRow + column[i]), out + i * 4, tint, kBlend);
        }
    });
}

template <Blend kBlend>
void copyRows(const Texels& texels, const SDL_Rect& src, SDL_Surface* target, const SDL_Rect& dst, Tint tint,
              std::vector<int>& columns) {
    if (tint.modulates()) {
        copyRows<kBlend, true>(texels, src, target, dst, tint, columns);
    } else {
        copyRows<kBlend, false>(texels, src, target, dst, tint, columns);
    }
}
#endif

/// The visible part of `rect` on the target; empty when none is. (SDL_IntersectRect adds in int,
/// and a rectangle reaching to the int limit comes back unclipped.)
SDL_Rect clipped(const SDL_Rect& rect, const SDL_Surface* target) {
    const int left = std::max(rect.x, 0), top = std::max(rect.y, 0);
    const int right = endWithin(rect.x, rect.w, target->w), bottom = endWithin(rect.y, rect.h, target->h);
    if (left >= right || top >= bottom) return {};
    return {left, top, right - left, bottom - top};
}

constexpr uint8_t kWhite[4] = {255, 255, 255, 255};

}  // namespace

bool drawsInto(const SDL_Surface* target) {
    if (!target || !target->format || !target->pixels) return false;
    const uint32_t format = target->format->format;
    return format == SDL_PIXELFORMAT_RGBA32 || blueFirst(target);
}

bool blueFirst(const SDL_Surface* target) {
    if (!target || !target->format) return false;
    const uint32_t format = target->format->format;
    // XRGB8888 is B, G, R, X in memory on a little-endian machine.
    return format == SDL_PIXELFORMAT_BGRA32 ||
           (SDL_BYTEORDER == SDL_LIL_ENDIAN && format == SDL_PIXELFORMAT_XRGB8888);
}

void fill(SDL_Surface* target, const SDL_Rect& rect, Tint colour) {
    if (!drawsInto(target) || colour.a == 0) return;
    const SDL_Rect area = clipped(rect, target);
#if defined(__SSE2__)
    // A white texel tinted by the colour is the colour: its own part of the blend is the same for
    // every pixel.
    const __m128i zero = _mm_setzero_si128();
    const __m128i tint16 =
        _mm_set_epi16(colour.a, colour.b, colour.g, colour.r, colour.a, colour.b, colour.g, colour.r);
    const __m128i own = copyTwo<Blend::Normal, true>(_mm_set1_epi16(255), zero, tint16);
    const __m128i keep = _mm_set1_epi16(static_cast<short>(255 - colour.a));
#endif
    for (int y = area.y; y < area.y + area.h; ++y) {
        uint8_t* out = static_cast<uint8_t*>(target->pixels) + static_cast<ptrdiff_t>(y) * target->pitch + area.x * 4;
        int i = 0;
#if defined(__SSE2__)
        for (; i + 4 <= area.w; i += 4) {
            auto* at = reinterpret_cast<__m128i*>(out + i * 4);
            const __m128i d = _mm_loadu_si128(at);
            const __m128i low = _mm_add_epi16(own, div255(_mm_mullo_epi16(keep, _mm_unpacklo_epi8(d, zero))));
            const __m128i high = _mm_add_epi16(own, div255(_mm_mullo_epi16(keep, _mm_unpackhi_epi8(d, zero))));
            _mm_storeu_si128(at, _mm_packus_epi16(low, high));
        }
#endif
        for (; i < area.w; ++i) copyTexel(kWhite, out + i * 4, colour, Blend::Normal);
    }
}

bool sameAsSdl(const SDL_Rect& src, const SDL_Rect& dst, const SDL_Surface* target, Tint tint, Blend blend,
               bool nearest) {
    const bool scaled = src.w != dst.w || src.h != dst.h;
    if (scaled && !nearest) return false;
    // A plain unblended copy of the picture's own size is a row copy in SDL already, unless SDL
    // must turn every texel round into a blue-first target.
    return scaled || tint.modulates() || blend != Blend::None || blueFirst(target);
}

namespace {
/// copyPlain with the choice of SDL's quick blend made by the caller.
void copyPlainAs(bool quick, const Texels& texels, const SDL_Rect& src, SDL_Surface* target,
                 const SDL_Rect& dst, Tint tint, Blend blend, std::vector<int>& scratch) {
    forEachRow(texels, src, target, dst, scratch, [&](const uint32_t* texelRow, uint8_t* out, int count) {
        if (quick) {
            for (int i = 0; i < count; ++i)
                blendTexelQuickly(reinterpret_cast<const uint8_t*>(texelRow + scratch[static_cast<size_t>(i)]),
                                  out + i * 4);
            return;
        }
        for (int i = 0; i < count; ++i)
            copyTexel(reinterpret_cast<const uint8_t*>(texelRow + scratch[static_cast<size_t>(i)]),
                      out + i * 4, tint, blend);
    });
}

/// copy() with the choice of SDL's quick blend made by the caller.
void copyAs(bool quick, const Texels& texels, const SDL_Rect& src, SDL_Surface* target, const SDL_Rect& dst,
            Tint tint, Blend blend, std::vector<int>& scratch) {
#if defined(__SSE2__)
    if (quick) return blendRowsQuickly(texels, src, target, dst, scratch);
    switch (blend) {
        case Blend::None:
            return copyRows<Blend::None>(texels, src, target, dst, tint, scratch);
        case Blend::Normal:
            return copyRows<Blend::Normal>(texels, src, target, dst, tint, scratch);
        case Blend::Additive:
            return copyRows<Blend::Additive>(texels, src, target, dst, tint, scratch);
    }
#else
    copyPlainAs(quick, texels, src, target, dst, tint, blend, scratch);
#endif
}
}  // namespace

void copyPlain(const Texels& texels, const SDL_Rect& src, SDL_Surface* target, const SDL_Rect& dst, Tint tint,
               Blend blend, std::vector<int>& scratch) {
    copyPlainAs(blendsQuickly(src, dst, target, tint, blend), texels, src, target, dst, tint, blend, scratch);
}

void copy(const Texels& texels, const SDL_Rect& src, SDL_Surface* target, const SDL_Rect& dst, Tint tint,
          Blend blend, std::vector<int>& scratch) {
    copyAs(blendsQuickly(src, dst, target, tint, blend), texels, src, target, dst, tint, blend, scratch);
}

Texels resample(const Texels& texels, const SDL_Rect& src, int w, int h) {
    Texels out;
    if (w <= 0 || h <= 0 || int64_t{w} * h > kMostResampledTexels || src.w <= 0 || src.h <= 0 || src.x < 0 ||
        src.y < 0 || end(src.x, src.w) > texels.w || end(src.y, src.h) > texels.h) {
        return out;
    }
    const uint64_t stepX = (uint64_t{static_cast<uint32_t>(src.w)} << 16) / static_cast<uint32_t>(w);
    const uint64_t stepY = (uint64_t{static_cast<uint32_t>(src.h)} << 16) / static_cast<uint32_t>(h);
    out.w = w;
    out.h = h;
    out.pixels.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
    std::vector<int> columns(static_cast<size_t>(w));
    for (int x = 0; x < w; ++x) columns[static_cast<size_t>(x)] = src.x + Mapping::texel(stepX, x);
    for (int y = 0; y < h; ++y) {
        const uint32_t* row = texels.pixels.data() + static_cast<size_t>(src.y + Mapping::texel(stepY, y)) *
                                                         static_cast<size_t>(texels.w);
        uint32_t* to = out.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(w);
        for (int x = 0; x < w; ++x) to[x] = row[columns[static_cast<size_t>(x)]];
    }
    return out;
}

bool turn(const Texels& texels, double degrees, float centreX, float centreY, bool flipX, bool flipY,
          Texels& turned, SDL_Rect& placed) {
    // SDL's own steps and types: its bounding box of the turned texel centres, then 16.16 fixed-point
    // steps from each row's first pixel centre, truncated to a texel.
    if (std::trunc(degrees / 90) == degrees / 90 || texels.w <= 0 || texels.h <= 0) return false;
    const double radians = degrees * (M_PI / 180.0);
    const double sine = std::sin(radians), cosine = std::cos(radians);
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    bool first = true;
    for (const double cornerX : {0.5, texels.w - 0.5}) {
        for (const double cornerY : {0.5, texels.h - 0.5}) {
            const double sx = cornerX - centreX, sy = cornerY - centreY;
            const double x = cosine * sx - sine * sy + centreX, y = sine * sx + cosine * sy + centreY;
            minX = first ? x : std::min(minX, x), maxX = first ? x : std::max(maxX, x);
            minY = first ? y : std::min(minY, y), maxY = first ? y : std::max(maxY, y);
            first = false;
        }
    }
    placed.x = static_cast<int>(std::floor(minX));
    placed.y = static_cast<int>(std::floor(minY));
    placed.w = static_cast<int>(std::ceil(maxX)) - placed.x;
    placed.h = static_cast<int>(std::ceil(maxY)) - placed.y;
    if (int64_t{placed.w} * placed.h > kMostResampledTexels) return false;
    const int stepSine = static_cast<int>(-sine * 65536.0), stepCosine = static_cast<int>(cosine * 65536.0);
    const int fixedCentreX = static_cast<int>(centreX * 65536.0),
              fixedCentreY = static_cast<int>(centreY * 65536.0);
    constexpr int kHalf = 1 << 15;
    turned.w = placed.w;
    turned.h = placed.h;
    turned.pixels.assign(static_cast<size_t>(placed.w) * static_cast<size_t>(placed.h), 0);
    uint32_t* out = turned.pixels.data();
    for (int y = 0; y < placed.h; ++y) {
        const double fromX = placed.x + 0.5 - centreX, fromY = placed.y + y + 0.5 - centreY;
        int u = static_cast<int>((stepCosine * fromX - stepSine * fromY) + fixedCentreX - kHalf);
        int v = static_cast<int>((stepSine * fromX + stepCosine * fromY) + fixedCentreY - kHalf);
        for (int x = 0; x < placed.w; ++x, ++out, u += stepCosine, v += stepSine) {
            int tx = u >> 16, ty = v >> 16;
            if (static_cast<unsigned>(tx) >= static_cast<unsigned>(texels.w) ||
                static_cast<unsigned>(ty) >= static_cast<unsigned>(texels.h)) {
                continue;
            }
            if (flipX) tx = texels.w - 1 - tx;
            if (flipY) ty = texels.h - 1 - ty;
            *out = texels.pixels[static_cast<size_t>(ty) * static_cast<size_t>(texels.w) +
                                 static_cast<size_t>(tx)];
        }
    }
    return true;
}

void copyResampled(const Texels& resampled, const SDL_Rect& src, SDL_Surface* target, const SDL_Rect& dst,
                   Tint tint, Blend blend, std::vector<int>& scratch) {
    if (resampled.w != dst.w || resampled.h != dst.h) return;
    copyAs(blendsQuickly(src, dst, target, tint, blend), resampled, {0, 0, dst.w, dst.h}, target, dst, tint,
           blend, scratch);
}

}  // namespace engine::software_copy
