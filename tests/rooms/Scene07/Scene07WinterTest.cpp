// Winter: ground pieces, snow, the snowman, the light trees and Santa arriving on time, busy
// during their entrances, and their tap reactions.
#include <gtest/gtest.h>

#include "Scene07Fixture.h"
#include "engine/nodes/ParticleSystem.h"

using namespace engine;
using namespace scene07_test;

namespace {

constexpr Vec2 kSantaSpot{792, 416};
constexpr Vec2 kSantaPoint{792, 500};
constexpr Vec2 kSnowmanPoint{654, 200};
constexpr Vec2 kFirstTreePoint{217, 150};
constexpr Vec2 kThirdTreePoint{900, 150};

// Picks out the particle systems among the room's direct children, in the order the room holds
// them. The pointers are borrowed from that child list, so use them only while the nodes stay in
// the room.
std::vector<ParticleSystem*> snowOf(const Node* room) {
    std::vector<ParticleSystem*> out;
    for (const auto& child : room->getChildren()) {
        if (auto* p = dynamic_cast<ParticleSystem*>(child.get())) out.push_back(p);
    }
    return out;
}

}  // namespace

TEST_F(Scene07Test, WinterRaisesGroundThenSnowSnowmanTreesAndSanta) {
    enterSeason(3);
    runUntilChain(0.65);
    const Vec2 spots[3] = {{512, 0}, {512, 64}, {512, 84}};
    // The lower a piece sits, the further in front it is drawn: y 0 goes with z-order 25 and y 84
    // with 5.
    const int zOrders[3] = {25, 15, 5};
    for (int j = 0; j < 3; ++j) {
        Sprite* piece = sprite("scene07/4_" + std::to_string(j + 1) + "_deco.png");
        ASSERT_NE(piece, nullptr);
        EXPECT_EQ(piece->getPosition(), spots[j]);
        EXPECT_EQ(piece->getZOrder(), zOrders[j]);
    }
    EXPECT_TRUE(snowOf(room).empty());

    runUntilChain(3.05);
    std::vector<ParticleSystem*> snow = snowOf(room);
    ASSERT_EQ(snow.size(), 2u);
    for (ParticleSystem* s : snow) {
        EXPECT_EQ(s->getZOrder(), 1025);
        EXPECT_FLOAT_EQ(s->getScale(), 3);
        EXPECT_EQ(s->getTotalParticles(), 700);
        // The emitter lies along the top edge: x 512 give or take 512 covers 0 to 1024, and y 768
        // has no spread. The angle of -90 and the gravity of -5 both point down.
        EXPECT_EQ(s->getPosition(), Vec2(512, 768));
        EXPECT_EQ(s->getPosVar(), Vec2(512, 0));
        EXPECT_EQ(s->getGravity(), Vec2(0, -5));
        EXPECT_FLOAT_EQ(s->getLife(), 3);
        EXPECT_FLOAT_EQ(s->getLifeVar(), 1);
        EXPECT_FLOAT_EQ(s->getSpeed(), 60);
        EXPECT_FLOAT_EQ(s->getSpeedVar(), 30);
        EXPECT_FLOAT_EQ(s->getAngle(), -90);
        EXPECT_FLOAT_EQ(s->getAngleVar(), 5);
        EXPECT_FLOAT_EQ(s->getEmissionRate(), 10);
        EXPECT_FLOAT_EQ(s->getStartSize(), 10);
        EXPECT_FLOAT_EQ(s->getStartSizeVar(), 5);
        EXPECT_EQ(s->getEndSize(), ParticleSystem::kStartSizeEqualToEndSize);
        EXPECT_EQ(s->getStartColor(), (Color4F{0.9f, 0.9f, 0.9f, 1}));
        EXPECT_EQ(s->getEndColor(), (Color4F{1, 1, 1, 0}));
        EXPECT_FALSE(s->isBlendAdditive());
    }
    Sprite* snowman = sprite("scene07/4_snowman.png");
    ASSERT_NE(snowman, nullptr);
    EXPECT_EQ(snowman->getTag(), 11);
    EXPECT_EQ(timesPlayed("sounds/scene07/4_voice_2.mp3"), 1);
    ASSERT_NE(snowman->getChildByTag(1), nullptr);
    EXPECT_EQ(snowman->getChildByTag(1)->getPosition(), Vec2(185, 272));
    EXPECT_EQ(snowman->getChildByTag(2)->getZOrder(), -1);
    // Tag 11 marks the snowman as busy during his entrance, so a tap at 5 s must stay silent; by
    // 6.85 s he stands at his spot and the tag is 0.
    runUntilChain(5);
    tap(kSnowmanPoint);
    EXPECT_EQ(timesPlayed("sounds/scene07/4_snowman.mp3"), 0) << "busy on its way up";
    runUntilChain(6.85);
    EXPECT_EQ(snowman->getPosition(), Vec2(654, 28));
    EXPECT_EQ(snowman->getTag(), 0);

    runUntilChain(9.55);
    // The prefix matches the trees whichever of their light pictures they show. The pointers are
    // kept because a blinking tree's file name changes, and a lookup by exact name could miss it.
    std::vector<Sprite*> trees = sprites("scene07/4_tree");
    ASSERT_EQ(trees.size(), 3u);
    EXPECT_EQ(timesPlayed("sounds/scene07/4_voice_3.mp3"), 1);
    for (Sprite* tree : trees) EXPECT_EQ(tree->getTag(), 11);
    runUntilChain(10.2);
    EXPECT_NE(sprite("scene07/4_tree1_light2.png"), nullptr) << "blinking";
    tap(kFirstTreePoint);
    EXPECT_EQ(timesPlayed("sounds/scene07/4_tree.mp3"), 0);
    // The ignored tap must not lengthen the entrance: all three trees are free again by 11.35 s
    // and show their first light picture, whichever one the blinking had reached.
    runUntilChain(11.35);
    for (Sprite* tree : trees) {
        EXPECT_EQ(tree->getTag(), 0);
        EXPECT_TRUE(tree->fileName().ends_with("_light1.png"));
    }

    runUntilChain(14.05);
    Sprite* santa = sprite("scene07/4_santa.png");
    ASSERT_NE(santa, nullptr);
    EXPECT_EQ(santa->getTag(), 11);
    EXPECT_EQ(timesPlayed("sounds/scene07/4_voice_4.mp3"), 1);
    EXPECT_EQ(volumes().back().second, 1.0f);
    // Santa's entrance includes a spell out of sight: he is hidden at 17.6 s and has to be visible
    // at his spot, with tag 0, by 18.25 s.
    runUntilChain(17.6);
    EXPECT_FALSE(santa->isVisible()) << "out to the left";
    runUntilChain(18.25);
    EXPECT_TRUE(santa->isVisible());
    EXPECT_EQ(santa->getPosition(), kSantaSpot);
    EXPECT_EQ(santa->getTag(), 0);
}

TEST_F(Scene07Test, LeavingWinterFadesTheSnowmansArmsWithTheSnowman) {
    enterSeason(3);
    runUntilChain(8);
    expectLeavingFadesChildrenWith(sprite("scene07/4_snowman.png"));
}

TEST_F(Scene07Test, SantaSnowmanAndATreeReactToTaps) {
    enterSeason(3);
    runUntilChain(19);
    Sprite* santa = sprite("scene07/4_santa.png");
    tap(kSantaPoint);
    EXPECT_EQ(santa->getTag(), 11);
    EXPECT_EQ(timesPlayed("sounds/scene07/4_merrychristmas.mp3"), 1);
    // Santa is hidden 0.8 s after the tap and back on his spot by 1.7 s. Checking both shows that
    // he left and returned, which the final position alone would not.
    seconds(0.8);
    EXPECT_FALSE(santa->isVisible());
    seconds(0.9);
    EXPECT_EQ(santa->getPosition(), kSantaSpot);
    EXPECT_EQ(santa->getTag(), 0);

    Sprite* snowman = sprite("scene07/4_snowman.png");
    tap(kSnowmanPoint);
    EXPECT_EQ(snowman->getTag(), 11);
    seconds(0.2);
    // The arms swing opposite ways, so their signs differ. The second tap falls inside this swing
    // and must be ignored, which the sound count of 1 shows.
    EXPECT_GT(snowman->getChildByTag(1)->getRotation(), 10);
    EXPECT_LT(snowman->getChildByTag(2)->getRotation(), -10);
    tap(kSnowmanPoint);
    EXPECT_EQ(timesPlayed("sounds/scene07/4_snowman.mp3"), 1);
    seconds(1.1);
    EXPECT_NEAR(snowman->getChildByTag(1)->getRotation(), 0, 1e-3);
    EXPECT_NEAR(snowman->getChildByTag(2)->getRotation(), 0, 1e-3);
    EXPECT_EQ(snowman->getTag(), 0);

    // The third tree blinks with its own pictures.
    Sprite* third = sprite("scene07/4_tree3_light1.png");
    // The pointer was fetched while the tree still showed light1. Its picture changes from here
    // on, so a fresh lookup by that name would find nothing in mid-blink.
    tap(kThirdTreePoint);
    EXPECT_EQ(third->getTag(), 11);
    EXPECT_EQ(timesPlayed("sounds/scene07/4_tree.mp3"), 1);
    frames(3);
    EXPECT_EQ(third->fileName(), "scene07/4_tree3_light2.png");
    seconds(0.2);
    EXPECT_EQ(third->fileName(), "scene07/4_tree3_light3.png");
    seconds(1.1);
    EXPECT_EQ(third->fileName(), "scene07/4_tree3_light1.png");
    EXPECT_EQ(third->getTag(), 0);
}
