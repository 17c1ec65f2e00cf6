// The one-second sparkle of stars that rewards a right touch.
#pragma once

#include "engine/core/Types.h"

namespace engine {
class Node;
}

/// Adds a star sparkle to `parent` at `point` (parent space), gone after 1 s with its particles.
void StarBurst(engine::Node* parent, engine::Vec2 point);
