// The scene graph as JSON, for the event log's dump.
#pragma once

#include <string>

namespace engine {
class Node;
}

/// The nodes of `root`'s tree depth-first in draw order (children with negative z before their
/// parent), as a JSON array; "[]" for null. `root` has depth 0.
std::string dumpNodes(const engine::Node* root);
