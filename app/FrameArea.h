// Where the design space is shown in the window's drawable: all of it (the design space
// stretched, as in a window), or the largest centred 4:3 area between black bars, so that in
// fullscreen on a wide screen circles stay round.
#pragma once

#include <functional>
#include <optional>

#include <SDL.h>

#include "engine/core/Types.h"

/// A rectangle of the drawable in pixels, origin top-left as SDL counts.
struct FrameArea {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

/// The area of a `drawable` (pixels) the frame is shown in: all of it when `stretch`, else the
/// largest 4:3 rectangle centred in it, in whole pixels.
FrameArea frameAreaFor(engine::Size drawable, bool stretch);
/// `pixel` (drawable pixels) in the area's own pixels, or nothing when it lies on a bar.
std::optional<engine::Vec2> pixelInArea(const FrameArea& area, engine::Vec2 pixel);
/// Runs `draw` with `renderer`'s viewport on `area`, then puts it back over the whole window. SDL
/// maps every touch into the viewport set when the touch arrives, and the input maps touches into
/// the frame's area itself: outside drawing the viewport must be the whole window, or touches are
/// mapped twice.
void drawInFrameArea(SDL_Renderer* renderer, const FrameArea& area, const std::function<void()>& draw);
