/*
 * Turns a rectangle in node space into four tinted vertices in pixels and passes them to the
 * renderer as two triangles.
 */
#include "engine/render/Renderer.h"

#include <utility>

namespace engine {

void RenderContext::drawQuad(Texture2D* texture, const AffineTransform& nodeToWorld, const Rect& rect,
                             const Rect& uv, Color3B color, uint8_t opacity, BlendMode blend, bool flipX) {
    const AffineTransform toPixel = nodeToWorld.concat(designToPixel_);
    // Node space has y up and textures have v down: the quad's bottom edge shows the uv's bottom.
    float u0 = uv.minX(), u1 = uv.maxX();
    // Mirrors the picture and leaves the corners in place: u running from 0.25 to 0.75 now runs
    // from 0.75 to 0.25.
    if (flipX) std::swap(u0, u1);
    const float vTop = uv.minY(), vBottom = uv.maxY();

    const Vec2 corners[4] = {{rect.minX(), rect.minY()}, {rect.maxX(), rect.minY()},
                             {rect.maxX(), rect.maxY()}, {rect.minX(), rect.maxY()}};
    const Vec2 uvs[4] = {{u0, vBottom}, {u1, vBottom}, {u1, vTop}, {u0, vTop}};
    Vertex vertices[4];
    for (int i = 0; i < 4; ++i) {
        vertices[i].position = toPixel.apply(corners[i]);
        vertices[i].r = color.r;
        vertices[i].g = color.g;
        vertices[i].b = color.b;
        vertices[i].a = opacity;
        vertices[i].uv = uvs[i];
    }
    // SdlRenderer's isPlainQuad expects exactly this order; with another, the quad is no longer
    // drawn as a picture copy or plain fill.
    static constexpr int kIndices[6] = {0, 1, 2, 0, 2, 3};
    renderer_.drawTriangles(texture, vertices, 4, kIndices, 6, blend);
}

}  // namespace engine
