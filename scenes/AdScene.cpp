/*
 * Lays out a page of four store links and opens the one that is tapped. init loads the links, then
 * places the bar, the featured panel and the tile row from the top down, each height derived from
 * the one above. touchesEnded turns a tap into an index into links, kept in linkChoice, and
 * openStore reads it and asks ParentalControls before opening the URL. The close button and the
 * back key both end in backToTitle, but only the button plays a sound and stops the music.
 */
#include "scenes/AdScene.h"

#include <cmath>

#include "engine/audio/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/UrlOpener.h"
#include "shell/ParentalControls.h"
#include "shell/ScreenRegistry.h"

using namespace engine;

REGISTER_SCREEN(AdScene);

namespace {
void backToTitle() {
    if (Ptr<Scene> title = ScreenRegistry::create("IntroScene")) Director::instance().replaceScene(title, 0.8f);
}

// An app icon; an app the links file does not name shows nothing.
Ptr<Sprite> iconSprite(const std::string& file) { return file.empty() ? Sprite::create() : Sprite::create(file); }

// The node's content rectangle in screen coordinates.
Rect screenRect(const Node* node) {
    // The featured icon is a child of the panel, so its own box would be in panel coordinates and
    // could not be compared with a touch.
    const Size s = node->getContentSize();
    return node->nodeToWorldTransform().applyToRect(Rect(0, 0, s.width, s.height));
}
}  // namespace

bool AdScene::init() {
    addChild(ColorLayer::create({255, 255, 255}, 255), 0);
    if (!ZelLayer::init()) return false;

    setKeypadEnabled(true);
    winSize = Director::instance().getWinSize();
    const float W = winSize.width, H = winSize.height;
    setTouchEnabled(true);
    links = loadStoreLinks();

    Ptr<MenuItemImage> close =
        MenuItemImage::create("adscene/store_close.png", "adscene/store_close.png", this, &AdScene::backToHome);
    close->setPosition(W - 60, H - 60);
    Ptr<Menu> menu = Menu::create(close);
    menu->setPosition(0, 0);
    addChild(menu, 1);

    Ptr<Sprite> topBar = Sprite::create("adscene/store_topbar.png");
    const Size bar = topBar->getContentSize();
    // A picture without width would make the scale infinite.
    if (bar.width > 0) topBar->setScaleX(W / bar.width);
    topBar->setAnchorPoint({0, 1});
    topBar->setPosition(0, H);
    addChild(topBar, 0);
    const float T = bar.height;

    Ptr<Sprite> logo = Sprite::create("adscene/logo.png");
    logo->setAnchorPoint({0, 0.5f});
    logo->setPosition(20, H - T * 0.5f);
    addChild(logo, 1);

    Ptr<Label> header = Label::create("More apps from Marrowkin Studio", "Arial Rounded MT Bold", 36);
    header->setColor({255, 255, 255});
    header->setAnchorPoint({0.5f, 0.5f});
    header->setPosition(W * 0.5f, H - T * 0.5f);
    addChild(header, 1);

    Ptr<Sprite> panel = Sprite::create("adscene/store_main.png");
    // The panel's top edge, 60 points under the bar: H 768 and T 100 give 608.
    const float P = std::trunc(H - T - 60);
    panel->setAnchorPoint({0.5f, 1});
    panel->setPosition(W * 0.5f, P);
    addChild(panel, 0);
    featuredPanel = panel;

    Ptr<Sprite> icon = iconSprite(links[0].icon);
    icon->setAnchorPoint({0, 0.5f});
    // Centred on the panel's bottom edge, the icon hangs half below it, which is why touchesEnded
    // tests it apart from the panel.
    icon->setPosition(10, 0);
    featuredPanel->addChild(icon);
    featuredIcon = icon;
    Ptr<Label> caption = Label::create(links[0].title, "Helvetica Neue", 22);
    caption->setColor({0, 0, 0});
    caption->setAnchorPoint({0, 0});
    caption->setPosition(icon->getContentSize().width + 6, 16);
    icon->addChild(caption);

    const float R = std::trunc(P - panel->getContentSize().height - 70);
    // This sprite and the next are only measured; addTile makes the ones shown. With pictures 120
    // wide the outer tiles sit 180 points from the middle, leaving gaps of 60.
    Ptr<Sprite> middle = iconSprite(links[2].icon);
    const float middleWidth = middle->getContentSize().width;
    Ptr<Sprite> left = iconSprite(links[3].icon);
    leftTile = addTile(links[3], W * 0.5f - 1.5f * left->getContentSize().width, R);
    middleTile = addTile(links[2], W * 0.5f, R);
    rightTile = addTile(links[1], W * 0.5f + 1.5f * middleWidth, R);

    linkChoice = 0;
    enableTouch();
    return true;
}

// The point (x, y) is the middle of the tile's top edge. The caption is a child at y -10, so it
// hangs under the picture and moves with it.
Sprite* AdScene::addTile(const StoreLink& link, float x, float y) {
    Ptr<Sprite> tile = iconSprite(link.icon);
    tile->setAnchorPoint({0.5f, 1});
    tile->setPosition(x, y);
    addChild(tile, 0);
    Ptr<Label> caption = Label::create(link.title, "Helvetica Neue", 20);
    caption->setColor({0, 0, 0});
    caption->setAnchorPoint({0.5f, 1});
    caption->setPosition(tile->getContentSize().width * 0.5f, -10);
    tile->addChild(caption);
    return tile;
}

void AdScene::touchesEnded(const TouchSet& touches) {
    if (touches.empty()) return;
    const Vec2 p = touches.front().location;
    if (screenRect(featuredIcon).containsPoint(p) || featuredPanel->boundingBox().containsPoint(p)) {
        linkChoice = 0;
    } else if (middleTile->boundingBox().containsPoint(p)) {
        linkChoice = 2;
    } else if (rightTile->boundingBox().containsPoint(p)) {
        linkChoice = 1;
    } else if (leftTile->boundingBox().containsPoint(p)) {
        linkChoice = 3;
    } else {
        return;
    }
    touchIcon();
}

void AdScene::touchIcon() { openStore(); }

void AdScene::openStore() {
    // The callback holds a copy of the URL and not the scene, so it does not depend on this page
    // still existing.
    const std::string url = links[linkChoice].url;
    if (!url.empty()) ParentalControls::whenAllowed(GateFor::Link, [url] { openUrl(url); });
}

void AdScene::backToHome(Ref*) {
    AudioEngine::instance().playEffect("sounds/adscene/close.mp3", false);
    AudioEngine::instance().stopBackgroundMusic(true);
    backToTitle();
}

void AdScene::keyBackClicked() { backToTitle(); }
