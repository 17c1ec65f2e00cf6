/*
 * Runs the bath room: it builds the scene and its physics world, answers touches and keeps bubbles
 * rising from the bottom. Bubbles live in two lists, one for letters and one for the background,
 * and touches and the frame step search those lists rather than the scene's children. A background
 * bubble enters its list in createBGBubble and leaves it when it passes the top edge or is tapped;
 * a tapped one stays on screen until its burst is over. The world is set up in buildRoom before a
 * bubble is bound to it, and backToHome destroys it on the way out.
 */
#include "rooms/Scene03/Scene03.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/actions/Animation.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/nodes/PhysicsSprite.h"
#include "engine/nodes/Sprite.h"
#include "rooms/common/FallingPieces.h"
#include "rooms/common/FormatText.h"
#include "rooms/common/RoomRandom.h"
#include "shell/GlobalManager.h"
#include "shell/Random.h"
#include "shell/ScreenRegistry.h"
#include "shell/VisibleRect.h"

using namespace engine;

REGISTER_SCREEN(Scene03);

namespace {

constexpr int kFoamRockingTag = 77;
constexpr float kDuckHintSeconds = 3;
constexpr int kPlainBubbleKind = 4;
constexpr float kBubbleSwayForce = 900;     // newtons sideways
constexpr float kBubbleSwaySpeedLimit = 10;  // m/s sideways before the push turns round

/// The first bubble, in list order, whose bounding box holds `point`.
PhysicsSprite* bubbleAt(const std::vector<Ptr<PhysicsSprite>>& bubbles, Vec2 point) {
    for (const Ptr<PhysicsSprite>& bubble : bubbles) {
        if (bubble->boundingBox().containsPoint(point)) return bubble;
    }
    return nullptr;
}

// This forgets the list entry only; the sprite and its body are taken away separately by
// removePhysicsSprite. A bubble that is not in the list changes nothing.
void dropFrom(std::vector<Ptr<PhysicsSprite>>* bubbles, PhysicsSprite* bubble) {
    std::erase_if(*bubbles, [bubble](const Ptr<PhysicsSprite>& b) { return b.get() == bubble; });
}

// The result lies between 1 and 6 s; a draw of 0.5 gives 3.5 s.
float nextBackgroundPairSeconds() { return static_cast<float>(1 + 5 * randomUnit()); }

}  // namespace

bool Scene03::buildRoom() {
    backgroundBubbleTimer = nextBackgroundPairSeconds();
    letterBubbles = getArray<PhysicsSprite>();
    backgroundBubbles = getArray<PhysicsSprite>();

    GlobalManager* manager = GlobalManager::sharedInstance();
    // The downward pull of 20 is also what drives the background bubbles: they rise because
    // createBGBubble gives them a negative gravity scale.
    manager->initBox2D(0, -20);
    manager->createBox2DWall(true, false, true, true);

    Ptr<Sprite> background = Sprite::create("scene03/bg.png");
    background->setPosition(VisibleRect::center());
    addChild(background, 0);

    Ptr<Sprite> duckSprite = Sprite::create("scene03/duck.png");
    duckSprite->setAnchorPoint({0.5f, 0.5f});
    duckSprite->setPosition(VisibleRect::leftBottom() + Vec2(740, 155));
    addChild(duckSprite, 0);
    duck = duckSprite;

    buildDolphin();

    auto addFoam = [this](const char* file) {
        Ptr<Sprite> foam = Sprite::create(file);
        // The foam turns about the middle of its bottom edge, which lies 162 points below the
        // screen, so rocking sways the visible part sideways.
        foam->setAnchorPoint({0.5f, 0});
        foam->setPosition(VisibleRect::bottom() - Vec2(0, 162));
        addChild(foam, 0);
        return foam.get();
    };
    foamBack = addFoam("scene03/bg_bubbleb2.png");
    foamFront = addFoam("scene03/bg_bubbleb1.png");

    Ptr<Sprite> back = Sprite::create("common/back_to_home.png");
    back->setPosition(60, VisibleRect::top().y - 60);
    addChild(back, 0);
    backButton = back;

    buildPopAnimations();
    std::vector<std::string> burstFrames;
    for (int frame = 1; frame <= 4; ++frame) burstFrames.push_back(formatText("scene03/bg_bubble_pop%d.png", frame));
    // Four frames of 0.1 s make a burst of 0.4 s. One animation serves every background bubble
    // that is popped.
    Ptr<Animation> burst = Animation::create(std::move(burstFrames), 0.1f);
    retainHelper(burst);
    bubbleBurst = burst;

    // Reseeded so the room's play does not depend on how many draws the build made.
    seedRandomFromClock();
    enableTouch();
    duckReady();
    return true;
}

void Scene03::onEnter() {
    RoomLayer::onEnter();
    AudioEngine::instance().playBackgroundMusic("sounds/scene03/bgm.mp3", true);
}

void Scene03::backToHome(Ref* sender) {
    // The world is destroyed before the base class leaves the room.
    GlobalManager::sharedInstance()->destroyBox2D();
    RoomLayer::backToHome(sender);
}

// --- touches --------------------------------------------------------------------------------

void Scene03::touchesBegan(const TouchSet& touches) {
    // The checks run in order of priority, and most end the touch: the open card, background
    // bubbles, the duck, letter bubbles, then the foam and the back button.
    if (touches.empty()) return;
    const Vec2 point = touches.front().location;

    // The card covers the room: only its arrow answers.
    if (nextArrow) {
        if (nextArrow->boundingBox().containsPoint(point)) closeBigAlphabet();
        return;
    }
    if (PhysicsSprite* bubble = bubbleAt(*backgroundBubbles, point)) {
        popBGBubble(bubble);
        return;
    }
    // A duck that is not ready lets the touch through to the checks below.
    if (isDuckReady && duck->boundingBox().containsPoint(point)) {
        disableTouch();
        createBubbble();
        // Clearing the flag also makes stepDuckHint hold its timer at zero, so no hint wiggle
        // starts until duckReady is called again.
        isDuckReady = false;
        return;
    }
    if (PhysicsSprite* bubble = bubbleAt(*letterBubbles, point)) {
        AudioEngine::instance().playEffect("sounds/scene03/bubble_abc_pop.mp3", false);
        popBubble(bubble);
        return;
    }
    // The tag keeps a second rocking from starting on top of the first. This branch does not
    // return, so the same touch can still reach the back button.
    if (!foamFront->getActionByTag(kFoamRockingTag) && foamFront->boundingBox().containsPoint(point)) {
        rockFoam(point);
    }
    if (backButton->boundingBox().containsPoint(point)) backToHome(nullptr);
}

void Scene03::rockFoam(Vec2 point) {
    AudioEngine::instance().playEffect("sounds/scene03/bathtub.mp3", false);
    auto rock = [](float degrees) {
        // Each swing goes out and back in 0.4 s, and three of them take 1.2 s and end at the
        // starting angle.
        return Repeat::create(Sequence::create({RotateBy::create(0.2f, degrees), RotateBy::create(0.2f, -degrees)}), 3);
    };
    Ptr<Repeat> frontRock = rock(3);
    // Only the front foam carries the tag. The back foam rocks for the same time, so the one check
    // covers both.
    frontRock->setTag(kFoamRockingTag);
    foamFront->runAction(frontRock);
    foamBack->runAction(rock(-3));
    // The remainder is 0 or 1, so 3 or 4 bubbles rise from the touched spot.
    const long count = lrand48() % 2 + 3;
    for (long i = 0; i < count; ++i) createBGBubble(point);
}

// --- per-frame step -------------------------------------------------------------------------

void Scene03::update(float dt) {
    // The world moves first, so the bubble check below works with this frame's positions.
    GlobalManager::sharedInstance()->updatePhysics(dt);
    stepDuckHint(dt);
    updateBGBubbles();
    backgroundBubbleTimer -= dt;
    if (backgroundBubbleTimer < 0) {
        createBGBubble(VisibleRect::bottom());
        createBGBubble(VisibleRect::bottom());
        // A new wait is drawn for each pair, so they come at uneven intervals.
        backgroundBubbleTimer = nextBackgroundPairSeconds();
    }
}

void Scene03::stepDuckHint(float dt) {
    if (!isDuckReady) {
        duckIdleTimer = 0;
        return;
    }
    duckIdleTimer += dt;
    if (duckIdleTimer > kDuckHintSeconds) {
        showDuckAnimation();
        duckIdleTimer = 0;
    }
}

void Scene03::duckReady() {
    isDuckReady = true;
    // Starting at the full wait makes the duck wiggle on the very next frame step: 3 s plus any
    // positive dt is over the limit. Later hints come 3 s apart.
    duckIdleTimer = kDuckHintSeconds;
}

void Scene03::showDuckAnimation() {
    // The moves cancel out, so the duck ends where it began.
    duck->runAction(Sequence::create({MoveBy::create(0.1f, {-10, 0}), MoveBy::create(0.1f, {10, 0}),
                                      MoveBy::create(0.1f, {-10, 0}), MoveBy::create(0.1f, {10, 0})}));
    AudioEngine::instance().playEffect("sounds/scene03/duck_move.mp3", false);
}

// --- background bubbles ---------------------------------------------------------------------

void Scene03::createBGBubble(Vec2 point) {
    // The bubble starts up to 20 points from the given spot on each axis, so several made at one
    // place do not coincide.
    const float dx = 40 * randomFraction() - 20;
    const float dy = 40 * randomFraction() - 20;
    const Vec2 position = point + Vec2(dx, dy);
    static constexpr float kScales[] = {1.0f, 0.7f, 0.5f};
    const float scale = kScales[lrand48() % 3];

    ++backgroundBubbleCount;
    int kind = kPlainBubbleKind;
    std::string picture = "scene03/bg_bubble.png";
    // Every third bubble, counted over both the timed pairs and the foam's, gets a face of kind 1
    // to 3; the others keep the plain kind 4.
    if (backgroundBubbleCount % 3 == 0) {
        kind = static_cast<int>(lrand48() % 3) + 1;
        picture = formatText("scene03/bubble_face%d.png", kind);
    }
    Ptr<PhysicsSprite> bubble = PhysicsSprite::create(picture);
    // The tag carries two things: its size is the kind, which picks the pop sound, and its sign is
    // the direction of the sideways push. Kinds must therefore never be 0, which has no sign.
    bubble->setTag(kind);
    bubble->setScale(scale);
    addChild(bubble, 1);

    const float width = bubble->getContentSize().width;
    // A sensor rising slowly against the world's gravity, through walls and other bubbles.
    if (b2Body* body = bindDynamicCircle(bubble, position, {.radius = width * 0.7f * scale * 0.5f, .sensor = true})) {
        // With the world's pull at -20, this gives a gentle upward acceleration of 2.
        body->SetGravityScale(-0.1f);
    }
    bubble->setScale(0.01f);
    bubble->runAction(ScaleTo::create(0.3f, scale));

    // Half of them start pushing to the left.
    if (lrand48() % 2 == 1) bubble->setTag(-kind);
    backgroundBubbles->push_back(bubble);
}

void Scene03::updateBGBubbles() {
    const float topEdge = VisibleRect::top().y;
    // Departed bubbles are gathered first and removed after the loop, since erasing from the list
    // would invalidate the iteration. The copies also keep each bubble alive until both removal
    // steps are done.
    std::vector<Ptr<PhysicsSprite>> gone;
    for (const Ptr<PhysicsSprite>& bubble : *backgroundBubbles) {
        b2Body* body = bubble->getBody();
        // The lower edge of the box is tested, so a bubble goes only once it is wholly above the
        // screen.
        if (bubble->boundingBox().minY() > topEdge) {
            gone.push_back(bubble);
        } else if (body) {
            // Turning the push round whenever it got fast makes the bubble wobble as it rises.
            if (std::fabs(body->GetLinearVelocity().x) > kBubbleSwaySpeedLimit) bubble->setTag(-bubble->getTag());
            // A plain bubble swings between tag 4, pushed right, and tag -4, pushed left.
            const float direction = bubble->getTag() >= 1 ? 1.0f : -1.0f;
            // The last argument wakes a sleeping body, so the push always takes effect.
            body->ApplyForceToCenter({kBubbleSwayForce * direction, 0}, true);
        }
    }
    for (const Ptr<PhysicsSprite>& bubble : gone) {
        removePhysicsSprite(bubble);
        dropFrom(backgroundBubbles, bubble);
    }
}

void Scene03::popBGBubble(PhysicsSprite* bubble) {
    // The list's reference is dropped at the end of this method, so a local one keeps the bubble
    // valid until then.
    Ptr<PhysicsSprite> keep(bubble);
    // It stops rising and drifts on while it bursts.
    if (b2Body* body = bubble->getBody()) body->SetGravityScale(0);
    bubble->runAction(Sequence::create(
        {Animate::create(bubbleBurst), CallFuncN::create([this](Node* n) { afterBGPop(static_cast<PhysicsSprite*>(n)); })}));
    // The sign is only the push direction, so it is removed before the kind is compared or put
    // into a file name.
    const int kind = std::abs(bubble->getTag());
    AudioEngine::instance().playEffect(
        kind == kPlainBubbleKind ? "sounds/scene03/bubble_pop.mp3" : formatText("sounds/scene03/bubble_face_%d.mp3", kind),
        false);
    // Leaving the list at once means a second tap cannot pop the bubble again and the frame step
    // no longer pushes it; the sprite and body last until afterBGPop.
    dropFrom(backgroundBubbles, bubble);
}

void Scene03::afterBGPop(PhysicsSprite* bubble) { removePhysicsSprite(bubble); }
