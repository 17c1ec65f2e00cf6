// The spotlight sweep, the curtain and the animal show.
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/actions/Animation.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "rooms/Scene04/Scene04.h"
#include "rooms/common/FormatText.h"
#include "rooms/common/RoomRandom.h"
#include "shell/VisibleRect.h"

using namespace engine;

namespace {

// Animals are numbered from 1 to this count; the same number picks the picture, shadow and sound
// files.
constexpr int kAnimalCount = 8;
// Frames on each side of the curtain, played from index 0 to 3. Both curtain lists need at least
// this many, and closeCurtain relies on the last entry being the one left showing.
constexpr int kCurtainFrames = 4;
constexpr float kCurtainStepSeconds = 0.1f;
constexpr float kSweepLegSeconds = 2;
constexpr const char* kNextCurtainTimer = "nextCurtainAnimation";

// Indexed by animal number minus one, so the order has to match the numbered files: animal 3 is
// "lion".
constexpr const char* kAnimalNames[kAnimalCount] = {"elephant", "bear", "lion", "monkey",
                                                    "parrot",   "seal", "pig",  "horse"};

}  // namespace

// Clears the stage for another animal and starts the sweep. The animal is not chosen here:
// moveSpotlight takes it from the queue when the shadow is made.
void Scene04::showNextAnimal() {
    if (animalSprite) {
        animalSprite->removeFromParent();
        animalSprite = nullptr;
    }
    if (nextArrow->getOpacity() != 0) hideNextArrow(0.2f);
    if (mainCurtain->getOpacity() == 0) closeCurtain();
    nameLabel->setString("");
    disableTouch();
    if (animalQueue.empty()) prepareAnimals();
    beforeOpening();
}

// Shuffles by drawing without replacement: each number moves from the pool to the queue once, so a
// round shows all eight animals before one repeats. Both sizes change in step, so the pool still
// holds a number at every draw.
void Scene04::prepareAnimals() {
    std::vector<int> pool;
    for (int n = 1; n <= kAnimalCount; ++n) pool.push_back(n);
    animalQueue.clear();
    while (animalQueue.size() < kAnimalCount) {
        const size_t i = static_cast<size_t>(randomBelow(static_cast<int>(pool.size())));
        animalQueue.push_back(pool[i]);
        pool.erase(pool.begin() + static_cast<long>(i));
    }
}

int Scene04::takeNextAnimal() {
    // back() on an empty queue is undefined, so a finished round is refilled first.
    if (animalQueue.empty()) prepareAnimals();
    const int animal = animalQueue.back();
    animalQueue.pop_back();
    return animal;
}

void Scene04::beforeOpening() {
    AudioEngine::instance().playEffect("sounds/scene04/circus_drum.mp3", false);
    beginSpotlightAnimation();
}

void Scene04::beginSpotlightAnimation() {
    for (size_t i = 0; i < spotlights->size(); ++i) {
        Sprite* spotlight = (*spotlights)[i];
        // The tag counts the finished legs of this sweep. Without the reset, moveSpotlight would
        // go on from the last sweep's count and skip the middle leg.
        spotlight->setTag(0);
        spotlight->setOpacity(255);
        const float width = spotlight->getContentSize().width;
        Vec2 target;
        if (i == 0) {
            // Starts one spotlight width outside the left edge, up to 300 above or below the
            // corner, and heads for the right half. The other light mirrors this from the bottom
            // right.
            spotlight->setPosition(VisibleRect::leftTop() - Vec2(width, 600 * randomFraction() - 300));
            target = VisibleRect::randomPointRightHalf();
        } else {
            spotlight->setPosition(VisibleRect::rightBottom() + Vec2(width, 600 * randomFraction() - 300));
            target = VisibleRect::randomPointLeftHalf();
        }
        spotlight->runAction(Sequence::create(
            {MoveTo::create(kSweepLegSeconds, target), CallFuncN::create(this, &Scene04::moveSpotlight)}));
    }
}

// Runs at the end of the first and second leg. Tag 1 sends the light across to the other half; tag
// 2 sends it to the centre. At 2 s a leg, the second arrival comes about 4 s after the start and
// the centre is reached at about 6 s.
void Scene04::moveSpotlight(Node* spotlight) {
    spotlight->setTag(spotlight->getTag() + 1);
    if (spotlight->getTag() == 1) {
        const Vec2 target = VisibleRect::isLeftHalf(spotlight->getPosition())
                                ? VisibleRect::randomPointRightHalf()
                                : VisibleRect::randomPointLeftHalf();
        spotlight->runAction(Sequence::create(
            {MoveTo::create(kSweepLegSeconds, target), CallFuncN::create(this, &Scene04::moveSpotlight)}));
        return;
    }
    spotlight->runAction(
        Sequence::create({MoveTo::create(kSweepLegSeconds, VisibleRect::center()), DelayTime::create(0.5f),
                          CallFuncN::create(this, &Scene04::afterSpotlitFinished)}));

    // The first spotlight to arrive makes the shadow; the curtain can open 2 s later.
    if (!quizMode && !shadowSprite) {
        // Stored now so that the shadow, the picture in openCurtainAnimation and the name and
        // sounds all belong to the same animal.
        currentAnimal = takeNextAnimal();
        Ptr<Sprite> shadow = Sprite::create(formatText("scene04/animal_shadow_%d.png", currentAnimal));
        shadow->setPosition(VisibleRect::center());
        shadow->setOpacity(0);
        shadow->runAction(FadeIn::create(2));
        addChild(shadow, kCurtainZOrder);
        shadowSprite = shadow;
        // The 2 s match both the shadow's fade-in and the last leg, so the curtain becomes ready
        // as the light reaches the centre.
        scheduleOnce([this](float) { readyToOpen(); }, 2, "readyToOpen");
    } else if (quizMode && !questionSprite) {
        Ptr<Sprite> question = Sprite::create("scene04/q_s.png");
        question->setPosition(VisibleRect::center());
        question->setOpacity(0);
        question->runAction(FadeIn::create(2));
        addChild(question, kCurtainZOrder);
        questionSprite = question;
        scheduleOnce([this](float) { readyToOpen(); }, 2, "readyToOpen");
    }
    enableTouch();
}

void Scene04::afterSpotlitFinished(Node*) {}

void Scene04::readyToOpen() { curtain = kReadyToOpen; }

// Opens the stage in two parallel parts: the main curtain fades over 1 s while the side curtains
// step through their frames. The animal is put in place before the first step, because
// nextCurtainAnimation makes it jump.
void Scene04::openCurtainAnimation() {
    animalBanged = false;
    flag->setZOrder(kOpenFlagZOrder);
    // Forgotten as they go: the next sweep makes a new one only when there is none.
    for (Sprite** sprite : {&shadowSprite, &questionSprite}) {
        if (*sprite) (*sprite)->removeFromParent();
        *sprite = nullptr;
    }
    // As long as the main curtain's fade, so touches are ignored until it has gone.
    disableTouchForSeconds(1);
    if (!quizMode) {
        Ptr<Sprite> animal = Sprite::create(formatText("scene04/animal_%d.png", currentAnimal));
        animal->setPosition(VisibleRect::center());
        addChild(animal, 10);
        animalSprite = animal;
    } else if (animalSprite) {
        animalSprite->removeFromParent();
        animalSprite = nullptr;
    }
    AudioEngine::instance().playEffect("sounds/scene04/curtain_open.mp3", false);
    mainCurtain->runAction(FadeOut::create(1));

    curtainFrame = 0;
    (*leftCurtains)[0]->runAction(FadeIn::create(kCurtainStepSeconds));
    (*rightCurtains)[0]->runAction(FadeIn::create(kCurtainStepSeconds));
    scheduleOnce([this](float) { nextCurtainAnimation(); }, kCurtainStepSeconds, kNextCurtainTimer);
}

// Cross-fades one side frame into the next and schedules itself again. openCurtainAnimation shows
// frame 0; the calls at 0.1, 0.2 and 0.3 s bring in frames 1, 2 and 3, and the call at 0.4 s finds
// no frame 4 and finishes the opening.
void Scene04::nextCurtainAnimation() {
    unschedule(kNextCurtainTimer);
    const int shown = curtainFrame;
    curtainFrame = shown + 1;
    if (curtainFrame < kCurtainFrames) {
        for (auto* side : {leftCurtains, rightCurtains}) {
            (*side)[static_cast<size_t>(shown)]->runAction(FadeOut::create(kCurtainStepSeconds));
            (*side)[static_cast<size_t>(curtainFrame)]->runAction(FadeIn::create(kCurtainStepSeconds));
        }
        scheduleOnce([this](float) { nextCurtainAnimation(); }, kCurtainStepSeconds, kNextCurtainTimer);
        return;
    }
    // The last frames stay: the stage is open.
    if (!quizMode) {
        nameLabel->setString(kAnimalNames[currentAnimal - 1]);
        AudioEngine::instance().playEffect(formatText("scene04/anima_cry_%d.mp3", currentAnimal), false);
        // The spoken name follows 1.9 s later, after the fade and the pause, which leaves time for
        // the cry started just before.
        nameLabel->runAction(Sequence::create(
            {FadeIn::create(1), DelayTime::create(0.9f), CallFunc::create(this, &Scene04::playSound)}));
        animalSprite->runAction(JumpBy::create(1, {0, 0}, 30, 3));
    }
    // Set only after the last step, so during the opening the state still reads kReadyToOpen.
    curtain = kOpen;
}

void Scene04::playSound() {
    AudioEngine::instance().playEffect(formatText("scene04/voice_anima_%d.mp3", currentAnimal), false);
}

void Scene04::doAnimationAnimation() {
    // A tap during the dance is ignored; the tag identifies the running dance among the sprite's
    // other actions, such as the jump.
    if (animalSprite->getActionByTag(kDanceTag)) return;
    std::vector<std::string> frames;
    for (int k = 1; k <= 9; ++k) frames.push_back(formatText("scene04/animal%d_%d.png", currentAnimal, k));
    // It ends standing as in the first frame.
    frames.push_back(formatText("scene04/animal%d_1.png", currentAnimal));
    Ptr<Animate> dance = Animate::create(Animation::create(std::move(frames), 0.2f));
    dance->setTag(kDanceTag);
    animalSprite->runAction(dance);
    AudioEngine::instance().playEffect(formatText("scene04/anima_ani_%d.mp3", currentAnimal), false);
    // Shown as its fade begins, so that an arrow hidden by the quiz comes back with it.
    nextArrow->runAction(Sequence::create({DelayTime::create(1), Show::create(), FadeIn::create(0.5f)}));
}

// Fades the arrow out, or hides it at once when `seconds` is 0. A fade leaves it visible with
// opacity 0, the instant way also clears visibility, which is why the dance runs Show before its
// FadeIn.
void Scene04::hideNextArrow(float seconds) {
    // A fade-in still due from an earlier dance would bring it back over the closed curtain.
    nextArrow->stopAllActions();
    if (seconds > 0) {
        nextArrow->runAction(FadeOut::create(seconds));
    } else {
        nextArrow->setVisible(false);
        nextArrow->setOpacity(0);
    }
}

// Needs both tests because hideNextArrow can leave either trace. An arrow still fading out counts
// as shown.
bool Scene04::isNextArrowShown() const { return nextArrow->isVisible() && nextArrow->getOpacity() != 0; }

// The callers come here when the main curtain's opacity is 0, so it fades in from nothing. The
// state becomes kClosed at once, 0.5 s before the fade ends.
void Scene04::closeCurtain() {
    // After an opening only the last frame on each side is still showing, so hiding that one
    // clears the side curtains.
    leftCurtains->back()->setOpacity(0);
    rightCurtains->back()->setOpacity(0);
    disableTouch();
    mainCurtain->setVisible(true);
    mainCurtain->runAction(FadeIn::create(0.5f));
    quizButton->setVisible(false);
    curtain = kClosed;
    AudioEngine::instance().stopBackgroundMusic(false);
    flag->setZOrder(kFlagZOrder);
}
