/*
 * Switches the garden between its three levels and hands each tap to the handler of the level that
 * runs. setLevel() is the single way in: it cancels what is pending, empties the shared lists and
 * the colour bag, then calls one builder. Taps are matched against flowerItems, the list every
 * level shares, so an item must be in it to be touched. Questions run on one named timer that
 * looks up the level when it fires.
 */
#include "rooms/Scene05/Scene05.h"

#include <algorithm>

#include "engine/actions/IntervalActions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Log.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "rooms/common/FadeChildren.h"
#include "rooms/common/FormatText.h"
#include "rooms/common/RoomContent.h"
#include "rooms/common/RoomRandom.h"
#include "shell/CustomActions.h"
#include "shell/GlobalManager.h"
#include "shell/ScreenRegistry.h"
#include "shell/VisibleRect.h"

using namespace engine;

REGISTER_SCREEN(Scene05);

namespace {

constexpr const char* kQuestionTimer = "question";
// A third of a turn per level, so levels 0, 1 and 2 put the dial at 0, 120 and 240 degrees.
constexpr float kDialDegreesPerLevel = 120;

struct Colour {
    const char* name;
    const char* voiceFile;
};
// The position is the colour's number less one: orange is colour 3 and sits at index 2. Reordering
// the rows renumbers the colours everywhere.
constexpr Colour kColours[Scene05::kColourCount] = {
    {"blue", "voice_blue.mp3"},   {"green", "voice_green.mp3"},   {"orange", "voice_orange.mp3"},
    {"pink", "voice_pink.mp3"},   {"purple", "voice_purple.mp3"}, {"red", "voice_red.mp3"},
    {"white", "voice_white.mp3"}, {"yellow", "voice_yellow.mp3"},
};

// Keeps the index colour - 1 inside the table. It also turns away 0, the value askedColour has
// while no question is open.
bool isColour(int colour) { return colour >= 1 && colour <= Scene05::kColourCount; }

}  // namespace

const char* Scene05::colourName(int colour) { return isColour(colour) ? kColours[colour - 1].name : ""; }

bool Scene05::buildRoom() {
    Ptr<Sprite> background = Sprite::create("scene05/bg.png");
    background->setPosition(VisibleRect::center());
    stretchToVisibleWidth(background);
    addChild(background, 0);

    Ptr<Label> label = Label::create("Yellow", "Arial Rounded MT Bold", 128);
    label->setString(" ");
    // Anchored at its top centre, the text hangs down from 30 points below the upper edge.
    label->setPosition(VisibleRect::top() - Vec2(0, 30));
    label->setAnchorPoint({0.5f, 1});
    addChild(label, 0);
    colourLabel = label;

    Ptr<Sprite> dialSprite = Sprite::create("scene05/step_rotate.png");
    dialSprite->setPosition(VisibleRect::rightTop() + Vec2(-60, -60));
    addChild(dialSprite, 11);
    dial = dialSprite;
    // A sprite of its own and no child of the dial, so it stays still while setLevel() turns the
    // dial.
    Ptr<Sprite> dialCover = Sprite::create("scene05/step_cover.png");
    dialCover->setPosition(dial->getPosition());
    dialCover->setRotation(0);
    addChild(dialCover, 11);

    earthworm = nullptr;
    flowerItems = getArray<Sprite>();
    levelDecorations = getArray<Node>();
    unansweredPots = getArray<Sprite>();
    answeredColours.clear();
    colourBag.clear();
    // With −1 a dial tap before begin() still works: (−1 + 1) % 3 is 0, so level 0 is built early
    // and the pending begin() is cancelled by setLevel().
    level = -1;

    scheduleOnce([this](float) { begin(); }, 0.8f, "begin");
    return true;
}

void Scene05::begin() { setLevel(0); }

// --- levels ---------------------------------------------------------------------------------

void Scene05::setLevel(int newLevel) {
    // Refused before anything is torn down, so a bad number leaves the current level running.
    if (newLevel < 0 || newLevel > 2) {
        log("Scene05: there is no level %d", newLevel);
        return;
    }
    // The per-frame step is no pending call: it stays.
    unscheduleAllCallbacks();
    // Asked for again right after the blanket cancel, so the new level is sure to have its
    // per-frame step.
    scheduleUpdate();
    const int previousLevel = level;
    // An empty bag makes the next getRandomColor() refill it, which also forgets the answered
    // colours; they need no clearing here.
    colourBag.clear();
    // A question of the old level must not count in the new one before its first question.
    askedColour = 0;

    // Unconditionally: a fade started in this same frame still shows opacity 0.
    colourLabel->stopAllActions();
    colourLabel->setOpacity(0);

    for (const Ptr<Node>& decoration : *levelDecorations) fadeOutAndRemove(decoration);
    levelDecorations->clear();
    // The items stay on screen for their fade, but leaving the list at once keeps flowerItemAt()
    // from finding them in those 0.2 s.
    for (const Ptr<Sprite>& item : *flowerItems) fadeOutAndRemove(item);
    flowerItems->clear();
    if (earthworm) {
        fadeOutAndRemove(earthworm);
        earthworm = nullptr;
    }
    // The bee goes at once, without a fade. The pointer is nulled so that nothing reaches the
    // removed sprite later.
    if (previousLevel == 1 && bee) {
        bee->removeFromParent(true);
        bee = nullptr;
    }

    level = newLevel;
    switch (level) {
        case 0:
            buildHeapGarden();
            break;
        case 1:
            buildPotRoom();
            break;
        // Can only be level 2, since the range was checked at the top.
        default:
            buildFlowerField();
            break;
    }
    dial->runAction(RotateTo::create(1, kDialDegreesPerLevel * static_cast<float>(level)));
    enableTouch();
}

void Scene05::fadeOutAndRemove(Node* node) {
    // From the opacity it has: an invisible layer faded "out" from full would flash in first.
    if (node->getOpacity() == 0) {
        node->removeFromParent(true);
        return;
    }
    node->runAction(Sequence::create({FadeTo::create(0.2f, 0), RemoveAction::create()}));
    // The children need a fade of their own, as long as the node's, or they would stay solid until
    // the node is removed.
    fadeChildrenOut(node, 0.2f);  // a heap's or pot's flower
}

void Scene05::scheduleQuestion(float seconds) {
    // One key: a second right answer or a rebuilt level replaces the question instead of adding one.
    scheduleOnce(
        [this](float) {
            // The level is read when the timer fires, not when it is set. In level 0 nothing is
            // asked.
            if (level == 1) showLevel1Quiz();
            if (level == 2) showLevel2Quiz();
        },
        seconds, kQuestionTimer);
}

// --- colours --------------------------------------------------------------------------------

int Scene05::getRandomColor() {
    // Eight draws give eight different colours; the ninth refills the bag and starts a new round
    // of answers. The last colour of one round can be the first of the next.
    if (colourBag.empty()) {
        for (int colour = 1; colour <= kColourCount; ++colour) colourBag.push_back(colour);
        GlobalManager::sharedInstance()->randomizeArray(&colourBag);
        answeredColours.clear();
    }
    const int colour = colourBag.back();
    colourBag.pop_back();
    return colour;
}

bool Scene05::isAnswerd(int colour) const {
    return std::find(answeredColours.begin(), answeredColours.end(), colour) != answeredColours.end();
}

void Scene05::playColourVoice(int colour) {
    if (!isColour(colour)) {
        log("Scene05: no voice for colour %d", colour);
        return;
    }
    // Colour 3, for example, plays sounds/scene05/voice_orange.mp3.
    AudioEngine::instance().playEffect(formatText("sounds/scene05/%s", kColours[colour - 1].voiceFile),
                                       false);
}

void Scene05::shakeSprite(Sprite* sprite) {
    if (!sprite) return;
    // Drawn once per sprite, outside the repeated sequence: each sprite keeps its own rhythm, and
    // several of them do not shake in step.
    const float pause = static_cast<float>(1 + 0.5 * randomUnit());
    sprite->runAction(RepeatForever::create(
        Sequence::create({DelayTime::create(pause), ShakeAction::actionWithDuration(0.8f, 3)})));
}

// --- touches --------------------------------------------------------------------------------

void Scene05::touchesEnded(const TouchSet& touches) {
    if (touches.empty()) return;
    const Vec2 point = touches.front().location;

    // The dial comes first, so it wins over a worm or flower lying under it. After level 2 the
    // remainder leads back to level 0.
    if (dial->boundingBox().containsPoint(point)) {
        setLevel((level + 1) % 3);
        return;
    }
    // A worm already on its way down no longer takes taps; they pass on to the items behind it.
    if (earthworm && earthworm->getTag() != kWormGoingDownTag &&
        earthworm->boundingBox().containsPoint(point)) {
        earthwormGoesDown();
        return;
    }
    Sprite* item = flowerItemAt(point);
    if (!item) return;
    switch (level) {
        case 0:
            onTouchHeap(item);
            break;
        case 1:
            onTouchPot(item);
            break;
        case 2:
            onTouchStalk(item);
            break;
        default:
            break;
    }
}

Sprite* Scene05::flowerItemAt(Vec2 point) const {
    for (const Ptr<Sprite>& item : *flowerItems) {
        // A heap that carries a flower is passed over, so it cannot grow a second one. Where items
        // overlap, the earlier one in the list wins.
        if (item->getTag() != kGrownHeapTag && item->boundingBox().containsPoint(point)) return item;
        if (level != 1 && level != 2) continue;
        const Node* flower = item->getChildByTag(kFlowerTag);
        // The flower is a child, so its box is in the item's own space and the point must be
        // converted first. This test lets a bloom that reaches beyond its pot or stalk answer as
        // well.
        if (flower && flower->boundingBox().containsPoint(item->convertToNodeSpace(point))) return item;
    }
    return nullptr;
}
