/*
 * Checks what ZelLayer gives its screens: touch that can be switched off for a time, objects kept
 * while the layer is on stage, and the factory that wraps a screen in a scene. The fixture puts
 * the layer into the running scene, where its timers advance with the frames.
 */
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "shell/ZelLayer.h"

using namespace engine;

namespace {

class ProbeScreen : public ZelLayer {
public:
    ZEL_SCREEN_FACTORY(ProbeScreen)
};

// Counts how many of its kind are alive.
struct Tracked : Ref {
    explicit Tracked(int* alive) : alive_(alive) { ++*alive_; }
    ~Tracked() override { --*alive_; }
    // Points to the test's counter, which must outlive the object.
    int* alive_;
};

}  // namespace

class ZelLayerTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        layer = ProbeScreen::create();
        scene->addChild(layer);
    }
    Ptr<ProbeScreen> layer;
};

TEST_F(ZelLayerTest, EnableDuringATimedDisableStaysOnAndTheTimerFiresHarmlessly) {
    layer->disableTouchForSeconds(1.0f);
    EXPECT_FALSE(layer->isTouchEnabled());
    seconds(0.5);
    layer->enableTouch();
    EXPECT_TRUE(layer->isTouchEnabled());
    // 1.1 s in all, past the timer's end at 1.0.
    seconds(0.6);
    EXPECT_TRUE(layer->isTouchEnabled());
}

TEST_F(ZelLayerTest, DisableDoesNotCancelAPendingTimedEnable) {
    layer->disableTouchForSeconds(1.0f);
    seconds(0.5);
    layer->disableTouch();
    // At 0.95 s the timer is still waiting; the next 0.1 passes its end and switches touch on, in
    // spite of the later disable.
    seconds(0.45);
    EXPECT_FALSE(layer->isTouchEnabled());
    seconds(0.1);
    EXPECT_TRUE(layer->isTouchEnabled());
}

TEST_F(ZelLayerTest, KeptObjectsLiveUntilTheLayerLeavesTheStage) {
    int alive = 0;
    auto* array = layer->getArray<Tracked>();
    ASSERT_NE(array, nullptr);
    array->push_back(Ptr<Tracked>(new Tracked(&alive)));
    layer->retainHelper(Ptr<Tracked>(new Tracked(&alive)));
    EXPECT_EQ(alive, 2);
    seconds(1);
    EXPECT_EQ(array->size(), 1u) << "the array stays valid with no reference of the caller";
    EXPECT_EQ(alive, 2);
    // The fixture still holds the layer, so leaving the stage releases the objects, not the
    // layer's destruction.
    layer->removeFromParent();
    EXPECT_EQ(alive, 0);
    EXPECT_EQ(layer->getArray(), nullptr) << "no kept objects after leaving";
}

TEST(ZelLayerFactory, SceneWrapsOneLayerAtZeroAndNamesItsClass) {
    // This test has no fixture, so it resets the director itself, before and after.
    Director::instance().reset();
    Ptr<Scene> s = ProbeScreen::scene();
    ASSERT_EQ(s->getChildrenCount(), 1u);
    auto* screen = dynamic_cast<ZelLayer*>(s->getChildren()[0].get());
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->getZOrder(), 0);
    EXPECT_STREQ(screen->className(), "ProbeScreen");
    Director::instance().reset();
}
