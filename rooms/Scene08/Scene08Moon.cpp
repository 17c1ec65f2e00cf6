// The moon of the Bedtime room with its snores and songs, and the note stars that play the
// scale and dance to the songs.
#include <string>

#include "engine/actions/Animation.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Log.h"
#include "engine/nodes/Sprite.h"
#include "rooms/Scene08/Scene08.h"
#include "rooms/common/FormatText.h"
#include "rooms/common/RoomRandom.h"
#include "shell/CustomActions.h"
#include "shell/GlobalManager.h"
#include "shell/StarBurst.h"
#include "shell/VisibleRect.h"

using namespace engine;

namespace {

constexpr const char* kSnoreTimer = "moonSleepAnimation";
constexpr int kRestMoveActionTag = 13;  // a note star's entrance or glide back to its rest height
constexpr float kDanceHeight = 86;      // points a dancing or tapped note star moves
constexpr float kBobHeight = 20;        // points the sleeping moon bobs

struct NoteStar {
    const char* name;  // in its picture "scene08/star_%s.png"
    float x;
    float restY;
    const char* note;  // found through the sound directory
};
constexpr NoteStar kNoteStarTable[Scene08::kNoteStars] = {
    {"do", 97, 374, "scene08/do_low.mp3"}, {"re", 214, 444, "scene08/re.mp3"},
    {"mi", 325, 374, "scene08/mi.mp3"},    {"fa", 436, 444, "scene08/fa.mp3"},
    {"sol", 552, 374, "scene08/sol.mp3"},  {"la", 662, 444, "scene08/la.mp3"},
    {"si", 772, 374, "scene08/si.mp3"},    {"do", 886, 444, "scene08/do_high.mp3"},
};
constexpr const char* kSongs[2] = {"sounds/scene08/song_1.mp3", "sounds/scene08/song_2.mp3"};

/// Where the moon rests and bobs from.
Vec2 moonRestPoint() { return VisibleRect::rightTop() - Vec2(110, 114); }

}  // namespace

void Scene08::buildNoteStars() {
    noteStars = getArray<Sprite>();
    const float startY = VisibleRect::top().y - 100;
    const float visibleHeight = VisibleRect::getVisibleRect().size.height;
    for (const NoteStar& note : kNoteStarTable) {
        Ptr<Sprite> star = Sprite::create(formatText("scene08/star_%s.png", note.name));
        star->setPosition(note.x, startY);
        addChild(star, 1);
        noteStars->push_back(star);
        // The string runs from the star's centre up beyond the top of the screen.
        Ptr<Sprite> string = Sprite::create("scene08/line.png");
        string->setAnchorPoint({0.5f, 0});
        string->setScaleY(visibleHeight);
        string->setPosition(GlobalManager::sharedInstance()->getNodeCenterInNode(star));
        star->addChild(string, -1);
    }
}

void Scene08::buildMoon() {
    Ptr<Sprite> moonSprite = Sprite::create("scene08/moon_sleep.png");
    moonSprite->setPosition(moonRestPoint());
    addChild(moonSprite, 3, kNoSong);
    moon = moonSprite;
    startMoonBob();
    schedule([this](float) { moonSleepAnimation(); }, kSnoreTimer, static_cast<float>(12 + 4 * randomUnit()));
}

void Scene08::startMoonBob() {
    moon->runAction(RepeatForever::create(
        Sequence::create({MoveBy::create(1, {0, kBobHeight}), MoveBy::create(1, {0, -kBobHeight})})));
}

void Scene08::moonSleepAnimation() {
    moon->removeAllChildren();
    moon->setTexture("scene08/moon_sleep.png");
    Ptr<Sprite> bubble = Sprite::create("scene08/moon_snoring1.png");
    bubble->setAnchorPoint({1, 0});
    bubble->setPosition(110, 104);
    moon->addChild(bubble, 0, kSnoreBubbleTag);
    bubble->runAction(Sequence::create({Animate::create(snoringAnimation), RemoveAction::create()}));
    // Replaces the timer that called us: after a song's end it ran every second.
    unschedule(kSnoreTimer);
    schedule([this](float) { moonSleepAnimation(); }, kSnoreTimer, static_cast<float>(12 + 8 * randomUnit()));
    AudioEngine::instance().playEffect("sounds/scene08/moon_sleep.mp3", false);
    nextMusic();
}

void Scene08::moonAwake() { moon->setTexture("scene08/moon.png"); }

void Scene08::nextMusic() { ++songCounter; }

void Scene08::playSound(int note) {
    if (note < 0 || note >= kNoteStars) {
        log("Scene08: no note %d", note);
        return;
    }
    AudioEngine::instance().playEffect(kNoteStarTable[note].note, false);
}

void Scene08::onTouchMoon() {
    AudioEngine& audio = AudioEngine::instance();
    moon->stopAllActions();
    audio.stopAllEffects();
    unschedule(kSnoreTimer);
    moonAwake();
    switch (moon->getTag()) {
        case kNoSong:
            audio.playBackgroundMusic(kSongs[songCounter % 2], false);
            moon->setTag(kSinging);
            beginSongAnimation();
            break;
        case kSinging:
            audio.pauseBackgroundMusic();
            stopSongAnimation();
            moon->setTag(kSongPaused);
            break;
        case kSongPaused:
            audio.resumeBackgroundMusic();
            beginSongAnimation();
            moon->setTag(kSinging);
            break;
        default:
            log("Scene08: the moon has an unknown song state %d", moon->getTag());
            break;
    }
}

void Scene08::beginSongAnimation() {
    const Vec2 centre = GlobalManager::sharedInstance()->getNodeCenterInNode(moon);
    Ptr<Sprite> glow = Sprite::create("scene08/moon_bg_onoff.png");
    glow->setPosition(centre);
    moon->addChild(glow, -1);
    glow->runAction(
        RepeatForever::create(Sequence::create({ScaleTo::create(0.5f, 1.4f), ScaleTo::create(0.5f, 1.0f)})));
    Ptr<Sprite> rays = Sprite::create("scene08/moon_bg_rotate.png");
    rays->setPosition(centre);
    moon->addChild(rays, -1);
    rays->runAction(RepeatForever::create(RotateBy::create(10, 360)));

    for (int k = 0; k < static_cast<int>(noteStars->size()); ++k) {
        Sprite* star = (*noteStars)[static_cast<size_t>(k)];
        settleNoteStar(star, k);
        // Neighbours move in opposite directions.
        const float height = k % 2 == 0 ? kDanceHeight : -kDanceHeight;
        Ptr<RepeatForever> dance = RepeatForever::create(
            Sequence::create({MoveBy::create(0.6f, {0, height}), MoveBy::create(0.6f, {0, -height})}));
        dance->setTag(kDanceActionTag);
        star->runAction(dance);
    }
}

void Scene08::stopSongAnimation() {
    moon->removeAllChildren();
    for (int k = 0; k < static_cast<int>(noteStars->size()); ++k) {
        Sprite* star = (*noteStars)[static_cast<size_t>(k)];
        star->stopActionByTag(kDanceActionTag);
        Ptr<MoveTo> glide = MoveTo::create(0.5f, {star->getPositionX(), kNoteStarTable[k].restY});
        glide->setTag(kRestMoveActionTag);
        star->runAction(glide);
    }
}

void Scene08::settleNoteStar(Sprite* star, int note) {
    // A relative move overlapping this absolute one would lose the part of its way the absolute
    // one overwrote, and leave the star off its rest height until the next song.
    if (!star->getActionByTag(kRestMoveActionTag)) return;
    star->stopAllActions();
    star->setPosition(star->getPositionX(), kNoteStarTable[note].restY);
}

void Scene08::starAppearAnimation() {
    for (int k = 0; k < static_cast<int>(noteStars->size()); ++k) {
        Sprite* star = (*noteStars)[static_cast<size_t>(k)];
        const float x = star->getPositionX(), rest = kNoteStarTable[k].restY;
        Ptr<Sequence> entrance =
            Sequence::create({MoveTo::create(0.3f, {x, rest - 30}), MoveTo::create(0.2f, {x, rest + 40}),
                              MoveTo::create(0.1f, {x, rest})});
        entrance->setTag(kRestMoveActionTag);
        star->runAction(entrance);
    }
    AudioEngine::instance().playEffect("sounds/scene08/star_appear.mp3", false);
}

void Scene08::onTouchNoteStar(int note) {
    if (note < 0 || note >= static_cast<int>(noteStars->size())) return;
    Sprite* star = (*noteStars)[static_cast<size_t>(note)];
    const Vec2 centre = GlobalManager::sharedInstance()->getNodeCenterInNode(star);
    if (AudioEngine::instance().isBackgroundMusicPlaying()) {
        AudioEngine::instance().playEffect("sounds/scene08/star_pangpang.mp3", false);
        Ptr<Sprite> sparkle = Sprite::create("scene08/star_pang1.png");
        sparkle->setPosition(centre);
        star->addChild(sparkle);
        sparkle->runAction(Sequence::create({Animate::create(starPangAnimation), RemoveAction::create()}));
        return;
    }
    settleNoteStar(star, note);
    star->runAction(Sequence::create(
        {MoveBy::create(0.2f, {0, -kDanceHeight}), MoveBy::create(0.2f, {0, kDanceHeight})}));
    playSound(note);
    StarBurst(star, centre);
}

void Scene08::update(float) {
    if (moon->getTag() != kSinging || AudioEngine::instance().isBackgroundMusicPlaying()) return;
    // The song has ended: the moon sleeps again and snores a second from now.
    schedule([this](float) { moonSleepAnimation(); }, kSnoreTimer, 1);
    moon->setTag(kNoSong);
    stopSongAnimation();
    moon->removeAllChildren();
    // Its taps stopped the bob wherever it was; bobbing on from there, the moon would creep
    // away a little after every song.
    moon->setPosition(moonRestPoint());
    startMoonBob();
}
