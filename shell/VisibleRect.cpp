/*
 * Reads the visible rectangle from the director once, caches it in a static, and derives edge,
 * corner and random points from it.
 */
#include "shell/VisibleRect.h"

#include <cstdlib>

#include "engine/core/Director.h"

using engine::Rect;
using engine::Vec2;

Rect VisibleRect::s_visibleRect;

void VisibleRect::lazyInit() {
    // A zero size in both directions means not read yet. Once a real size is stored it is kept, so
    // later changes in the director aren't picked up.
    if (s_visibleRect.size.width == 0 && s_visibleRect.size.height == 0) {
        auto& director = engine::Director::instance();
        s_visibleRect.origin = director.getVisibleOrigin();
        s_visibleRect.size = director.getVisibleSize();
    }
}

Rect VisibleRect::getVisibleRect() {
    lazyInit();
    return s_visibleRect;
}

namespace {
// A point at fractions (fx, fy) of the visible rectangle.
Vec2 at(float fx, float fy) {
    // With origin (0, 0) and size 1024 × 768, at(0, 1) gives (0, 768), the top left, as y grows
    // upwards.
    Rect r = VisibleRect::getVisibleRect();
    return {r.origin.x + r.size.width * fx, r.origin.y + r.size.height * fy};
}

long randomBelowHeight() {
    long h = static_cast<long>(VisibleRect::getVisibleRect().size.height);
    // A height of 768 gives offsets 0 to 767. The check avoids a remainder by zero when the height
    // is below one point.
    return h > 0 ? lrand48() % h : 0;
}
}  // namespace

Vec2 VisibleRect::left() { return at(0, 0.5f); }
Vec2 VisibleRect::right() { return at(1, 0.5f); }
Vec2 VisibleRect::top() { return at(0.5f, 1); }
Vec2 VisibleRect::bottom() { return at(0.5f, 0); }
Vec2 VisibleRect::center() { return at(0.5f, 0.5f); }
Vec2 VisibleRect::leftTop() { return at(0, 1); }
Vec2 VisibleRect::rightTop() { return at(1, 1); }
Vec2 VisibleRect::leftBottom() { return at(0, 0); }
Vec2 VisibleRect::rightBottom() { return at(1, 0); }

Vec2 VisibleRect::randomPointLeftHalf() {
    Rect r = getVisibleRect();
    return {r.origin.x, r.origin.y + static_cast<float>(randomBelowHeight())};
}

Vec2 VisibleRect::randomPointRightHalf() {
    Rect r = getVisibleRect();
    return {r.origin.x + r.size.width, r.origin.y + static_cast<float>(randomBelowHeight())};
}

bool VisibleRect::isLeftHalf(Vec2 p) {
    Rect r = getVisibleRect();
    return Rect(r.origin.x, r.origin.y, r.size.width * 0.5f, r.size.height).containsPoint(p);
}
