// The season cycle: the scene as built, the first season starting by itself, what each dial
// tap does and in which order, the colours, the music and its volume, and leaving the room.
#include <gtest/gtest.h>

#include <cmath>

#include "Scene07Fixture.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Menu.h"
#include "scenes/DoorTable.h"

using namespace engine;
using namespace scene07_test;

namespace {

// Both colour tables and kMusic are indexed by season number, 0 spring, 1 summer, 2 fall, 3
// winter, so their rows must stay in the same order.
constexpr Color3B kSky[4] = {{94, 202, 160}, {153, 229, 227}, {132, 165, 180}, {30, 100, 100}};
// The second index is the globe number minus one: globe_1.png in fall takes kGround[2][0], which
// is {150, 132, 60}.
constexpr Color3B kGround[4][3] = {
    {{56, 143, 75}, {145, 187, 79}, {196, 215, 84}},
    {{238, 234, 58}, {253, 209, 78}, {249, 177, 76}},
    {{150, 132, 60}, {110, 100, 60}, {206, 90, 44}},
    {{204, 215, 217}, {210, 255, 255}, {250, 250, 250}},
};
const char* const kMusic[4] = {"sounds/scene07/bgm_spring.mp3", "sounds/scene07/bgm_summer.mp3",
                               "sounds/scene07/bgm_fall.mp3", "sounds/scene07/bgm_winter.mp3"};

// Returns the first ColorLayer among the room's direct children, found by type because the sky has
// no picture name to look up; null if there is none.
ColorLayer* skyOf(const Node* room) {
    for (const auto& child : room->getChildren()) {
        if (auto* layer = dynamic_cast<ColorLayer*>(child.get())) return layer;
    }
    return nullptr;
}

}  // namespace

TEST_F(Scene07Test, BuildsSkyGroundAndDialWithTouchOff) {
    startRoom();
    ColorLayer* sky = skyOf(room);
    ASSERT_NE(sky, nullptr);
    EXPECT_EQ(sky->getZOrder(), 0);
    EXPECT_EQ(sky->getColor(), (Color3B{73, 193, 209}));
    // These bare-ground colours match no row of kGround, so the check tells the freshly built
    // scene from one that a season has already coloured.
    const Color3B base[3] = {{118, 76, 42}, {169, 124, 80}, {196, 154, 108}};
    for (int i = 1; i <= 3; ++i) {
        Sprite* globe = sprite("scene07/globe_" + std::to_string(i) + ".png");
        ASSERT_NE(globe, nullptr) << i;
        EXPECT_EQ(globe->getPosition(), Vec2(512, 0));
        EXPECT_EQ(globe->getAnchorPoint(), Vec2(0.5f, 0));
        EXPECT_EQ(globe->getColor(), base[i - 1]);
        // The globes sit at 10, 20 and 30, which leaves gaps for scenery: the flower at 5 is
        // behind all three, while the sprouts at 25 stand between the second and the third.
        EXPECT_EQ(globe->getZOrder(), 10 * i);
    }
    ASSERT_NE(dial(), nullptr);
    EXPECT_EQ(dial()->getPosition(), Vec2(959, 703));
    EXPECT_EQ(dial()->getZOrder(), 11);
    Sprite* cover = sprite("scene07/step_cover.png");
    ASSERT_NE(cover, nullptr);
    EXPECT_EQ(cover->getPosition(), dial()->getPosition());
    const auto& children = room->getChildren();
    // Compares places in the child list, so the cover has to come after the dial there. Both were
    // checked for null above, so neither search can run to the end.
    EXPECT_LT(std::find(children.begin(), children.end(), dial()) - children.begin(),
              std::find(children.begin(), children.end(), cover) - children.begin());
    Menu* menu = nullptr;
    // Once a menu is found the conditional keeps it, so the first Menu in child order wins.
    for (const auto& child : children) menu = menu ? menu : dynamic_cast<Menu*>(child.get());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getZOrder(), 1);
    EXPECT_FALSE(room->isTouchEnabled());
    EXPECT_EQ(room->getCurrentSeason(), -1);
    EXPECT_TRUE(audio(AudioEvent::Kind::MusicPlay).empty());
}

TEST_F(Scene07Test, TapsInTheFirstMomentDoNothingThenSpringStartsByItself) {
    startRoom();
    // These taps land before the room has started its first season; the season must still be -1
    // and no effect may have sounded when the wait is nearly over.
    for (int i = 0; i < 20; ++i) tapDial();
    runUntil(kBeginSeconds - 0.02);
    EXPECT_EQ(room->getCurrentSeason(), -1);
    EXPECT_TRUE(effectFiles().empty());
    runUntil(kBeginSeconds + 0.02);
    EXPECT_EQ(room->getCurrentSeason(), 0);
    EXPECT_TRUE(room->isTouchEnabled());
}

TEST_F(Scene07Test, ADialTapRunsTheSeasonChangeInItsOrder) {
    enterSeason(0);
    runUntilChain(3);  // past the sprouts' sounds
    // Remembers how much was heard before the tap, so that the loop below lists only what the tap
    // itself caused.
    const size_t before = heard.size();
    tapDial();
    std::vector<std::string> steps;
    for (size_t i = before; i < heard.size(); ++i) {
        const AudioEvent& e = heard[i].event;
        switch (e.kind) {
            case AudioEvent::Kind::EffectsStop:
                steps.push_back("stop effects");
                break;
            case AudioEvent::Kind::MusicPlay:
                steps.push_back("music " + e.file + (e.loop ? " looping" : ""));
                break;
            case AudioEvent::Kind::EffectPlay:
                steps.push_back(e.file);
                break;
            case AudioEvent::Kind::MusicVolume:
                // std::to_string writes six decimals, which is why the expected step reads "volume
                // 0.160000" for a volume of 0.16.
                steps.push_back("volume " + std::to_string(e.value));
                break;
            // Other kinds of audio event, such as MusicStop, are left out of the comparison.
            default:
                break;
        }
    }
    // Effects are stopped twice, before the music and again after it. The second stop must come
    // before the land cover and voice sounds, or it would cut them off.
    EXPECT_EQ(steps, (std::vector<std::string>{"stop effects", "music sounds/scene07/bgm_summer.mp3 looping",
                                               "stop effects", "sounds/scene07/all_land_cover.mp3",
                                               "sounds/scene07/2_voice_1.mp3", "volume 0.160000"}));
    EXPECT_EQ(room->getCurrentSeason(), 1);
}

TEST_F(Scene07Test, FourTapsTurnTheDialOnceRoundClockwiseAndColourEachSeason) {
    enterSeason(0);
    for (int step = 1; step <= 4; ++step) {
        // Steps 1 to 4 give seasons 1, 2, 3 and 0, so the last tap covers the wrap from winter
        // back to spring.
        const int season = step % 4;
        float last = dial()->getRotation();
        float turned = 0;
        tapDial();
        EXPECT_EQ(room->getCurrentSeason(), season);
        EXPECT_EQ(audio(AudioEvent::Kind::MusicPlay).back().file, kMusic[season]);
        // The angle is followed frame by frame because the final angle alone can't show the
        // direction: a dial going from 270 back down to 0 would end at the same place as one going
        // on through 360.
        for (int frame = 0; frame < 60 * 5; ++frame) {
            frames(1);
            float delta = dial()->getRotation() - last;
            // For example, 359 followed by 1 gives -358, which becomes a forward step of 2.
            if (delta < -180) delta += 360;  // shown as 0 again after 360
            EXPECT_GE(delta, -1e-3) << "the dial turned backwards on the way to season " << season;
            turned += delta;
            last = dial()->getRotation();
        }
        EXPECT_NEAR(turned, 90, 1e-2);
        // After the fourth tap the expected angle is 0, not 360, although the dial has turned
        // another 90 degrees.
        EXPECT_FLOAT_EQ(dial()->getRotation(), static_cast<float>(season * 90)) << season;
        EXPECT_EQ(skyOf(room)->getColor(), kSky[season]) << season;
        for (int i = 1; i <= 3; ++i)
            EXPECT_EQ(sprite("scene07/globe_" + std::to_string(i) + ".png")->getColor(),
                      kGround[season][i - 1]);
        // With the 5 s above, each season runs for about 25 s before the next tap, so this test
        // covers unhurried changes and leaves overlapping ones to the quick-tap tests.
        seconds(20);
    }
}

TEST_F(Scene07Test, ColoursEndAtTheLastChosenSeasonAfterQuickTaps) {
    enterSeason(0);
    tapDial();
    // Summer is left after 1.3 s and fall after 0.4 s, so the colours and the dial must end on
    // winter's values whatever the earlier changes had reached.
    seconds(1.3);
    tapDial();
    seconds(0.4);
    tapDial();
    seconds(5);
    EXPECT_EQ(room->getCurrentSeason(), 3);
    EXPECT_EQ(skyOf(room)->getColor(), kSky[3]);
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(sprite("scene07/globe_" + std::to_string(i) + ".png")->getColor(), kGround[3][i - 1]);
    EXPECT_FLOAT_EQ(dial()->getRotation(), 270);
}

TEST_F(Scene07Test, TwoQuickTapsFromSpringLeadToFallWithoutSummerScenery) {
    enterSeason(0);
    seconds(3);
    tapDial();
    seconds(2);
    tapDial();
    EXPECT_EQ(room->getCurrentSeason(), 2);
    seconds(12);
    for (const char* summer : {"scene07/2_sea_", "scene07/2_gull", "scene07/2_tree", "scene07/2_sun"})
        EXPECT_TRUE(sprites(summer).empty()) << summer;
    EXPECT_FALSE(sprites("scene07/3_tree_green.png").empty());
    // The count covers the whole test. Summer normally plays this cry within about 2 s of its
    // chain's start, so a single leftover step would show up here.
    EXPECT_EQ(timesPlayed("sounds/scene07/2_seagull.mp3"), 0);
}

namespace {
struct VolumeCase {
    int season;
    double fullAfterChain;  // s after the chain starts when the music comes back to 1.0
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// VolumeCase; it makes a failure name the season.
void PrintTo(const VolumeCase& c, std::ostream* os) { *os << "season " << c.season; }
class Scene07VolumeTest : public Scene07Test, public ::testing::WithParamInterface<VolumeCase> {};
}  // namespace

TEST_P(Scene07VolumeTest, MusicIsQuietFromTheDialTapUntilTheSeasonsOwnPoint) {
    const VolumeCase c = GetParam();
    enterSeason(c.season);
    const double start = seasonStart();
    runUntilChain(c.fullAfterChain + 1);
    std::vector<std::pair<double, float>> set;
    for (const auto& v : volumes())
        if (v.first >= start - 1e-6) set.push_back(v);
    ASSERT_EQ(set.size(), 2u);
    EXPECT_NEAR(set[0].first, start, 1e-6);
    EXPECT_FLOAT_EQ(set[0].second, 0.16f);
    // The time is counted from the chain's start, which is kSeasonChange after the dial tap.
    // Summer's second change is due at 4.5; fall's is due at 0, so its music is quiet only during
    // the change itself.
    EXPECT_NEAR(set[1].first - start - kSeasonChange, c.fullAfterChain, 0.02);
    EXPECT_FLOAT_EQ(set[1].second, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(EachSeason, Scene07VolumeTest,
                         ::testing::Values(VolumeCase{0, 15}, VolumeCase{1, 4.5}, VolumeCase{2, 0},
                                           VolumeCase{3, 14}));

TEST_F(Scene07Test, TheSeventhDoorOpensTheRoom) {
    // Doors are counted from 0, so index 6 is the seventh.
    Ptr<Scene> scene = createRoomScene(6);
    ASSERT_TRUE(scene);
    ASSERT_FALSE(scene->getChildren().empty());
    EXPECT_NE(dynamic_cast<Scene07*>(scene->getChildren().front().get()), nullptr);
}

TEST_F(Scene07Test, TheBackButtonStopsTheMusicAndGoesHome) {
    enterSeason(2);
    tap(kBackButtonPoint);
    auto stops = audio(AudioEvent::Kind::MusicStop);
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_TRUE(stops[0].release);
    seconds(1);
    EXPECT_EQ(runningClass(), "HomeScene");
}

TEST_F(Scene07Test, TheBackKeyGoesHomeWithoutStoppingTheMusic) {
    enterSeason(1);
    backKey();
    seconds(1);
    // Unlike the back button, which stops and releases the music once, the key must leave without
    // any MusicStop.
    EXPECT_TRUE(audio(AudioEvent::Kind::MusicStop).empty());
    EXPECT_EQ(runningClass(), "HomeScene");
}

TEST_F(Scene07Test, WithoutItsPicturesTheRoomLogsThemAndStillCyclesThroughTheSeasons) {
    // The empty picture list has to be in place before startRoom, so that the room is already
    // built without its pictures.
    content = std::make_unique<TestContent>(std::vector<TestPicture>{});
    startRoom();
    runUntil(kBeginSeconds + 0.05);
    EXPECT_TRUE(logged("missing picture: scene07/step_rotate.png"));
    const Vec2 points[] = {{512, 150}, {200, 200}, {236, 760}, {666, 330}, {752, 80}, {450, 300}, {792, 500}};
    for (int season = 1; season <= 8; ++season) {
        // The season is set directly, without the dial, and 1 to 8 modulo 4 goes twice round the
        // year. That also repeats each season after the others have been and gone.
        room->setSeason(season % 4);
        seconds(kSeasonChange + 14);
        // All the points are tapped in each season, so places belonging to another season's
        // scenery are tried as well.
        for (Vec2 p : points) tap(p);
        seconds(6);
        EXPECT_EQ(room->getCurrentSeason(), season % 4);
    }
    EXPECT_GT(timesPlayed("sounds/scene07/3_tree_fall.mp3"), 0) << "fall still drops its leaves";
}

TEST_F(Scene07Test, TouchesInAnyOrderAndSeveralFingersMoveTheYearOnOneSeasonAtATime) {
    enterSeason(0);
    // The season moves on when a touch ends, even one that never began; the moves and the cancel
    // below must not count.
    touch(TouchPhase::Ended, kDialPoint, 3);  // an end without a beginning
    EXPECT_EQ(room->getCurrentSeason(), 1);
    touch(TouchPhase::Moved, kDialPoint, 4);
    touch(TouchPhase::Cancelled, kDialPoint, 4);
    EXPECT_EQ(room->getCurrentSeason(), 1);
    // Two fingers go down in one frame and up in another, but only finger 1 is on the dial, so the
    // season advances once, from 1 to 2.
    Director::instance().queueTouchInDesign(TouchPhase::Began, 1, kDialPoint);
    Director::instance().queueTouchInDesign(TouchPhase::Began, 2, {300, 300});
    frames(1);
    Director::instance().queueTouchInDesign(TouchPhase::Ended, 1, kDialPoint);
    Director::instance().queueTouchInDesign(TouchPhase::Ended, 2, {300, 300});
    frames(1);
    EXPECT_EQ(room->getCurrentSeason(), 2);
    // A further 30 s shows that no second change was left waiting and that the year doesn't
    // advance by itself.
    seconds(30);
    EXPECT_EQ(room->getCurrentSeason(), 2);
}
