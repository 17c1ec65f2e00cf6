// The scene: layout, the cloud's idle hint, rain, the tree's growth, small clouds and leaving.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "Scene02Fixture.h"
#include "scenes/DoorTable.h"

using namespace engine;
using namespace scene02_test;

namespace {

// The three sounds double as event markers: the tests read when or how often each one played, and
// so date a wiggle, a rain or a growth step without looking at the actions behind it.
const std::string kCloudSound = "sounds/scene02/cloud.mp3";
const std::string kRainFall = "sounds/scene02/rain_fall.mp3";
const std::string kTreeGrow = "sounds/scene02/tree_grow.mp3";

}  // namespace

// Door numbers count from 0, so 1 is the second door. The room has to be the scene's first child,
// because only the front child is cast.
TEST_F(Scene02Test, DoorOneOfTheHomeScreensOpensTheRoom) {
    Ptr<Scene> scene = createRoomScene(1);
    ASSERT_TRUE(scene);
    ASSERT_FALSE(scene->getChildren().empty());
    EXPECT_NE(dynamic_cast<Scene02*>(scene->getChildren().front().get()), nullptr);
}

TEST_F(Scene02Test, BuildsTheSkyTheCloudTheGlobeWithItsTreeStagesAndTheMenu) {
    ASSERT_NE(startRoom(), nullptr);
    struct Placed {
        const char* file;
        Vec2 position;
        Vec2 anchor;
        int z;
    };
    // An anchor is a fraction of the picture's size. The cloud therefore hangs from its top edge
    // at y 738, and the globe stands on its bottom edge at y -400.
    for (const Placed& p : {Placed{"scene02/bg.png", {512, 384}, {0.5f, 0.5f}, 0},
                            Placed{"scene02/cloud.png", {512, 738}, {0.5f, 1}, 15},
                            Placed{"scene02/rotate.png", {512, -400}, {0.5f, 0}, 6}}) {
        Sprite* s = sprite(p.file);
        ASSERT_NE(s, nullptr) << p.file;
        EXPECT_EQ(s->getPosition(), p.position) << p.file;
        EXPECT_EQ(s->getAnchorPoint(), p.anchor) << p.file;
        EXPECT_EQ(s->getZOrder(), p.z) << p.file;
    }
    EXPECT_EQ(cloud()->getTag(), 776);
    // Only the globe's top 100 points show above the bottom edge.
    EXPECT_FLOAT_EQ(globe()->boundingBox().maxY(), 100);

    ASSERT_EQ(globe()->getChildrenCount(), 4u);
    for (int n = 1; n <= 4; ++n) {
        Sprite* tree = stage(n);
        ASSERT_NE(tree, nullptr) << n;
        EXPECT_EQ(tree->fileName(), "scene02/wood" + std::to_string(n) + ".png");
        EXPECT_EQ(tree->getZOrder(), -1);
        // The position is in the globe's own space. The four stages share one spot and are
        // anchored at the foot, so a change of opacity swaps them in place and a larger y scale
        // stretches them upwards.
        EXPECT_EQ(tree->getPosition(), Vec2(500, 460));
        EXPECT_EQ(tree->getAnchorPoint(), Vec2(0.5f, 0));
        // Stage 1 is left out because it is the one shown at the start; its opacity is checked
        // below, once it has come up.
        if (n > 1) {
            EXPECT_EQ(tree->getOpacity(), 0) << n;
        }
    }
    // The sapling comes up from the ground.
    frames(1);
    EXPECT_LT(stage(1)->getScaleY(), 0.1f);
    seconds(0.6);
    EXPECT_EQ(stage(1)->getScaleY(), 1);
    EXPECT_EQ(stage(1)->getOpacity(), 255);

    ASSERT_NE(menu(), nullptr);
    EXPECT_EQ(menu()->getZOrder(), 1);
    EXPECT_EQ(menu()->getPosition(), Vec2(0, 0));
    ASSERT_EQ(menu()->getChildrenCount(), 3u);
    struct Item {
        const char* file;
        Vec2 position;
        Vec2 anchor;
        bool visible;
    };
    // The arrows exist from the start but stay hidden. Each is anchored at its own screen edge (x
    // 0 with anchor 0, x 1024 with anchor 1), so the whole picture lies on the screen.
    for (const Item& i : {Item{"common/back_to_home.png", {60, 708}, {0.5f, 0.5f}, true},
                          Item{"common/go_previous.png", {0, 384}, {0, 0.5f}, false},
                          Item{"common/go_next.png", {1024, 384}, {1, 0.5f}, false}}) {
        MenuItemImage* item = menuItem(i.file);
        ASSERT_NE(item, nullptr) << i.file;
        EXPECT_EQ(item->getPosition(), i.position) << i.file;
        EXPECT_EQ(item->getAnchorPoint(), i.anchor) << i.file;
        EXPECT_EQ(item->isVisible(), i.visible) << i.file;
        EXPECT_EQ(item->getZOrder(), 1) << i.file;
    }

    const std::vector<AudioEvent> music = audio(AudioEvent::Kind::MusicPlay);
    ASSERT_EQ(music.size(), 1u);
    EXPECT_EQ(music[0].file, "sounds/scene02/bgm.mp3");
    EXPECT_TRUE(music[0].loop);
    EXPECT_TRUE(room->isTouchEnabled());
    EXPECT_TRUE(room->isKeypadEnabled());
}

TEST_F(Scene02Test, CloudWigglesASecondAfterOpeningThenEvery3SecondsAndEachRainRestartsTheWait) {
    startRoom();
    // The first wiggle starts at 1 s. A tenth of a second later the cloud is at the bottom of its
    // first dip: 738 - 10 = 728.
    seconds(1.1);
    EXPECT_NEAR(cloud()->getPositionY(), 728, 0.5) << "first down by 10";
    // The clock now stands at 7.5 s: the wiggles of 1, 4 and 7 s have sounded, and the last has
    // had half a second to settle before the exact position check.
    seconds(6.4);
    std::vector<double> wiggles = timesOf(kCloudSound);
    ASSERT_EQ(wiggles.size(), 3u);
    EXPECT_NEAR(wiggles[0], 1, 0.02);
    EXPECT_NEAR(wiggles[1], 4, 0.05);
    EXPECT_NEAR(wiggles[2], 7, 0.05);
    EXPECT_EQ(cloud()->getPosition(), Vec2(512, 738)) << "down and up twice, back where it hung";

    seconds(1);  // 8.5 s: the next wiggle is due at 10 s
    // The tap comes at about 8.5 s, so a restarted wait ends at about 11.5 s. Without the restart
    // the sound would come at 10 s and the count would still be 4 after the next 4 s; only the
    // time check below tells the two apart.
    const double tapped = now();
    tap(kCloudPoint);
    seconds(4);
    wiggles = timesOf(kCloudSound);
    ASSERT_EQ(wiggles.size(), 4u);
    EXPECT_NEAR(wiggles[3], tapped + 3, 0.05) << "the rain restarted the 3 s wait";
}

TEST_F(Scene02Test, OneRainGrowsTheSaplingAStageEvery2_3SecondsAndLaterRainsOnlyStretchIt) {
    startRoom();
    seconds(1);
    // This is the zero point for the growth: the steps are due 2.3, 4.6 and 6.9 s after it.
    const double rain = now();
    tap(kCloudPoint);
    EXPECT_EQ(timesPlayed(kRainFall), 1);
    seconds(1.0);
    tap(kCloudPoint);  // rain again during the growth: neither faster nor twice
    EXPECT_EQ(timesPlayed(kRainFall), 2);

    // Each pass runs to 1.1 s after a step is due, that is 3.4, 5.7 and 8.0 s after the rain. By
    // then the new stage has replaced the old one, and the next step is still 1.2 s away.
    for (int grown = 2; grown <= 4; ++grown) {
        while (now() < rain + 2.3 * (grown - 1) + 1.1) frames(1);
        EXPECT_EQ(shownStage(), grown) << "at " << now() - rain << " s";
        EXPECT_EQ(stage(grown - 1)->getOpacity(), 0);
    }
    const std::vector<double> grows = timesOf(kTreeGrow);
    ASSERT_EQ(grows.size(), 3u);
    // Times are measured from the first rain. Had the second one, 1 s later, restarted the growth,
    // the first sound would come near 3.3 s instead of 2.3 s.
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(grows[static_cast<size_t>(i)] - rain, 2.3 * (i + 1), 0.05) << i;

    // Later rains stretch the tree 1.5 s on, and it grows no more.
    seconds(3);
    tap(kCloudPoint);
    // The stretch begins 1.5 s after the tap, so 1.6 s catches it under way. Only the y scale may
    // move.
    seconds(1.6);
    EXPECT_GT(stage(4)->getScaleY(), 1.0f);
    EXPECT_EQ(stage(4)->getScaleX(), 1.0f);
    seconds(1);
    EXPECT_EQ(stage(4)->getScaleY(), 1.0f);
    // Ten seconds would hold four more steps of 2.3 s, so any growth beyond stage 4 would be heard
    // here.
    seconds(10);
    EXPECT_EQ(timesPlayed(kTreeGrow), 3);
    EXPECT_EQ(shownStage(), 4);
}

TEST_F(Scene02Test, EachRainLetsSixToNineDropsFallFourHundredPointsFromUnderTheCloud) {
    startRoom();
    seconds(0.5);
    // Pictures and drop counts are gathered over the twelve rains because they vary by chance; a
    // single rain can only be checked against ranges.
    std::set<std::string> pictures;
    std::set<size_t> counts;
    for (int rain = 0; rain < 12; ++rain) {
        if (rain == 6) {
            seconds(10);  // the rest fall from the full tree's smaller cloud
            ASSERT_EQ(shownStage(), 4);
        }
        // The sky must be empty before the tap, so that whatever drops() returns afterwards
        // belongs to this rain.
        seconds(2.3);  // the drops before have gone
        ASSERT_TRUE(drops().empty()) << "rain " << rain;
        tap(kCloudPoint);
        const std::vector<Sprite*> fresh = drops();
        counts.insert(fresh.size());
        ASSERT_GE(fresh.size(), 6u);
        ASSERT_LE(fresh.size(), 9u);
        // The cloud's picture is 300 wide, and at the full tree's scale of 0.8 its box is 240. For
        // the first six rains the bound stays at 300, which also holds if the cloud has already
        // shrunk.
        const float cloudWidth = rain < 6 ? 300 : 240;
        for (Sprite* drop : fresh) {
            pictures.insert(drop->fileName());
            EXPECT_EQ(drop->getZOrder(), -1);
            EXPECT_GE(drop->getPositionX(), 0);
            EXPECT_LT(drop->getPositionX(), cloudWidth) << "x from the width of the cloud's box";
            // A position equal to its own floor is a whole number of points.
            EXPECT_EQ(drop->getPositionX(), std::floor(drop->getPositionX()));
            EXPECT_GT(drop->getPositionY(), -10) << "starting at the cloud's bottom edge";
        }
        // Each falls 400 points in its own space in 0.8 to 2 s, then fades and goes.
        std::vector<Ptr<Sprite>> watched(fresh.begin(), fresh.end());
        // 0.75 s is just short of the quickest fall of 0.8 s, so no drop may have landed. With the
        // next 1.3 s it makes 2.05 s, past the slowest fall of 2 s. The Ptr copies keep the drops
        // readable after the room has let them go.
        seconds(0.75);
        for (const Ptr<Sprite>& drop : watched) EXPECT_GT(drop->getPositionY(), -400);
        seconds(1.3);
        for (const Ptr<Sprite>& drop : watched) EXPECT_EQ(drop->getPositionY(), -400);
    }
    // The bounds are loose because the choice is random: twelve rains of at least six drops give
    // 72 or more pictures, among which four different ones are asked for.
    EXPECT_GE(counts.size(), 2u) << "the number of drops varies";
    for (const std::string& p : pictures) EXPECT_TRUE(p.starts_with("scene02/rain")) << p;
    EXPECT_GE(pictures.size(), 4u) << "drops of the six pictures";
}

TEST_F(Scene02Test, TheFullTreesCloudSitsHigherAndSmallerSquashesTo0_9AndNoLongerWiggles) {
    startRoom();
    tap(kCloudPoint);
    // The steps fall 2.3, 4.6 and 6.9 s after the rain, so 6.85 s stops just before the third: two
    // growth sounds and a cloud still at full size.
    seconds(6.85);
    ASSERT_EQ(timesPlayed(kTreeGrow), 2);
    EXPECT_EQ(cloud()->getScale(), 1);
    const int wigglesBefore = timesPlayed(kCloudSound);
    seconds(0.1);  // the last stage starts
    EXPECT_FALSE(room->isTouchEnabled()) << "off for 1 s";
    seconds(1.3);
    EXPECT_EQ(cloud()->getPosition(), Vec2(512, 728));
    EXPECT_EQ(cloud()->getScale(), 0.8f);

    seconds(1);
    // Touch went off for 1 s when the last stage began. About 2.3 s have passed since, so this tap
    // is heard.
    tap(kCloudPoint);
    seconds(0.2);
    EXPECT_NEAR(cloud()->getScale(), 0.9f, 0.01f);
    seconds(0.3);
    EXPECT_EQ(cloud()->getScale(), 0.8f);
    // Twelve seconds would hold four waits of 3 s, yet the count must equal the one taken before
    // the last stage began.
    seconds(12);
    EXPECT_EQ(timesPlayed(kCloudSound), wigglesBefore) << "no hint while the tree is full";
}

TEST_F(Scene02Test, SmallCloudsCrossTheSkyAtOneIntervalForTheWholeVisit) {
    startRoom();
    std::vector<double> starts;
    // The addresses only tell clouds apart, so that each is checked once, in the frame it appears;
    // nothing is read through them.
    std::set<const Node*> seen;
    for (int frame = 0; frame < 60 * 60; ++frame) {
        frames(1);
        for (const auto& child : room->getChildren()) {
            auto* smallCloud = dynamic_cast<Sprite*>(child.get());
            if (!smallCloud || smallCloud->getTag() != 777 || seen.count(smallCloud)) continue;
            seen.insert(smallCloud);
            starts.push_back(now());
            EXPECT_EQ(smallCloud->fileName(), "scene02/bg_cloud.png");
            EXPECT_EQ(smallCloud->getZOrder(), 5);
            EXPECT_GE(smallCloud->getScale(), 0.4f);
            EXPECT_LE(smallCloud->getScale(), 1.0f);
            // The offset is the width of the unscaled picture, so the start is the same for a
            // cloud of scale 0.4 as for one of scale 1.
            EXPECT_NEAR(smallCloud->getPositionX(), -160, 0.5f)
                << "starts a picture's width off the left edge";
            EXPECT_GT(smallCloud->getPositionY(), 100);
            EXPECT_LE(smallCloud->getPositionY(), 868);
        }
    }
    // The loop ran 3600 frames, or 60 s. Even at the longest interval of 8 s, seven clouds start
    // in that time, the last at 56 s.
    ASSERT_GE(starts.size(), 7u);
    // The interval is random but drawn once for the visit, so the first gap is the measure for the
    // others.
    const double interval = starts[1] - starts[0];
    EXPECT_GE(interval, 3.6 - 0.02);
    EXPECT_LE(interval, 8 + 0.02);
    EXPECT_NEAR(starts[0], interval, 0.02) << "the first after one interval";
    for (size_t i = 2; i < starts.size(); ++i) EXPECT_NEAR(starts[i] - starts[i - 1], interval, 0.02);

    // Each crosses to a picture's width past the right edge in 30 to 40 s, then goes.
    std::vector<const Node*> crossing;
    for (const auto& child : room->getChildren()) {
        if (child->getTag() == 777) crossing.push_back(child.get());
    }
    // With an interval of 5 s, for example, at most 40 / 5 + 1 = 9 clouds are under way and at
    // least 30 / 5 = 6.
    EXPECT_LE(crossing.size(), static_cast<size_t>(40 / interval) + 1) << "the ones that crossed have gone";
    EXPECT_GE(crossing.size(), static_cast<size_t>(30 / interval));
}

TEST_F(Scene02Test, BackButtonStopsTheMusicAndGoesHomeTheBackKeyOnlyGoesHome) {
    struct Way {
        const char* name;
        bool button;
    };
    for (const Way& way : {Way{"button", true}, Way{"key", false}}) {
        SCOPED_TRACE(way.name);
        // Both ways run in one test, so events of the first pass must be cleared before the stops
        // of the second are counted.
        audioEvents.clear();
        startRoom();
        seconds(1);
        if (way.button) {
            tap(kBackButtonPoint);
        } else {
            backKey();
        }
        EXPECT_TRUE(Director::instance().isInTransition());
        const std::vector<AudioEvent> stops = audio(AudioEvent::Kind::MusicStop);
        if (way.button) {
            ASSERT_EQ(stops.size(), 1u);
            EXPECT_TRUE(stops[0].release);
        } else {
            EXPECT_TRUE(stops.empty());
        }
        // One second outlasts the transition; only then is the home screen the running scene.
        seconds(1);
        EXPECT_EQ(runningClass(), "HomeScene");
        Director::instance().reset();
    }
}
