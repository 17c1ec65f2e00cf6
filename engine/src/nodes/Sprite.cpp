/*
 * Draws a texture as a quad covering the node's content size. Files are loaded through the shared
 * cache, and setting a texture resizes the node to match it, or to an empty size for null.
 */
#include "engine/nodes/Sprite.h"

#include "engine/core/Director.h"

namespace engine {

Sprite::Sprite() { anchor_ = {0.5f, 0.5f}; }

Ptr<Sprite> Sprite::create() { return Ptr<Sprite>(new Sprite); }

Ptr<Sprite> Sprite::create(const std::string& file) {
    Ptr<Sprite> sprite(new Sprite);
    sprite->setTexture(file);
    return sprite;
}

void Sprite::setTexture(const std::string& file) {
    setTexture(Director::instance().textureCache().addImage(file).get());
    // Set last, because the overload called above clears it.
    fileName_ = file;
}

void Sprite::setTexture(Texture2D* texture) {
    texture_ = texture;
    fileName_.clear();
    setContentSize(texture ? texture->contentSize() : Size());
}

void Sprite::draw(RenderContext& ctx, const AffineTransform& nodeToWorld) {
    if (!texture_ || opacity_ == 0) return;
    ctx.drawQuad(texture_, nodeToWorld, Rect(0, 0, contentSize_.width, contentSize_.height), Rect(0, 0, 1, 1),
                 color_, opacity_, blend_, flipX_);
}

}  // namespace engine
