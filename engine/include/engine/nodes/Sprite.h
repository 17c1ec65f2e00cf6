// A picture from the texture cache. A picture that cannot be loaded leaves an empty sprite of
// size 0 (drawn as nothing).
#pragma once

#include <string>

#include "engine/nodes/Node.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"

namespace engine {

class Sprite : public Node {
public:
    /// A sprite showing the picture `file` (content-relative path), centred on its position.
    static Ptr<Sprite> create(const std::string& file);
    /// A sprite with no picture yet.
    static Ptr<Sprite> create();
    const char* typeName() const override { return "Sprite"; }

    /// Shows a new picture by file; it takes the whole picture as its rectangle and size.
    void setTexture(const std::string& file);
    /// Shows a texture made elsewhere (rendered text, particles).
    void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return texture_; }
    /// The picture file as the code named it ("" when none).
    const std::string& fileName() const { return fileName_; }

    /// Mirrors the picture horizontally (the geometry stays).
    void setFlipX(bool flip) { flipX_ = flip; }
    bool isFlipX() const { return flipX_; }
    void setBlendMode(BlendMode mode) { blend_ = mode; }
    BlendMode getBlendMode() const { return blend_; }

    void draw(RenderContext& ctx, const AffineTransform& nodeToWorld) override;

protected:
    Sprite();

    Ptr<Texture2D> texture_;
    std::string fileName_;
    bool flipX_ = false;
    BlendMode blend_ = BlendMode::Normal;
};

}  // namespace engine
