// Fall: two mountains, a tree that grows green and turns red, a squirrel, leaves tumbling down
// under simple physics, and a small pumpkin that swells into a big one and flies two loops
// across the screen. The squirrel nibbles, the pumpkin rides and the tree drops leaves when
// tapped; the per-frame step moves the leaves.
#include "engine/actions/Animation.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/nodes/PhysicsSprite.h"
#include "engine/nodes/Sprite.h"
#include "rooms/Scene07/FreeHit.h"
#include "rooms/Scene07/Scene07.h"
#include "rooms/common/FallingPieces.h"
#include "rooms/common/FormatText.h"
#include "rooms/common/RoomRandom.h"
#include "shell/CustomActions.h"
#include "shell/GlobalManager.h"
#include "shell/VisibleRect.h"

using namespace engine;
using scene07::isFreeHit;
using scene07::kBusyTag;

namespace {

// In front of the tree at 25 and the pumpkin at 30.
constexpr int kLeafZOrder = 9999;
constexpr float kLeafGoneBelowY = -10;  // a leaf whose box reaches below this has left the screen
// The pumpkin counts as free with any tag but kBusyTag, so this value only has to differ from that
// one.
constexpr int kRideDoneTag = 2;
constexpr int kPumpkinRideTag = 71;  // action tags of a ride's path and changed face
constexpr int kPumpkinFaceTag = 72;
constexpr int kPumpkinGlowTag = 73;  // child tag of a ride's glow
constexpr float kRideLegSeconds = 1.5f;

// Shared by the pumpkin's first placing and the end of each loop, so that a ride finishes where
// the pumpkin stood.
Vec2 pumpkinHome() { return VisibleRect::bottom() + Vec2(240, 14); }

}  // namespace

void Scene07::startFall() {
    const Vec2 treeSpot = VisibleRect::bottom();

    Ptr<Sprite> mountain = Sprite::create("scene07/3_mountain1.png");
    mountain->setPosition(0, 30);
    mountain->setAnchorPoint({0, 0});
    addChild(mountain, 5);
    sceneryList->push_back(mountain);
    mountain = Sprite::create("scene07/3_mountain2.png");
    mountain->setPosition(VisibleRect::right().x - 30, 0);
    mountain->setAnchorPoint({1, 0});
    addChild(mountain, 5);
    sceneryList->push_back(mountain);

    // The green tree grows, and the red one fades in over it; the faded green one stays as the
    // tree's tap area.
    Ptr<Sprite> green = Sprite::create("scene07/3_tree_green.png");
    const float treeHeight = green->getContentSize().height;
    // One tree height below its spot, with the anchor at the foot, the tree's top is level with
    // the bottom of the screen and it rises from there.
    green->setPosition(treeSpot - Vec2(0, treeHeight));
    green->setAnchorPoint({0.5f, 0});
    addChild(green, 25);
    sceneryList->push_back(green);
    greenTree = green;
    // The green tree is up at 1.4 seconds, waits, and fades from 2.4 to 2.7. The red one is in
    // place, still unseen, at 0.4 and fades in from 1.4 to 2.6, so it is solid before the green
    // one has gone. Changing one sequence means changing the other.
    green->runAction(
        Sequence::create({DelayTime::create(0.2f), SoundAction::create("scene07/3_tree_grow.mp3", false),
                          MoveTo::create(1.2f, treeSpot), DelayTime::create(1), FadeOut::create(0.3f)}));
    Ptr<Sprite> red = Sprite::create("scene07/3_tree_red.png");
    red->setPosition(treeSpot - Vec2(0, treeHeight));
    red->setAnchorPoint({0.5f, 0});
    red->setOpacity(0);
    addChild(red, 25);
    sceneryList->push_back(red);
    red->runAction(Sequence::create({DelayTime::create(0.2f), MoveTo::create(0.2f, treeSpot),
                                     DelayTime::create(1), FadeIn::create(1.2f)}));

    Ptr<Sprite> squirrelSprite = Sprite::create("scene07/3_squirrel1.png");
    squirrelSprite->setPosition(VisibleRect::bottom() + Vec2(154, 276));
    squirrelSprite->setAnchorPoint({0.5f, 0});
    addChild(squirrelSprite, 25);
    squirrelSprite->setOpacity(0);
    sceneryList->push_back(squirrelSprite);
    squirrel = squirrelSprite;
    squirrel->runAction(
        Sequence::create({DelayTime::create(4.2f), SoundAction::create("scene07/3_voice_2.mp3", false),
                          FadeIn::create(0.2f)}));
    // The wait runs on the squirrel as a second action beside its fade-in, so fadeAway cancels the
    // leaves together with the squirrel when the season ends.
    squirrel->runAction(
        Sequence::create({DelayTime::create(8.2f), CallFunc::create(this, &Scene07::generateFallingLeaves)}));

    // The small pumpkin swells to the size of the big one, which then takes its place.
    Ptr<Sprite> big = Sprite::create("scene07/3_pumpkin_big.png");
    big->setPosition(pumpkinHome());
    big->setAnchorPoint({0.5f, 0});
    addChild(big, 30);
    big->setOpacity(0);
    sceneryList->push_back(big);
    pumpkin = big;
    Ptr<Sprite> small = Sprite::create("scene07/3_pumpkin_small.png");
    small->setOpacity(0);
    small->setPosition(GlobalManager::sharedInstance()->getNodeCenterInNode(pumpkin));
    // The small pumpkin is a child of the big one and shows while its parent has opacity 0, which
    // works only as long as opacity isn't passed down to children.
    pumpkin->addChild(small, 1);
    // It appears at 10.2 seconds, swells until 11.4, waits and fades from 12.8 to 12.9. The big
    // one fades in from 12.8 to 13.0, and the first ride starts at 13.2, once it is fully visible.
    small->runAction(Sequence::create(
        {DelayTime::create(10.2f), SoundAction::create("scene07/3_voice_3.mp3", false), FadeIn::create(0.2f),
         ScaleTo::create(1, 1.6f), DelayTime::create(1.4f), FadeOut::create(0.1f), RemoveAction::create()}));
    pumpkin->runAction(
        Sequence::create({DelayTime::create(12.8f), SoundAction::create("scene07/3_voice_4.mp3", false),
                          FadeIn::create(0.2f)}));

    scheduleOnce([this](float) { movePumpkin(); }, 13.2f, "movePumpkin");
    setMusicLevel(1.0f);
    // Gravity points down. The world has to exist before the first leaf gets its body, at 8.2
    // seconds or at a tap on the tree.
    GlobalManager::sharedInstance()->initBox2D(0, -10);
}

// Needs the world made by startFall. Both callers depend on that: the squirrel's timed action and
// a tap on greenTree exist only after startFall has run.
void Scene07::generateFallingLeaves() {
    AudioEngine::instance().playEffect("sounds/scene07/3_tree_fall.mp3", false);
    for (int made = 0;; ++made) {
        // The bound, 7 to 14, is drawn anew in each pass. Leaves 0 to 7 always pass, so there are
        // at least 8; at 15 no bound is high enough, so there are at most 15. Since each pass from
        // 8 on can end the loop, counts near 15 are rare.
        const int bound = 7 + randomBelow(8);
        if (made > bound) break;
        Ptr<PhysicsSprite> leaf =
            PhysicsSprite::create(formatText("scene07/3_red%d.png", 1 + randomBelow(2)));
        // Leaves start up to 200 points left or right of the top centre and 100 to 200 points
        // below the edge.
        const float dx = 400 * randomFraction() - 200;
        const float dy = -100 * randomFraction() - 100;
        const Vec2 start = VisibleRect::top() + Vec2(dx, dy);
        addChild(leaf, kLeafZOrder);
        bindDynamicCircle(leaf, start, {.radius = leaf->getContentSize().width / 2});
        leaf->setRotation(360 * randomFraction());
        // updateLeaves and removeFall find leaves only through this list, so one left out of it
        // would outlive its season.
        leaves->push_back(leaf);
    }
}

void Scene07::update(float dt) {
    if (currentSeason != kFall) return;
    GlobalManager::sharedInstance()->updatePhysics(dt);
    updateLeaves();
}

void Scene07::updateLeaves() {
    // Outside the step: bodies are never destroyed while the world is stepping.
    removePiecesBelow(*leaves, kLeafGoneBelowY);
    // Runs after the removal, so that the push goes to the leaves still on screen.
    flutterPieces(*leaves, {30, 10}, 10);
}

// The pumpkin must not be null; movePumpkin has checked that. Path, face and glow run side by side
// and are found by their own tags, so the pumpkin's other actions, such as its fade-in, carry on.
void Scene07::stopPumpkinRide() {
    pumpkin->stopActionByTag(kPumpkinRideTag);
    pumpkin->stopActionByTag(kPumpkinFaceTag);
    while (pumpkin->getChildByTag(kPumpkinGlowTag)) pumpkin->removeChildByTag(kPumpkinGlowTag);
    // Sets the plain face outright, however far the face change had got.
    pumpkin->setTexture("scene07/3_pumpkin_big.png");
}

void Scene07::movePumpkin() {
    if (!pumpkin) return;
    // A ride already under way is ended first: two at once strand the pumpkin off its spot with
    // the changed face.
    stopPumpkinRide();
    AudioEngine::instance().playEffect("sounds/scene07/3_pumpkin.mp3", false);
    // Stays busy until the last step of the ride sets kRideDoneTag after 6 seconds; until then
    // onPumpkinTouch starts no second ride.
    pumpkin->setTag(kBusyTag);

    // The third point of each curve is its end: across goes over the top to the left edge, back
    // runs along the bottom to pumpkinHome. One loop is both, 3 seconds in all.
    const BezierConfig across{VisibleRect::rightTop() + Vec2(-60, -60),
                              VisibleRect::leftTop() + Vec2(60, -60), VisibleRect::left() + Vec2(60, 0)};
    const BezierConfig back{VisibleRect::leftBottom(), VisibleRect::bottom(), pumpkinHome()};

    // One picture of 0.1 seconds shown 60 times lasts 6 seconds, as long as the four legs of 1.5.
    // A new kRideLegSeconds needs a new count here and a new delay for the glow's removal.
    Ptr<Animation> changed = Animation::create({"scene07/3_pumpkin_change.png"}, 0.1f, 60);
    changed->setRestoreOriginalFrame(true);
    Ptr<Action> face = Animate::create(changed);
    face->setTag(kPumpkinFaceTag);
    pumpkin->runAction(face);

    Ptr<Action> ride =
        Sequence::create({BezierTo::create(kRideLegSeconds, across), BezierTo::create(kRideLegSeconds, back),
                          BezierTo::create(kRideLegSeconds, across), BezierTo::create(kRideLegSeconds, back),
                          SetTagAction::create(kRideDoneTag)});
    ride->setTag(kPumpkinRideTag);
    pumpkin->runAction(ride);

    Ptr<Sprite> glow = Sprite::create("scene07/3_pumpkin_change_onoff.png");
    glow->setPosition(GlobalManager::sharedInstance()->getNodeCenterInNode(pumpkin));
    pumpkin->addChild(glow, 1, kPumpkinGlowTag);
    glow->setScale(4);
    glow->runAction(
        RepeatForever::create(Sequence::create({ScaleTo::create(0.2f, 4.2f), ScaleTo::create(0.2f, 4.6f)})));
    // A separate action, because the endless pulse never finishes and nothing could follow it in a
    // sequence. At 6.1 seconds the ride is just over.
    glow->runAction(Sequence::create({DelayTime::create(6.1f), RemoveAction::create()}));
}

void Scene07::onPumpkinTouch() {
    if (pumpkin && pumpkin->getTag() != kBusyTag) movePumpkin();
}

void Scene07::routeFallTap(Vec2 point) {
    // Each hit returns, so one tap sets off one thing. A busy squirrel is passed over, and the
    // same tap can still reach the pumpkin or the tree.
    if (isFreeHit(squirrel, point)) {
        squirrel->setTag(kBusyTag);
        Ptr<Animation> nibble = Animation::create(
            {"scene07/3_squirrel1.png", "scene07/3_squirrel2.png", "scene07/3_squirrel3.png"}, 0.3f);
        nibble->setRestoreOriginalFrame(true);
        // Three pictures of 0.3 seconds keep the squirrel busy for 0.9 seconds.
        squirrel->runAction(Sequence::create({Animate::create(nibble), SetTagAction::create(0)}));
        AudioEngine::instance().playEffect("sounds/scene07/3_acorn.mp3", false);
        return;
    }
    // Tests the box without the busy tag, so a tap on a riding pumpkin ends here with the sound
    // and doesn't shake the tree behind it.
    if (pumpkin && pumpkin->boundingBox().containsPoint(point)) {
        onPumpkinTouch();
        AudioEngine::instance().playEffect("sounds/scene07/3_pumpkin.mp3", false);
        return;
    }
    if (isFreeHit(greenTree, point)) {
        greenTree->setTag(kBusyTag);
        // Three seconds between batches limit how many leaves, up to 15 each time, repeated taps
        // can pile up.
        greenTree->runAction(Sequence::create({DelayTime::create(3), SetTagAction::create(0)}));
        generateFallingLeaves();
    }
}
