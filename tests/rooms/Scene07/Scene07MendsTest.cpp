// The room's answers to steps that would strand, hang or mix up its scenery: a frog tapped in
// mid-jump, a pumpkin ride started twice, a second crab crawl, the old season's pending voices,
// the dial after quick taps, and the music level with the sound setting off.
#include <gtest/gtest.h>

#include "Scene07Fixture.h"
#include "engine/platform/Settings.h"
#include "shell/GlobalManager.h"

using namespace engine;
using namespace scene07_test;

namespace {

Vec2 centreOf(const Node* node) { return GlobalManager::sharedInstance()->getNodeCenter(node); }

}  // namespace

TEST_F(Scene07Test, AFrogTappedInItsEntranceJumpLandsOnItsSpot) {
    enterSeason(0);
    runUntilChain(15 + 1.4 + 0.3);  // the first frog is in the air
    Sprite* frog = sprites("scene07/1_frog1.png").front();
    ASSERT_GT(frog->getPositionY(), -88 + 100);
    touch(TouchPhase::Began, centreOf(frog));
    touch(TouchPhase::Ended, centreOf(frog));
    EXPECT_EQ(frog->getTag(), 11);
    seconds(1);
    EXPECT_EQ(frog->getPosition(), Vec2(252, -88));
    EXPECT_EQ(frog->getTag(), 0);
}

TEST_F(Scene07Test, AnEarlyPumpkinRideGivesWayToTheScheduledOneWhichEndsAtHome) {
    enterSeason(2);
    runUntilChain(12.5);
    Sprite* pumpkin = sprite("scene07/3_pumpkin_big.png");
    tap({752, 80});
    EXPECT_EQ(pumpkin->getTag(), 11);
    runUntilChain(13.3);
    EXPECT_EQ(pumpkin->getTag(), 11);
    EXPECT_EQ(pumpkin->getChildrenCount(), 1u) << "one glow: the first ride was stopped";
    runUntilChain(13.2 + 3);
    EXPECT_NE(pumpkin->getPosition(), Vec2(752, 14)) << "the scheduled ride still rides";
    runUntilChain(13.2 + 6.2);
    EXPECT_EQ(pumpkin->getPosition(), Vec2(752, 14));
    EXPECT_EQ(pumpkin->fileName(), "scene07/3_pumpkin_big.png");
    EXPECT_EQ(pumpkin->getTag(), 2);
    EXPECT_EQ(pumpkin->getChildrenCount(), 0u);
}

TEST_F(Scene07Test, ASecondCrabCrawlStartsFromTheShellAndIsNotHiddenByTheFirst) {
    enterSeason(1);
    runUntilChain(4.5 + 9);
    Sprite* shell = sprite("scene07/2_sora.png");
    Sprite* crab = sprite("scene07/2_sora_crab2.png");
    tap(Scene07::pos_crab);
    seconds(1.7);
    ASSERT_NE(shell->getTag(), 11);
    tap(Scene07::pos_crab);
    seconds(0.25);
    EXPECT_TRUE(crab->isVisible());
    EXPECT_NEAR(crab->getPositionX(), Scene07::pos_crab.x, 60) << "the second crawl starts at the shell";
    seconds(0.5);  // past the end of the first crawl
    EXPECT_TRUE(crab->isVisible());
    seconds(1.6);
    EXPECT_FALSE(crab->isVisible());
    EXPECT_EQ(crab->getPosition(), shell->getPosition());
}

namespace {
struct PendingStep {
    int season;
    double tapAfterChain;  // s after the chain started when the dial is tapped
    const char* neverHeard;
};
void PrintTo(const PendingStep& c, std::ostream* os) { *os << "season " << c.season << ": " << c.neverHeard; }
class Scene07PendingStepTest : public Scene07Test, public ::testing::WithParamInterface<PendingStep> {};
}  // namespace

TEST_P(Scene07PendingStepTest, TheOldSeasonsPendingStepsDoNotRunInTheNewOne) {
    const PendingStep c = GetParam();
    enterSeason(c.season);
    runUntilChain(c.tapAfterChain);
    const double tapped = now();
    tapDial();
    seconds(25);
    EXPECT_LT(firstPlayed(c.neverHeard, tapped), 0) << c.neverHeard << " played after the season ended";
}

INSTANTIATE_TEST_SUITE_P(
    EachSeason, Scene07PendingStepTest,
    // Each tap comes shortly before the step is due, so the node is still fading when it would run.
    ::testing::Values(PendingStep{0, 16.5, "sounds/scene07/1_frog.mp3"},
                      PendingStep{1, 4.5 + 3.5, "scene07/2_voice_3.mp3"},
                      PendingStep{1, 4.5 + 13.5, "sounds/scene07/2_sun.mp3"},
                      PendingStep{1, 4.5 + 15.5, "sounds/scene07/2_kid_water.mp3"},
                      PendingStep{2, 9, "scene07/3_voice_3.mp3"},
                      PendingStep{2, 11.5, "scene07/3_voice_4.mp3"},
                      PendingStep{2, 7, "sounds/scene07/3_tree_fall.mp3"}));

TEST_F(Scene07Test, TheDialAlwaysTurnsClockwiseAfterQuickTaps) {
    enterSeason(0);
    float last = dial()->getRotation();
    float turned = 0;
    auto follow = [&](int frameCount) {
        for (int i = 0; i < frameCount; ++i) {
            frames(1);
            float delta = dial()->getRotation() - last;
            if (delta < -180) delta += 360;
            EXPECT_GE(delta, -1e-3) << "backwards at " << now();
            turned += delta;
            last = dial()->getRotation();
        }
    };
    for (int i = 0; i < 3; ++i) {
        tapDial();
        follow(3);
    }
    follow(60 * 5);
    EXPECT_EQ(room->getCurrentSeason(), 3);
    EXPECT_FLOAT_EQ(dial()->getRotation(), 270);
    EXPECT_NEAR(turned, 270, 0.1);
}

TEST_F(Scene07Test, WithTheSoundSettingOffTheMusicStaysSilent) {
    Settings::instance().setBool("sound_on", false);
    enterSeason(1);
    runUntilChain(5);
    ASSERT_GE(volumes().size(), 3u);
    for (const auto& v : volumes()) EXPECT_EQ(v.second, 0.0f) << "at " << v.first;
}
