/*
 * Attaches a short-lived particle node that removes itself, so callers keep no handle to it; a
 * null parent is ignored.
 */
#include "shell/StarBurst.h"

#include "engine/actions/IntervalActions.h"
#include "engine/nodes/ParticleSystem.h"
#include "shell/CustomActions.h"

using namespace engine;

void StarBurst(Node* parent, Vec2 point) {
    if (!parent) return;
    Ptr<ParticleSystem> stars = ParticleSystem::createFlower();
    stars->setStartColor({0.48f, 0.63f, 0.55f, 0.8f});
    stars->setEndColor({0.9f, 0.01f, 0.09f, 0.9f});
    parent->addChild(stars, 100);
    stars->setTexture("common/particle_stars.png");
    stars->setPosition(point);
    // The node's own action waits one second and then takes it off the parent.
    stars->runAction(Sequence::create({DelayTime::create(1.0f), RemoveAction::create()}));
}
