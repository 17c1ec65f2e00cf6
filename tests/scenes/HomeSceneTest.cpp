/*
 * Drives the door carousel with simulated touches, back-key presses and frames, then checks the
 * traces it leaves: scroll offset, page dot, sounds, log lines and scene starts. SetUp registers
 * pictures and sounds and installs a handler that appends to starts; startHome runs the screen and
 * empties that list, so tests see only later scene changes. The remembered page is a static that
 * outlives a screen, so it is zeroed around each test and set before startHome when another door
 * should be in front. Page n rests at offset -500 * n with its dot at x = 407 + 30 * n.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <optional>

#include "ProbeRoom.h"
#include "ScreenFixture.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/ScrollView.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/Settings.h"
#include "scenes/HomeScene.h"
#include "shell/GlobalManager.h"
#include "shell/ScreenRegistry.h"
#include "shell/ZelLayer.h"

using namespace engine;

namespace {

// Compared as whole strings with the files the audio records report, so they must match the
// screen's own paths exactly.
constexpr const char* kKnock = "sounds/homescene/door_knock_1.mp3";
constexpr const char* kOpen1 = "sounds/homescene/door_open_1.mp3";
constexpr const char* kOpen2 = "sounds/homescene/door_open_2.mp3";
constexpr const char* kMusic = "sounds/homescene/bgm.mp3";

// Looks at direct children only and returns the first match, or nullptr. The eight unlit dots
// share one picture, so a file name picks out a single sprite only where no sibling shows the same
// file.
Sprite* childShowing(Node* parent, const std::string& file) {
    for (const auto& child : parent->getChildren()) {
        auto* sprite = dynamic_cast<Sprite*>(child.get());
        if (sprite && sprite->fileName() == file) return sprite;
    }
    return nullptr;
}

// Finds the carousel by type, since it has no file name to search for. The result is nullptr
// without one, and view() passes that on unchecked.
ScrollView* scrollViewOf(Node* layer) {
    for (const auto& child : layer->getChildren()) {
        if (auto* view = dynamic_cast<ScrollView*>(child.get())) return view;
    }
    return nullptr;
}

// Indexes start at 0 but file numbers at 1: door 0 is homescene/door1.png and door 7 is
// homescene/door8.png.
std::string doorPicture(int index) { return "homescene/door" + std::to_string(index + 1) + ".png"; }

}  // namespace

class HomeSceneTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        HomeScene::lastScrollPage = 0;
        for (const TestPicture& p : std::vector<TestPicture>{{"homescene/bg.png", 1024, 768},
                                                             {"homescene/main_text.png", 600, 90},
                                                             {"common/minidoor_btn.png", 100, 100},
                                                             {"homescene/knob.png", 40, 40},
                                                             {"homescene/navigation_off.png", 16, 16},
                                                             {"homescene/navigation_on.png", 16, 16}}) {
            content->addPicture(p);
        }
        // Default door size. Tests that need other widths or heights add the same names again
        // before startHome().
        for (int i = 0; i < 8; ++i) content->addPicture({doorPicture(i), 300, 500});
        content->addSound(kMusic, 30);
        content->addSound("sounds/homescene/voice_guide.mp3", 2);
        for (const char* effect : {kKnock, kOpen1, kOpen2}) content->addSound(effect, 1);
        recordSceneStarts();
    }
    // The handler captures this fixture and takes the class name from the scene's first child. A
    // scene with no children, or whose first child is not a ZelLayer, is recorded with an empty
    // name.
    void recordSceneStarts() {
        Director::instance().setSceneStartHandler([this](Scene* scene, float fade) {
            auto* layer = scene->getChildren().empty() ? nullptr
                                                       : dynamic_cast<ZelLayer*>(scene->getChildren().front().get());
            // The name is copied into a std::string, so the entry stays readable after the layer
            // is gone.
            starts.push_back({layer ? layer->className() : "", fade});
        });
    }
    // A new process as far as the screens can tell, apart from the remembered door.
    void restart() {
        // The handler is installed again after the reset, and the records are cleared last so that
        // nothing from the reset is counted. home is left as it was: call startHome() before using
        // view() or door() again.
        Director::instance().reset();
        recordSceneStarts();
        clearRecords();
    }
    void TearDown() override {
        HomeScene::lastScrollPage = 0;
        ScreenTest::TearDown();
    }

    // Only starts is emptied. Sounds and log lines from opening the screen are kept, so a test
    // that counts later ones calls clearRecords() first.
    ZelLayer* startHome() {
        home = start("HomeScene");
        starts.clear();
        return home;
    }
    ScrollView* view() const { return scrollViewOf(home); }
    float offsetX() const { return view()->getContentOffset().x; }
    // The lit dot is a sprite of its own that lies over the row of unlit ones, so its position
    // tells which page the screen considers current.
    Vec2 pageDot() const { return childShowing(home, "homescene/navigation_on.png")->getPosition(); }
    // The cast is unchecked: it relies on the scroll container holding nothing but the doors, in
    // index order.
    Sprite* door(int i) const { return static_cast<Sprite*>(view()->getContainer()->getChildren().at(i).get()); }
    int count(const std::vector<std::string>& files, const std::string& file) const {
        return static_cast<int>(std::count(files.begin(), files.end(), file));
    }
    int knocks() const { return count(effectFiles(), kKnock); }
    // Matches part of a line, so "door tapped" counts taps on all doors while "door tapped: 0"
    // counts those on door 0.
    int logCount(const std::string& text) const {
        return static_cast<int>(std::count_if(logLines.begin(), logLines.end(),
                                              [&](const std::string& l) { return l.find(text) != std::string::npos; }));
    }
    // A finger put down at `from`, moved by `dx` in steps of `step` points, one step a frame, and lifted.
    void swipe(Vec2 from, float dx, float step) {
        touch(TouchPhase::Began, from);
        Vec2 at = from;
        const float sign = dx < 0 ? -1.0f : 1.0f;
        for (float moved = 0; moved < std::abs(dx);) {
            // The last step is cut short so that the finger ends exactly dx away: 25 points in
            // steps of 10 become 10, 10 and 5. A step of zero would never finish the loop.
            const float d = std::min(step, std::abs(dx) - moved);
            moved += d;
            at.x += sign * d;
            touch(TouchPhase::Moved, at);
        }
        touch(TouchPhase::Ended, at);
    }
    void clearRecords() {
        audioEvents.clear();
        logLines.clear();
        starts.clear();
    }

    // Not an owner. It is valid only while its scene lives, so a test that leaves the carousel and
    // returns must set it again.
    ZelLayer* home = nullptr;
    std::vector<SceneStart> starts;
};

TEST_F(HomeSceneTest, FirstVisitShowsDoorZeroWithTheFirstDotAndNoKnock) {
    startHome();
    // Comparing the whole list also proves that opening the screen makes no knock.
    EXPECT_EQ(effectFiles(), std::vector<std::string>{"sounds/homescene/voice_guide.mp3"});
    auto plays = audio(AudioEvent::Kind::MusicPlay);
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].file, kMusic);
    EXPECT_TRUE(plays[0].loop);

    // Long enough for the opening scroll to finish, so a late knock or a change of page would show
    // up below.
    seconds(2);
    EXPECT_EQ(offsetX(), 0);
    EXPECT_EQ(pageDot(), Vec2(407, 42));
    EXPECT_EQ(knocks(), 0);
    EXPECT_EQ(HomeScene::lastScrollPage, 0);
    EXPECT_TRUE(home->isTouchEnabled());
    EXPECT_TRUE(home->isKeypadEnabled());
    // Door 0 stands in the middle of the screen.
    EXPECT_FLOAT_EQ(door(0)->convertToWorldSpace({150, 0}).x, 512);
}

TEST_F(HomeSceneTest, DoorsCarryTheirPictureLabelAndKnob) {
    struct Case {
        int width;
        const char* label;
    };
    const Case cases[8] = {{300, "ABC\nBubbles"},   {280, "Fruit\nTrees"},    {320, "Circus\nAnimals"},
                           {300, "Nutcracker\nBand"}, {260, "Counting\nBirds"}, {300, "Colorful\nGarden"},
                           {340, "Four\nSeasons"},  {300, "Bedtime"}};
    // Replaces the equal widths from SetUp with mixed ones, so that placing doors by their left
    // edge instead of their centre would fail the check below.
    for (int i = 0; i < 8; ++i) content->addPicture({doorPicture(i), cases[i].width, 500});
    startHome();
    ASSERT_EQ(view()->getContainer()->getChildrenCount(), 8u);
    // One view width plus seven gaps between doors: 1024 + 7 * 500 = 4524.
    EXPECT_EQ(view()->getContainer()->getContentSize(), Size(4524, 768));
    EXPECT_EQ(view()->getViewSize(), Size(1024, 768));
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE("door " + std::to_string(i));
        Sprite* d = door(i);
        const float w = static_cast<float>(cases[i].width);
        EXPECT_EQ(d->fileName(), doorPicture(i));
        const Rect box = d->boundingBox();
        EXPECT_FLOAT_EQ(box.minY(), 92);
        // The centre stays on the 500-point grid whatever the width: door 2 is 320 wide and its
        // middle is at 512 + 1000 = 1512.
        EXPECT_FLOAT_EQ(box.origin.x + box.size.width * 0.5f, 512 + 500.0f * static_cast<float>(i));

        Label* label = nullptr;
        for (const auto& child : d->getChildren()) {
            if (auto* l = dynamic_cast<Label*>(child.get())) label = l;
        }
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getString(), cases[i].label);
        EXPECT_EQ(label->getFontName(), "Arial Rounded MT Bold");
        EXPECT_EQ(label->getFontSize(), 24);
        EXPECT_EQ(label->getColor(), (Color3B{207, 195, 174}));
        // The label follows the width of the door, x = 160 for the 320-point one, while the knob
        // below keeps the same place on every door.
        EXPECT_EQ(label->getPosition(), Vec2(w * 0.5f, 108));

        auto* knob = dynamic_cast<Sprite*>(d->getChildByTag(12));
        ASSERT_NE(knob, nullptr);
        EXPECT_EQ(knob->fileName(), "homescene/knob.png");
        EXPECT_EQ(knob->getPosition(), Vec2(60, 172));
    }
    // The unlit dots run from x = 407 to 617, which centres the row on 512. The one under the lit
    // dot must be there too.
    for (int k = 0; k < 8; ++k) {
        bool found = false;
        for (const auto& child : home->getChildren()) {
            auto* s = dynamic_cast<Sprite*>(child.get());
            found |= s && s->fileName() == "homescene/navigation_off.png" && s->getPosition() == Vec2(407 + 30.0f * k, 42);
        }
        EXPECT_TRUE(found) << "dot " << k;
    }
}

TEST_F(HomeSceneTest, MusicVolumeFollowsTheSoundSetting) {
    struct Case {
        std::optional<bool> soundOn;
        float volume;
    };
    // The never-written case comes first because the later ones store the key.
    for (const Case& c : {Case{std::nullopt, 1.0f}, Case{true, 1.0f}, Case{false, 0.0f}}) {
        restart();
        // Neither expected volume, so the check passes only if the screen sets the volume itself.
        AudioEngine::instance().setBackgroundMusicVolume(0.5f);
        if (c.soundOn) Settings::instance().setBool("sound_on", *c.soundOn);
        startHome();
        EXPECT_EQ(AudioEngine::instance().getBackgroundMusicVolume(), c.volume)
            << (c.soundOn ? (*c.soundOn ? "on" : "off") : "never written");
    }
}

// Half a page is 250 points. A drag of 270 crosses it, so the carousel settles on -500 and the dot
// moves from 407 to 437.
TEST_F(HomeSceneTest, SlowDragPastHalfAPageSettlesOnTheNextDoorWithOneKnock) {
    startHome();
    frames(1);
    // 2 points a frame: the glide after release adds about 20 points.
    swipe({512, 300}, -270, 2);
    EXPECT_EQ(knocks(), 0) << "no knock while the finger is down";
    EXPECT_EQ(pageDot(), Vec2(407, 42));
    // 270 points dragged plus about 20 of glide stay short of 300, so the carousel is not yet on
    // the next page and the knock is still to come.
    EXPECT_GT(offsetX(), -300);
    seconds(1);
    EXPECT_EQ(offsetX(), -500);
    EXPECT_EQ(knocks(), 1);
    EXPECT_EQ(pageDot(), Vec2(437, 42));
    EXPECT_EQ(HomeScene::lastScrollPage, 1);
    EXPECT_FALSE(logged("door tapped")) << "a swipe opens nothing";
}

// Page 2 rests at -1000. Dragging 200 points and gliding about 20 more stays under the 250 needed
// to change page, yet the landing knocks although the page is the same.
TEST_F(HomeSceneTest, SlowDragOfLessThanHalfAPageSpringsBackAndKnocksOnLanding) {
    HomeScene::lastScrollPage = 2;
    startHome();
    // Lets the opening scroll end before the records are cleared, so that the counts below belong
    // to the swipe alone.
    seconds(1);
    clearRecords();
    swipe({512, 300}, -200, 2);
    EXPECT_EQ(knocks(), 0);
    seconds(1);
    EXPECT_EQ(offsetX(), -1000);
    EXPECT_EQ(knocks(), 1);
    EXPECT_EQ(pageDot(), Vec2(467, 42));
    EXPECT_EQ(HomeScene::lastScrollPage, 2);
}

TEST_F(HomeSceneTest, PullingPastEitherEndIsHeldWithinAFifthOfTheViewAndReturns) {
    struct Case {
        int page;
        float dx;
        float end;
    };
    // The last page rests at -3500 and the first at 0, and each dx pulls outward from there. end
    // is both the point the overshoot is measured from and the place the carousel must return to.
    for (const Case& c : {Case{7, -400, -3500}, Case{0, 400, 0}}) {
        SCOPED_TRACE("page " + std::to_string(c.page));
        restart();
        HomeScene::lastScrollPage = c.page;
        startHome();
        seconds(1);
        clearRecords();
        float farthest = 0;
        touch(TouchPhase::Began, {512, 300});
        Vec2 at{512, 300};
        for (int i = 0; i < 20; ++i) {
            at.x += c.dx / 20;
            touch(TouchPhase::Moved, at);
            // Measured after each of the 20 moves and again on each of the 120 frames after
            // release, since the glide could also carry the carousel too far.
            farthest = std::max(farthest, std::abs(offsetX() - c.end));
        }
        touch(TouchPhase::Ended, at);
        for (int i = 0; i < 120; ++i) {
            frames(1);
            farthest = std::max(farthest, std::abs(offsetX() - c.end));
        }
        // A fifth of the 1024-point view is 204.8; the small extra allows for float rounding.
        EXPECT_LE(farthest, 204.8f + 1e-3f);
        EXPECT_GT(farthest, 150) << "it was pulled past the end";
        EXPECT_EQ(offsetX(), c.end);
        EXPECT_EQ(knocks(), 1);
        EXPECT_EQ(pageDot(), Vec2(407 + 30.0f * static_cast<float>(c.page), 42));
        EXPECT_EQ(HomeScene::lastScrollPage, c.page);
    }
}

TEST_F(HomeSceneTest, TheTouchThatEndsASwipeNeverOpensADoor) {
    startHome();
    frames(1);
    // Out and back, so the finger lifts over door 0 again.
    touch(TouchPhase::Began, {512, 300});
    // The finger goes 100 points out and comes back to where it started. Its net movement is zero,
    // so a check of start against end would take this for a tap.
    for (int x = 502; x >= 412; x -= 10) touch(TouchPhase::Moved, {static_cast<float>(x), 300});
    for (int x = 422; x <= 512; x += 10) touch(TouchPhase::Moved, {static_cast<float>(x), 300});
    touch(TouchPhase::Ended, {512, 300});
    seconds(1);
    EXPECT_FALSE(logged("door tapped"));
    EXPECT_EQ(count(effectFiles(), kOpen1), 0);
    EXPECT_TRUE(home->isTouchEnabled());
    EXPECT_EQ(offsetX(), 0);

    // The mark left by a swipe must end with its own touch, or this tap would be swallowed.
    tap({512, 300});
    EXPECT_TRUE(logged("door tapped: 0")) << "the next plain tap opens the door again";
}

TEST_F(HomeSceneTest, ATapAfterACancelledSwipeOpensItsDoor) {
    startHome();
    frames(1);
    touch(TouchPhase::Began, {512, 300});
    for (int x = 502; x >= 462; x -= 10) touch(TouchPhase::Moved, {static_cast<float>(x), 300});
    // No Ended follows a cancelled touch, so the swipe has to be forgotten here as well. The 50
    // points dragged are less than half a page, so the carousel returns to 0.
    touch(TouchPhase::Cancelled, {462, 300});
    seconds(1);
    EXPECT_EQ(offsetX(), 0);
    tap({512, 300});
    EXPECT_TRUE(logged("door tapped: 0"));
}

TEST_F(HomeSceneTest, AFingerThatMovesLessThanTheDragThresholdStillTaps) {
    // 7/160 inch is 7 points on a 160 dpi screen at the design size.
    struct Case {
        float moved;
        bool opens;
    };
    for (const Case& c : {Case{6, true}, Case{8, false}}) {
        // Clears the log too, so that the tap seen in the first case cannot count for the second.
        restart();
        startHome();
        frames(1);
        touch(TouchPhase::Began, {512, 300});
        touch(TouchPhase::Moved, {512 - c.moved, 300});
        touch(TouchPhase::Ended, {512 - c.moved, 300});
        EXPECT_EQ(logged("door tapped: 0"), c.opens) << "moved " << c.moved;
    }
}

TEST_F(HomeSceneTest, TappingADoorTurnsItsKnobWithTouchOffAndIgnoresFurtherTaps) {
    startHome();
    frames(1);
    clearRecords();
    tap({512, 300});
    EXPECT_EQ(logCount("door tapped: 0"), 1);
    auto stops = audio(AudioEvent::Kind::MusicStop);
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_FALSE(stops[0].release) << "the music data stays loaded";
    EXPECT_EQ(effectFiles(), std::vector<std::string>{kOpen1});
    EXPECT_FALSE(home->isTouchEnabled());

    Node* knob = door(0)->getChildByTag(12);
    // The knob turns 45 degrees in one second at an even rate, so it is at 22.5 halfway. One frame
    // is 0.75 degrees, which the tolerance of 1 covers.
    seconds(0.5);
    EXPECT_NEAR(knob->getRotation(), 22.5f, 1.0f);
    // One tap on the same door and one on the mini-door button: both must be ignored while the
    // knob turns.
    tap({512, 300});
    tap({60, 708});
    seconds(0.4);
    EXPECT_EQ(logCount("door tapped"), 1);
    EXPECT_EQ(count(effectFiles(), kOpen1), 1);
    EXPECT_TRUE(starts.empty()) << "neither the mini-door home nor the room yet";

    // Brings the wait to 1.05 s, just past the end of the turn, where the second opening sound is
    // due.
    seconds(0.15);
    EXPECT_FLOAT_EQ(knob->getRotation(), 45);
    EXPECT_EQ(count(effectFiles(), kOpen2), 1);
}

TEST_F(HomeSceneTest, DoorSixOpensTheFourSeasonsRoomThroughAHalfSecondFade) {
    ensureRoom("Scene07");
    HomeScene::lastScrollPage = 6;
    startHome();
    seconds(1);
    clearRecords();
    tap({512, 300});
    EXPECT_TRUE(logged("door tapped: 6"));
    // This wait and the next one bracket the one-second turn: no scene has started at 0.95 s and
    // one has at 1.05 s.
    seconds(0.95);
    EXPECT_TRUE(starts.empty()) << "the knob turns for a second first";
    seconds(0.1);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].className, "Scene07");
    EXPECT_FLOAT_EQ(starts[0].fade, 0.5f);
    const std::vector<std::string> effects = effectFiles();
    auto first = std::find(effects.begin(), effects.end(), kOpen1);
    auto second = std::find(effects.begin(), effects.end(), kOpen2);
    // Both sounds must be found before their order is compared, because an end iterator would make
    // the comparison meaningless.
    ASSERT_NE(first, effects.end());
    ASSERT_NE(second, effects.end());
    EXPECT_LT(first, second);
    seconds(0.5);
    EXPECT_EQ(runningClass(), "Scene07");
}

TEST_F(HomeSceneTest, ADoorWhoseRoomIsNotBuiltStaysShutWithTouchAndMusicBack) {
    // The room is out of the registry until this object goes out of scope, so it is put back even
    // when an ASSERT leaves the test early.
    RoomTakenOut notBuilt("Scene02");
    HomeScene::lastScrollPage = 1;
    startHome();
    seconds(1);
    clearRecords();
    tap({512, 300});
    seconds(1.1);
    EXPECT_TRUE(logged("room Scene02 is not built yet"));
    EXPECT_TRUE(starts.empty());
    EXPECT_TRUE(home->isTouchEnabled());
    // Touch is switched off separately for the layer and for the scroll view, so both must come
    // back.
    EXPECT_TRUE(view()->isTouchEnabled()) << "the carousel swipes again";
    auto plays = audio(AudioEvent::Kind::MusicPlay);
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].file, kMusic);
    EXPECT_EQ(effectFiles(), (std::vector<std::string>{kOpen1, kOpen2}));
    Node* knob = door(1)->getChildByTag(12);
    EXPECT_FLOAT_EQ(knob->getRotation(), 0) << "the knob is back";

    // A second round shows whether the turn adds up: a knob that was not put back would end at a
    // larger angle each time.
    tap({512, 300});
    EXPECT_EQ(logCount("door tapped"), 2);
    seconds(1.1);
    EXPECT_FLOAT_EQ(knob->getRotation(), 0) << "no further turn on every tap";
    backKey();
    ASSERT_EQ(starts.size(), 1u) << "the back key works again once the door stayed shut";
    EXPECT_EQ(starts[0].className, "IntroScene");
}

TEST_F(HomeSceneTest, TheBackKeyDoesNothingWhileADoorOpens) {
    // Room numbers do not simply follow door indexes: door 0 opens Scene03, door 1 Scene02 and
    // door 6 Scene07.
    ensureRoom("Scene03");
    for (double pressedAfter : {0.05, 0.2, 0.5, 0.9}) {
        restart();
        startHome();
        frames(1);
        tap({512, 300});
        seconds(pressedAfter);
        backKey();
        // Tops up the wait to 1.05 s after the tap whenever the key was pressed: 0.2 s before it
        // leaves 0.85 s here.
        seconds(1.0 - pressedAfter + 0.05);
        ASSERT_EQ(starts.size(), 1u) << "pressed after " << pressedAfter << " s";
        EXPECT_EQ(starts[0].className, "Scene03");
        EXPECT_FALSE(logged("IntroScene")) << "the title is never built";
        seconds(0.6);
        EXPECT_EQ(runningClass(), "Scene03");
    }
}

TEST_F(HomeSceneTest, TheCarouselStandsStillWhileADoorOpens) {
    // The swipe and the wait together outlast the turn. Without a room to open, the carousel stays
    // on screen and view() can still be read.
    RoomTakenOut notBuilt("Scene03");
    startHome();
    frames(1);
    tap({512, 300});
    EXPECT_FALSE(view()->isTouchEnabled());
    clearRecords();
    swipe({700, 300}, -400, 10);
    seconds(0.5);
    EXPECT_EQ(offsetX(), 0);
    EXPECT_EQ(knocks(), 0);
    EXPECT_EQ(pageDot(), Vec2(407, 42));
    EXPECT_EQ(HomeScene::lastScrollPage, 0);
}

TEST_F(HomeSceneTest, ASwipeNeverOpensADoorWhateverOtherFingersDo) {
    // Finger 1 swipes out and back and holds over door 0; finger 2 taps outside the doors.
    struct Case {
        const char* name;
        bool swiperLiftsFirst;
    };
    for (const Case& c : {Case{"tapper lifts first", false}, Case{"swiper lifts first", true}}) {
        restart();
        startHome();
        frames(1);
        touch(TouchPhase::Began, {512, 300}, 1);
        for (int x = 502; x >= 452; x -= 10) touch(TouchPhase::Moved, {static_cast<float>(x), 300}, 1);
        for (int x = 462; x <= 512; x += 10) touch(TouchPhase::Moved, {static_cast<float>(x), 300}, 1);
        // Above the doors: they stand from y = 92 to 592, so a tap at 600 misses door 1 although
        // its x range includes 900.
        touch(TouchPhase::Began, {900, 600}, 2);
        if (c.swiperLiftsFirst) touch(TouchPhase::Ended, {512, 300}, 1);
        touch(TouchPhase::Ended, {900, 600}, 2);
        if (!c.swiperLiftsFirst) touch(TouchPhase::Ended, {512, 300}, 1);
        seconds(1);
        EXPECT_FALSE(logged("door tapped")) << c.name;
        EXPECT_TRUE(home->isTouchEnabled()) << c.name;
    }
    // Runs on the screen left by the last case, the one in which the swiping finger lifted first.
    tap({512, 300});
    EXPECT_TRUE(logged("door tapped: 0")) << "a later plain tap still opens the door";
}

TEST_F(HomeSceneTest, ReopensWithTheRememberedDoorInFront) {
    HomeScene::lastScrollPage = 5;
    startHome();
    EXPECT_EQ(pageDot(), Vec2(557, 42)) << "the sixth dot at once";
    // 0.15 s is nine frames at 60 a second, so after eight the offset must still be on its way and
    // the ninth must land it.
    frames(8);
    EXPECT_GT(offsetX(), -2500) << "the offset animates";
    EXPECT_LT(offsetX(), 0);
    frames(1);
    EXPECT_EQ(offsetX(), -2500) << "in 0.15 s";
    frames(30);
    EXPECT_EQ(offsetX(), -2500);
    EXPECT_EQ(pageDot(), Vec2(557, 42));
    EXPECT_EQ(HomeScene::lastScrollPage, 5);
    EXPECT_FLOAT_EQ(door(5)->convertToWorldSpace({150, 0}).x, 512);
}

TEST_F(HomeSceneTest, SwipedDoorIsInFrontAgainAfterTheTitleAndBack) {
    startHome();
    frames(1);
    swipe({512, 300}, -270, 2);
    seconds(1);
    ASSERT_EQ(HomeScene::lastScrollPage, 1);
    backKey();
    seconds(1);
    ASSERT_EQ(runningClass(), "IntroScene");
    GlobalManager::sharedInstance()->backToHome();
    seconds(1);
    // The old layer went with its scene, so the pointer is taken afresh. Nothing resets the
    // remembered page in between, which is what brings door 1 back.
    home = runningLayer();
    ASSERT_EQ(runningClass(), "HomeScene");
    EXPECT_EQ(offsetX(), -500);
    EXPECT_EQ(pageDot(), Vec2(437, 42));
}

TEST_F(HomeSceneTest, MiniDoorButtonFadesToTheMiniHomeAndTheDoorTestStillRuns) {
    startHome();
    frames(1);
    tap({60, 708});
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].className, "HomeMiniScene");
    EXPECT_FLOAT_EQ(starts[0].fade, 0.8f);
    seconds(0.8);
    EXPECT_EQ(runningClass(), "HomeMiniScene");

    // Door 0 tall enough to reach under the button while door 1 is in front.
    restart();
    // From its foot at y = 92 the door now reaches 712. With door 1 in front, door 0 spans x =
    // -138 to 162, so the tap at (60, 690) lands on both the door and the button.
    content->addPicture({doorPicture(0), 300, 620});
    HomeScene::lastScrollPage = 1;
    startHome();
    seconds(1);
    tap({60, 690});
    // Only the mini home starts, although the same tap is also logged for the door and plays its
    // first opening sound.
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].className, "HomeMiniScene");
    EXPECT_TRUE(logged("door tapped: 0"));
    EXPECT_EQ(count(effectFiles(), kOpen1), 1);
}

TEST_F(HomeSceneTest, BackKeyFadesToTheTitle) {
    startHome();
    frames(1);
    backKey();
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].className, "IntroScene");
    EXPECT_FLOAT_EQ(starts[0].fade, 0.8f);
    // Leaving by the back key lets the music run on, unlike a tap on a door, which stops it at
    // once.
    EXPECT_TRUE(audio(AudioEvent::Kind::MusicStop).empty());
    seconds(0.8);
    EXPECT_EQ(runningClass(), "IntroScene");
}
