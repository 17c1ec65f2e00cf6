/*
 * Builds the stage once and then lets taps drive it through the `curtain` state. buildRoom creates
 * the lasting nodes, keeps pointers to those used later, and books the first show. From then on
 * touchesEnded is the gate: in kReadyToOpen a tap starts the opening, in kOpen it goes to the quiz
 * choices or to the animal, its name and the arrow, and in the other two states it is dropped. The
 * flash and burst helpers add passing effects and leave that state alone.
 */
#include "rooms/Scene04/Scene04.h"

#include <string>

#include "engine/actions/Animation.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/Sprite.h"
#include "rooms/common/FormatText.h"
#include "rooms/common/RoomRandom.h"
#include "shell/ScreenRegistry.h"
#include "shell/VisibleRect.h"

using namespace engine;

REGISTER_SCREEN(Scene04);

namespace {

// Above the curtain (30) and the flag (31), but below the back button (1000), the arrow and the
// quiz button.
constexpr int kBurstZOrder = 100;

/// Where a spotlight waits before its first sweep: off-screen beyond the left edge.
Vec2 offStageLeft(const Sprite* spotlight) {
    // The height is spread around the top edge: a randomFraction of 0.25 gives 150 - 300 = -150,
    // and subtracting that puts the light 150 above the edge.
    return VisibleRect::leftTop() - Vec2(spotlight->getContentSize().width, 600 * randomFraction() - 300);
}

}  // namespace

bool Scene04::buildRoom() {
    initGameCount();
    curtain = kClosed;
    quizMode = false;
    animalQueue.clear();
    quizChoices = getArray<Sprite>();

    Ptr<Sprite> background = Sprite::create("scene04/bg.png");
    background->setPosition(VisibleRect::center());
    addChild(background, 0);

    Ptr<Sprite> flagSprite = Sprite::create("scene04/flag.png");
    flagSprite->setAnchorPoint({0.5f, 1});
    flagSprite->setPosition(VisibleRect::top());
    addChild(flagSprite, kFlagZOrder);
    flag = flagSprite;

    // The curtains come before the spotlights because both use kCurtainZOrder, where the later
    // child is drawn in front.
    buildCurtains();
    buildSpotlights();
    buildStageLights();

    Ptr<Label> label = Label::create("", "Arial Rounded MT Bold", 110);
    label->setPosition(VisibleRect::rightBottom() + Vec2(-20, 20));
    label->setAnchorPoint({1, 0});
    // The label starts empty and unseen; it is made once here and kept in nameLabel for the
    // animals' names.
    label->setOpacity(0);
    addChild(label, 20);
    nameLabel = label;

    AudioEngine::instance().stopBackgroundMusic();

    Ptr<Sprite> arrow = Sprite::create("common/go_next.png");
    arrow->setAnchorPoint({1, 0.5f});
    arrow->setPosition(VisibleRect::right());
    arrow->setOpacity(0);
    addChild(arrow, 10000);
    nextArrow = arrow;

    Ptr<Sprite> balloon = Sprite::create("scene04/balloon.png");
    balloon->setAnchorPoint({0.5f, 0});
    balloon->setPosition(VisibleRect::leftBottom() + Vec2(174, 290));
    addChild(balloon, 10);

    Ptr<Sprite> button = Sprite::create("scene04/btn_quiz.png");
    button->setPosition(VisibleRect::rightTop() + Vec2(-60, -60));
    // Stays hidden until the first opening tap, when touchesEnded shows it.
    button->setVisible(false);
    addChild(button, 110000);
    quizButton = button;

    Ptr<ColorLayer> white = ColorLayer::create({255, 255, 255}, 255);
    // Order 11 puts the white just over the balloon (10) and under the curtain (30), so a flash
    // does not whiten the curtain.
    addChild(white, 11);
    white->setOpacity(0);
    flashLayer = white;

    // Booked last, when every node and list the show relies on has been made.
    scheduleOnce([this](float) { showNextAnimal(); }, 0.3f, "showNextAnimal");
    return true;
}

void Scene04::buildCurtains() {
    Ptr<Sprite> closed = Sprite::create("scene04/curtain1.png");
    closed->setAnchorPoint({0.5f, 1});
    closed->setPosition(VisibleRect::top());
    addChild(closed, kCurtainZOrder);
    mainCurtain = closed;

    leftCurtains = getArray<Sprite>();
    rightCurtains = getArray<Sprite>();
    // Pictures 2 to 5 go to indexes 0 to 3 in both lists, so one index names a matching left and
    // right pair. All start transparent, leaving only the main curtain to be seen.
    for (int k = 2; k <= 5; ++k) {
        Ptr<Sprite> left = Sprite::create(formatText("scene04/curtain%d.png", k));
        left->setAnchorPoint({0, 1});
        left->setPosition(VisibleRect::leftTop());
        // The left side uses the same pictures as the right, mirrored.
        left->setFlipX(true);
        left->setOpacity(0);
        addChild(left, kCurtainZOrder);
        leftCurtains->push_back(left);
    }
    for (int k = 2; k <= 5; ++k) {
        Ptr<Sprite> right = Sprite::create(formatText("scene04/curtain%d.png", k));
        right->setAnchorPoint({1, 1});
        right->setPosition(VisibleRect::rightTop());
        right->setOpacity(0);
        addChild(right, kCurtainZOrder);
        rightCurtains->push_back(right);
    }
}

void Scene04::buildSpotlights() {
    spotlights = getArray<Sprite>();
    for (int i = 0; i < 2; ++i) {
        Ptr<Sprite> spotlight = Sprite::create("scene04/light.png");
        spotlight->setPosition(offStageLeft(spotlight));
        addChild(spotlight, kCurtainZOrder);
        spotlights->push_back(spotlight);
    }
}

void Scene04::buildStageLights() {
    Ptr<Sprite> lights = Sprite::create("scene04/bg_light1.png");
    lights->setAnchorPoint({0.5f, 1});
    lights->setPosition(VisibleRect::top());
    addChild(lights, 8);
    // Two frames of 0.2 s make a flicker cycle of 0.4 s.
    Ptr<Animation> flicker = Animation::create({"scene04/bg_light1.png", "scene04/bg_light2.png"}, 0.2f);
    retainHelper(flicker);
    lights->runAction(RepeatForever::create(Animate::create(flicker)));
    stageLights = lights;
}

// --- touches --------------------------------------------------------------------------------

void Scene04::touchesEnded(const TouchSet& touches) {
    // front() needs at least one touch. Further fingers in the same event are ignored.
    if (touches.empty()) return;
    const Vec2 point = touches.front().location;

    // The state moves to kOpening before anything else, so a second tap can not start the opening
    // again, and this tap stops at the kOpen check below instead of also hitting something on the
    // stage.
    if (curtain == kReadyToOpen) {
        // A tap anywhere opens.
        curtain = kOpening;
        openCurtainAnimation();
        // The lights are only made transparent; they stay in the list for the next sweep.
        for (const Ptr<Sprite>& spotlight : *spotlights) spotlight->setOpacity(0);
        if (quizMode) showQuiz();
        quizButton->setVisible(true);
    }
    if (curtain != kOpen) return;

    // In the quiz a tap is tested against the choices and then against the quiz button too. In the
    // show, a tap that was answered ends here and never reaches the button.
    if (quizMode) {
        onTouchChoices(point);
    } else if (onTouchShow(point)) {
        return;
    }
    if (quizButton->boundingBox().containsPoint(point)) onTouchQuizButton();
}

// The first match wins, so where the animal overlaps its name or the arrow, the animal gets the
// tap.
bool Scene04::onTouchShow(Vec2 point) {
    // animalSprite can be null, so it is checked before its box is read.
    if (animalSprite && animalSprite->boundingBox().containsPoint(point)) {
        // The bang, the music and the burst run once until animalBanged is cleared again; the
        // dance below is asked for on every tap.
        if (!animalBanged) {
            AudioEngine::instance().playEffect("scene04/animal_bang.mp3", false);
            AudioEngine::instance().playBackgroundMusic("sounds/scene04/bgm.mp3", true);
            animalBanged = true;
            flash();
            throwBangBurst();
        }
        doAnimationAnimation();
        return true;
    }
    if (nameLabel->boundingBox().containsPoint(point)) {
        playSound();
        return true;
    }
    // A transparent arrow still has its box, so whether it shows must be tested as well.
    if (isNextArrowShown() && nextArrow->boundingBox().containsPoint(point)) {
        showNextAnimal();
        return true;
    }
    return false;
}

// --- flash and bursts -----------------------------------------------------------------------

void Scene04::flash() {
    flashLayer->setVisible(true);
    flashLayer->runAction(FadeOut::create(0.5f));
}

// Alpha has no variance, so the particles start opaque and end clear, while the colour channels
// vary by up to 0.5 around their base.
void Scene04::throwBangBurst() {
    Ptr<ParticleSystem> burst = ParticleSystem::createExplosion();
    burst->setStartColor({0.7f, 0.1f, 0.2f, 1.0f});
    burst->setStartColorVar({0.5f, 0.5f, 0.5f, 0.0f});
    burst->setEndColor({0.5f, 0.5f, 0.5f, 0.0f});
    burst->setEndColorVar({0.5f, 0.5f, 0.5f, 0.0f});
    burst->setBlendAdditive(false);
    burst->setSpeed(200);
    burst->setTexture("common/pang1.png");
    addChild(burst, kBurstZOrder);
    // The burst removes itself when it ends, which is why no member keeps a pointer to it.
    burst->setAutoRemoveOnFinish(true);
}

// Paler than the bang: the stars start half transparent and fade to an alpha of 0.1. No variances
// are set here, so those of createExplosion stay.
void Scene04::throwQuizBurst(Vec2 point) {
    Ptr<ParticleSystem> burst = ParticleSystem::createExplosion();
    burst->setStartColor({0.5f, 0.5f, 0.5f, 0.5f});
    burst->setEndColor({0.1f, 0.1f, 0.1f, 0.1f});
    burst->setSpeed(200);
    burst->setTexture("common/particle_stars.png");
    burst->setPosition(point);
    addChild(burst, kBurstZOrder);
    burst->setAutoRemoveOnFinish(true);
}
