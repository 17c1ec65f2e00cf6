/*
 * Checks the home screen of eight small doors: where they sit, what a tap or a moving touch opens,
 * what is heard, and how the screen is left for a room, the carousel or the end of the app. The
 * fixture registers pictures and sounds of known size and length, then starts the screen and
 * drives it with simulated touches and time. Results are read back from log lines, recorded audio
 * events and recorded scene starts. Those records pile up, so they are cleared before the step
 * under test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "ProbeRoom.h"
#include "ScreenFixture.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/ScrollView.h"
#include "engine/nodes/Sprite.h"
#include "scenes/HomeScene.h"
#include "shell/NativeEntry.h"
#include "shell/ScreenRegistry.h"
#include "shell/ZelLayer.h"

using namespace engine;

namespace {

constexpr const char* kOpen1 = "sounds/homescene/door_open_1.mp3";
constexpr const char* kOpen2 = "sounds/homescene/door_open_2.mp3";
constexpr const char* kMusic = "sounds/homescene/bgm.mp3";

std::string miniPicture(int index) { return "homescene/mini_door" + std::to_string(index + 1) + ".png"; }

}  // namespace

class HomeMiniSceneTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // This is static and outlives the fixture, so it is reset here and again in TearDown; a
        // page left by one test would otherwise carry over into the next.
        HomeScene::lastScrollPage = 0;
        for (const TestPicture& p : std::vector<TestPicture>{{"homescene/mini_bg.png", 1024, 768},
                                                             {"homescene/main_text.png", 600, 90},
                                                             {"common/door_btn.png", 100, 100},
                                                             {"common/minidoor_btn.png", 100, 100},
                                                             {"homescene/knob.png", 40, 40},
                                                             {"homescene/navigation_on.png", 16, 16}}) {
            content->addPicture(p);
        }
        for (int i = 0; i < 8; ++i) {
            content->addPicture({miniPicture(i), 180, 250});
            content->addPicture({"homescene/door" + std::to_string(i + 1) + ".png", 300, 500});
        }
        content->addSound(kMusic, 30);
        for (const char* effect : {kOpen1, kOpen2}) content->addSound(effect, 1);
        recordSceneStarts();
    }
    void TearDown() override {
        HomeScene::lastScrollPage = 0;
        ScreenTest::TearDown();
    }
    // Notes the class name and fade time of a scene as it is started. The name comes from the
    // scene's first child; a scene with no children, or whose first child is not a ZelLayer, is
    // noted with an empty name.
    void recordSceneStarts() {
        Director::instance().setSceneStartHandler([this](Scene* scene, float fade) {
            auto* layer = scene->getChildren().empty() ? nullptr
                                                       : dynamic_cast<ZelLayer*>(scene->getChildren().front().get());
            starts.push_back({layer ? layer->className() : "", fade});
        });
    }
    // Builds the screen afresh and may be called several times in one test. After the Director's
    // reset the start handler is set again. `starts` is cleared at the end so that the screen's
    // own start is not counted, while log lines and audio from the build are kept for the tests.
    ZelLayer* startMini() {
        Director::instance().reset();
        recordSceneStarts();
        audioEvents.clear();
        logLines.clear();
        mini = start("HomeMiniScene");
        starts.clear();
        return mini;
    }
    // The layer that holds the small doors.
    Node* grid() const {
        for (const auto& child : mini->getChildren()) {
            if (std::string(child->typeName()) == "Layer") return child.get();
        }
        return nullptr;
    }

    ZelLayer* mini = nullptr;
    std::vector<SceneStart> starts;
};

TEST_F(HomeMiniSceneTest, DoorsSitInTwoRowsOfFourFromTheirOwnSizes) {
    // Door 8 larger than the others: its place comes from its own size.
    content->addPicture({miniPicture(7), 200, 260});
    startMini();
    struct Case {
        float x, y;
    };
    // x is a door's left edge and y its centre. Columns are 210 apart and rows 280. Door 8 is 20
    // wider and 10 taller than the rest, which puts it at 742 instead of 722 and at 154 instead of
    // 164; the other seven must not move.
    const Case cases[8] = {{92, 444}, {302, 444}, {512, 444}, {722, 444},
                           {92, 164}, {302, 164}, {512, 164}, {742, 154}};
    Node* doors = grid();
    ASSERT_NE(doors, nullptr);
    ASSERT_EQ(doors->getChildrenCount(), 8u);
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE("door " + std::to_string(i));
        char line[64];
        // %f prints six decimals, so the first door is looked up as "mini door 92.000000
        // 444.000000".
        std::snprintf(line, sizeof line, "mini door %f %f", cases[i].x, cases[i].y);
        EXPECT_TRUE(logged(line)) << line;
        auto* door = static_cast<Sprite*>(doors->getChildren()[i].get());
        EXPECT_EQ(door->fileName(), miniPicture(i));
        const Rect box = door->boundingBox();
        EXPECT_FLOAT_EQ(box.minX(), cases[i].x);
        EXPECT_FLOAT_EQ(box.origin.y + box.size.height * 0.5f, cases[i].y);
    }
}

TEST_F(HomeMiniSceneTest, StartsTheHomeTrackAtTheVolumeLeftByTheCarousel) {
    // The volume is set before the start because the screen must leave it alone: the track has to
    // start, yet the level must still be 0 afterwards.
    AudioEngine::instance().setBackgroundMusicVolume(0.0f);
    startMini();
    auto plays = audio(AudioEvent::Kind::MusicPlay);
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].file, kMusic);
    EXPECT_TRUE(plays[0].loop);
    EXPECT_EQ(AudioEngine::instance().getBackgroundMusicVolume(), 0.0f);
    EXPECT_TRUE(mini->isTouchEnabled());
}

TEST_F(HomeMiniSceneTest, ATapOpensOnlyTheDoorUnderIt) {
    // Doors of 180 × 250: columns from x = 92, 302, 512, 722; rows centred at y = 444 and 164.
    struct Case {
        Vec2 at;
        int door;  // -1: none
    };
    // Door 0 covers x 92 to 272 and y 319 to 569. So x 287 falls in the 30-wide gap before door 1,
    // (92.5, 320) is just inside a corner, and y 304 lies between the rows, as the lower one ends
    // at 289. The last two points are left of the first column and right of the fourth, which ends
    // at 902.
    const Case cases[] = {
        {{182, 444}, 0}, {{287, 444}, -1}, {{392, 444}, 1}, {{92.5f, 320}, 0}, {{812, 568}, 3},
        {{182, 304}, -1}, {{182, 164}, 4}, {{602, 164}, 6}, {{80, 444}, -1},  {{920, 164}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("tap at " + std::to_string(c.at.x) + ", " + std::to_string(c.at.y));
        startMini();
        frames(1);
        tap(c.at);
        if (c.door < 0) {
            EXPECT_FALSE(logged("door tapped"));
            EXPECT_TRUE(effectFiles().empty());
            EXPECT_TRUE(audio(AudioEvent::Kind::MusicStop).empty());
            EXPECT_TRUE(mini->isTouchEnabled());
        } else {
            EXPECT_TRUE(logged("door tapped: " + std::to_string(c.door)));
            EXPECT_EQ(std::count_if(logLines.begin(), logLines.end(),
                                    [](const std::string& l) { return l.find("door tapped") != std::string::npos; }),
                      1);
            ASSERT_FALSE(effectFiles().empty());
            EXPECT_EQ(effectFiles()[0], kOpen1);
        }
    }
}

TEST_F(HomeMiniSceneTest, ATouchThatMovesOpensTheDoorWhereItEnds) {
    startMini();
    frames(1);
    // The touch begins on door 0 and ends at x 392, inside door 1's span of 302 to 482; the end
    // point decides.
    touch(TouchPhase::Began, {182, 444});
    for (float x = 200; x <= 380; x += 30) touch(TouchPhase::Moved, {x, 444});
    touch(TouchPhase::Ended, {392, 444});
    EXPECT_TRUE(logged("door tapped: 1"));
    EXPECT_FALSE(logged("door tapped: 0"));
}

TEST_F(HomeMiniSceneTest, DoorSixOpensTheFourSeasonsRoomAfterAHalfSecondFade) {
    ensureRoom("Scene07");
    startMini();
    frames(1);
    tap({602, 164});
    auto stops = audio(AudioEvent::Kind::MusicStop);
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_FALSE(stops[0].release);
    ASSERT_EQ(starts.size(), 1u) << "no knob to turn: the room starts at once";
    EXPECT_EQ(starts[0].className, "Scene07");
    EXPECT_FLOAT_EQ(starts[0].fade, 0.5f);
    const std::vector<std::string> effects = effectFiles();
    auto first = std::find(effects.begin(), effects.end(), kOpen1);
    auto second = std::find(effects.begin(), effects.end(), kOpen2);
    ASSERT_NE(first, effects.end());
    ASSERT_NE(second, effects.end());
    EXPECT_LT(first, second);
    EXPECT_FALSE(mini->isTouchEnabled());
    // The two steps add up to the 0.5 s fade: the old screen stays the running one until the fade
    // is complete, although the start was recorded at the tap.
    seconds(0.45);
    EXPECT_EQ(runningClass(), "HomeMiniScene") << "still fading";
    seconds(0.05);
    EXPECT_EQ(runningClass(), "Scene07");
}

TEST_F(HomeMiniSceneTest, BackKeyEndsTheAppWhereThePlatformCanEndIt) {
    for (const bool canEnd : {true, false}) {
        SCOPED_TRACE(canEnd ? "can end" : "cannot end (a page)");
        playroom_setCanEnd(canEnd);
        int refused = 0;
        playroom_setEndRefusedHandler([&refused] { ++refused; });
        startMini();
        frames(1);
        backKey();
        frames(1);
        EXPECT_EQ(Director::instance().hasEnded(), canEnd);
        EXPECT_EQ(refused, canEnd ? 0 : 1) << "the platform is told what it cannot do";
        EXPECT_TRUE(starts.empty());
    }
    // Both settings live outside the fixture, so they are put back for later tests. The handler
    // also holds a reference to `refused`, which went out of scope with the loop.
    playroom_setCanEnd(true);
    playroom_setEndRefusedHandler({});
}

TEST_F(HomeMiniSceneTest, DoorButtonGoesBackToTheCarouselWithItsDoorInFront) {
    Director::instance().reset();
    recordSceneStarts();
    start("HomeScene");
    frames(1);
    // Swipe slowly to door 1, then over to the mini-door home.
    touch(TouchPhase::Began, {512, 300});
    // The finger moves 2 units a step, 272 in all, and the carousel then has a second to settle on
    // page 1.
    for (float x = 510; x >= 240; x -= 2) touch(TouchPhase::Moved, {x, 300});
    touch(TouchPhase::Ended, {240, 300});
    seconds(1);
    ASSERT_EQ(HomeScene::lastScrollPage, 1);
    tap({60, 708});
    seconds(1);
    ASSERT_EQ(runningClass(), "HomeMiniScene");
    // Forgets the trip to this screen, so that the counts of one stop and one start below belong
    // to the way back.
    starts.clear();
    audioEvents.clear();

    tap({60, 708});
    auto stops = audio(AudioEvent::Kind::MusicStop);
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_TRUE(stops[0].release);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].className, "HomeScene");
    EXPECT_FLOAT_EQ(starts[0].fade, 0.8f);
    EXPECT_FALSE(logged("door tapped")) << "the button is not a door";
    seconds(1);
    ASSERT_EQ(runningClass(), "HomeScene");
    ScrollView* view = nullptr;
    for (const auto& child : runningLayer()->getChildren()) {
        if (auto* v = dynamic_cast<ScrollView*>(child.get())) view = v;
    }
    ASSERT_NE(view, nullptr);
    // Page 1 lies at an offset of -500, so the carousel has reopened at the page it was left on,
    // not at page 0.
    EXPECT_EQ(view->getContentOffset().x, -500);
}
