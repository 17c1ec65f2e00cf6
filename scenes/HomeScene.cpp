/*
 * Runs the door carousel and turns a tap on a door into a fade to its room. init places the fixed
 * pictures, then initDoors builds the strip, hands it to a ScrollView and scrolls to the
 * remembered page. Scroll reports move the page dot, while the scene's touch handlers tell taps
 * from swipes through the dragged set. A tap sets currentDoor and runs openDoor, which leads to
 * afterKnobRotate; in between, touch is off for scene and carousel, and doorOpening holds off the
 * back key. reopenTouch undoes all three when no room could be made.
 */
#include "scenes/HomeScene.h"

#include <cmath>

#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/Settings.h"
#include "scenes/DoorTable.h"
#include "shell/ScreenRegistry.h"
#include "shell/VisibleRect.h"

using namespace engine;

REGISTER_SCREEN(HomeScene);

int HomeScene::lastScrollPage = 0;

namespace {
constexpr float kDoorSpacing = 500;
constexpr float kCarouselMargin = 512;
constexpr int kKnobTag = 12;
constexpr float kDotSpacing = 30;

// Page 0 sits at x 407 and page 7 at 407 + 30 * 7 = 617, so the row of eight dots is centred on
// 512, the middle of the 1024-wide carousel.
Vec2 dotPosition(int page) { return {407 + kDotSpacing * static_cast<float>(page), 42}; }
}  // namespace

bool HomeScene::init() {
    if (!ZelLayer::init()) return false;

    Ptr<Sprite> background = Sprite::create("homescene/bg.png");
    background->setPosition(VisibleRect::center());
    addChild(background, 0);

    Ptr<Sprite> title = Sprite::create("homescene/main_text.png");
    title->setAnchorPoint({0.5f, 1});
    title->setPosition(VisibleRect::top() - Vec2(0, 116));
    addChild(title, 0);

    Ptr<Sprite> mini = Sprite::create("common/minidoor_btn.png");
    mini->setPosition(VisibleRect::leftTop() + Vec2(60, -60));
    addChild(mini, 0);
    miniDoorButton = mini;

    initDoors();
    dragged.clear();
    currentDoor = 0;

    AudioEngine& audio = AudioEngine::instance();
    audio.playEffect("sounds/homescene/voice_guide.mp3", false);
    audio.playBackgroundMusic("sounds/homescene/bgm.mp3", true);
    scheduleUpdate();
    // With "sound_on" false the music still runs, at volume 0, so raising the volume is enough to
    // hear it again. A setting that was never stored counts as on.
    audio.setBackgroundMusicVolume(Settings::instance().getBool("sound_on", true) ? 1.0f : 0.0f);
    enableTouch();
    setKeypadEnabled(true);
    return true;
}

void HomeScene::initDoors() {
    doors = getArray<Sprite>();
    Ptr<Layer> strip = Layer::create();
    container = strip;

    for (int i = 0; i < static_cast<int>(kDoors.size()); ++i) {
        Ptr<Sprite> door = Sprite::create("homescene/door" + std::to_string(kDoors[i].pictureNumber) + ".png");
        const float w = door->getContentSize().width;
        // The anchor is the door's right edge, so adding half the width puts its centre at 512 +
        // 500 * i whatever the picture's width. Door 2 is centred at 1512, and a strip offset of
        // -1000 brings it to 512, the middle of the view.
        door->setAnchorPoint({1, 0});
        door->setPosition(kCarouselMargin + kDoorSpacing * static_cast<float>(i) + w * 0.5f, 92);
        container->addChild(door);

        Ptr<Label> label = Label::create(kDoors[i].label, "Arial Rounded MT Bold", 24);
        label->setColor({207, 195, 174});
        label->setAnchorPoint({0.5f, 0.5f});
        label->setPosition(w * 0.5f, 108);
        door->addChild(label);

        Ptr<Sprite> knob = Sprite::create("homescene/knob.png");
        knob->setPosition(60, 172);
        // openDoor and afterKnobRotate find the knob again through this tag; the scene keeps no
        // pointer to it.
        door->addChild(knob, 0, kKnobTag);
        doors->push_back(door);
    }
    // The width is 512 + 3500 + 512 = 4524: at the last door's offset of -3500 exactly one view
    // width, 1024, remains. The 7 here, the eight dots below and the limit of 7 in
    // scrollViewDidScroll are fixed numbers, while the loop above follows kDoors, so a change to
    // the door table has to be carried into all of them.
    const float stripWidth = kCarouselMargin + kDoorSpacing * 7 + kCarouselMargin;
    container->setContentSize({stripWidth, 768});

    Ptr<ScrollView> view = ScrollView::create(Size(1024, 768), nullptr);
    view->setContentSize(container->getContentSize());
    view->setDirection(ScrollView::Direction::Horizontal);
    view->setContainer(container);
    view->setPosition(0, 0);
    view->setTouchEnabled(true);
    view->setDelegate(this);
    view->setPageSize(Size(kDoorSpacing, 768));
    view->setPagingEnabled(true);
    addChild(view, 0);
    scrollView = view;

    for (int k = 0; k < 8; ++k) {
        Ptr<Sprite> dot = Sprite::create("homescene/navigation_off.png");
        dot->setAnchorPoint({0.5f, 0.5f});
        dot->setPosition(dotPosition(k));
        addChild(dot, 0);
    }
    Ptr<Sprite> dot = Sprite::create("homescene/navigation_on.png");
    dot->setAnchorPoint({0.5f, 0.5f});
    dot->setPosition(dotPosition(0));
    addChild(dot, 0);
    pageDot = dot;

    // Copied first because scrollViewDidScroll rewrites lastScrollPage with each report; the dot
    // below then lands on the remembered page even if setting the offset reports positions on the
    // way.
    const int page = lastScrollPage;
    scrollView->setContentOffset(Vec2(-kDoorSpacing * static_cast<float>(page), 0), true);
    pageDot->setPosition(dotPosition(page));
}

void HomeScene::scrollViewDidScroll(ScrollView* view) {
    const Vec2 offset = view->getContentOffset();
    // Compared with the exact door offsets: a quotient can round to a whole page on its own.
    const float nearest = std::round(-offset.x / kDoorSpacing);
    // At offset -1000 nearest is 2 and the offset matches exactly, so door 2 knocks. At -1240
    // nearest is also 2, but the strip is between doors and stays silent. The check against
    // lastOffset in the next condition keeps a strip at rest from knocking again when the same
    // position is reported twice.
    const bool onADoor = nearest >= 0 && nearest <= 7 && offset.x == -kDoorSpacing * nearest;
    if (offset.x != lastOffset.x && onADoor) {
        AudioEngine::instance().playEffect("sounds/homescene/door_knock_1.mp3", false);
        pageDot->setPosition(dotPosition(static_cast<int>(nearest)));
    }
    lastOffset = offset;
    // Truncated, not rounded: between doors 2 and 3, at -1400, 2.8 is stored as 2. A small pull
    // past the first door, such as offset 100, gives -0.2 and stays page 0.
    lastScrollPage = static_cast<int>(std::trunc(-offset.x / kDoorSpacing));
}

void HomeScene::touchesMoved(const TouchSet& touches) {
    if (!scrollView->isDragging() || !scrollView->isTouchMoved()) return;
    for (const Touch& touch : touches) {
        if (touch.id == scrollView->trackedTouchId()) dragged.insert(touch.id);
    }
}

void HomeScene::touchesEnded(const TouchSet& touches) {
    if (touches.empty()) return;
    // erase both tests and clears the mark, so this lift is ignored but the same touch id counts
    // as a tap the next time it is used.
    if (dragged.erase(touches.front().id) > 0) return;
    const Vec2 location = touches.front().location;
    if (miniDoorButton->boundingBox().containsPoint(location)) {
        if (Ptr<Scene> mini = ScreenRegistry::create("HomeMiniScene")) {
            Director::instance().replaceScene(mini, 0.8f);
        } else {
            log("the mini-door home is not built yet");
        }
    }
    const int door = doorIndexAt(*doors, location);
    if (door < 0) return;
    logDebug("door tapped: %d", door);
    currentDoor = door;
    openDoor();
}

void HomeScene::touchesCancelled(const TouchSet& touches) {
    for (const Touch& touch : touches) dragged.erase(touch.id);
}

void HomeScene::openDoor() {
    AudioEngine::instance().stopBackgroundMusic(false);
    disableTouch();
    // The carousel follows fingers on its own: it must stand still while the door opens, or
    // knocks play and another door is in front when the child comes back.
    scrollView->setTouchEnabled(false);
    // Stays true through the fade when a room opens; only reopenTouch clears it.
    doorOpening = true;
    Node* knob = (*doors)[currentDoor]->getChildByTag(kKnobTag);
    if (knob) {
        // The room is created only after the one-second turn. A door without a knob child skips
        // the wait and goes to afterKnobRotate at once, so touch and doorOpening must already be
        // set above.
        knob->runAction(Sequence::create({RotateBy::create(1.0f, 45), CallFunc::create([this] { afterKnobRotate(); })}));
    } else {
        afterKnobRotate();
    }
    AudioEngine::instance().playEffect("sounds/homescene/door_open_1.mp3", false);
}

void HomeScene::afterKnobRotate() {
    Ptr<Scene> room = createRoomScene(currentDoor);
    if (room) {
        Director::instance().replaceScene(room, 0.5f);
    } else {
        // The door stays shut, its knob turned back: the child can pick another, with the
        // carousel's music back.
        if (Node* knob = (*doors)[currentDoor]->getChildByTag(kKnobTag)) knob->setRotation(0);
        AudioEngine::instance().playBackgroundMusic("sounds/homescene/bgm.mp3", true);
        reopenTouch();
    }
    AudioEngine::instance().playEffect("sounds/homescene/door_open_2.mp3", false);
}

void HomeScene::reopenTouch() {
    doorOpening = false;
    enableTouch();
    scrollView->setTouchEnabled(true);
}

void HomeScene::keyBackClicked() {
    // A second transition would flash the title and then still open the room.
    if (doorOpening) return;
    if (Ptr<Scene> title = ScreenRegistry::create("IntroScene")) Director::instance().replaceScene(title, 0.8f);
}
