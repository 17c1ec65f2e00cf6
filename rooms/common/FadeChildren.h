// Opacity belongs to one node and does not pass to its children, so a room that fades a node
// with pictures attached (rays, a glow, arms, eyes) fades those pictures along with it.
#pragma once

namespace engine {
class Node;
}

/// Fades every child of `node`, and theirs, from its own opacity to nothing over `seconds`,
/// starting `delay` s from now: the companion of the fade the caller runs on `node` itself.
void fadeChildrenOut(engine::Node* node, float seconds, float delay = 0);
