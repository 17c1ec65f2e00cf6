/*
 * Works out the rectangle the frame is shown in, turns drawable pixels into that rectangle's own,
 * and limits drawing to it.
 */
#include "app/FrameArea.h"

#include <algorithm>
#include <cmath>

FrameArea frameAreaFor(engine::Size drawable, bool stretch) {
    // At least one pixel each way, even for an empty drawable.
    const int w = std::max(1, static_cast<int>(std::lround(drawable.width)));
    const int h = std::max(1, static_cast<int>(std::lround(drawable.height)));
    if (stretch) return {0, 0, w, h};
    // 4:3 in whole pixels, never wider or taller than the drawable.
    int width = w, height = h;
    // Compares w/h with 4/3 by cross-multiplying, in long long so large sizes cannot overflow. For
    // 1920x1080, 5760 > 4320: the width becomes 1440 and x 240.
    if (static_cast<long long>(w) * 3 > static_cast<long long>(h) * 4) {
        width = std::max(1, static_cast<int>(static_cast<long long>(h) * 4 / 3));
    } else {
        height = std::max(1, static_cast<int>(static_cast<long long>(w) * 3 / 4));
    }
    return {(w - width) / 2, (h - height) / 2, width, height};
}

std::optional<engine::Vec2> pixelInArea(const FrameArea& area, engine::Vec2 pixel) {
    const engine::Vec2 inside(pixel.x - static_cast<float>(area.x), pixel.y - static_cast<float>(area.y));
    // The far edges are outside: in a 1440 wide area, 1439.5 is in and 1440 is on the bar.
    if (inside.x < 0 || inside.y < 0 || inside.x >= static_cast<float>(area.width) ||
        inside.y >= static_cast<float>(area.height)) {
        return std::nullopt;
    }
    return inside;
}

void drawInFrameArea(SDL_Renderer* renderer, const FrameArea& area, const std::function<void()>& draw) {
    // The bars stay black because every frame is cleared whole (a clear ignores the viewport).
    const SDL_Rect viewport{area.x, area.y, area.width, area.height};
    SDL_RenderSetViewport(renderer, &viewport);
    draw();
    SDL_RenderSetViewport(renderer, nullptr);
}
