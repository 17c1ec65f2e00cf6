// Fall: mountains, the growing tree, the squirrel, the falling leaves with their physics, the
// pumpkin and its ride, and their tap reactions.
#include <gtest/gtest.h>

#include "Scene07Fixture.h"
#include "shell/GlobalManager.h"

using namespace engine;
using namespace scene07_test;

namespace {

const std::string kRustle = "sounds/scene07/3_tree_fall.mp3";
const std::string kPumpkinSound = "sounds/scene07/3_pumpkin.mp3";
const std::string kAcorn = "sounds/scene07/3_acorn.mp3";
// Tap points lie on the pictures, while kPumpkinHome is the pumpkin's node position at rest: the
// tap point is 66 points above it.
constexpr Vec2 kSquirrelPoint{666, 330};
constexpr Vec2 kPumpkinPoint{752, 80};
constexpr Vec2 kTreePoint{450, 300};
constexpr Vec2 kPumpkinHome{752, 14};

}  // namespace

TEST_F(Scene07Test, FallGrowsTheTreeAndBringsSquirrelLeavesAndPumpkinOnTime) {
    enterSeason(2);
    frames(1);
    b2World* world = GlobalManager::sharedInstance()->getWorld();
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(world->GetGravity(), b2Vec2(0, -10));
    // The world is there from the start but empty; bodies come only with the leaves.
    EXPECT_EQ(world->GetBodyCount(), 0);
    EXPECT_EQ(volumes().back().second, 1.0f);
    Sprite* left = sprite("scene07/3_mountain1.png");
    Sprite* right = sprite("scene07/3_mountain2.png");
    EXPECT_EQ(left->getPosition(), Vec2(0, 30));
    EXPECT_EQ(right->getPosition(), Vec2(994, 0));
    EXPECT_EQ(right->getAnchorPoint(), Vec2(1, 0));
    Sprite* green = sprite("scene07/3_tree_green.png");
    Sprite* red = sprite("scene07/3_tree_red.png");
    // The tree picture is 440 high in the fixture, so at y -440 it starts wholly below the screen
    // and then rises to 0.
    EXPECT_EQ(green->getPosition(), Vec2(512, -440));

    runUntilChain(1.45);
    EXPECT_EQ(green->getPosition(), Vec2(512, 0));
    EXPECT_EQ(timesPlayed("scene07/3_tree_grow.mp3"), 1);
    runUntilChain(2.75);
    // The red tree takes over at the same spot while the green one has faded out.
    EXPECT_EQ(green->getOpacity(), 0);
    EXPECT_EQ(red->getOpacity(), 255);
    EXPECT_EQ(red->getPosition(), Vec2(512, 0));

    Sprite* squirrel = sprite("scene07/3_squirrel1.png");
    EXPECT_EQ(squirrel->getOpacity(), 0);
    runUntilChain(4.45);
    EXPECT_EQ(squirrel->getOpacity(), 255);
    EXPECT_EQ(timesPlayed("scene07/3_voice_2.mp3"), 1);
    EXPECT_TRUE(leaves().empty());
    runUntilChain(8.25);
    EXPECT_EQ(timesPlayed(kRustle), 1);
    const size_t count = leaves().size();
    // The number of leaves may vary from 8 to 15, so a range is checked rather than one count.
    EXPECT_GE(count, 8u);
    EXPECT_LE(count, 15u);
    for (PhysicsSprite* leaf : leaves()) {
        EXPECT_EQ(leaf->getZOrder(), 9999);
        ASSERT_NE(leaf->getBody(), nullptr);
        // A sensor fixture reports contacts but doesn't collide, so leaves pass through each
        // other.
        EXPECT_TRUE(leaf->getBody()->GetFixtureList()->IsSensor());
        // 22 is half the leaf picture's width of 44, and dividing by 32 turns points into world
        // units: 0.6875.
        EXPECT_FLOAT_EQ(leaf->getBody()->GetFixtureList()->GetShape()->m_radius, 22.0f / 32);
        EXPECT_LT(leaf->getPositionY(), 768 - 90);
    }

    // Looked up while it still shows this picture. The ride changes the file name, so the pointer
    // is kept instead of searching again.
    Sprite* pumpkin = sprite("scene07/3_pumpkin_big.png");
    EXPECT_EQ(pumpkin->getPosition(), kPumpkinHome);
    EXPECT_EQ(pumpkin->getOpacity(), 0);
    runUntilChain(10.25);
    EXPECT_EQ(timesPlayed("scene07/3_voice_3.mp3"), 1);
    runUntilChain(13.05);
    EXPECT_EQ(timesPlayed("scene07/3_voice_4.mp3"), 1);
    EXPECT_EQ(pumpkin->getOpacity(), 255);
    EXPECT_EQ(pumpkin->getChildrenCount(), 0u) << "the small pumpkin has gone";
    runUntilChain(13.25);
    // Tag 11 marks a ride in progress; at rest the tag is 2.
    EXPECT_EQ(pumpkin->getTag(), 11) << "the ride has begun";
    EXPECT_EQ(timesPlayed(kPumpkinSound), 1);
    seconds(1);
    EXPECT_EQ(pumpkin->fileName(), "scene07/3_pumpkin_change.png");
    EXPECT_GT(pumpkin->getPositionY(), 300);
    runUntilChain(19.3);
    EXPECT_EQ(pumpkin->getPosition(), kPumpkinHome);
    EXPECT_EQ(pumpkin->fileName(), "scene07/3_pumpkin_big.png");
    EXPECT_EQ(pumpkin->getTag(), 2);
    EXPECT_EQ(pumpkin->getChildrenCount(), 0u) << "the glow has gone";
}

TEST_F(Scene07Test, LeavesFlutterDownAndGoWithTheirBodiesBelowTheScreen) {
    enterSeason(2);
    runUntilChain(8.25);
    b2World* world = GlobalManager::sharedInstance()->getWorld();
    const size_t count = leaves().size();
    ASSERT_GT(count, 0u);
    // Each leaf owns one body, so both counts must agree here and both reach zero at the end.
    EXPECT_EQ(world->GetBodyCount(), static_cast<int>(count));
    PhysicsSprite* leaf = leaves().front();
    const float x = leaf->getPositionX();
    seconds(1);
    EXPECT_NE(leaf->getPositionX(), x) << "pushed sideways";
    EXPECT_NE(leaf->getBody()->GetAngularVelocity(), 0);
    // The leaves are gone after this, so the leaf pointer above must not be used any more.
    seconds(15);
    EXPECT_TRUE(leaves().empty());
    EXPECT_EQ(world->GetBodyCount(), 0);
}

TEST_F(Scene07Test, TheTreeDropsLeavesOnATapAndIgnoresTapsForThreeSeconds) {
    enterSeason(2);
    runUntilChain(3);
    tap(kTreePoint);
    EXPECT_EQ(timesPlayed(kRustle), 1);
    const size_t first = leaves().size();
    EXPECT_GE(first, 8u);
    // 2.5 s after the first tap the tree still ignores taps. The 0.6 s below brings the total to
    // 3.1 s, so the third tap works, which also shows that the ignored tap didn't restart the
    // wait.
    seconds(2.5);
    tap(kTreePoint);
    EXPECT_EQ(timesPlayed(kRustle), 1);
    seconds(0.6);
    // Counted just before the tap, because leaves of the first shower may still be in the air.
    const size_t falling = leaves().size();
    tap(kTreePoint);
    EXPECT_EQ(timesPlayed(kRustle), 2);
    EXPECT_GE(leaves().size(), falling + 8) << "new leaves join any still falling";
}

// Taps at 1 s, long before the squirrel is shown at about 4.4 s: being transparent doesn't keep it
// from reacting. Tag 11 marks it busy until the nibble ends and the tag returns to 0.
TEST_F(Scene07Test, TheSquirrelNibblesEvenBeforeItShowsAndIsBusyMeanwhile) {
    enterSeason(2);
    runUntilChain(1);
    Sprite* squirrel = sprite("scene07/3_squirrel1.png");
    EXPECT_EQ(squirrel->getOpacity(), 0);
    tap(kSquirrelPoint);
    EXPECT_EQ(squirrel->getTag(), 11);
    EXPECT_EQ(timesPlayed(kAcorn), 1);
    seconds(0.4);
    EXPECT_EQ(squirrel->fileName(), "scene07/3_squirrel2.png");
    tap(kSquirrelPoint);
    EXPECT_EQ(timesPlayed(kAcorn), 1);
    seconds(0.6);
    EXPECT_EQ(squirrel->fileName(), "scene07/3_squirrel1.png");
    EXPECT_EQ(squirrel->getTag(), 0);
}

// Taps at 6 s, well before the season's own ride at 13.2 s, so the ride seen here comes from the
// tap.
TEST_F(Scene07Test, APumpkinTapDuringTheRideOnlySoundsAndAnEarlyTapRidesAtOnce) {
    enterSeason(2);
    runUntilChain(6);
    Sprite* pumpkin = sprite("scene07/3_pumpkin_big.png");
    tap(kPumpkinPoint);
    EXPECT_EQ(pumpkin->getTag(), 11);
    EXPECT_EQ(timesPlayed(kPumpkinSound), 2) << "the ride's sound and the tap's";
    seconds(0.1);
    // The pumpkin is moving, so its centre is read at this moment instead of using kPumpkinPoint.
    touch(TouchPhase::Began, GlobalManager::sharedInstance()->getNodeCenter(pumpkin));
    touch(TouchPhase::Ended, GlobalManager::sharedInstance()->getNodeCenter(pumpkin));
    EXPECT_EQ(timesPlayed(kPumpkinSound), 3) << "sound only: the ride goes on";
    // Ends at about 12.6 s: the tapped ride is over and the season's own has not begun, so the
    // pumpkin is found at rest.
    seconds(6.5);
    EXPECT_EQ(pumpkin->getTag(), 2);
    EXPECT_EQ(pumpkin->getPosition(), kPumpkinHome);
    tap(kPumpkinPoint);
    EXPECT_EQ(pumpkin->getTag(), 11) << "free again after its ride";
}

TEST_F(Scene07Test, LeavingFallMidRideFadesThePumpkinsGlowWithThePumpkin) {
    enterSeason(2);
    runUntilChain(15);  // the ride began at 13.2 s
    // Searches by prefix because the picture differs during the ride. Only the room's direct
    // children are searched, so the glow, a child of the pumpkin, isn't counted.
    const std::vector<Sprite*> pumpkins = sprites("scene07/3_pumpkin");  // in its changed look
    ASSERT_EQ(pumpkins.size(), 1u);
    ASSERT_EQ(pumpkins[0]->getChildrenCount(), 1u) << "the glow rides with it";
    expectLeavingFadesChildrenWith(pumpkins[0]);
}

TEST_F(Scene07Test, LeavingFallTakesEveryLeafAwayAtOnce) {
    enterSeason(2);
    runUntilChain(8.5);
    ASSERT_FALSE(leaves().empty());
    b2World* world = GlobalManager::sharedInstance()->getWorld();
    // Leaves and bodies must be gone straight after the tap, while the other fall pieces get 2.3 s
    // below to fade out.
    tapDial();
    EXPECT_TRUE(leaves().empty());
    EXPECT_EQ(world->GetBodyCount(), 0);
    EXPECT_EQ(GlobalManager::sharedInstance()->getWorld(), world) << "the world stays until the next fall";
    seconds(2.3);
    for (const char* fall :
         {"scene07/3_mountain", "scene07/3_tree", "scene07/3_squirrel", "scene07/3_pumpkin"})
        EXPECT_TRUE(sprites(fall).empty()) << fall;
}
