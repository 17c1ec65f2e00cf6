// The renderer interface: coloured, textured triangles in pixel space. The SDL backend draws
// into a window or an offscreen surface; tests may use either or none.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Types.h"

namespace engine {

class Texture2D;

enum class BlendMode { Normal, Additive };

/// Side of the largest texture assumed where a renderer states no limit, in pixels.
inline constexpr int kDefaultMaxTextureSide = 8192;

struct Vertex {
    Vec2 position;  // pixels, y down
    uint8_t r = 255, g = 255, b = 255, a = 255;
    Vec2 uv;
};

class Renderer {
public:
    virtual ~Renderer() = default;
    /// Output size in pixels.
    virtual Size outputSize() const = 0;
    /// Width and height of the largest texture the device takes, in pixels.
    virtual Size maxTextureSize() const {
        return {static_cast<float>(kDefaultMaxTextureSide), static_cast<float>(kDefaultMaxTextureSide)};
    }
    /// Starts a frame cleared to black.
    virtual void beginFrame() = 0;
    /// Draws indexed triangles; `texture` null fills with the vertex colours.
    virtual void drawTriangles(Texture2D* texture, const Vertex* vertices, int vertexCount,
                               const int* indices, int indexCount, BlendMode blend) = 0;
    /// Ends the frame (presents it on a window).
    virtual void endFrame() = 0;
    /// Writes the last drawn frame as a PNG; false (and a log line) on failure.
    virtual bool saveScreenshot(const std::string& path) = 0;
    /// A screen has left the stage: what is kept for pictures it drew may go.
    virtual void screenLeft() {}
};

/// What nodes draw with: the renderer and the design-to-pixel mapping of the frame.
class RenderContext {
public:
    RenderContext(Renderer& renderer, const AffineTransform& designToPixel)
        : renderer_(renderer), designToPixel_(designToPixel) {}

    Renderer& renderer() { return renderer_; }
    const AffineTransform& designToPixel() const { return designToPixel_; }

    /// Draws the content rectangle `rect` (node space, points) of a node with `nodeToWorld`,
    /// showing `uv` of the texture (or a solid fill when null).
    void drawQuad(Texture2D* texture, const AffineTransform& nodeToWorld, const Rect& rect,
                  const Rect& uv, Color3B color, uint8_t opacity, BlendMode blend,
                  bool flipX = false);

private:
    Renderer& renderer_;
    AffineTransform designToPixel_;
};

}  // namespace engine
