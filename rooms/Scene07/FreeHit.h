// Hit tests of the Four Seasons room's tappable objects, which mark themselves busy by tag.
#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Types.h"
#include "engine/nodes/Node.h"

namespace scene07 {

/// Tag of a tappable object whose reaction or entrance is running.
inline constexpr int kBusyTag = 11;

/// True when `node` is there, its bounding box holds `point` and it is not busy.
inline bool isFreeHit(const engine::Node* node, engine::Vec2 point) {
    return node && node->getTag() != kBusyTag && node->boundingBox().containsPoint(point);
}

/// Index of the first node of `nodes` that `point` hits and that is not busy, or −1.
template <class T>
int firstFreeHit(const std::vector<engine::Ptr<T>>& nodes, engine::Vec2 point) {
    for (size_t i = 0; i < nodes.size(); ++i) {
        if (isFreeHit(nodes[i], point)) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace scene07
