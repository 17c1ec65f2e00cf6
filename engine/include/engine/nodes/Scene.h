// The root of a screen; the director runs one at a time.
#pragma once

#include "engine/nodes/Node.h"

namespace engine {

class Scene : public Node {
public:
    static Ptr<Scene> create();
    const char* typeName() const override { return "Scene"; }

protected:
    Scene();
};

}  // namespace engine
