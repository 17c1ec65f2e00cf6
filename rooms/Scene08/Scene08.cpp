/*
 * Builds a night room with a cat, three owls, a lamp and twinkling stars, and answers taps on
 * them. buildRoom creates the sprites and starts the idle life, which then keeps itself going:
 * each blink or twinkle ends by queueing the next one as an action on a sprite. Sprite tags hold
 * the small states, namely which eye picture shows and whether the lamp is lit. touchesBegan
 * passes the first touch to the handler of what was hit, and an owl's handler must stop and
 * restart the blinking of its eyes.
 */
#include "rooms/Scene08/Scene08.h"

#include <cstdlib>
#include <initializer_list>
#include <string>
#include <utility>

#include "engine/actions/Animation.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/nodes/Sprite.h"
#include "rooms/common/FormatText.h"
#include "rooms/common/RoomRandom.h"
#include "shell/GlobalManager.h"
#include "shell/ScreenRegistry.h"
#include "shell/VisibleRect.h"

using namespace engine;

REGISTER_SCREEN(Scene08);

namespace {

constexpr int kLeftEyeStartTag = 14;  // counts as open until the first blink step
constexpr int kRightEyeStartTag = 15;

/// Closed and open eyes, indexed by the eye tag they stand for.
constexpr const char* kOwlEyeFiles[2] = {"scene08/owls1_eyeoff.png", "scene08/owls1_eyeon.png"};
// The cat has no separate eye sprites: these are pictures of the cat sprite itself, swapped as a
// whole.
constexpr const char* kCatEyeFiles[2] = {"scene08/cat_eyes_closed.png", "scene08/cat_eyes_on.png"};

constexpr Vec2 kBackgroundStarPoints[4] = {{56, 512}, {360, 474}, {656, 324}, {961, 355}};
/// Per owl: its x from the centre, and its left and right eye in its own coordinates.
struct OwlPlace {
    // Measured from the screen's centre, while the height kOwlY is a fixed value shared by the
    // three owls.
    float dx;
    Vec2 leftEye, rightEye;
};
constexpr OwlPlace kOwlPlaces[3] = {
    {-284, {27, 58}, {62, 58}},
    {-154, {24, 52}, {56, 52}},
    {-32, {22, 46}, {50, 46}},
};
constexpr float kOwlY = 124;

/// Shows picture `shown` (0 closed, 1 open) on an eye sprite and marks its tag alike.
void showEye(Sprite* eye, const char* const files[2], int shown) {
    eye->setTexture(files[shown]);
    // blinkStep decides by the tag alone, so picture and tag have to change together.
    eye->setTag(shown);
}

/// One step of a blink cycle: closed eyes open for 2 to 5 s, anything else closes for 0.1 to
/// 0.3 s. Returns the wait until the next step, in seconds.
float blinkStep(Sprite* eye, const char* const files[2]) {
    // An eye with start tag 14 goes to the closing branch and gets tag 0, the next step opens it
    // with tag 1, and from then on the two alternate. A draw of 0.5 gives 3.5 s open and 0.2 s
    // closed.
    if (eye->getTag() == 0) {
        const double wait = 2 + 3 * randomUnit();
        showEye(eye, files, 1);
        return static_cast<float>(wait);
    }
    const double wait = 0.1 + 0.2 * randomUnit();
    showEye(eye, files, 0);
    return static_cast<float>(wait);
}

// Sprites with equal z-order are drawn in the order they are added, so the order of these calls
// decides what covers what.
Ptr<Sprite> addSprite(Node* parent, const std::string& file, Vec2 position, Vec2 anchor, int zOrder) {
    Ptr<Sprite> sprite = Sprite::create(file);
    sprite->setAnchorPoint(anchor);
    sprite->setPosition(position);
    parent->addChild(sprite, zOrder);
    return sprite;
}

// A null node counts as not hit. The box is in the parent's coordinates, so this suits direct
// children of the room, not nested sprites such as owl eyes.
bool hits(const Node* node, Vec2 point) { return node && node->boundingBox().containsPoint(point); }

}  // namespace

bool Scene08::buildRoom() {
    enableTouch();
    const Vec2 middle{0.5f, 0.5f};
    addSprite(this, "scene08/bg.png", VisibleRect::center(), middle, 0);
    addSprite(this, "scene08/bg_house.png", VisibleRect::bottom(), {0.5f, 0}, 0);
    addSprite(this, "scene08/cloud2.png", VisibleRect::leftTop(), {0, 1}, 0);
    addSprite(this, "scene08/cloud1.png", VisibleRect::leftTop(), {0, 1}, 2);

    // Has to be filled before blinkStar runs below, as that picks a random entry and needs at
    // least one.
    backgroundStars = getArray<Sprite>();
    for (Vec2 point : kBackgroundStarPoints) {
        Ptr<Sprite> star = addSprite(this, "scene08/bg_star.png", point, {0.5f, 0}, 0);
        star->setOpacity(255);
        backgroundStars->push_back(star);
    }

    buildOwls();
    buildCat();
    buildNoteStars();
    buildMoon();

    Ptr<Animation> snoring = Animation::create(
        {"scene08/moon_snoring1.png", "scene08/moon_snoring2.png", "scene08/moon_snoring3.png"}, 0.2f);
    retainHelper(snoring);
    snoringAnimation = snoring;
    std::vector<std::string> pangFrames;
    for (int frame = 1; frame <= 4; ++frame)
        pangFrames.push_back(formatText("scene08/star_pang%d.png", frame));
    Ptr<Animation> pang = Animation::create(std::move(pangFrames), 0.1f);
    retainHelper(pang);
    starPangAnimation = pang;

    buildLamp();

    blinkStar();
    scheduleOnce([this](float) { starAppearAnimation(); }, 0.5f, "starAppearAnimation");
    songCounter = 0;
    return true;
}

void Scene08::buildOwls() {
    TextureCache& pictures = Director::instance().textureCache();
    owlEyePictures = getArray<Texture2D>();
    for (const char* file : kOwlEyeFiles) owlEyePictures->push_back(pictures.addImage(file));

    owls = getArray<Sprite>();
    for (int n = 1; n <= 3; ++n) {
        const OwlPlace& place = kOwlPlaces[n - 1];
        Ptr<Sprite> owl = addSprite(this, formatText("scene08/owls%d.png", n),
                                    {VisibleRect::center().x + place.dx, kOwlY}, {0.5f, 0}, 0);
        // The order in this list matters: an owl's index also selects its press animation, its
        // sound and its movement in onTouchOwl.
        owls->push_back(owl);
        // Both eyes start alike; their first blink step closes them.
        const int startPicture = randomBelow(2);
        for (auto [point, tag] :
             {std::pair{place.leftEye, kLeftEyeStartTag}, std::pair{place.rightEye, kRightEyeStartTag}}) {
            Ptr<Sprite> eye = addSprite(owl, kOwlEyeFiles[startPicture], point, {0.5f, 0.5f}, 1);
            // Each eye runs its own chain with its own random waits, so the two eyes of an owl
            // soon blink apart.
            eye->runAction(
                CallFuncN::create([this](Node* node) { blinkOwlEye(static_cast<Sprite*>(node)); }));
            // Set after the action is queued, which works because the first blink step comes with
            // a later update and then finds this tag.
            eye->setTag(tag);
        }
    }

    const std::vector<std::string> pressFrames[3] = {
        {"scene08/owls1_press.png"},
        {"scene08/owls2_press.png"},
        {"scene08/owls3_press1.png", "scene08/owls3_press2.png"},
    };
    for (int i = 0; i < 3; ++i) {
        Ptr<Animation> press = Animation::create(pressFrames[i], 0.2f);
        // Puts the plain owl picture back after the press frames: 0.2 s for the first two owls,
        // 0.4 s for the third.
        press->setRestoreOriginalFrame(true);
        retainHelper(press);
        owlPressAnimations[i] = press;
    }
}

void Scene08::buildCat() {
    TextureCache& pictures = Director::instance().textureCache();
    catEyePictures = getArray<Texture2D>();
    for (const char* file : kCatEyeFiles) catEyePictures->push_back(pictures.addImage(file));

    Ptr<Sprite> catSprite =
        addSprite(this, kCatEyeFiles[0], {VisibleRect::center().x + 204, 80}, {0.5f, 0}, 0);
    // Matches the closed picture chosen above, so the first blink step opens the eyes.
    catSprite->setTag(0);
    // The callback uses the cat field, which is set on the next line, so it relies on running in a
    // later update.
    catSprite->runAction(CallFunc::create([this] { blinkCatEye(); }));
    cat = catSprite;
    // Added after the cat, so drawn over it.
    addSprite(this, "scene08/cat_shadow.png", cat->getPosition() + Vec2(10, 0), {0.5f, 0.5f}, 0);
}

void Scene08::buildLamp() {
    Ptr<Sprite> lampSprite =
        addSprite(this, "scene08/lamp.png", VisibleRect::rightBottom() - Vec2(134, 0), {0.5f, 0}, 0);
    // Tag 0 means off and 1 means on; onTouchLamp flips it.
    lampSprite->setTag(0);
    lamp = lampSprite;
    Ptr<Sprite> light = Sprite::create("scene08/lamp_on_blending.png");
    // Hidden to match the lamp's off state.
    light->setVisible(false);
    light->setPosition(GlobalManager::sharedInstance()->getNodeCenterInNode(lamp) + Vec2(0, 20));
    lamp->addChild(light, 0, kLightTag);
}

// --- touches --------------------------------------------------------------------------------

void Scene08::touchesBegan(const TouchSet& touches) {
    if (touches.empty()) return;
    // Only the first touch counts; further fingers in the same event are ignored.
    const Vec2 point = touches.front().location;
    if (hits(moon, point)) {
        onTouchMoon();
        return;
    }
    if (hits(lamp, point)) {
        onTouchLamp();
        return;
    }
    if (hits(cat, point)) {
        onTouchCat();
        return;
    }
    // Moon, lamp and cat end the search, but these two loops don't: overlapping stars and owls
    // under one point each react.
    for (int note = 0; note < static_cast<int>(noteStars->size()); ++note) {
        if (hits((*noteStars)[static_cast<size_t>(note)], point)) onTouchNoteStar(note);
    }
    for (int index = 0; index < static_cast<int>(owls->size()); ++index) {
        if (hits((*owls)[static_cast<size_t>(index)], point)) onTouchOwl(index);
    }
}

// --- night life -----------------------------------------------------------------------------

void Scene08::blinkStar() {
    Sprite* star =
        (*backgroundStars)[static_cast<size_t>(randomBelow(static_cast<int>(backgroundStars->size())))];
    const double wait = 0.3 + 0.5 * randomUnit();
    // The next star is picked only when this sequence ends, so one star twinkles at a time. A
    // round takes 1 s of fading plus a pause of 0.3 to 0.8 s and ends at full opacity.
    star->runAction(Sequence::create({FadeOut::create(0.5f), FadeIn::create(0.5f),
                                      DelayTime::create(static_cast<float>(wait)),
                                      CallFunc::create([this] { blinkStar(); })}));
}

void Scene08::blinkCatEye() {
    const float wait = blinkStep(cat, kCatEyeFiles);
    // The chain lives in the cat's own actions. Stopping those would end the blinking for good
    // unless it were started anew.
    cat->runAction(Sequence::create({DelayTime::create(wait), CallFunc::create([this] { blinkCatEye(); })}));
}

void Scene08::blinkOwlEye(Sprite* eye) {
    const float wait = blinkStep(eye, kOwlEyeFiles);
    eye->runAction(Sequence::create({DelayTime::create(wait), CallFuncN::create([this](Node* node) {
                                         blinkOwlEye(static_cast<Sprite*>(node));
                                     })}));
}

void Scene08::onTouchLamp() {
    // Flipped first, so the tests below see the new state: a lamp that was off now has tag 1 and
    // lights up.
    lamp->setTag(lamp->getTag() == 0 ? 1 : 0);
    Node* light = lamp->getChildByTag(kLightTag);
    if (!light) return;
    if (lamp->getTag() == 1) {
        light->setVisible(true);
        light->runAction(RepeatForever::create(
            Sequence::create({ScaleTo::create(0.5f, 1.1f), ScaleTo::create(0.5f, 1.0f)})));
    } else {
        light->setVisible(false);
        // A hidden light keeps pulsing otherwise, and every switch-on would add one more pulse.
        light->stopAllActions();
        // The pulse may be cut off anywhere between 1.0 and 1.1, so the size is reset for the next
        // switch-on.
        light->setScale(1);
    }
}

void Scene08::onTouchCat() {
    AudioEngine::instance().playEffect("sounds/scene08/cat.mp3", false);
    // Up and down cancel out, so the cat lands where it stood. Its other actions are left alone,
    // and it goes on blinking during the jump.
    cat->runAction(Sequence::create({MoveBy::create(0.3f, {0, 56}), MoveBy::create(0.2f, {0, -56})}));
}

// Expects an index of 0 to 2, and an owl whose children are just its eyes, since each child is
// treated as an eye sprite.
void Scene08::onTouchOwl(int index) {
    Sprite* owl = (*owls)[static_cast<size_t>(index)];
    for (const Ptr<Node>& eye : owl->getChildren()) {
        // Ends the pending blink step. Without this, the restart below would add a second chain to
        // the eye with every tap.
        eye->stopAllActions();
        // The eyes stay hidden for 0.6 s, longer than any press picture, so they return over the
        // plain owl.
        eye->runAction(Sequence::create(
            {Hide::create(), DelayTime::create(0.6f), Show::create(),
             CallFuncN::create([this](Node* node) { blinkOwlEye(static_cast<Sprite*>(node)); })}));
    }
    AudioEngine::instance().playEffect(formatText("sounds/scene08/owl_%d.mp3", index + 1), false);
    Ptr<Animate> press = Animate::create(owlPressAnimations[index]);
    // The first owl swells and shrinks in 0.4 s, the second only changes its picture, and the
    // third hops 60 units up and back in 1 s.
    switch (index) {
        case 0:
            owl->runAction(Spawn::create(
                {Sequence::create({ScaleTo::create(0.2f, 1.1f), ScaleTo::create(0.2f, 1.0f)}), press}));
            break;
        case 1:
            owl->runAction(press);
            break;
        default:
            owl->runAction(Spawn::create(
                {press, Sequence::create({MoveBy::create(0.5f, {0, 60}), MoveBy::create(0.5f, {0, -60})})}));
            break;
    }
    // As long as the longest reaction, the third owl's hop, so no new tap can start a movement on
    // top of one still running.
    disableTouchForSeconds(1);
}
