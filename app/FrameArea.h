// Where the design space is shown in the window's drawable: all of it (the design space
// stretched, as in a window), or the largest centred 4:3 area between black bars, so that in
// fullscreen on a wide screen circles stay round.
#pragma once

#include <optional>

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
