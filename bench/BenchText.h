// Text as the engine's labels show light text, written by hand with SDL_ttf for the baselines:
// white letters over a dark rim a twentieth of the size wide, on a canvas of the font's height
// plus the rim on each side.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/render/FontCache.h"

/// The rimmed text in "Arial Rounded MT Bold" at `size` pixels; null when the font cannot open.
inline SDL_Surface* rimmedText(const char* text, int size) {
    engine::FontCache& fonts = engine::FontCache::instance();
    const int rim = std::max(1, static_cast<int>(std::lround(size / 20.0)));
    TTF_Font* font = fonts.font("Arial Rounded MT Bold", size);
    TTF_Font* outlined = fonts.font("Arial Rounded MT Bold", size, rim);
    if (!font || !outlined) return nullptr;
    SDL_Surface* letters = TTF_RenderUTF8_Blended(font, text, SDL_Color{255, 255, 255, 255});
    SDL_Surface* edge = TTF_RenderUTF8_Blended(outlined, text, SDL_Color{25, 20, 40, 255});
    SDL_Surface* canvas = nullptr;
    if (letters && edge) {
        canvas = SDL_CreateRGBSurfaceWithFormat(0, std::max(letters->w + 2 * rim, edge->w),
                                                TTF_FontHeight(font) + 2 * rim, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(canvas, nullptr, SDL_MapRGBA(canvas->format, 0, 0, 0, 0));
        SDL_SetSurfaceAlphaMod(edge, 210);
        SDL_Rect at{(canvas->w - edge->w) / 2, 0, 0, 0};
        SDL_BlitSurface(edge, nullptr, canvas, &at);
        at = {(canvas->w - letters->w) / 2, rim, 0, 0};
        SDL_BlitSurface(letters, nullptr, canvas, &at);
    }
    if (letters) SDL_FreeSurface(letters);
    if (edge) SDL_FreeSurface(edge);
    return canvas;
}
