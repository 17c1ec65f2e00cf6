/*
 * Feeds queued touches and back keys through the director and checks which layer or menu receives
 * them. A logging layer on the fixture's scene turns each touch callback into a short piece of
 * text, so one string comparison covers the phase, the order and the number of touches. Queued
 * input is delivered by a tick, which is why the helpers step a frame after each event. Menu tests
 * compare that log with a press counter to see who took a touch.
 */
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Menu.h"

using namespace engine;

namespace {

class TouchLog : public Layer {
public:
    static Ptr<TouchLog> create() {
        Ptr<TouchLog> l(new TouchLog);
        l->init();
        return l;
    }
    void touchesBegan(const TouchSet& t) override { record('b', t); }
    void touchesMoved(const TouchSet& t) override { record('m', t); }
    void touchesEnded(const TouchSet& t) override { record('e', t); }
    void touchesCancelled(const TouchSet& t) override { record('c', t); }
    void keyBackClicked() override { ++backKeys; }

    // Appends the phase letter and the set's size: two fingers going down together give "b2", and
    // one of them cancelled later adds "c1". Only the set's last touch is kept, and the set must
    // not be empty.
    void record(char phase, const TouchSet& t) {
        events += phase;
        events += std::to_string(t.size());
        last = t.back();
    }
    std::string events;
    Touch last;
    int backKeys = 0;
};

// An item with a 100 × 100 hit area centred on `centre` (its picture is not needed here).
Ptr<MenuItemImage> itemAt(Vec2 centre, int* presses) {
    // The callback keeps the raw counter pointer, so the counter must outlive every press of the
    // item.
    Ptr<MenuItemImage> item = MenuItemImage::create("none.png", "", [presses](Ref*) { ++*presses; });
    item->setContentSize({100, 100});
    item->setPosition(centre);
    return item;
}

}  // namespace

class InputTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        layer = TouchLog::create();
        scene->addChild(layer);
        layer->setTouchEnabled(true);
    }
    // One frame per event, so successive phases arrive as separate sets. Tests that want several
    // touches in one set queue them directly.
    void touch(TouchPhase phase, Vec2 p, int id = 0) {
        Director::instance().queueTouchInDesign(phase, id, p);
        frames(1);
    }
    void tap(Vec2 p) {
        touch(TouchPhase::Began, p);
        touch(TouchPhase::Ended, p);
    }
    Ptr<TouchLog> layer;
};

TEST_F(InputTest, LayerGetsEveryPhaseInDesignCoordinatesWhileSwitchedOn) {
    Director::instance().getOpenGLView()->setFrameSize(2048, 1536);
    // The frame is twice the design size and pixel y runs downwards: x is 200 / 2 = 100, and a
    // point 100 pixels above the bottom edge becomes y = 50.
    Director::instance().queueTouch(TouchPhase::Began, 0, {200, 1536 - 100});
    frames(1);
    EXPECT_EQ(layer->events, "b1");
    EXPECT_NEAR(layer->last.location.x, 100, 1e-3);
    EXPECT_NEAR(layer->last.location.y, 50, 1e-3);
    touch(TouchPhase::Moved, {120, 60});
    // The previous location follows the last event while the start location stays where the finger
    // went down; after a single move both are still (100, 50).
    EXPECT_EQ(layer->last.previousLocation, Vec2(100, 50));
    EXPECT_EQ(layer->last.startLocation, Vec2(100, 50));
    touch(TouchPhase::Ended, {130, 60});
    EXPECT_EQ(layer->events, "b1m1e1");

    layer->setTouchEnabled(false);
    tap({10, 10});
    EXPECT_EQ(layer->events, "b1m1e1");
    // The log gains only the second tap, so touches made while the layer was off are dropped, not
    // held back.
    layer->setTouchEnabled(true);
    tap({10, 10});
    EXPECT_EQ(layer->events, "b1m1e1b1e1");
}

TEST_F(InputTest, TouchesOfOnePhaseInOneFrameArriveAsOneSet) {
    Director::instance().queueTouchInDesign(TouchPhase::Began, 1, {10, 10});
    // Different finger ids but the same phase, and no tick in between, so both land in one
    // callback.
    Director::instance().queueTouchInDesign(TouchPhase::Began, 2, {20, 20});
    frames(1);
    touch(TouchPhase::Cancelled, {10, 10}, 1);
    EXPECT_EQ(layer->events, "b2c1");
}

TEST_F(InputTest, MenuTakesTouchesThatBeginOnAnItemEvenWithTheLayerOff) {
    int presses = 0;
    Ptr<Menu> menu = Menu::create(itemAt({60, 708}, &presses));
    scene->addChild(menu, 1);
    layer->setTouchEnabled(false);
    tap({60, 708});
    EXPECT_EQ(presses, 1);

    layer->setTouchEnabled(true);
    tap({60, 708});
    EXPECT_EQ(presses, 2);
    EXPECT_EQ(layer->events, "") << "a touch on an item never reaches the layer";
    tap({300, 300});
    EXPECT_EQ(presses, 2);
    EXPECT_EQ(layer->events, "b1e1");
}

TEST_F(InputTest, MenuItemFiresOnlyWhenTheTouchEndsOverIt) {
    int presses = 0;
    Ptr<Menu> menu = Menu::create(itemAt({500, 500}, &presses));
    scene->addChild(menu);
    touch(TouchPhase::Began, {500, 500});
    // The item covers 450 to 550 on both axes, so x = 800 lies outside it.
    touch(TouchPhase::Moved, {800, 500});
    touch(TouchPhase::Ended, {800, 500});
    EXPECT_EQ(presses, 0);
    EXPECT_EQ(layer->events, "") << "the menu keeps the touch it took";

    touch(TouchPhase::Began, {500, 500});
    touch(TouchPhase::Moved, {800, 500});
    // Back inside the item at (520, 480). Leaving it does not cancel the press for good; what
    // counts is where the touch ends.
    touch(TouchPhase::Moved, {520, 480});
    touch(TouchPhase::Ended, {520, 480});
    EXPECT_EQ(presses, 1);
}

TEST_F(InputTest, DisabledOrHiddenMenuLetsTouchesThrough) {
    int presses = 0;
    Ptr<Menu> menu = Menu::create(itemAt({500, 500}, &presses));
    scene->addChild(menu);
    menu->setEnabled(false);
    tap({500, 500});
    // Enabled again before hiding, so the second tap tests visibility alone.
    menu->setEnabled(true);
    menu->setVisible(false);
    tap({500, 500});
    EXPECT_EQ(presses, 0);
    EXPECT_EQ(layer->events, "b1e1b1e1");
}

TEST_F(InputTest, ItemCallbackMayReplaceTheSceneOrRemoveTheMenu) {
    int presses = 0;
    Ptr<Menu> menu = Menu::create();
    // A raw pointer, because a counted one inside the item's callback would form a cycle: the menu
    // holds the item, the item the callback, and the callback the menu.
    Menu* raw = menu.get();
    Ptr<MenuItemImage> item = MenuItemImage::create("none.png", "", [&, raw](Ref*) {
        ++presses;
        raw->removeFromParent();
        Director::instance().replaceScene(Scene::create());
    });
    item->setContentSize({100, 100});
    item->setPosition({500, 500});
    menu->addChild(item);
    scene->addChild(menu);
    // With both local references gone, the scene tree is what holds the menu and item when the
    // callback removes the menu in the middle of its own press.
    menu = nullptr;
    item = nullptr;
    tap({500, 500});
    frames(1);
    EXPECT_EQ(presses, 1);
    EXPECT_NE(Director::instance().getRunningScene(), scene.get());
}

TEST_F(InputTest, BackKeyGoesToLayersWithKeyInputOn) {
    Director::instance().queueBackKey();
    frames(1);
    EXPECT_EQ(layer->backKeys, 0);
    layer->setKeypadEnabled(true);
    Director::instance().queueBackKey();
    frames(1);
    EXPECT_EQ(layer->backKeys, 1);
    // Key input is still switched on here; leaving the scene alone has to stop the delivery.
    layer->removeFromParent();
    Director::instance().queueBackKey();
    frames(1);
    EXPECT_EQ(layer->backKeys, 1);
}
