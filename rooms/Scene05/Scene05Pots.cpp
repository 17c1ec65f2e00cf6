// Level 1, the flower pots: the bee visits one pot per question, a voice asks, and the bud
// there blooms in the colour the child then taps to hear.
#include <cstdlib>

#include "engine/actions/IntervalActions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Sprite.h"
#include "rooms/Scene05/Scene05.h"
#include "rooms/common/FormatText.h"
#include "rooms/common/FrameAnimation.h"
#include "rooms/common/RoomContent.h"
#include "shell/CustomActions.h"
#include "shell/GlobalManager.h"
#include "shell/StarBurst.h"
#include "shell/VisibleRect.h"

using namespace engine;

namespace {

// Fails the `> 0` test in onTouchPot, so a pot that no question has visited yet does not count as
// the asked one.
constexpr int kNoColourTag = -1;
constexpr const char* kBudPicture = "scene05/flower_level2_bud.png";

}  // namespace

// The desk, door and shelf go into levelDecorations and the pots into flowerItems. Each bud is a
// child of its pot, so later code reaches it through the pot and kFlowerTag, not through a list of
// its own.
void Scene05::buildPotRoom() {
    // Invisible: the garden stays in view behind the desk and the door.
    Ptr<ColorLayer> backdrop = ColorLayer::create({69, 209, 192}, 0);
    addChild(backdrop, 0);
    levelDecorations->push_back(backdrop);

    Ptr<Sprite> desk = Sprite::create("scene05/level2_desk.png");
    desk->setAnchorPoint({0, 0});
    desk->setPosition(VisibleRect::leftBottom());
    stretchToVisibleWidth(desk);
    addChild(desk, 0);
    levelDecorations->push_back(desk);

    Ptr<Sprite> door = Sprite::create("scene05/level2_door.png");
    door->setAnchorPoint({1, 1});
    door->setPosition(VisibleRect::rightTop());
    addChild(door, 0);
    levelDecorations->push_back(door);

    Ptr<Sprite> shelf = Sprite::create("scene05/level2_deco.png");
    shelf->setAnchorPoint({1, 0});
    shelf->setPosition(VisibleRect::center() + Vec2(-108, 18));
    addChild(shelf, 0);
    levelDecorations->push_back(shelf);

    unansweredPots->clear();
    struct PotPlace {
        Vec2 offset;
        int picture;
    };
    // The x offsets mirror each other around the middle and the heights alternate between 116 and
    // 58. `picture` picks the pot file, so the outer two pots share one picture and the inner two
    // the other.
    const PotPlace places[4] = {{{-340, 116}, 1}, {{-114, 58}, 2}, {{114, 116}, 2}, {{340, 58}, 1}};
    for (const PotPlace& place : places) {
        Ptr<Sprite> pot = Sprite::create(formatText("scene05/flower_level2_pot%d.png", place.picture));
        pot->setAnchorPoint({0.5f, 0});
        pot->setPosition(VisibleRect::bottom() + place.offset);
        pot->setTag(kNoColourTag);
        addChild(pot, 0);
        flowerItems->push_back(pot);

        const Size size = pot->getContentSize();
        Ptr<Sprite> bud = Sprite::create(kBudPicture);
        bud->setAnchorPoint({0.5f, 0});
        // In the pot's own coordinates, with the bud's foot 30 points below the pot's top edge: on
        // a pot 150 points high it stands at 120.
        bud->setPosition(size.width / 2, size.height - 30);
        pot->addChild(bud, 0, kFlowerTag);
    }
    *unansweredPots = *flowerItems;
    scheduleQuestion(0.7f);
}

// Takes a random pot out of unansweredPots, so no pot comes up again until the list has run out.
// The pot's tag and askedColour get the same colour: the tag tells onTouchPot which pot was
// tapped, askedColour which voice to play.
void Scene05::showLevel1Quiz() {
    if (unansweredPots->empty()) {
        *unansweredPots = *flowerItems;
        // A new round puts the pots back as buildPotRoom left them, with closed buds and no
        // colour.
        for (const Ptr<Sprite>& pot : *flowerItems) {
            if (auto* flower = static_cast<Sprite*>(pot->getChildByTag(kFlowerTag)))
                flower->setTexture(kBudPicture);
            pot->setTag(kNoColourTag);
        }
    }
    // Still empty only if flowerItems has no pots; the modulo below would then divide by zero.
    if (unansweredPots->empty()) return;
    const int colour = getRandomColor();
    askedColour = colour;

    if (!bee) {
        Ptr<Sprite> newBee = Sprite::create("scene05/bee.png");
        addChild(newBee, 20);
        bee = newBee;
    }
    bee->setPosition(VisibleRect::rightTop() + Vec2(-66, -186));

    const size_t index = static_cast<size_t>(lrand48()) % unansweredPots->size();
    // Copied out before the erase, which would leave a reference to the element dangling.
    Ptr<Sprite> pot = (*unansweredPots)[index];
    unansweredPots->erase(unansweredPots->begin() + static_cast<long>(index));
    pot->setTag(colour);

    AudioEngine::instance().playEffect("sounds/scene05/bee_fly.mp3", false);
    // The bee of an earlier question may still be on its way out: that flight goes on.
    const Vec2 abovePot = pot->getPosition() + Vec2(0, pot->getContentSize().height + 66);
    // The bee arrives after 2 s, the voice asks at 3 s, then the bee leaves past the left edge.
    bee->runAction(Sequence::create({MoveTo::create(2, abovePot), DelayTime::create(1),
                                     SoundAction::create("sounds/scene05/voice_question_1.mp3", false),
                                     MoveTo::create(2, VisibleRect::left() + Vec2(-200, 0))}));

    if (Node* flower = pot->getChildByTag(kFlowerTag)) {
        std::vector<std::string> bloom;
        for (int step = 1; step <= 4; ++step)
            bloom.push_back(formatText("scene05/flower_level2_%d_%d.png", colour, step));
        // Waits out the bee's 2 s flight, so the bud opens only once the bee is above it.
        flower->runAction(Sequence::create({DelayTime::create(2), animateOnce(std::move(bloom), 0.2f)}));
    }
}

void Scene05::onTouchPot(Sprite* pot) {
    if (isAnswerd(pot->getTag())) {
        playColourVoice(pot->getTag());
        disableTouchForSeconds(1);
    } else if (pot->getTag() > 0) {
        playColourVoice(askedColour);
        answeredColours.push_back(askedColour);
        // The next question waits as long as touch stays off, so the answered pot cannot be tapped
        // again in between.
        scheduleQuestion(3);
        disableTouchForSeconds(3);
    }
    if (Node* flower = pot->getChildByTag(kFlowerTag)) {
        StarBurst(flower, GlobalManager::sharedInstance()->getNodeCenterInNode(flower));
    }
}
