/*
 * Maps between frame pixels, with y running down from the top, and design units, with y running up
 * from the bottom.
 */
#include "engine/core/GLView.h"

namespace engine {

Ptr<GLView> GLView::create() { return Ptr<GLView>(new GLView); }

void GLView::setFrameSize(float width, float height) { frameSize_ = {width, height}; }

// The policy is ignored: each axis scales on its own, so the design fills the frame even if that
// stretches it.
void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy) {
    designSize_ = {width, height};
}

float GLView::getScaleX() const { return designSize_.width > 0 ? frameSize_.width / designSize_.width : 1; }
float GLView::getScaleY() const {
    return designSize_.height > 0 ? frameSize_.height / designSize_.height : 1;
}

Vec2 GLView::pixelToDesign(Vec2 pixel) const {
    // At scale 2 in a 720-pixel-high frame, pixel (100, 700) is design point (50, 10).
    return {pixel.x / getScaleX(), (frameSize_.height - pixel.y) / getScaleY()};
}

Vec2 GLView::designToPixel(Vec2 design) const {
    return {design.x * getScaleX(), frameSize_.height - design.y * getScaleY()};
}

// Must stay the matrix form of designToPixel(), or drawing and touches would disagree.
AffineTransform GLView::designToPixelTransform() const {
    return {getScaleX(), 0, 0, -getScaleY(), 0, frameSize_.height};
}

}  // namespace engine
