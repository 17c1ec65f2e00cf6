// The view onto the screen: frame size in pixels and the design resolution stretched over it
// (exact fit: x and y scale independently, nothing cut off, no bars).
#pragma once

#include "engine/core/Ref.h"
#include "engine/core/Types.h"

namespace engine {

enum class ResolutionPolicy { ExactFit };

class GLView : public Ref {
public:
    static Ptr<GLView> create();

    void setFrameSize(float width, float height);
    Size getFrameSize() const { return frameSize_; }
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    Size getDesignResolutionSize() const { return designSize_; }
    /// Pixels per design point on each axis.
    float getScaleX() const;
    float getScaleY() const;
    /// The visible part of the design space: all of it under exact fit.
    Vec2 getVisibleOrigin() const { return {0, 0}; }
    Size getVisibleSize() const { return designSize_; }
    /// Screen dots per inch; 160 when the platform does not know.
    void setDpi(float dpi) { dpi_ = dpi; }
    float getDpi() const { return dpi_; }

    /// Window pixel (origin top-left, y down) to design point (origin bottom-left, y up).
    Vec2 pixelToDesign(Vec2 pixel) const;
    Vec2 designToPixel(Vec2 design) const;
    /// The design-to-pixel mapping as a transform.
    AffineTransform designToPixelTransform() const;

private:
    GLView() = default;
    Size frameSize_{1024, 768};
    Size designSize_{1024, 768};
    float dpi_ = 160;
};

}  // namespace engine
