// Level 2, the flower field: eight flowers of the eight colours on stalks in two rows; the
// child taps the one the voice and the label ask for.
#include <cstdlib>

#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Log.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "rooms/Scene05/Scene05.h"
#include "rooms/common/FormatText.h"
#include "rooms/common/FrameAnimation.h"
#include "shell/CustomActions.h"
#include "shell/VisibleRect.h"

using namespace engine;

namespace {

// Whole turns, so the flower stops at the angle it started from.
constexpr float kSpinDegrees = 2160;  // six turns
constexpr float kSpinSeconds = 3;

// Indexed by colour number minus one, in the same order as the colour table in Scene05.cpp.
constexpr const char* kQuestionVoices[Scene05::kColourCount] = {
    "sounds/scene05/voice_question_2_blue.mp3",   "sounds/scene05/voice_question_2_green.mp3",
    "sounds/scene05/voice_question_2_orange.mp3", "sounds/scene05/voice_question_2_pink.mp3",
    "sounds/scene05/voice_question_2_purple.mp3", "sounds/scene05/voice_question_2_red.mp3",
    "sounds/scene05/voice_question_2_white.mp3",  "sounds/scene05/voice_question_2_yellow.mp3",
};

// Turns only the flower child about its centre; the stalk stays upright. A stalk without a flower
// is left alone.
void spin(Node* stalk) {
    if (Node* flower = stalk->getChildByTag(Scene05::kFlowerTag)) {
        flower->runAction(RotateBy::create(kSpinSeconds, kSpinDegrees));
    }
}

}  // namespace

void Scene05::buildFlowerField() {
    Ptr<Sprite> field = Sprite::create("scene05/field.png");
    field->setAnchorPoint({0.5f, 0});
    field->setPosition(VisibleRect::bottom());
    addChild(field, 0);
    levelDecorations->push_back(field);

    // Offsets from the bottom centre. Flowers in a row are 216 apart and the lower row is shifted
    // by 108, so each lower flower stands between two upper ones or at the end.
    const Vec2 places[8] = {{-378, 232}, {-162, 232}, {54, 232}, {270, 232},
                            {-270, 58},  {-54, 58},   {162, 58}, {378, 58}};
    for (const Vec2& offset : places) {
        // setLevel emptied the bag, so these eight draws give each colour once and use the bag up.
        // The first question then refills it, in a new order and with no answers recorded.
        const int colour = getRandomColor();
        Ptr<Sprite> stalk = Sprite::create("scene05/flower_level3_stalk.png");
        stalk->setAnchorPoint({0.5f, 0});
        stalk->setPosition(VisibleRect::bottom() + offset);
        // onTouchStalk reads the colour back from this tag.
        stalk->setTag(colour);
        addChild(stalk, 20);
        flowerItems->push_back(stalk);

        const Size size = stalk->getContentSize();
        Ptr<Sprite> flower = Sprite::create(formatText("scene05/flower_level3_%d.png", colour));
        flower->setAnchorPoint({0.5f, 0.5f});
        flower->setPosition(size.width / 2, size.height);
        stalk->addChild(flower, 1, kFlowerTag);
    }
    scheduleQuestion(0.7f);
}

void Scene05::showLevel2Quiz() {
    const int colour = getRandomColor();
    askedColour = colour;
    AudioEngine::instance().playEffect(kQuestionVoices[colour - 1], false);
    // A fade-out still running from the last answer would otherwise take the new name away.
    colourLabel->stopAllActions();
    colourLabel->setString(colourName(colour));
    colourLabel->runAction(FadeIn::create(0.2f));
}

void Scene05::onTouchStalk(Sprite* stalk) {
    const int colour = stalk->getTag();
    // Before the first question askedColour is 0, which matches no stalk, as their tags run from 1
    // to 8.
    if (colour == askedColour) {
        // Touch stays off for as long as the spin and the wait for the next question, so one
        // question cannot be answered twice.
        disableTouchForSeconds(3);
        // The praise depends on the colour: 3 gives file 4, 5 gives file 1, and 8 gives file 4
        // again.
        AudioEngine::instance().playEffect(formatText("scene04/correct_%d.mp3", askedColour % 5 + 1), false);
        spin(stalk);
        answeredColours.push_back(askedColour);
        colourLabel->runAction(FadeOut::create(0.2f));
        // After the eighth right answer the bag is empty, so this question starts a new round in
        // which no flower counts as found.
        scheduleQuestion(3);
    } else if (isAnswerd(colour)) {
        // A flower found earlier in the round is not treated as a mistake: it says its name and
        // spins, and the question stays open.
        playColourVoice(colour);
        spin(stalk);
    } else {
        AudioEngine::instance().playEffect("sounds/scene05/voice_oops.mp3", false);
        showOopsWorm();
    }
}

// Each call makes a separate worm that removes itself. It is not stored in `earthworm`, so it
// cannot be tapped, and several may be out at once.
void Scene05::showOopsWorm() {
    const Vec2 places[4] = {{-378, 58}, {-162, 16}, {54, 76}, {270, 16}};
    Ptr<Sprite> worm = Sprite::create("scene05/earthworm1.png");
    worm->setAnchorPoint({0.5f, 0});
    // lrand48 returns no negative numbers, so the index stays between 0 and 3.
    worm->setPosition(VisibleRect::bottom() + places[(lrand48() / 8) % 4]);
    addChild(worm, 100);
    constexpr const char* kFrames = "scene05/earthworm%d.png";
    // The frames run from 1 to 5 and back to 1, so the worm leaves the way it came.
    worm->runAction(
        Sequence::create({Show::create(), animateOnce(numberedFiles(kFrames, 1, 5), 0.1f),
                          animateOnce(numberedFiles(kFrames, 5, 1), 0.1f), RemoveAction::create()}));
}
