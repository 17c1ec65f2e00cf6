// Named points of the visible rectangle, so layouts read as a point plus an offset.
#pragma once

#include "engine/core/Types.h"

class VisibleRect {
public:
    /// The visible rectangle in design points, read from the director on first use.
    static engine::Rect getVisibleRect();
    static engine::Vec2 left();
    static engine::Vec2 right();
    static engine::Vec2 top();
    static engine::Vec2 bottom();
    static engine::Vec2 center();
    static engine::Vec2 leftTop();
    static engine::Vec2 rightTop();
    static engine::Vec2 leftBottom();
    static engine::Vec2 rightBottom();
    /// A random point on the left edge: (x, y + r mod ⌊h⌋), r from lrand48.
    static engine::Vec2 randomPointLeftHalf();
    /// A random point on the right edge: (x + w, y + r mod ⌊h⌋).
    static engine::Vec2 randomPointRightHalf();
    /// True when p lies in the left half, its border included.
    static bool isLeftHalf(engine::Vec2 p);

private:
    static void lazyInit();
    static engine::Rect s_visibleRect;
};
