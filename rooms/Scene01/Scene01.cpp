/*
 * Builds the counting room's landscape and runs its day cycle: a tap on the dial advances
 * timeIndex, and setTime clears the old birds, repaints the sky and mountain, moves the sun and
 * plans the first step of a round. The rounds live on counters shared with the bird and card code,
 * chiefly targetNumber, birdsLeftToLand and birdsLeftToTouch. Round steps planned here go through
 * callInThisTimeOfDay, which drops them once setTime has run again. setTime uses the sprites and
 * lists made by buildRoom, so the room must be built before its first call. Clouds run on their
 * own timer.
 */
#include "rooms/Scene01/Scene01.h"

#include "engine/actions/Animation.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/nodes/PhysicsSprite.h"
#include "engine/nodes/Sprite.h"
#include "rooms/common/DelayedCall.h"
#include "rooms/common/FormatText.h"
#include "rooms/common/RoomContent.h"
#include "rooms/common/RoomRandom.h"
#include "shell/CustomActions.h"
#include "shell/GlobalManager.h"
#include "shell/Random.h"
#include "shell/ScreenRegistry.h"
#include "shell/VisibleRect.h"

using namespace engine;

REGISTER_SCREEN(Scene01);

namespace {

constexpr float kSunX = 148;
constexpr float kHorizonY = 270;  // the risen sun's centre; below it by its height before it rises
// Timer key; generateBGCloud clears it and plans the next cloud under it, so one cloud timer runs
// at a time.
constexpr const char* kCloudTimer = "generateBGCloud";

/// What the sun says when tapped, by time of day.
constexpr const char* kSunGreetings[] = {
    "sounds/scene01/sun_goodmorning.mp3",
    "sounds/scene01/voice_afternoon.mp3",
    "sounds/scene01/voice_evening.mp3",
};
constexpr const char* kPraiseVoices[] = {
    "sounds/scene01/voice_great.mp3",
    "sounds/scene01/voice_fantastic.mp3",
    "sounds/scene01/voice_excellent.mp3",
    "sounds/scene01/voice_super.mp3",
};

/// The sun's path across the sky turns around this point.
Vec2 sunPivot() { return {VisibleRect::center().x, kHorizonY}; }

}  // namespace

bool Scene01::init() {
    if (!RoomLayer::init()) return false;
    // The day's draws start from a fresh seed, whatever the build took.
    seedRandomFromClock();
    timeIndex = kMorning;
    setTime();
    // The leaves and paper that need this world come only after a bird has landed, seconds later,
    // so it can follow the first setTime.
    GlobalManager::sharedInstance()->initBox2D(0, -10);
    return true;
}

const char* Scene01::backgroundMusic() const { return "sounds/scene01/bgm.mp3"; }

bool Scene01::buildRoom() {
    addChild(ColorLayer::create({0, 0, 0}, 255), 0);

    Ptr<Sprite> sunSprite = Sprite::create("scene01/sun.png");
    sunSprite->setPosition(kSunX, kHorizonY - sunSprite->getContentSize().height);
    addChild(sunSprite, 10, 0);
    sun = sunSprite;
    Ptr<Sprite> rays = Sprite::create("scene01/sun_rotate.png");
    rays->setPosition(GlobalManager::sharedInstance()->getNodeCenterInNode(sun));
    rays->runAction(RepeatForever::create(RotateBy::create(5, 360)));
    sun->addChild(rays, -1, kSunRaysTag);

    Ptr<Animation> talk = Animation::create({"scene01/sun_talk.png"}, 0.4f);
    talk->setRestoreOriginalFrame(true);
    // The field is a plain pointer and no node holds the animation, so it needs a hold that
    // outlasts this method.
    retainHelper(talk);
    sunTalkAnimation = talk;
    Ptr<Animation> flap = Animation::create({"scene01/bird_up1.png", "scene01/bird_up2.png"}, 0.5f);
    retainHelper(flap);
    birdFlapAnimation = flap;

    Ptr<Sprite> mountainSprite = Sprite::create("scene01/mountain_1.png");
    mountainSprite->setAnchorPoint({0.5f, 0});
    mountainSprite->setPosition(VisibleRect::bottom());
    addChild(mountainSprite, 10);
    mountain = mountainSprite;

    Ptr<Sprite> dial = Sprite::create("scene01/step_rotate.png");
    dial->setPosition(VisibleRect::rightTop() + Vec2(-60, -60));
    addChild(dial, 11);
    timeDial = dial;
    Ptr<Sprite> dialCover = Sprite::create("scene01/step_cover.png");
    dialCover->setPosition(dial->getPosition());
    dialCover->setRotation(0);
    addChild(dialCover, 11);

    Ptr<Sprite> tree = Sprite::create("scene01/tree.png");
    tree->setAnchorPoint({1, 0});
    tree->setPosition(VisibleRect::rightBottom());
    addChild(tree, 10);
    Ptr<Sprite> treeTop = Sprite::create("scene01/tree_leaves.png");
    treeTop->setAnchorPoint({1, 1});
    treeTop->setPosition(VisibleRect::rightTop());
    addChild(treeTop, 10);

    Ptr<Sprite> number = Sprite::create("scene01/num_1.png");
    number->setAnchorPoint({0.5f, 1});
    number->setPosition(VisibleRect::top() - Vec2(0, 110));
    number->setOpacity(0);
    addChild(number, 9);
    numberSprite = number;

    // The index is the eye's state, 0 closed and 1 open, and generateBird also uses it as the
    // eye's tag, so the order matters.
    eyePictures = getArray<Texture2D>();
    TextureCache& pictures = Director::instance().textureCache();
    eyePictures->push_back(pictures.addImage("scene01/bird_eyeoff.png"));
    eyePictures->push_back(pictures.addImage("scene01/bird_eyeon.png"));
    birds = getArray<Sprite>();
    leaves = getArray<PhysicsSprite>();
    paperPieces = getArray<PhysicsSprite>();
    answerCards = getArray<Sprite>();
    nextPerch = 0;
    targetNumber = 1;

    scheduleOnce([this](float) { generateBGCloud(); }, 1.0f, kCloudTimer);
    return true;
}

void Scene01::backToHome(Ref*) {
    GlobalManager::sharedInstance()->destroyBox2D();
    GlobalManager::sharedInstance()->backToHome();
}

void Scene01::touchesBegan(const TouchSet& touches) {
    if (touches.empty()) return;
    const Vec2 location = touches.front().location;
    if (sun->boundingBox().containsPoint(location)) onTouchSun();
    if (timeDial->boundingBox().containsPoint(location)) {
        ++timeIndex;
        setTime();
    }
}

Scene01::TimeOfDay Scene01::timeOfDay() {
    // Writes the reduced value back: a tap in the evening makes the index 3, which becomes 0, the
    // morning. The result can then index kSunGreetings.
    timeIndex %= 3;
    return static_cast<TimeOfDay>(timeIndex);
}

// Copies timesOfDayStarted when planning and compares it when the time is up: a step planned at 3
// does nothing once the dial has made it 4. timeIndex would not do, as three taps bring the same
// time of day back with a new round.
void Scene01::callInThisTimeOfDay(float seconds, void (Scene01::*step)()) {
    // A round step still pending when the dial moves on belongs to a game that is over: run in
    // the new time of day it would send birds or numbers into a round that did not ask for them.
    callAfter(this, seconds, [this, step, started = timesOfDayStarted] {
        if (started == timesOfDayStarted) (this->*step)();
    });
}

// Touch goes off here and comes back when afterBirdLand sees the round's last bird down. After a
// tap that starts the afternoon that takes at least 3.5 s, 1.5 s of waiting and 2 s of flight, by
// which time the sun's 1 s turn is done and the evening's turn can start from its end.
void Scene01::setTime() {
    disableTouch();
    const TimeOfDay time = timeOfDay();
    ++timesOfDayStarted;
    // The number's running fades and pulses belong to the round that is over; a fade-out over a
    // fade-in would flash the number at full strength.
    const bool numberFadingIn = numberSprite->getActionByTag(kNumberFadeInTag) != nullptr;
    numberSprite->stopAllActions();
    numberSprite->setScale(1);
    // The afternoon shows no number until a bird is tapped.
    if (time == kAfternoon && numberFadingIn) numberSprite->setOpacity(0);
    if (numberSprite->getOpacity() != 0) numberSprite->runAction(FadeTo::create(0.3f, 0));
    removeAllBirds();
    mountain->setTexture(formatText("scene01/mountain_%d.png", time + 1));

    switch (time) {
        case kMorning:
            // Cards are dealt in the evening only, and the dial leads from evening to morning, so
            // the other cases have none to clear.
            removeAnswers();
            numberSprite->setPosition(VisibleRect::top() - Vec2(0, 110));
            timeDial->runAction(RotateTo::create(1, 0));
            sunRise();
            // showNumber does not set the counters, so they must be ready before it runs. The
            // pending landing also keeps afterTouchSun from switching touch on early.
            targetNumber = birdsLeftToLand = birdsLeftToTouch = 1;
            // The sun is up after 0.5 + 3 s and greets; the round starts 1 s later.
            callInThisTimeOfDay(4.5f, &Scene01::showNumber);
            break;
        case kAfternoon:
            numberSprite->setPosition(VisibleRect::bottom() + Vec2(-344, 500));
            timeDial->runAction(RotateTo::create(1, 120));
            addBackground("scene01/2_bg.png");
            sun->runAction(Sequence::create({RotateAroundBy::create(1, 90, sunPivot()),
                                             SoundAction::create("scene01/voice_afternoon.mp3", false)}));
            callInThisTimeOfDay(1.5f, &Scene01::showRandomBird);
            break;
        case kEvening:
            addBackground("scene01/3_bg.png");
            numberSprite->setPosition(VisibleRect::top() - Vec2(0, 110));
            timeDial->runAction(RotateTo::create(1, 240));
            sun->runAction(Sequence::create({RotateAroundBy::create(1, 70, sunPivot()),
                                             SoundAction::create("scene01/voice_evening.mp3", false)}));
            callInThisTimeOfDay(1.5f, &Scene01::showRandomBird);
            break;
    }
}

void Scene01::addBackground(const char* file) {
    Ptr<Sprite> sky = Sprite::create(file);
    sky->setPosition(VisibleRect::center());
    stretchToVisibleWidth(sky);
    addChild(sky, 0);
    if (!sky->getTexture()) return;  // a missing picture hides nothing
    // Opaque and the same size, the new sky hides the old one whole: drawing it every frame
    // after a long visit would cost hundreds of full-screen pictures.
    if (background) background->removeFromParent();
    background = sky;
}

void Scene01::sunRise() {
    // Sets the place outright, so the turns of the afternoon and evening do not add up from one
    // day to the next.
    sun->setPosition(kSunX, kHorizonY - sun->getContentSize().height);
    addBackground("scene01/1_bg.png");
    // The tag is set after the move, so on the first morning onTouchSun ignores the sun until it
    // has risen; the tag is not taken back later.
    sun->runAction(Sequence::create({DelayTime::create(0.5f), MoveTo::create(3, {kSunX, kHorizonY}),
                                     SetTagAction::create(kSunRisenTag),
                                     SoundAction::create("scene01/sun_goodmorning.mp3", false)}));
}

void Scene01::onTouchSun() {
    if (sun->getTag() != kSunRisenTag) return;
    // Touch stays off for the 2 s of the greeting, so a second tap cannot add another glow and
    // halo that afterTouchSun would not remove.
    disableTouch();
    sun->runAction(Animate::create(sunTalkAnimation));
    AudioEngine::instance().playEffect(kSunGreetings[timeOfDay()], false);
    // Planned with callAfter and not callInThisTimeOfDay: the glow and halo must go even if the
    // time of day has changed.
    callAfter(this, 2, [this] { afterTouchSun(); });

    const Vec2 centre = GlobalManager::sharedInstance()->getNodeCenterInNode(sun);
    Ptr<Sprite> glow = Sprite::create("scene01/sun_onoff.png");
    glow->setPosition(centre);
    glow->runAction(
        RepeatForever::create(Sequence::create({ScaleTo::create(0.5f, 1.4f), ScaleTo::create(0.5f, 1.0f)})));
    sun->addChild(glow, -2, kSunDecorationTag);
    Ptr<Sprite> halo = Sprite::create("scene01/sun_light.png");
    halo->setPosition(centre);
    halo->runAction(RepeatForever::create(RotateBy::create(10, 360)));
    sun->addChild(halo, -2, kSunDecorationTag);
}

void Scene01::afterTouchSun() {
    sun->setTexture("scene01/sun.png");
    // The glow and the halo share one tag, so one call is made for each.
    sun->removeChildByTag(kSunDecorationTag);
    sun->removeChildByTag(kSunDecorationTag);
    // Birds still on their way switch touch on when they land; a bird tapped in flight would
    // never land and its round could never end.
    if (birdsLeftToLand == 0) enableTouch();
}

void Scene01::playCorrectSound() {
    sun->runAction(Animate::create(sunTalkAnimation));
    AudioEngine::instance().playEffect(kPraiseVoices[randomBelow(4)], false);
}

void Scene01::generateBGCloud() {
    unschedule(kCloudTimer);
    Ptr<Sprite> cloud = Sprite::create("scene01/cloud.png");
    const float w = cloud->getContentSize().width;
    // Between 50 and 300 below the top edge: a draw of 0.5 gives 0.5 * 250 + 50 = 175.
    const float y = VisibleRect::top().y - (randomFraction() * 250 + 50);
    cloud->setPosition(-w, y);
    addChild(cloud, 0);
    // A crossing takes 50 to 60 s and a new cloud comes every 10 to 12 s, so about five share the
    // sky.
    const float crossing = static_cast<float>(50 + 10 * randomUnit());
    cloud->runAction(Sequence::create(
        {MoveTo::create(crossing, {VisibleRect::right().x + w, y}), RemoveAction::create()}));
    scheduleOnce([this](float) { generateBGCloud(); }, static_cast<float>(10 + 2 * randomUnit()),
                 kCloudTimer);
}
