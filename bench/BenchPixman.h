// Where a room bench's hand-written baseline draws: either the SDL software renderer (SDL's
// generic blitter) or pixman compositing the same quads into a frame of its own. A bench runs
// its baseline twice, once each way, so every room is measured against both. Built without
// pixman (PLAYROOM_BENCH_PIXMAN unset), the pixman side is absent and the benches say so.
#pragma once

#include <SDL.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <numbers>
#include <utility>
#include <vector>

#include "BenchStats.h"
#include "PixelCompare.h"

#ifdef PLAYROOM_BENCH_PIXMAN
#include <pixman.h>
#endif

/// True when this build has pixman for the second baseline.
constexpr bool kPixmanBaseline =
#ifdef PLAYROOM_BENCH_PIXMAN
    true;
#else
    false;
#endif

/// The target a baseline draws into, with the few SDL drawing calls the baselines use. In pixman
/// mode each call is one or two pixman_image_composite32 calls: SDL_BLENDMODE_BLEND as
/// PIXMAN_OP_OVER, NONE as SRC, ADD as ADD, alpha modulation as a solid mask, colour modulation
/// as a component-alpha pass into a scratch picture first, turns and scales as a transform
/// (nearest filter, as SDL's software renderer samples by default).
class BaselineTarget {
public:
    /// Draws with `sdl` into its own target, or, with `pixman`, into a `width` × `height`
    /// RGBA32 frame of its own (`sdl` then only makes the textures).
    BaselineTarget(SDL_Renderer* sdl, bool pixman, int width, int height) : sdl_(sdl) {
#ifdef PLAYROOM_BENCH_PIXMAN
        if (pixman) {
            frame_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
            dst_ = pixman_image_create_bits(PIXMAN_a8b8g8r8, width, height,
                                            static_cast<uint32_t*>(frame_->pixels), frame_->pitch);
        }
#else
        (void)pixman, (void)width, (void)height;
#endif
    }
    ~BaselineTarget() {
#ifdef PLAYROOM_BENCH_PIXMAN
        for (auto& [texture, picture] : pictures_) pixman_image_unref(picture.image);
        for (auto& [size, image] : scratch_) pixman_image_unref(image);
        if (dst_) pixman_image_unref(dst_);
#endif
        SDL_FreeSurface(frame_);
    }
    BaselineTarget(const BaselineTarget&) = delete;
    BaselineTarget& operator=(const BaselineTarget&) = delete;

    /// True when the draws go to pixman.
    bool pixman() const { return frame_ != nullptr; }
    /// The pixman frame; null when drawing with SDL.
    SDL_Surface* frame() const { return frame_; }

    /// Makes a texture of `pixels` (and, for pixman, a premultiplied copy of them).
    SDL_Texture* texture(SDL_Surface* pixels) {
        SDL_Texture* t = pixels ? SDL_CreateTextureFromSurface(sdl_, pixels) : nullptr;
#ifdef PLAYROOM_BENCH_PIXMAN
        if (t && pixman()) {
            // A texture destroyed before may have left its address to this one.
            if (auto old = pictures_.find(t); old != pictures_.end()) pixman_image_unref(old->second.image);
            pictures_[t] = premultiplied(pixels);
        }
#endif
        return t;
    }

    /// Fills the whole frame with one colour, unblended.
    void clear(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
#ifdef PLAYROOM_BENCH_PIXMAN
        if (pixman()) return fillFrame(PIXMAN_OP_SRC, r, g, b, a);
#endif
        SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(sdl_, r, g, b, a);
        SDL_RenderClear(sdl_);
    }

    /// Blends one colour over the whole frame.
    void blendFill(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
#ifdef PLAYROOM_BENCH_PIXMAN
        if (pixman()) return fillFrame(PIXMAN_OP_OVER, r, g, b, a);
#endif
        SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(sdl_, r, g, b, a);
        SDL_RenderFillRect(sdl_, nullptr);
    }

    /// One picture as SDL_RenderCopyExF draws it, with the texture's blend mode and modulation.
    void copy(SDL_Texture* t, const SDL_Rect* src, const SDL_FRect* dst, double degrees = 0,
              const SDL_FPoint* centre = nullptr, SDL_RendererFlip flip = SDL_FLIP_NONE) {
#ifdef PLAYROOM_BENCH_PIXMAN
        if (pixman()) {
            composite(t, src, dst, degrees, centre, flip);
            return;
        }
#endif
        if (degrees == 0 && flip == SDL_FLIP_NONE)
            SDL_RenderCopyF(sdl_, t, src, dst);
        else
            SDL_RenderCopyExF(sdl_, t, src, dst, degrees, centre, flip);
    }

    /// Finishes the frame's drawing.
    void flush() {
        if (!pixman()) SDL_RenderFlush(sdl_);
    }

private:
#ifdef PLAYROOM_BENCH_PIXMAN
    struct Picture {
        pixman_image_t* image;
        int w, h;
    };

    static pixman_color_t colour16(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
        auto premul = [a](uint8_t c) { return static_cast<uint16_t>(c * a / 255 * 257); };
        return {premul(r), premul(g), premul(b), static_cast<uint16_t>(a * 257)};
    }

    /// One colour over the whole frame with `op`.
    void fillFrame(pixman_op_t op, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
        const pixman_color_t colour = colour16(r, g, b, a);
        const pixman_box32_t box{0, 0, frame_->w, frame_->h};
        pixman_image_fill_boxes(op, dst_, &colour, 1, &box);
    }

    static Picture premultiplied(SDL_Surface* pixels) {
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(pixels, SDL_PIXELFORMAT_RGBA32, 0);
        pixman_image_t* image = pixman_image_create_bits(PIXMAN_a8b8g8r8, rgba->w, rgba->h, nullptr, 0);
        auto* out = reinterpret_cast<uint8_t*>(pixman_image_get_data(image));
        const int stride = pixman_image_get_stride(image);
        for (int y = 0; y < rgba->h; ++y) {
            const auto* in = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch;
            uint8_t* row = out + y * stride;
            for (int x = 0; x < rgba->w * 4; x += 4) {
                const int a = in[x + 3];
                for (int c = 0; c < 3; ++c) row[x + c] = static_cast<uint8_t>((in[x + c] * a + 127) / 255);
                row[x + 3] = static_cast<uint8_t>(a);
            }
        }
        const Picture picture{image, rgba->w, rgba->h};
        SDL_FreeSurface(rgba);
        return picture;
    }

    pixman_image_t* scratch(int w, int h) {
        pixman_image_t*& image = scratch_[{w, h}];
        if (!image) image = pixman_image_create_bits(PIXMAN_a8b8g8r8, w, h, nullptr, 0);
        return image;
    }

    void composite(SDL_Texture* t, const SDL_Rect* srcRect, const SDL_FRect* dstRect, double degrees,
                   const SDL_FPoint* centre, SDL_RendererFlip flip) {
        const auto found = pictures_.find(t);
        if (found == pictures_.end()) return;
        const Picture& picture = found->second;
        const SDL_Rect src = srcRect ? *srcRect : SDL_Rect{0, 0, picture.w, picture.h};
        // Whole pixels, cut towards zero as SDL's software renderer places a copy.
        auto whole = [](float v) { return static_cast<float>(static_cast<int>(v)); };
        const SDL_FRect dst =
            dstRect ? SDL_FRect{whole(dstRect->x), whole(dstRect->y), whole(dstRect->w), whole(dstRect->h)}
                    : SDL_FRect{0, 0, static_cast<float>(frame_->w), static_cast<float>(frame_->h)};
        if (src.w <= 0 || src.h <= 0 || dst.w <= 0 || dst.h <= 0) return;
        SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
        uint8_t r = 255, g = 255, b = 255, a = 255;
        SDL_GetTextureBlendMode(t, &blend);
        SDL_GetTextureColorMod(t, &r, &g, &b);
        SDL_GetTextureAlphaMod(t, &a);
        const pixman_op_t op = blend == SDL_BLENDMODE_NONE  ? PIXMAN_OP_SRC
                               : blend == SDL_BLENDMODE_ADD ? PIXMAN_OP_ADD
                                                            : PIXMAN_OP_OVER;

        // The source: the picture's rectangle, tinted first when the colour is modulated.
        pixman_image_t* source = picture.image;
        int sx = src.x, sy = src.y;
        if (r != 255 || g != 255 || b != 255) {
            source = scratch(src.w, src.h);
            const pixman_color_t tint{static_cast<uint16_t>(r * 257), static_cast<uint16_t>(g * 257),
                                      static_cast<uint16_t>(b * 257), 0xffff};
            pixman_image_t* mask = pixman_image_create_solid_fill(&tint);
            pixman_image_set_component_alpha(mask, 1);
            pixman_image_composite32(PIXMAN_OP_SRC, picture.image, mask, source, src.x, src.y, 0, 0, 0, 0,
                                     src.w, src.h);
            pixman_image_unref(mask);
            sx = sy = 0;
        }
        pixman_image_t* mask = nullptr;
        if (a != 255) {
            const pixman_color_t alpha{0, 0, 0, static_cast<uint16_t>(a * 257)};
            mask = pixman_image_create_solid_fill(&alpha);
        }

        // From the frame's pixels back to the picture's: undo the turn about the centre, the
        // flip and the scale.
        const double cx = centre ? centre->x : dst.w / 2.0, cy = centre ? centre->y : dst.h / 2.0;
        const double turn = -degrees * std::numbers::pi / 180, cosT = std::cos(turn), sinT = std::sin(turn);
        const double scaleX = src.w / static_cast<double>(dst.w), scaleY = src.h / static_cast<double>(dst.h);
        const double fx = flip & SDL_FLIP_HORIZONTAL ? -1 : 1, fy = flip & SDL_FLIP_VERTICAL ? -1 : 1;
        // u = c + R(-θ)(p - origin - c); u flipped within the rectangle; source = u × scale + (sx, sy).
        pixman_f_transform_t f;
        const double ox = dst.x + cx, oy = dst.y + cy;
        const double m[2][2] = {{cosT, -sinT}, {sinT, cosT}};
        for (int row = 0; row < 2; ++row) {
            const double flipSign = row == 0 ? fx : fy, scale = row == 0 ? scaleX : scaleY;
            const double c = row == 0 ? cx : cy, size = row == 0 ? dst.w : dst.h;
            const double flipShift = flipSign < 0 ? size : 0, offset = row == 0 ? sx : sy;
            // u_row = c + m[row][0](px - ox) + m[row][1](py - oy), then flipped, then scaled.
            const double base = c - m[row][0] * ox - m[row][1] * oy;
            f.m[row][0] = scale * flipSign * m[row][0];
            f.m[row][1] = scale * flipSign * m[row][1];
            f.m[row][2] = scale * (flipShift + flipSign * base) + offset;
        }
        f.m[2][0] = f.m[2][1] = 0;
        f.m[2][2] = 1;
        const bool plain = degrees == 0 && flip == SDL_FLIP_NONE && scaleX == 1 && scaleY == 1;
        // The frame's pixels the quad covers.
        double x0 = dst.x, y0 = dst.y, x1 = dst.x + dst.w, y1 = dst.y + dst.h;
        if (degrees != 0) {
            x0 = y0 = 1e9;
            x1 = y1 = -1e9;
            for (const auto& [ux, uy] : {std::pair{0.0, 0.0}, {dst.w, 0.0}, {0.0, dst.h}, {dst.w, dst.h}}) {
                const double px = ox + cosT * (ux - cx) + sinT * (uy - cy);
                const double py = oy - sinT * (ux - cx) + cosT * (uy - cy);
                x0 = std::min(x0, px), x1 = std::max(x1, px), y0 = std::min(y0, py), y1 = std::max(y1, py);
            }
        }
        const int left = std::max(0, static_cast<int>(std::floor(x0)));
        const int top = std::max(0, static_cast<int>(std::floor(y0)));
        const int right = std::min(frame_->w, static_cast<int>(std::ceil(x1)));
        const int bottom = std::min(frame_->h, static_cast<int>(std::ceil(y1)));
        if (right > left && bottom > top) {
            if (plain) {
                const int px = static_cast<int>(dst.x), py = static_cast<int>(dst.y);
                pixman_image_composite32(op, source, mask, dst_, sx, sy, 0, 0, px, py, src.w, src.h);
            } else {
                pixman_transform_t fixed;
                pixman_transform_from_pixman_f_transform(&fixed, &f);
                // A view of the source rectangle alone, so nothing beside it is sampled.
                pixman_image_t* view = subImage(source, sx, sy, src.w, src.h);
                fixed.matrix[0][2] -= pixman_double_to_fixed(sx);
                fixed.matrix[1][2] -= pixman_double_to_fixed(sy);
                pixman_image_set_transform(view, &fixed);
                pixman_image_set_filter(view, PIXMAN_FILTER_NEAREST, nullptr, 0);
                pixman_image_composite32(op, view, mask, dst_, left, top, 0, 0, left, top, right - left,
                                         bottom - top);
                pixman_image_unref(view);
            }
        }
        if (mask) pixman_image_unref(mask);
    }

    static pixman_image_t* subImage(pixman_image_t* image, int x, int y, int w, int h) {
        const int stride = pixman_image_get_stride(image);
        auto* bits = reinterpret_cast<uint8_t*>(pixman_image_get_data(image)) + y * stride + x * 4;
        return pixman_image_create_bits(PIXMAN_a8b8g8r8, w, h, reinterpret_cast<uint32_t*>(bits), stride);
    }

    pixman_image_t* dst_ = nullptr;
    std::map<SDL_Texture*, Picture> pictures_;
    std::map<std::pair<int, int>, pixman_image_t*> scratch_;
#endif
    SDL_Renderer* sdl_;
    SDL_Surface* frame_ = nullptr;
};

/// Times each side once, the first to go moving on by one with each `turn`, appending each
/// time (ms) to that side's list; a side without a list runs untimed, one without a function
/// (see ifPixman) not at all.
inline void timeInTurn(size_t turn,
                       std::initializer_list<std::pair<std::function<void()>, std::vector<double>*>> sides) {
    std::vector<std::pair<std::function<void()>, std::vector<double>*>> all;
    for (const auto& side : sides)
        if (side.first) all.push_back(side);
    for (size_t k = 0; k < all.size(); ++k) {
        const auto& [fn, out] = all[(turn + k) % all.size()];
        if (out)
            out->push_back(timeMs(fn));
        else
            fn();
    }
}

/// `fn` in a build with pixman, else nothing to run.
template <class Fn>
std::function<void()> ifPixman(Fn fn) {
    return kPixmanBaseline ? std::function<void()>(fn) : std::function<void()>();
}

/// Prints the room's ratio to the pixman baseline with its spread, or why there is none.
/// `roomMs` and `pixmanMs` are frame times timed in turn, in blocks of `block` frames; `match`
/// says how the two frames compared.
/// `match` is the worst comparison of the two frames (comparePixelsNear: pixman's transform and
/// SDL's rotation put a turned picture's edge a pixel apart in places), `allowed` the share of
/// pixels (0..1) that may differ by more than `tolerance`; past it no ratio is given.
inline void printPixmanRatio(const std::vector<double>& roomMs, const std::vector<double>& pixmanMs,
                             size_t block, const PixelDifference& match, int tolerance, double allowed,
                             const char* note) {
    if (!kPixmanBaseline) {
        std::printf("  room / pixman: skipped (built without pixman)\n");
        return;
    }
    if (match.share > allowed) {
        std::printf(
            "  room / pixman: no ratio, the pixman frame differs: %.3f %% of pixels by more than %d, "
            "none alike within a pixel "
            "(allowed %.3f %%)\n",
            100 * match.share, tolerance, 100 * allowed);
        return;
    }
    const Stats room = summarise(roomMs), pixman = summarise(pixmanMs);
    const RatioSpread spread = ratioSpread(roomMs, pixmanMs, block);
    std::printf("  pixman baseline      median %.3f ms  mean %.3f ms  p10-p90 %.3f-%.3f ms\n", pixman.median,
                pixman.mean, percentile(pixmanMs, 0.1), percentile(pixmanMs, 0.9));
    std::printf(
        "  room / pixman: %.3fx (median), %.3fx (mean); blocks of %zu: %.3fx to %.3fx; %.3f %% of pixels "
        "differ by more than %d with none alike within a pixel, mean channel difference %.3f\n",
        room.median / pixman.median, room.mean / pixman.mean, block, spread.low, spread.high,
        100 * match.share, tolerance, match.mean);
    if (note && *note) std::printf("  (pixman: %s)\n", note);
}
