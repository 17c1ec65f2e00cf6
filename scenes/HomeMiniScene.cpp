/*
 * Lays out the eight doors of kDoors as a fixed grid and turns a tap into a change of scene. The
 * lifted finger's place becomes a door index, kept in currentDoor while openDoor hands over to
 * afterKnobRotate. Doors are added in table order, so one index serves both the sprite list and
 * kDoors. Music and touch go off as a door starts to open and come back here if no room could be
 * made.
 */
#include "scenes/HomeMiniScene.h"

#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/Sprite.h"
#include "scenes/DoorTable.h"
#include "shell/GlobalManager.h"
#include "shell/NativeEntry.h"
#include "shell/ParentalControls.h"
#include "shell/ScreenRegistry.h"
#include "shell/VisibleRect.h"

using namespace engine;

REGISTER_SCREEN(HomeMiniScene);

bool HomeMiniScene::init() {
    if (!ZelLayer::init()) return false;

    addChild(ColorLayer::create({221, 221, 221}, 255), 0);
    // Light grey wallpaper, bunting and floor over the plain colour, to match the carousel's hall.
    Ptr<Sprite> wallpaper = Sprite::create("homescene/mini_bg.png");
    wallpaper->setPosition(VisibleRect::center());
    addChild(wallpaper, 0);

    Ptr<Sprite> title = Sprite::create("homescene/main_text.png");
    title->setAnchorPoint({0.5f, 1});
    title->setPosition(VisibleRect::top() - Vec2(0, 70));
    addChild(title, 0);

    Ptr<MenuItemImage> doorButton = MenuItemImage::create("common/door_btn.png", "", this, &HomeMiniScene::backToHome);
    doorButton->setPosition(VisibleRect::leftTop() + Vec2(60, -60));
    doorButton->setZOrder(1);
    Ptr<Menu> menu = Menu::create(doorButton);
    menu->setPosition(0, 0);
    addChild(menu, 1);

    doors = getArray<Sprite>();
    Ptr<Layer> grid = Layer::create();
    container = grid;
    for (int i = 0; i < static_cast<int>(kDoors.size()); ++i) {
        Ptr<Sprite> door = Sprite::create("homescene/mini_door" + std::to_string(kDoors[i].pictureNumber) + ".png");
        const float w = door->getContentSize().width, h = door->getContentSize().height;
        // A column is w + 30 wide and the row starts two columns left of 512: with w = 200 the
        // left edges fall at 52, 282, 512 and 742.
        const float x = 512 - 2 * (w + 30) + static_cast<float>(i % 4) * (w + 30);
        // The anchor is at half height, so y is a door's middle. The lower row sits h + 30 below
        // the upper one, which leaves a gap of 30 whatever the picture's height.
        const float y = i < 4 ? 444 : 414 - h;
        door->setAnchorPoint({0, 0.5f});
        door->setPosition(x, y);
        logDebug("mini door %f %f", x, y);
        container->addChild(door);
        doors->push_back(door);
    }
    addChild(container, 0);

    AudioEngine::instance().playBackgroundMusic("sounds/homescene/bgm.mp3", true);
    scheduleUpdate();
    enableTouch();
    setKeypadEnabled(true);
    return true;
}

void HomeMiniScene::touchesEnded(const TouchSet& touches) {
    if (touches.empty()) return;
    const Vec2 location = touches.front().location;
    const int door = doorIndexAt(*doors, location);
    if (door < 0) return;
    logDebug("door tapped: %d", door);
    currentDoor = door;
    openDoor();
}

void HomeMiniScene::openDoor() {
    AudioEngine::instance().stopBackgroundMusic(false);
    // Touch goes off before the action is queued, so a second tap cannot change currentDoor before
    // afterKnobRotate reads it.
    disableTouch();
    (*doors)[currentDoor]->runAction(Sequence::create({CallFunc::create([this] { afterKnobRotate(); })}));
    AudioEngine::instance().playEffect("sounds/homescene/door_open_1.mp3", false);
}

void HomeMiniScene::afterKnobRotate() {
    if (Ptr<Scene> room = createRoomScene(currentDoor)) {
        Director::instance().replaceScene(room, 0.5f);
    } else {
        // No room was made, so this screen stays: undo what openDoor switched off, or the doors
        // would stay silent and dead to taps.
        AudioEngine::instance().playBackgroundMusic("sounds/homescene/bgm.mp3", true);
        enableTouch();
    }
    AudioEngine::instance().playEffect("sounds/homescene/door_open_2.mp3", false);
}

void HomeMiniScene::backToHome(Ref*) {
    AudioEngine::instance().stopBackgroundMusic(true);
    GlobalManager::sharedInstance()->backToHome();
}

void HomeMiniScene::keyBackClicked() {
    if (!playroom_canEnd()) {
        playroom_refuseEnd();
        return;
    }
    ParentalControls::whenAllowed(GateFor::Quit, [] { Director::instance().end(); });
}
