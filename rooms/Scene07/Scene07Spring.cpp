// Spring: five sprouts rise from the ground, a flower grows, rain clouds bob at the top and three
// frogs hop up; sprouts regrow, frogs hop and clouds rain again when tapped.
#include <cstdlib>

#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/nodes/Sprite.h"
#include "rooms/Scene07/FreeHit.h"
#include "rooms/Scene07/Scene07.h"
#include "rooms/common/FormatText.h"
#include "shell/CustomActions.h"
#include "shell/VisibleRect.h"

using namespace engine;
using scene07::firstFreeHit;
using scene07::kBusyTag;

namespace {

constexpr int kSproutSlots = 5;
constexpr int kClouds = 4;
constexpr int kFrogs = 3;
constexpr float kCloudBob = 124;  // points up and down
constexpr float kFrogJumpHeight = 300;

/// Where the sprout of `slot` (0..4) stands when grown: the middle one highest.
Vec2 sproutTarget(int slot) {
    // The lift is 0 for the middle sprout, 20 for its neighbours and 60 for the outer ones, which
    // gives heights of 42, 22 and -18. Across, slots 0 to 4 stand 182 points apart, from -364 to
    // 364.
    const int away = std::abs(2 - slot);
    const float lift = away == 1 ? 20.0f : 30.0f * static_cast<float>(away);
    return VisibleRect::bottom() + Vec2(182.0f * static_cast<float>(slot) - 364, 42 - lift);
}

/// The sprout's final lean in degrees: the outer ones fan out.
float sproutAngle(int slot) { return 15.0f * static_cast<float>(slot) - 30; }

/// Where frog `k` (0..2) sits once up.
Vec2 frogSpot(int k) { return VisibleRect::bottom() + Vec2(-260.0f + 260.0f * static_cast<float>(k), -88); }

}  // namespace

void Scene07::startSpring() {
    for (int slot = 0; slot < kSproutSlots; ++slot) {
        Ptr<Sprite> sprout = Sprite::create("scene07/1_sprout.png");
        sprout->setAnchorPoint({0.5f, 0});
        // For an entrance this call also puts the sprout underground at once, so it is out of
        // sight before it joins the scene.
        sprout->runAction(getSproutSequence(slot, true, sprout));
        addChild(sprout, 25);
        // The place in the list must equal the slot, because routeSpringTap passes the index it
        // hit back to getSproutSequence as the slot.
        sprouts->push_back(sprout);
    }
    AudioEngine::instance().playEffect(formatText("sounds/scene07/%d_voice_2.mp3", kSpring + 1), false);
    // The last sprout starts at 2.0 seconds and is up at 2.5, so the flower never overlaps the
    // entrance.
    scheduleOnce([this](float) { afterSprout(); }, 5, "afterSprout");
}

Ptr<FiniteTimeAction> Scene07::getSproutSequence(int slot, bool first, Sprite* sprout) {
    const Vec2 target = sproutTarget(slot);
    // The anchor is at the foot, so going down by the sprout's own height puts its top where its
    // foot will stand.
    const Vec2 underground = target - Vec2(0, sprout->getContentSize().height);
    Ptr<Spawn> grow =
        Spawn::create({MoveTo::create(0.5f, target), RotateTo::create(0.5f, sproutAngle(slot))});
    // An entrance changes the sprout right away and only returns the growing. The tap version
    // below leaves it untouched until the returned action runs, since it is still in view.
    if (first) {
        sprout->setRotation(0);
        sprout->setPosition(underground);
        return Sequence::create({DelayTime::create(0.5f * static_cast<float>(slot)),
                                 SoundAction::create("sounds/scene07/1_sprout.mp3", false), grow});
    }
    // The sprout is turned upright and moved underground while faded out, so the jump isn't seen.
    // The whole takes about 0.73 seconds, and the tag is cleared last, which makes the sprout
    // tappable again.
    return Sequence::create({FadeOut::create(0.2f), RotateTo::create(0.01f, 0),
                             MoveTo::create(0.01f, underground),
                             SoundAction::create("sounds/scene07/1_sprout.mp3", false), FadeIn::create(0.01f),
                             grow, SetTagAction::create(0)});
}

void Scene07::afterSprout() {
    Ptr<Sprite> flower = Sprite::create("scene07/1_flower.png");
    flower->setPosition(VisibleRect::bottom() + Vec2(0, -flower->getContentSize().height));
    flower->setAnchorPoint({0.5f, 0});
    flower->runAction(Sequence::create({SoundAction::create("sounds/scene07/1_grown.mp3", false),
                                        MoveTo::create(2, VisibleRect::bottom())}));
    addChild(flower, 5);
    sceneryList->push_back(flower);
    AudioEngine::instance().playEffect(formatText("sounds/scene07/%d_voice_3.mp3", kSpring + 1), false);
    // Each stage starts the next by timer, so the unscheduling in setSeason breaks the chain at
    // any point. Counted from setSeason, the stages come at 4.5, 9.5, 14.5 and 19.5 seconds.
    scheduleOnce([this](float) { afterFlower(); }, 5, "afterFlower");
}

void Scene07::afterFlower() {
    for (int k = 0; k < kClouds; ++k) {
        const float x = -276.0f + 186.0f * static_cast<float>(k);
        const bool even = k % 2 == 0;
        Ptr<Sprite> cloud = Sprite::create(even ? "scene07/1_cloud1.png" : "scene07/1_cloud2.png");
        // With the anchor at its top, an even cloud starts hanging from the screen edge and an odd
        // one 124 points higher. The four stand at -276, -90, 96 and 282 from the centre.
        cloud->setPosition(VisibleRect::top() + Vec2(x, even ? 0 : kCloudBob));
        // Neighbours bob in opposite phase.
        const float firstMove = even ? kCloudBob : -kCloudBob;
        // The two moves cancel out, so a cloud doesn't drift however long it bobs.
        cloud->runAction(RepeatForever::create(
            Sequence::create({MoveBy::create(1, {0, firstMove}), MoveBy::create(1, {0, -firstMove})})));
        cloud->setAnchorPoint({0.5f, 1});
        addChild(cloud, 10);
        clouds->push_back(cloud);
    }
    AudioEngine& audio = AudioEngine::instance();
    audio.playEffect(formatText("sounds/scene07/%d_voice_4.mp3", kSpring + 1), false);
    audio.playEffect("sounds/scene07/1_rain.mp3", false);
    scheduleOnce([this](float) { afterCloud(); }, 5, "afterCloud");
}

void Scene07::afterCloud() {
    for (int k = 0; k < kFrogs; ++k) {
        Ptr<Sprite> frog = Sprite::create(formatText("scene07/1_frog%d.png", k + 1));
        frog->setAnchorPoint({0.5f, 0});
        const Vec2 spot = frogSpot(k);
        frog->setPosition(spot - Vec2(0, frog->getContentSize().height));
        const float wait = 0.3f * static_cast<float>(k);
        // The jump ends on the spot where it began, so the frog hops in place. Frog 0 is up at 0.2
        // seconds and hops from 1.4 to 2.0, the others follow 0.3 apart. Only frog 0 has a sound,
        // after its landing.
        frog->runAction(
            Sequence::create({DelayTime::create(wait), MoveTo::create(0.2f, spot), DelayTime::create(1.2f),
                              JumpTo::create(0.6f, spot, kFrogJumpHeight, 1),
                              k == 0 ? SoundAction::create("sounds/scene07/1_frog.mp3", false) : nullptr}));
        addChild(frog, 15);
        frogs->push_back(frog);
    }
    AudioEngine::instance().playEffect(formatText("sounds/scene07/%d_voice_5.mp3", kSpring + 1), false);
    // The last stage: it starts no timer and lifts the music from the 0.16 set by setSeason.
    setMusicLevel(1.0f);
    // The last frog is up at 0.8 seconds, so taps count again only once all three sit on their
    // spots.
    disableTouchForSeconds(1);
}

void Scene07::routeSpringTap(Vec2 point) {
    // Sprouts come before frogs and frogs before clouds where boxes overlap. Busy ones are
    // skipped, so a tap on one can go to whatever lies behind it.
    if (const int slot = firstFreeHit(*sprouts, point); slot >= 0) {
        Sprite* sprout = (*sprouts)[static_cast<size_t>(slot)];
        // Set before the action starts, so a second tap can't run a second regrowth on the same
        // sprout.
        sprout->setTag(kBusyTag);
        sprout->runAction(getSproutSequence(slot, false, sprout));
        return;
    }
    if (const int k = firstFreeHit(*frogs, point); k >= 0) {
        Sprite* frog = (*frogs)[static_cast<size_t>(k)];
        frog->setTag(kBusyTag);
        // To its own spot: during the entrance jump its current position is in the air.
        frog->runAction(Sequence::create({SoundAction::create("sounds/scene07/1_frog.mp3", false),
                                          JumpTo::create(0.6f, frogSpot(k), kFrogJumpHeight, 1),
                                          SetTagAction::create(0)}));
        return;
    }
    if (const int k = firstFreeHit(*clouds, point); k >= 0) {
        Sprite* cloud = (*clouds)[static_cast<size_t>(k)];
        cloud->setTag(kBusyTag);
        // Runs beside the endless bobbing, so the cloud comes back wherever its bob has taken it.
        // It stays busy for 1.4 seconds and can't be tapped while unseen.
        cloud->runAction(Sequence::create({FadeOut::create(0.2f), DelayTime::create(1), FadeIn::create(0.2f),
                                           SoundAction::create("sounds/scene07/1_rain.mp3", false),
                                           SetTagAction::create(0)}));
    }
}
