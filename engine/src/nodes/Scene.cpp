/*
 * Builds a window-sized node with a centred anchor that is ignored when positioning it.
 */
#include "engine/nodes/Scene.h"

#include "engine/core/Director.h"

namespace engine {

Scene::Scene() {
    anchor_ = {0.5f, 0.5f};
    ignoreAnchorForPosition_ = true;
    contentSize_ = Director::instance().getWinSize();
}

Ptr<Scene> Scene::create() { return Ptr<Scene>(new Scene); }

}  // namespace engine
