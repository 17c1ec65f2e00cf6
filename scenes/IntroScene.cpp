/*
 * Builds the title screen and sorts touches into button taps and the parents' long press. A press
 * that starts off the buttons is handed to parentsPress, which also hears of moves, lifts and
 * cancels; a lift is then tested against the buttons. The music state lives in three places that
 * toggleMusic changes together: the button's tag, the stored setting and the engine's volume. The
 * observer set up in init redraws the button when the setting is changed elsewhere.
 */
#include "scenes/IntroScene.h"

#include "engine/actions/IntervalActions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/NotificationCenter.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/Settings.h"
#include "shell/GlobalManager.h"
#include "shell/NativeEntry.h"
#include "shell/ParentalControls.h"
#include "shell/ScreenRegistry.h"
#include "shell/VisibleRect.h"

using namespace engine;

REGISTER_SCREEN(IntroScene);

namespace {
constexpr const char* kSoundSetting = "sound_on";
constexpr const char* kMusicOnPicture = "introscene/music_on_btn.png";
constexpr const char* kMusicOffPicture = "introscene/music_off_btn.png";
}  // namespace

bool IntroScene::init() {
    if (!ZelLayer::init()) return false;

    const Size frame = Director::instance().getOpenGLView()->getFrameSize();
    // Just this exact frame size gets the special background; 640 by 960, for instance, takes the
    // ordinary one.
    const bool size960x640 = frame.width == 960 && frame.height == 640;
    Ptr<Sprite> background = Sprite::create(size960x640 ? "introscene/bg_4.png" : "introscene/bg.png");
    background->setPosition(VisibleRect::center());
    addChild(background, 0);
    logDebug("Intro content size: %f %f", background->getContentSize().width, background->getContentSize().height);

    Ptr<Sprite> play = Sprite::create("introscene/play_btn.png");
    play->setPosition(VisibleRect::bottom() + Vec2(200, 240));
    // ScaleTo takes the duration first: one second up to scale 1.05, then 1.05 seconds down to
    // 0.97, so a full pulse lasts 2.05 seconds.
    play->runAction(RepeatForever::create(
        Sequence::create({ScaleTo::create(1.0f, 1.05f), ScaleTo::create(1.05f, 0.97f)})));
    addChild(play, 0);
    playButton = play;

    Ptr<Sprite> store = Sprite::create("introscene/store_btn.png");
    store->setAnchorPoint({0, 1});
    // With its top left corner as anchor on the bottom edge, the picture starts wholly below the
    // visible area until animateStore lifts it.
    store->setPosition(VisibleRect::rightBottom() + Vec2(-150, 0));
    addChild(store, 0);
    storeButton = store;

    const bool soundOn = Settings::instance().getBool(kSoundSetting, true);
    Ptr<Sprite> music = Sprite::create(soundOn ? kMusicOnPicture : kMusicOffPicture);
    music->setTag(soundOn ? 1 : 0);
    // Music that is off still plays, at volume 0. That is why toggleMusic needs to change just the
    // volume and never has to start a track.
    AudioEngine::instance().setBackgroundMusicVolume(soundOn ? 1.0f : 0.0f);
    music->setAnchorPoint({0, 0});
    music->setPosition(VisibleRect::leftBottom() + Vec2(10, 10));
    addChild(music, 0);
    musicButton = music;

    scheduleUpdate();
    AudioEngine::instance().playBackgroundMusic("sounds/intro/bgm.mp3", true);
    scheduleOnce([this](float) { animateStore(); }, 1.4f, "animateStore");
    enableTouch();
    setKeypadEnabled(true);
    // The callback holds a bare this, so the destructor has to take the observer away; otherwise a
    // later notification would reach a deleted scene.
    NotificationCenter::instance().addObserver(this, kSoundSetting, [this](Ref*) { showMusicSetting(); });
    return true;
}

IntroScene::~IntroScene() { NotificationCenter::instance().removeAllObservers(this); }

// The move is relative: each run lifts the button another 184 points, so it is meant to run once
// per scene.
void IntroScene::animateStore() { storeButton->runAction(MoveBy::create(1.0f, {0, 184})); }

void IntroScene::showStore() {
    Ptr<Scene> store = ScreenRegistry::create("AdScene");
    if (!store) {
        log("the more-apps page is not built yet");
        return;
    }
    Director::instance().replaceScene(store, 0.8f);
}

void IntroScene::touchesBegan(const TouchSet& touches) {
    if (touches.empty()) return;
    const Vec2 location = touches.front().location;
    // Only where the title answers nothing.
    for (const Sprite* button : {playButton, musicButton, storeButton}) {
        // A press that starts on a button never reaches parentsPress, so holding a button down
        // does not bring up the parents' gate.
        if (button->boundingBox().containsPoint(location)) return;
    }
    parentsPress.began(this, touches, [] { ParentalControls::openPanelThroughGate(); });
}

void IntroScene::touchesMoved(const TouchSet& touches) { parentsPress.moved(this, touches); }

void IntroScene::touchesCancelled(const TouchSet& touches) { parentsPress.ended(this, touches); }

void IntroScene::touchesEnded(const TouchSet& touches) {
    // Comes before the empty check and the button tests, so the long press is told of the lift
    // whatever the lift goes on to do.
    parentsPress.ended(this, touches);
    if (touches.empty()) return;
    const Vec2 location = touches.front().location;
    if (playButton->boundingBox().containsPoint(location)) {
        AudioEngine::instance().playEffect("sounds/intro/button_start.mp3", false);
        GlobalManager::sharedInstance()->backToHome();
    } else if (musicButton->boundingBox().containsPoint(location)) {
        // Locked, the music is the grown-ups' to switch, in their panel.
        if (!ParentalControls::isLocked()) toggleMusic();
    } else if (storeButton->boundingBox().containsPoint(location)) {
        showStore();
    }
}

void IntroScene::toggleMusic() {
    // The tag holds the state before the tap: 0 means the music was off, so it goes on now.
    const bool on = musicButton->getTag() == 0;
    musicButton->setTag(on ? 1 : 0);
    musicButton->setTexture(on ? kMusicOnPicture : kMusicOffPicture);
    Settings::instance().setBool(kSoundSetting, on);
    AudioEngine::instance().setBackgroundMusicVolume(on ? 1.0f : 0.0f);
}

// Redraws the button and its tag from the setting but leaves the volume alone. The tag must
// follow, or the next toggleMusic would start from the old state.
void IntroScene::showMusicSetting() {
    const bool on = Settings::instance().getBool(kSoundSetting, true);
    musicButton->setTag(on ? 1 : 0);
    musicButton->setTexture(on ? kMusicOnPicture : kMusicOffPicture);
}

// Where the platform cannot end the app, the refusal handler runs instead. Otherwise the ending is
// passed as a callback to the parents' gate for quitting.
void IntroScene::keyBackClicked() {
    if (!playroom_canEnd()) {
        playroom_refuseEnd();
        return;
    }
    ParentalControls::whenAllowed(GateFor::Quit, [] { Director::instance().end(); });
}
