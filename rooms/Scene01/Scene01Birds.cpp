// The birds of the Counting Birds room and the counting rounds they make.
#include <array>

#include "engine/actions/Animation.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/nodes/Sprite.h"
#include "rooms/Scene01/Scene01.h"
#include "rooms/common/FadeChildren.h"
#include "rooms/common/FormatText.h"
#include "rooms/common/RoomContent.h"
#include "rooms/common/RoomRandom.h"
#include "shell/CustomActions.h"
#include "shell/GlobalManager.h"
#include "shell/StarBurst.h"
#include "shell/VisibleRect.h"

using namespace engine;

namespace {

// Runs the rounds in which birds fly in, land and are counted by tapping. A round sets
// targetNumber and two countdowns, then calls generateBird, which reschedules itself until the
// birds list holds targetNumber birds. generateBird turns touch off, and the last landing turns it
// on again in afterBirdLand, which also sets up the question for the time of day. In the morning
// the birds stay for the next round and one more joins them, until the flock leaves after a high
// number; in the afternoon and evening exitBirds sends the flock away before a new random number
// is picked.
constexpr const char* kBirdPicture = "scene01/bird.png";
constexpr const char* kBirdTimer = "generateBird";
constexpr Vec2 kEyePosition{36, 75};

/// The landing points, as offsets from the bottom-right corner, taken in this order and again.
constexpr std::array<Vec2, 10> kPerchOffsets = {{
    {-604, 245},
    {-471, 242},
    {-332, 210},
    {-201, 208},
    {-842, 33},
    {-702, 33},
    {-562, 50},
    {-430, 74},
    {-296, 68},
    {-162, 59},
}};

// `perch` must be 0 to 9, as it indexes the table unchecked. Perch 0 lies 604 left of the corner
// and 245 above it.
Vec2 perchPoint(int perch) { return VisibleRect::rightBottom() + kPerchOffsets[static_cast<size_t>(perch)]; }

/// Shows or hides the bird's eye (its child tagged with the picture it shows, 0 or 1).
void setEyesVisible(Sprite* bird, bool visible) {
    for (const Ptr<Node>& child : bird->getChildren()) {
        if (child->getTag() == 0 || child->getTag() == 1) child->setVisible(visible);
    }
}

}  // namespace

void Scene01::showNumber() {
    setPictureIfLoaded(numberSprite, formatText("scene01/num_%d.png", targetNumber));
    // The 2 s wait equals the flight time in generateBird, so the number starts to appear as the
    // bird lands.
    Ptr<Action> fadeIn = Sequence::create({DelayTime::create(2), FadeIn::create(1)});
    fadeIn->setTag(kNumberFadeInTag);
    numberSprite->runAction(fadeIn);
    AudioEngine::instance().playEffect(formatText("sounds/scene01/voice_%d.mp3", targetNumber), false);
    generateBird();
}

void Scene01::showNextNumber() {
    if (numberSprite->getOpacity() != 0) {
        // The old number is gone after 1.8 s, before showNumber changes the picture at 2 s.
        numberSprite->runAction(Sequence::create({DelayTime::create(1.5f), FadeOut::create(0.3f)}));
    }
    // Just one bird has to land, since the earlier ones stay: going from 3 to 4, the list holds
    // three and generateBird adds the fourth. All four must then be tapped again.
    birdsLeftToLand = 1;
    if (++targetNumber > kMaxBirds) targetNumber = 1;
    birdsLeftToTouch = targetNumber;
    callInThisTimeOfDay(2, &Scene01::showNumber);
}

void Scene01::showRandomBird() {
    targetNumber = randomBelow(kMaxBirds) + 1;
    // Both countdowns start at the full number, which relies on an empty list: with birds left in
    // it fewer would fly in, and birdsLeftToLand would not reach 0.
    birdsLeftToTouch = birdsLeftToLand = targetNumber;
    generateBird();
}

void Scene01::generateBird() {
    disableTouch();
    unschedule(kBirdTimer);

    Ptr<Sprite> bird = Sprite::create(kBirdPicture);
    const Size size = bird->getContentSize();
    bird->setPosition(VisibleRect::rightTop() + Vec2(size.width, size.height));
    bird->setAnchorPoint({0.5f, 0});
    // Tags run from 1 to 10, because touchesEnded takes a positive tag as a bird that can still be
    // tapped.
    bird->setTag(nextPerch + 1);
    bird->runAction(Sequence::create(
        {MoveTo::create(2, perchPoint(nextPerch)),
         CallFuncN::create([this](Node* landed) { afterBirdLand(static_cast<Sprite*>(landed)); })}));
    addChild(bird, 11);
    birds->push_back(bird);

    const int shown = randomBelow(2);
    Ptr<Sprite> eye = Sprite::create();
    eye->setTexture((*eyePictures)[static_cast<size_t>(shown)].get());
    eye->setPosition(kEyePosition);
    bird->addChild(eye, 1, shown);
    blinkBirdEye(eye);

    nextPerch = (nextPerch + 1) % static_cast<int>(kPerchOffsets.size());
    // The new bird is already in the list: with targetNumber 3, the first and second birds
    // schedule another and the third does not.
    if (targetNumber > static_cast<int>(birds->size())) {
        // Like the other round steps, the next bird stays away once the time of day has changed.
        const int started = timesOfDayStarted;
        scheduleOnce(
            [this, started](float) {
                if (started == timesOfDayStarted) generateBird();
            },
            static_cast<float>(0.3 + 0.7 * randomUnit()), kBirdTimer);
    }
}

// Flips the eye's picture, waits, then calls itself again through the action. The eye's tag holds
// the index of the picture shown, so it must be 0 or 1 on entry; picture 1 is the open eye and
// gets the longer wait.
void Scene01::blinkBirdEye(Sprite* eye) {
    const int wasShown = eye->getTag();
    const int shown = 1 - wasShown;
    eye->setTexture((*eyePictures)[static_cast<size_t>(shown)].get());
    eye->setTag(shown);
    // Open for 2 to 5 s, closed for a blink of 0.1 to 0.3 s.
    const double wait = wasShown == 0 ? 2 + 3 * randomUnit() : 0.1 + 0.2 * randomUnit();
    eye->runAction(Sequence::create(
        {DelayTime::create(static_cast<float>(wait)),
         CallFuncN::create([this](Node* node) { blinkBirdEye(static_cast<Sprite*>(node)); })}));
}

void Scene01::afterBirdLand(Sprite*) {
    // Birds set off less than 2 s apart, so several can be in the air at once; the steps below
    // wait for the last of them.
    if (--birdsLeftToLand != 0) return;

    for (const Ptr<Sprite>& bird : *birds) {
        // A negative tag marks a bird tapped in the round before. It gets back its tag, its
        // standing picture and its eye, so it can be counted again.
        if (bird->getTag() < 0) {
            bird->setTag(bird->getTag() + kTappedTagDrop);
            bird->setTexture(kBirdPicture);
            setEyesVisible(bird, true);
        }
        bird->runAction(
            RepeatForever::create(Sequence::create({RotateBy::create(0.3f, 5), RotateBy::create(0.3f, -5)})));
    }

    switch (timeOfDay()) {
        case kAfternoon:
            // The limit is drawn anew at each check: leaves 0 to 3 always pass, the fifth passes
            // on a draw of 1, and a sixth never does. So 4 or 5 leaves fall.
            for (int leaf = 0; randomBelow(2) + 3 >= leaf; ++leaf) generateFallingLeaves();
            callInThisTimeOfDay(1, &Scene01::sayQuestion2);
            enableTouch();
            break;
        case kEvening:
            showAnsweres();
            callInThisTimeOfDay(1, &Scene01::sayQuestion3);
            enableTouch();
            break;
        case kMorning:
            enableTouch();
            break;
    }
}

void Scene01::touchesEnded(const TouchSet& touches) {
    if (touches.empty()) return;
    const Vec2 location = touches.front().location;
    // Copies: a tap may end the round, and the round empties these lists.
    const std::vector<Ptr<Sprite>> birdsNow = *birds;
    for (const Ptr<Sprite>& bird : birdsNow) {
        if (bird->boundingBox().containsPoint(location) && bird->getTag() > 0) onTouchBird(bird);
    }
    const std::vector<Ptr<Sprite>> cardsNow = *answerCards;
    for (const Ptr<Sprite>& card : cardsNow) {
        if (card->boundingBox().containsPoint(location) && card->getTag() > 0) onTouchAnswer(card);
    }
}

void Scene01::onTouchBird(Sprite* bird) {
    const TimeOfDay time = timeOfDay();
    if (time == kEvening) return;

    // Ends the endless rocking, possibly in mid-swing, hence the reset to 0. It must come before
    // the new actions, which it would otherwise stop too.
    bird->stopAllActions();
    bird->setRotation(0);
    bird->runAction(Animate::create(birdFlapAnimation));
    if (Texture2D* picture = bird->getTexture()) bird->setContentSize(picture->contentSize());
    bird->runAction(Sequence::create({DelayTime::create(1), CallFuncN::create([this](Node* node) {
                                          afterTouchBird(static_cast<Sprite*>(node));
                                      })}));
    setEyesVisible(bird, false);

    // Counts upwards from 1: with targetNumber 5, the first tap finds 5 left and says 1, the last
    // finds 1 left and says 5.
    const int count = targetNumber - birdsLeftToTouch + 1;
    AudioEngine::instance().playEffect(formatText("sounds/scene01/voice_%d.mp3", count), false);
    StarBurst(this, GlobalManager::sharedInstance()->getNodeCenter(bird));
    // Below zero the bird ignores further taps, so it counts once a round.
    bird->setTag(bird->getTag() - kTappedTagDrop);

    if (time == kAfternoon) {
        setPictureIfLoaded(numberSprite, formatText("scene01/num_%d.png", count));
        numberSprite->runAction(Sequence::create(
            {FadeIn::create(0.2f), ScaleTo::create(0.1f, 1.1f), ScaleTo::create(0.1f, 1.0f)}));
    }

    if (--birdsLeftToTouch != 0) return;
    if (time == kMorning) {
        if (targetNumber > 9) {
            exitBirds();
            showColorPapers();
        } else {
            callInThisTimeOfDay(1, &Scene01::showNextNumber);
        }
    } else {
        callInThisTimeOfDay(1, &Scene01::playCorrectSound);
        callInThisTimeOfDay(1.2f, &Scene01::exitBirds);
    }
}

void Scene01::afterTouchBird(Sprite*) {}

void Scene01::exitBirds() {
    if (numberSprite->getOpacity() != 0 && numberSprite->isVisible())
        numberSprite->runAction(FadeOut::create(0.5f));
    const Vec2 away = VisibleRect::leftTop() + Vec2(-300, 300);
    for (const Ptr<Sprite>& bird : *birds) {
        bird->runAction(Sequence::create({MoveTo::create(1, away), RemoveAction::create()}));
    }
    callInThisTimeOfDay(1, &Scene01::afterBirdsExit);
}

void Scene01::afterBirdsExit() {
    if (timeOfDay() == kMorning) {
        callInThisTimeOfDay(3, &Scene01::showNextNumber);
    } else {
        callInThisTimeOfDay(1, &Scene01::showRandomBird);
    }
    // Must happen before the round scheduled above starts, as generateBird compares the size of
    // this list with targetNumber.
    birds->clear();
}

void Scene01::removeAllBirds() {
    targetNumber = 1;
    nextPerch = 0;
    for (const Ptr<Sprite>& bird : *birds) {
        bird->runAction(Sequence::create({FadeOut::create(0.5f), RemoveAction::create()}));
        fadeChildrenOut(bird, 0.5f);  // its eye
    }
    // The list is emptied at once while the sprites go on fading for 0.5 s, so they can no longer
    // be tapped or counted.
    birds->clear();
}

void Scene01::sayQuestion2() {
    AudioEngine::instance().playEffect("sounds/scene01/voice_question_2.mp3", false);
}

void Scene01::sayQuestion3() {
    AudioEngine::instance().playEffect("sounds/scene01/voice_question_3.mp3", false);
}
