// Picture helpers the rooms share.
#pragma once

#include <string>

namespace engine {
class Sprite;
}

/// Gives `sprite` the whole picture `file`; a picture that cannot be loaded leaves the old one.
/// Returns whether the picture changed.
bool setPictureIfLoaded(engine::Sprite* sprite, const std::string& file);
/// Scales `sprite` horizontally only, so that its picture spans the visible width; a sprite
/// without a picture keeps its scale.
void stretchToVisibleWidth(engine::Sprite* sprite);
