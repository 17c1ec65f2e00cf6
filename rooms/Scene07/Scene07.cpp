/*
 * Turns the landscape from one season to the next in two stages. setSeason() at once changes
 * music, voice and dial, tints sky and globe and fades the old scenery; afterGlobeChanged() starts
 * the new season when the change time is over. Between the two, currentSeason already names the
 * new season although its objects are not there yet. The remove functions therefore empty their
 * lists and null their pointers straight away, and a new call of setSeason() cancels a start still
 * due.
 */
#include "rooms/Scene07/Scene07.h"

#include <cmath>

#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/PhysicsSprite.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/Settings.h"
#include "rooms/common/FadeChildren.h"
#include "rooms/common/FallingPieces.h"
#include "rooms/common/FormatText.h"
#include "shell/CustomActions.h"
#include "shell/GlobalManager.h"
#include "shell/ScreenRegistry.h"
#include "shell/VisibleRect.h"

using namespace engine;

REGISTER_SCREEN(Scene07);

namespace {

// Lets setSeason() find and stop a turn that is still running without touching other actions of
// the dial.
constexpr int kDialTurnTag = 70;

constexpr Color3B baseColor{73, 193, 209};
constexpr Color3B globeColorBase[3] = {{118, 76, 42}, {169, 124, 80}, {196, 154, 108}};
// Indexed by season number, then by globe layer in the order of globeLayers. The sky colours and
// the music below use the same season numbers.
constexpr Color3B globeColorForSeason[4][3] = {
    {{56, 143, 75}, {145, 187, 79}, {196, 215, 84}},
    {{238, 234, 58}, {253, 209, 78}, {249, 177, 76}},
    {{150, 132, 60}, {110, 100, 60}, {206, 90, 44}},
    {{204, 215, 217}, {210, 255, 255}, {250, 250, 250}},
};
constexpr Color3B bgColorForSeason[4] = {{94, 202, 160}, {153, 229, 227}, {132, 165, 180}, {30, 100, 100}};

constexpr const char* kSeasonMusic[4] = {
    "sounds/scene07/bgm_spring.mp3",
    "sounds/scene07/bgm_summer.mp3",
    "sounds/scene07/bgm_fall.mp3",
    "sounds/scene07/bgm_winter.mp3",
};

}  // namespace

bool Scene07::buildRoom() {
    // Matches no season, so the first setSeason() has nothing to remove.
    currentSeason = -1;
    frogs = getArray<Sprite>();
    sprouts = getArray<Sprite>();
    clouds = getArray<Sprite>();
    sceneryList = getArray<Node>();
    gulls = getArray<Sprite>();
    palmTrees = getArray<Sprite>();
    leaves = getArray<PhysicsSprite>();
    lightTrees = getArray<Sprite>();
    globeLayers = getArray<Sprite>();

    Ptr<ColorLayer> skyLayer = ColorLayer::create(baseColor, 255);
    addChild(skyLayer, 0);
    sky = skyLayer;

    for (int i = 1; i <= 3; ++i) {
        Ptr<Sprite> globe = Sprite::create(formatText("scene07/globe_%d.png", i));
        globe->setPosition(VisibleRect::bottom());
        globe->setAnchorPoint({0.5f, 0});
        globe->setColor(globeColorBase[i - 1]);
        // Orders 10, 20 and 30 leave gaps for nodes between the layers; the dial at 11 lies in
        // front of the first layer and behind the second.
        addChild(globe, 10 * i);
        globeLayers->push_back(globe);
    }

    Ptr<Sprite> dial = Sprite::create("scene07/step_rotate.png");
    const Size dialSize = dial->getContentSize();
    // Half the picture's size plus 10 leaves a margin of 10 points to the top and right edges.
    dial->setPosition(VisibleRect::rightTop() - Vec2(dialSize.width / 2 + 10, dialSize.height / 2 + 10));
    addChild(dial, 11);
    seasonDial = dial;
    Ptr<Sprite> dialCover = Sprite::create("scene07/step_cover.png");
    dialCover->setPosition(dial->getPosition());
    dialCover->setRotation(0);
    addChild(dialCover, 11);

    // A dial tap before this fires starts season 0 itself, and setSeason() then cancels the call.
    scheduleOnce([this](float) { begin(); }, 0.8f, "begin");
    return true;
}

void Scene07::backToHome(Ref* sender) { RoomLayer::backToHome(sender); }

void Scene07::begin() { setSeason(kSpring); }

void Scene07::setMusicLevel(float level) {
    // The sound setting is the music's ceiling: a muted room stays muted.
    const float ceiling = Settings::instance().getBool("sound_on", true) ? 1.0f : 0.0f;
    // With sound on, a level of 0.16 gives volume 0.16; with sound off the product is 0 whatever
    // the level. The setting is read anew on each call.
    AudioEngine::instance().setBackgroundMusicVolume(level * ceiling);
}

void Scene07::setSeason(int season) {
    // In C++ the remainder keeps the sign, hence the second step: −1 becomes 3 and 4 becomes 0.
    // The tables below are indexed with the result.
    season = ((season % 4) + 4) % 4;
    AudioEngine& audio = AudioEngine::instance();
    enableTouch();
    audio.stopAllEffects();
    audio.playBackgroundMusic(kSeasonMusic[season], true);
    // Drops an afterGlobeChanged() still due from a quick earlier tap, which would otherwise start
    // the season too early. It has to come before the new call is scheduled at the end.
    unscheduleAllCallbacks();
    audio.stopAllEffects();
    const int previousSeason = currentSeason;
    currentSeason = season;

    // Always a clockwise turn from wherever a turn still running has got to: the shorter way
    // from there can point backwards after quick taps.
    seasonDial->stopActionByTag(kDialTurnTag);
    const float target = static_cast<float>((season * 90) % 360);
    // Brings the angle into 0 to 360, also when it is negative or has gathered whole turns.
    const float from = std::fmod(std::fmod(seasonDial->getRotation(), 360.0f) + 360.0f, 360.0f);
    // From winter at 270 to spring at 0 this gives 90. If a turn towards 90 is caught at 45 and
    // the new target is 180, it gives 135. The result is never negative, so the dial cannot run
    // backwards.
    const float turn = std::fmod(target - from + 360.0f, 360.0f);
    seasonDial->setRotation(from);
    // The closing step sets the exact target: a turn from 270 by 90 ends at 360 and is put back to
    // 0.
    Ptr<Action> dialTurn =
        Sequence::create({RotateBy::create(DURATION_SEASON_CHAGNE, turn),
                          CallFuncN::create([target](Node* dial) { dial->setRotation(target); })});
    dialTurn->setTag(kDialTurnTag);
    seasonDial->runAction(dialTurn);

    for (int i = 0; i < 3; ++i) {
        (*globeLayers)[static_cast<size_t>(i)]->runAction(
            TintTo::create(DURATION_SEASON_CHAGNE, globeColorForSeason[season][i]));
    }
    audio.playEffect("sounds/scene07/all_land_cover.mp3", false);
    // The voice files count from 1, so season 0 plays 1_voice_1.mp3.
    audio.playEffect(formatText("sounds/scene07/%d_voice_1.mp3", season + 1), false);
    setMusicLevel(0.16f);
    sky->runAction(TintTo::create(DURATION_SEASON_CHAGNE, bgColorForSeason[season]));

    // Goes by the season being left, since currentSeason is already the new one. After quick taps
    // that season may never have been started, so the remove functions must cope with empty lists
    // and null pointers.
    switch (previousSeason) {
        case kSpring:
            removeSpring();
            break;
        case kSummer:
            removeSummer();
            break;
        case kFall:
            removeFall();
            break;
        case kWinter:
            removeWinter();
            break;
        default:
            break;
    }
    // The delay equals the length of the tints, so the new scenery starts on the finished colours.
    scheduleOnce([this](float) { afterGlobeChanged(); }, DURATION_SEASON_CHAGNE, "afterGlobeChanged");
    scheduleUpdate();
}

void Scene07::afterGlobeChanged() {
    switch (currentSeason) {
        case kSpring:
            startSpring();
            break;
        case kSummer:
            startSummer();
            break;
        case kFall:
            startFall();
            break;
        case kWinter:
            startWinter();
            break;
        default:
            break;
    }
}

// --- removal of a season's scenery ----------------------------------------------------------

void Scene07::fadeAway(Node* node) {
    // Single sprites such as the sun or the crab are null until their season has created them.
    if (!node) return;
    // Steps still pending on the node or its children (voices, a spin, a jump, the leaves'
    // start) belong to the season that is over.
    node->stopAllActions();
    // Has to happen before fadeChildrenOut() below, or it would stop the fades just given to the
    // children.
    for (const Ptr<Node>& child : node->getChildren()) child->stopAllActions();
    // Half the change time, so the old scenery is gone before afterGlobeChanged() brings the new.
    node->runAction(
        Sequence::create({FadeOut::create(DURATION_SEASON_CHAGNE * 0.5f), RemoveAction::create()}));
    // The pumpkin's glow, the sun's rays and the snowman's arms go with it.
    fadeChildrenOut(node, DURATION_SEASON_CHAGNE * 0.5f);
}

template <class T>
void Scene07::fadeAwayAll(std::vector<Ptr<T>>* nodes) {
    // Clearing the list does not end the fade: the nodes remain in the scene until their
    // RemoveAction, but list searches no longer find them.
    for (const Ptr<T>& node : *nodes) fadeAway(node);
    nodes->clear();
}

void Scene07::removeSpring() {
    fadeAwayAll(sprouts);
    fadeAwayAll(frogs);
    fadeAwayAll(clouds);
    fadeAwayAll(sceneryList);
}

void Scene07::removeSummer() {
    fadeAwayAll(gulls);
    for (const Ptr<Sprite>& tree : *palmTrees) {
        fadeAway(tree);
        // A copy, so the loop holds even if the tree's own list changes. Each coconut's own call
        // replaces the fade it just got from the tree and also reaches the coconut's children,
        // which the tree's call does not stop.
        const std::vector<Ptr<Node>> coconuts = tree->getChildren();
        for (const Ptr<Node>& coconut : coconuts) fadeAway(coconut);
    }
    palmTrees->clear();
    fadeAwayAll(sceneryList);
    // Addresses of the members, so that the loop can null the members themselves. Otherwise they
    // would still point at nodes that the fade removes.
    for (Sprite** field : {&sun, &shell, &crab, &boy}) {
        fadeAway(*field);
        *field = nullptr;
    }
}

void Scene07::removeFall() {
    fadeAwayAll(sceneryList);
    for (Sprite** field : {&greenTree, &squirrel, &pumpkin}) {
        fadeAway(*field);
        *field = nullptr;
    }
    // The leaves go at once instead of fading, because their physics bodies must be gone before
    // destroyBox2D() takes down the world they live in.
    for (const Ptr<PhysicsSprite>& leaf : *leaves) removePhysicsSprite(leaf);
    leaves->clear();
    GlobalManager::sharedInstance()->destroyBox2D();
}

void Scene07::removeWinter() {
    fadeAwayAll(lightTrees);
    fadeAwayAll(sceneryList);
    for (Sprite** field : {&snowman, &santa}) {
        fadeAway(*field);
        *field = nullptr;
    }
}

// --- touches --------------------------------------------------------------------------------

void Scene07::touchesEnded(const TouchSet& touches) {
    if (touches.empty()) return;
    const Vec2 point = touches.front().location;
    // Before the first season −1 leads to 0, and after winter 3 leads back to 0.
    if (seasonDial->boundingBox().containsPoint(point)) setSeason((currentSeason + 1) % 4);
    switch (currentSeason) {
        case kSpring:
            routeSpringTap(point);
            break;
        case kSummer:
            routeSummerTap(point);
            break;
        case kFall:
            routeFallTap(point);
            break;
        case kWinter:
            routeWinterTap(point);
            break;
        // Until the first season is set, a tap beside the dial does nothing.
        default:
            break;
    }
}
