#include "rooms/common/RoomContent.h"

#include "engine/core/Director.h"
#include "engine/nodes/Sprite.h"
#include "shell/VisibleRect.h"

bool setPictureIfLoaded(engine::Sprite* sprite, const std::string& file) {
    if (!sprite || !engine::Director::instance().textureCache().addImage(file)) return false;
    sprite->setTexture(file);
    return true;
}

void stretchToVisibleWidth(engine::Sprite* sprite) {
    if (!sprite) return;
    const float width = sprite->getContentSize().width;
    // A missing picture has no width: an infinite scale would poison every box it takes part in.
    if (width > 0) sprite->setScaleX(VisibleRect::getVisibleRect().size.width / width);
}
