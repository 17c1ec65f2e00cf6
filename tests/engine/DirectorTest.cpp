/*
 * Drives the director frame by frame and checks how scene changes, fades, an overlay, pausing and
 * ending affect what runs and who gets input. Each director test starts with one probe layer on
 * stage and a second one built but not yet shown. Probe layers count the callbacks that reach them
 * and note the director's clock when they enter and leave. That clock is stepped by explicit
 * ticks, so the tests can work out times and step counts from the number of frames. The view
 * mapping test stands apart and needs no director.
 */
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "engine/actions/IntervalActions.h"
#include "engine/nodes/Layer.h"

using namespace engine;

namespace {

// A layer that records its lifecycle and touches.
class ProbeLayer : public Layer {
public:
    static Ptr<ProbeLayer> create() {
        Ptr<ProbeLayer> l(new ProbeLayer);
        l->init();
        return l;
    }
    void onEnter() override {
        Layer::onEnter();
        enteredAt = Director::instance().elapsedTime();
    }
    void onExit() override {
        Layer::onExit();
        exitedAt = Director::instance().elapsedTime();
    }
    void update(float) override { ++steps; }
    // Counts calls, not fingers: two touches that end in one set add one.
    void touchesEnded(const TouchSet& t) override { ++touchesSeen; }
    void keyBackClicked() override { ++backKeys; }

    // -1 marks an event that has not happened; the clock values written later cannot be confused
    // with it. Entering or leaving again overwrites the earlier time.
    double enteredAt = -1, exitedAt = -1;
    int steps = 0, touchesSeen = 0, backKeys = 0;
};

// The scene's child list keeps the layer alive, so a caller may pass a temporary or drop its own
// pointer afterwards.
Ptr<Scene> sceneWith(ProbeLayer* layer) {
    Ptr<Scene> s = Scene::create();
    s->addChild(layer);
    return s;
}

// Uses finger 0 and spends two ticks, one for each phase, so every tap also moves time on by 2/60
// s. Tests that count steps must include those frames.
void tap(Vec2 p) {
    Director::instance().queueTouchInDesign(TouchPhase::Began, 0, p);
    Director::instance().tick(1.0f / 60, false);
    Director::instance().queueTouchInDesign(TouchPhase::Ended, 0, p);
    Director::instance().tick(1.0f / 60, false);
}

}  // namespace

class DirectorTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        oldLayer = ProbeLayer::create();
        oldLayer->setTouchEnabled(true);
        oldLayer->setKeypadEnabled(true);
        oldLayer->scheduleUpdate();
        Director::instance().replaceScene(sceneWith(oldLayer));
        // Lets the change happen, so that oldLayer is on stage before the test body begins.
        frames(1);
        newLayer = ProbeLayer::create();
        newLayer->setTouchEnabled(true);
        newLayer->setKeypadEnabled(true);
        newLayer->scheduleUpdate();
    }
    Ptr<ProbeLayer> oldLayer, newLayer;
};

TEST_F(DirectorTest, FadeEntersTheNewSceneAtItsStartAndRetiresTheOldAtItsEnd) {
    // Time base for the checks below: the new scene enters one tick after this, and the old one
    // leaves 0.8 s after that entry.
    const double start = Director::instance().elapsedTime();
    Director::instance().replaceScene(sceneWith(newLayer), 0.8f);
    EXPECT_EQ(newLayer->enteredAt, -1) << "built first, not on stage before the fade starts";
    frames(1);
    EXPECT_NEAR(newLayer->enteredAt, start + 1.0 / 60, 1e-6);
    EXPECT_TRUE(Director::instance().isInTransition());

    const int oldSteps = oldLayer->steps;
    // 30 of the fade's 48 frames; the 18 frames of the later 0.3 s bring it exactly to its end.
    seconds(0.5);
    EXPECT_GT(oldLayer->steps, oldSteps) << "the old scene keeps running through the fade";
    EXPECT_GT(newLayer->steps, 0) << "the new scene runs from the start of the fade";
    EXPECT_EQ(oldLayer->exitedAt, -1);

    seconds(0.3);
    EXPECT_FALSE(Director::instance().isInTransition());
    EXPECT_NEAR(oldLayer->exitedAt, start + 1.0 / 60 + 0.8, 1e-3);
    EXPECT_EQ(Director::instance().getRunningScene(), newLayer->getParent());
    // Taken after the exit, so any further step would mean that the old layer's update is still
    // scheduled.
    const int finalOldSteps = oldLayer->steps;
    frames(5);
    EXPECT_EQ(oldLayer->steps, finalOldSteps) << "cleaned up after it left";
}

TEST_F(DirectorTest, NoTouchOrBackKeyReachesAnySceneDuringAFade) {
    Director::instance().replaceScene(sceneWith(newLayer), 0.8f);
    frames(1);
    // The entry frame, the tap's two frames and the back key's frame all fall well inside the 0.8
    // s fade.
    tap({100, 100});
    Director::instance().queueBackKey();
    frames(1);
    // Summing the two counters catches input that leaks to either scene.
    EXPECT_EQ(oldLayer->touchesSeen + newLayer->touchesSeen, 0);
    EXPECT_EQ(oldLayer->backKeys + newLayer->backKeys, 0);
    // Outlasts the rest of the fade. The same input now has to arrive, which shows that the zeros
    // above came from the fade and not from a layer that cannot receive it.
    seconds(1);
    tap({100, 100});
    Director::instance().queueBackKey();
    frames(1);
    EXPECT_EQ(newLayer->touchesSeen, 1);
    EXPECT_EQ(newLayer->backKeys, 1);
    EXPECT_EQ(oldLayer->touchesSeen, 0);
}

TEST_F(DirectorTest, ReplacingFromInsideACallbackOfTheOldSceneIsSafe) {
    Ptr<ProbeLayer> next = newLayer;
    Ptr<Scene> nextScene = sceneWith(next);
    // The timer belongs to the layer whose scene is being replaced, so the change is requested
    // while that layer's own callback is on the stack. Capturing nextScene by value keeps the new
    // scene alive until the timer fires.
    oldLayer->scheduleOnce([nextScene](float) { Director::instance().replaceScene(nextScene, 0); }, 0.1f,
                           "leave");
    ProbeLayer* weakOld = oldLayer.get();
    // Gives up the test's reference, so that the fixture no longer keeps the old layer alive
    // through the change.
    oldLayer = nullptr;
    seconds(0.5);
    EXPECT_EQ(Director::instance().getRunningScene(), nextScene.get());
    EXPECT_GT(next->steps, 0);
    (void)weakOld;
}

TEST_F(DirectorTest, ASecondChangeDuringAFadeFinishesTheFirst) {
    Director::instance().replaceScene(sceneWith(newLayer), 0.8f);
    // Only 10 frames into a 48-frame fade, so the second request arrives while both scenes are on
    // stage.
    frames(10);
    Ptr<ProbeLayer> third = ProbeLayer::create();
    Director::instance().replaceScene(sceneWith(third), 0.5f);
    // One tick completes the first change and starts the second: newLayer's scene becomes the
    // running one and third's the incoming one, instead of newLayer being skipped.
    frames(1);
    EXPECT_NE(oldLayer->exitedAt, -1);
    EXPECT_EQ(Director::instance().getRunningScene(), newLayer->getParent());
    EXPECT_EQ(Director::instance().getIncomingScene(), third->getParent());
    seconds(1);
    EXPECT_EQ(Director::instance().getRunningScene(), third->getParent());
    EXPECT_NE(newLayer->exitedAt, -1);
}

TEST_F(DirectorTest, EndRetiresTheSceneAndTellsThePlatformOnce) {
    int ends = 0;
    Director::instance().setEndHandler([&] { ++ends; });
    Director::instance().end();
    // Several ticks after the end, to show that the handler is not called again on later frames.
    frames(3);
    EXPECT_TRUE(Director::instance().hasEnded());
    EXPECT_EQ(ends, 1);
    EXPECT_NE(oldLayer->exitedAt, -1);
    EXPECT_EQ(Director::instance().getRunningScene(), nullptr);
}

TEST_F(DirectorTest, PausedDirectorRunsNoStepsOrTimers) {
    const int steps = oldLayer->steps;
    Director::instance().pause();
    frames(10);
    EXPECT_EQ(oldLayer->steps, steps);
    Director::instance().resume();
    frames(1);
    // Exactly one more step: the ten paused frames are not caught up after resuming.
    EXPECT_EQ(oldLayer->steps, steps + 1);
}

// Pixel y grows downwards and design y upwards, and each axis has its own scale. For the 800 × 480
// frame, pixel (400, 120) gives x = 400 × 1024 / 800 = 512 and y = 768 − 120 × 768 / 480 = 576.
TEST(GLViewTest, ExactFitStretchesEachAxisAndFlipsY) {
    Ptr<GLView> view = GLView::create();
    view->setDesignResolutionSize(1024, 768, ResolutionPolicy::ExactFit);
    struct Case {
        Size frame;
        Vec2 pixel, design;
    };
    for (const Case& c : {Case{{1024, 768}, {0, 0}, {0, 768}}, Case{{2048, 768}, {2048, 768}, {1024, 0}},
                          Case{{1920, 1080}, {960, 540}, {512, 384}}, Case{{800, 480}, {400, 120}, {512, 576}}}) {
        view->setFrameSize(c.frame.width, c.frame.height);
        Vec2 d = view->pixelToDesign(c.pixel);
        EXPECT_NEAR(d.x, c.design.x, 1e-3);
        EXPECT_NEAR(d.y, c.design.y, 1e-3);
        Vec2 back = view->designToPixel(d);
        EXPECT_NEAR(back.x, c.pixel.x, 1e-3);
        EXPECT_NEAR(back.y, c.pixel.y, 1e-3);
    }
    // The visible area stays the whole design area even though the last frame, 800 × 480, has
    // another shape.
    EXPECT_EQ(view->getVisibleSize(), Size(1024, 768));
    EXPECT_EQ(view->getVisibleOrigin(), Vec2(0, 0));
}

// --- the overlay ----------------------------------------------------------------------------------

TEST_F(DirectorTest, AnOverlayHoldsTheSceneStillAndAloneGetsTheInput) {
    Ptr<ProbeLayer> below = ProbeLayer::create();
    below->setTouchEnabled(true);
    below->setKeypadEnabled(true);
    Director::instance().runWithScene(sceneWith(below));
    frames(1);
    below->scheduleUpdate();
    Ptr<Node> mover = Node::create();
    below->addChild(mover);
    mover->runAction(MoveBy::create(10, {10, 0}));
    int belowTimer = 0;
    below->schedule([&](float) { ++belowTimer; }, "timer", 0);
    frames(1);

    Ptr<ProbeLayer> overlay = ProbeLayer::create();
    overlay->setTouchEnabled(true);
    overlay->setKeypadEnabled(true);
    overlay->scheduleUpdate();
    // A finger down on the scene when the overlay comes is cancelled; its lift goes nowhere.
    Director::instance().queueTouchInDesign(TouchPhase::Began, 5, {10, 10});
    frames(1);
    Director::instance().setOverlay(overlay);
    const float x = mover->getPositionX();
    // Baselines are read after the overlay is set and before the next tick, so any change in them
    // comes from frames under the overlay.
    const int steps = below->steps, timer = belowTimer;
    Director::instance().queueTouchInDesign(TouchPhase::Ended, 5, {10, 10});
    tap({20, 20});
    Director::instance().queueBackKey();
    frames(30);
    EXPECT_EQ(mover->getPositionX(), x);
    EXPECT_EQ(below->steps, steps);
    EXPECT_EQ(belowTimer, timer);
    EXPECT_EQ(below->touchesSeen, 0);
    EXPECT_EQ(below->backKeys, 0);
    EXPECT_EQ(overlay->touchesSeen, 1) << "the overlay's own tap; not the lift of the older finger";
    EXPECT_EQ(overlay->backKeys, 1);
    // Two frames from the tap plus the 30 that follow.
    EXPECT_EQ(overlay->steps, 32) << "the overlay's own steps run";

    Director::instance().setOverlay(nullptr);
    // No tick lies between the call and this check, so removing the overlay makes it leave at
    // once.
    EXPECT_EQ(overlay->exitedAt, Director::instance().elapsedTime());
    frames(1);
    EXPECT_GT(mover->getPositionX(), x);
    // The scene resumes with a single step and does not make up the 32 frames it stood still.
    EXPECT_EQ(below->steps, steps + 1);
    tap({20, 20});
    EXPECT_EQ(below->touchesSeen, 1);
}

TEST_F(DirectorTest, AFadeStandsStillUnderAnOverlayWhichStillGetsItsTouches) {
    Director::instance().runWithScene(sceneWith(ProbeLayer::create()));
    frames(1);
    Ptr<ProbeLayer> next = ProbeLayer::create();
    Director::instance().replaceScene(sceneWith(next), 0.8f);
    // The first frame starts the fade, so about 11 of its 48 frames have passed when the overlay
    // arrives.
    frames(12);
    ASSERT_TRUE(Director::instance().isInTransition());
    Ptr<ProbeLayer> overlay = ProbeLayer::create();
    overlay->setTouchEnabled(true);
    Director::instance().setOverlay(overlay);
    // Far longer than the whole fade, so it would have ended here if its time were running.
    seconds(2);
    EXPECT_TRUE(Director::instance().isInTransition()) << "the fade waits";
    tap({30, 30});
    EXPECT_EQ(overlay->touchesSeen, 1);
    Director::instance().setOverlay(nullptr);
    // About 37 frames of the fade are left, and 0.7 s gives 42.
    seconds(0.7);
    EXPECT_FALSE(Director::instance().isInTransition());
    EXPECT_EQ(Director::instance().getRunningScene(), next->getParent());
}
