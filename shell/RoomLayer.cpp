/*
 * Runs a room's set-up in a fixed order around the hooks a subclass supplies, and sends both ways
 * home, the button and the back key, to the global manager.
 */
#include "shell/RoomLayer.h"

#include "engine/audio/AudioEngine.h"
#include "engine/nodes/Menu.h"
#include "shell/GlobalManager.h"
#include "shell/Random.h"
#include "shell/VisibleRect.h"

using namespace engine;

Vec2 backToHomeButtonPosition() { return VisibleRect::leftTop() + Vec2(60, -60); }

bool RoomLayer::init() {
    if (!ZelLayer::init()) return false;
    // Seeds before the room is built, so random choices made in buildRoom() repeat under a fixed
    // seed.
    seedRandomFromClock();
    if (!buildRoom()) return false;

    // A z-order of 0 still gets a button; only negative values skip it and leave backMenu null.
    if (backButtonZOrder() >= 0) {
        Ptr<MenuItemImage> button = MenuItemImage::create("common/back_to_home.png", "", this, &RoomLayer::backToHome);
        button->setPosition(backToHomeButtonPosition());
        Ptr<Menu> menu = Menu::create(button);
        menu->setPosition(0, 0);
        addChild(menu, backButtonZOrder());
        backMenu = menu;
    }
    if (const char* music = backgroundMusic()) AudioEngine::instance().playBackgroundMusic(music, true);
    scheduleUpdate();
    setKeypadEnabled(true);
    return true;
}

void RoomLayer::backToHome(Ref*) {
    AudioEngine::instance().stopBackgroundMusic(true);
    GlobalManager::sharedInstance()->backToHome();
}

void RoomLayer::keyBackClicked() { GlobalManager::sharedInstance()->backToHome(); }
