// The scene graph as JSON, for the event log's dump.
#pragma once

#include <initializer_list>
#include <string>

namespace engine {
class Node;
}

/// `root`'s tree as a JSON array, depth-first in draw order (negative z before the parent); "[]" for null.
std::string dumpNodes(const engine::Node* root);
/// The trees of `roots` one after another in one JSON array, null roots left out (a scene and
/// the overlay drawn over it).
std::string dumpNodes(std::initializer_list<const engine::Node*> roots);
/// The engine objects alive in the whole process as a JSON object: nodes, textures, actions,
/// timers (scheduler entries), physics bodies and sounds playing (effects and the music).
std::string dumpLiveCounts();
