#include "rooms/common/FadeChildren.h"

#include "engine/actions/IntervalActions.h"
#include "engine/nodes/Node.h"

using namespace engine;

void fadeChildrenOut(Node* node, float seconds, float delay) {
    if (!node) return;
    for (const Ptr<Node>& child : node->getChildren()) {
        // From the opacity it has: FadeOut would first show a hidden child at full strength.
        Ptr<FadeTo> fade = FadeTo::create(seconds, 0);
        if (delay > 0) {
            child->runAction(Sequence::create({DelayTime::create(delay), fade}));
        } else {
            child->runAction(fade);
        }
        fadeChildrenOut(child, seconds, delay);
    }
}
