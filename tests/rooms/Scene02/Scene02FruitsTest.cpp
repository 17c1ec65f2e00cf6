// The fruits on the full tree, eating one bite by bite and turning the globe to the next fruit.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>

#include "Scene02Fixture.h"
#include "shell/Random.h"

using namespace engine;
using namespace scene02_test;

namespace {

// Grows the tree with one rain, then takes fruits, eats them in three bites and turns the globe,
// checking pictures, sounds and touch at set moments of simulated time. The order matters: the
// tree must be full before a fruit is taken, the overlay must be up and touch back before a bite,
// and a fruit must be eaten before the arrows show. The fruit order is random, so the expected
// file names are built from the room's current fruit.
const std::string kFruitBite = "sounds/scene02/fruit_bite.mp3";
const std::string kFruitMove = "sounds/scene02/fruit_move.mp3";
const std::string kBurp = "sounds/scene02/burp.mp3";
const std::string kNaviButton = "sounds/common/navi_button.mp3";
const std::string kEarthRotate = "sounds/scene02/earth_rotate.mp3";
const std::string kCloudSound = "sounds/scene02/cloud.mp3";

// Points in the space of tree stage 4, in adding order, so index i here is the fruit that
// takeFruit(i) taps. A tap needs them converted to screen points first.
constexpr std::array<Vec2, 7> kFruitPositions = {
    {{0, 295}, {72, 366}, {130, 221}, {185, 302}, {229, 176}, {289, 389}, {360, 283}}};

std::string voiceOf(const std::string& fruit) { return "sounds/scene02/voice_" + fruit + ".mp3"; }

/// "pear" for "scene02/pear1.png".
std::string fruitOf(const Sprite* smallFruit) {
    // Drops the 8 characters of "scene02/" and the last 5, one stage digit and ".png". For
    // "scene02/pear1.png" that leaves 17 - 8 - 5 = 4 characters, "pear". A stage of two digits
    // would leave a digit in the name.
    const std::string& file = smallFruit->fileName();
    return file.substr(8, file.size() - 8 - 5);
}

}  // namespace

TEST_F(Scene02Test, SevenFruitsPopUpOnTheFullTreeOneAfterAnotherAndShake) {
    startRoom();
    tap(kCloudPoint);
    // Looks after every frame for up to 10 s, so `appeared` is at most a frame late and the delays
    // below can be measured from it.
    for (int frame = 0; frame < 60 * 10 && smallFruits().empty(); ++frame) frames(1);
    const double appeared = now();
    const std::vector<Sprite*> fruits = smallFruits();
    ASSERT_EQ(fruits.size(), 7u);
    const std::string picture = "scene02/" + room->getCurrentFruitString() + "1.png";
    for (size_t i = 0; i < fruits.size(); ++i) {
        EXPECT_EQ(fruits[i]->fileName(), picture);
        EXPECT_EQ(fruits[i]->getPosition(), kFruitPositions[i]) << i;
        EXPECT_EQ(fruits[i]->getZOrder(), 16);
        EXPECT_EQ(fruits[i]->getScale(), 0.2f);
        EXPECT_EQ(fruits[i]->getOpacity(), 0);
    }

    // 90 frames are 1.5 s, enough for the last fruit, which is full at 1.3 s. A zero in `shown`
    // means not yet seen at full opacity, so only the first such frame is stored.
    std::array<double, 7> shown{};
    std::array<float, 7> largest{};
    for (int frame = 0; frame < 90; ++frame) {
        frames(1);
        for (size_t i = 0; i < fruits.size(); ++i) {
            if (fruits[i]->getOpacity() == 255 && shown[i] == 0) shown[i] = now() - appeared;
            largest[i] = std::max(largest[i], fruits[i]->getScale());
        }
    }
    for (size_t i = 0; i < fruits.size(); ++i) {
        // The fruits start 0.2 s apart and take 0.1 s to show, so fruit 3 is full at 0.7 s.
        EXPECT_NEAR(shown[i], 0.2 * static_cast<double>(i) + 0.1, 0.03) << i;
        // Each overshoots by a tenth, 0.2 to 0.22, before it settles back.
        EXPECT_NEAR(largest[i], 0.22f, 0.005f) << i;
        EXPECT_EQ(fruits[i]->getScale(), 0.2f) << i;
    }

    // 1.4 s after they appeared they shake, with their sound, and touch is on.
    const std::vector<double> rustles = timesOf(kFruitMove);
    ASSERT_EQ(rustles.size(), 1u);
    EXPECT_NEAR(rustles[0] - appeared, 1.4, 0.03);
    EXPECT_TRUE(room->isTouchEnabled());
    // Still fruits would also keep within the 3 point limit, so at least one must be seen to move.
    bool moved = false;
    for (int frame = 0; frame < 30; ++frame) {
        frames(1);
        for (size_t i = 0; i < fruits.size(); ++i) {
            const Vec2 offset = fruits[i]->getPosition() - kFruitPositions[i];
            EXPECT_LE(std::fabs(offset.x), 3);
            EXPECT_LE(std::fabs(offset.y), 3);
            moved = moved || offset.x != 0 || offset.y != 0;
        }
    }
    EXPECT_TRUE(moved);
    // About a second after the shake began, each fruit must be exactly where it started, with no
    // drift left over.
    seconds(0.5);
    for (size_t i = 0; i < fruits.size(); ++i) EXPECT_EQ(fruits[i]->getPosition(), kFruitPositions[i]) << i;
}

TEST_F(Scene02Test, ATakenFruitFadesAndASecondLaterComesUpBigWithItsNameAndVoice) {
    startRoom();
    growFullTree();
    const std::string fruit = room->getCurrentFruitString();
    Sprite* taken = smallFruits()[3];
    takeFruit(3);
    EXPECT_EQ(timesPlayed(kFruitBite), 1);
    EXPECT_FALSE(room->isTouchEnabled());
    seconds(0.35);
    EXPECT_EQ(taken->getOpacity(), 0);
    EXPECT_EQ(smallFruits().size(), 7u) << "it stays on the tree, faded out";
    EXPECT_EQ(overlay(), nullptr);

    // 0.35 + 0.65 makes one second since the tap, when the overlay has just been added and is not
    // yet opaque.
    seconds(0.65);
    ASSERT_NE(overlay(), nullptr);
    ColorLayer* layer = overlay();
    EXPECT_EQ(layer->getColor(), (Color3B{54, 175, 93}));
    EXPECT_EQ(layer->getZOrder(), 20);
    EXPECT_EQ(layer->getContentSize(), Size(1024, 768));
    EXPECT_LT(layer->getOpacity(), 255) << "fading in";
    ASSERT_NE(nameLabel(), nullptr);
    EXPECT_EQ(nameLabel()->getString(), fruit);
    EXPECT_EQ(nameLabel()->getFontName(), "Arial Rounded MT Bold");
    EXPECT_EQ(nameLabel()->getFontSize(), 128);
    EXPECT_EQ(nameLabel()->getPosition(), Vec2(512, 50));
    EXPECT_EQ(nameLabel()->getAnchorPoint(), Vec2(0.5f, 0));
    ASSERT_NE(bigFruit(), nullptr);
    EXPECT_EQ(bigFruit()->fileName(), "scene02/" + fruit + "1.png");
    EXPECT_EQ(bigFruit()->getPosition(), Vec2(512, 404));
    EXPECT_EQ(bigFruit()->getZOrder(), 1000);
    EXPECT_EQ(timesPlayed(voiceOf(fruit)), 1);
    seconds(0.5);
    EXPECT_EQ(layer->getOpacity(), 255);

    // Touch comes back a second after the overlay; the back button still does not react.
    EXPECT_FALSE(room->isTouchEnabled());
    // This is 2.05 s after the tap. The menu is switched apart from the room's touch, so bites are
    // possible while the back button stays off.
    seconds(0.55);
    EXPECT_TRUE(room->isTouchEnabled());
    EXPECT_FALSE(menu()->isEnabled());
    tap(kBackButtonPoint);
    EXPECT_FALSE(Director::instance().isInTransition());
    backKey();
    EXPECT_TRUE(Director::instance().isInTransition()) << "the back key leaves with the overlay up";
}

TEST_F(Scene02Test, ThreeBitesEatTheBigFruitThenTheOverlayFadesAndTheArrowsAppear) {
    startRoom();
    growFullTree();
    const std::string fruit = room->getCurrentFruitString();
    takeFruit(0);
    // Touch returns about 2 s after a fruit is taken, so a shorter wait would lose the first bite.
    seconds(2.1);
    Sprite* big = bigFruit();
    ASSERT_NE(big, nullptr);
    // Holds a reference so that `big` can be read through all three bites, even if the overlay
    // lets go of it.
    Ptr<Sprite> keep(big);

    for (int bite = 1; bite <= 3; ++bite) {
        SCOPED_TRACE("bite " + std::to_string(bite));
        tap(kBiteFruitPoint);
        EXPECT_FALSE(room->isTouchEnabled());
        // Taking the fruit already made this sound once, so the count is 2 after the first bite
        // and 4 after the third.
        EXPECT_EQ(timesPlayed(kFruitBite), 1 + bite);
        // At 0.45 s the fruit is swollen but shows its old picture; by 0.75 s it is back to size
        // with the next one. The first bite turns picture 1 into 2, the third turns 3 into 4.
        seconds(0.45);
        EXPECT_GT(big->getScale(), 1.0f) << "it swells";
        EXPECT_EQ(big->fileName(), "scene02/" + fruit + std::to_string(bite) + ".png");
        seconds(0.3);
        EXPECT_EQ(big->getScale(), 1.0f);
        EXPECT_EQ(big->fileName(), "scene02/" + fruit + std::to_string(bite + 1) + ".png");
        EXPECT_FALSE(room->isTouchEnabled());
        seconds(0.5);
        EXPECT_TRUE(room->isTouchEnabled()) << "back 0.5 s after the bite shows";
    }
    EXPECT_EQ(timesPlayed(kBurp), 1);
    EXPECT_TRUE(menu()->isEnabled()) << "at once";
    ASSERT_NE(overlay(), nullptr);
    seconds(1.9);  // 2.45 s after the burp: fading, the arrows not yet there
    ASSERT_NE(overlay(), nullptr);
    EXPECT_LT(overlay()->getOpacity(), 100);
    EXPECT_FALSE(nextArrowShown());
    // Together with the wait before, this brackets the end of the fade between 2.45 and 2.55 s
    // after the burp.
    seconds(0.1);
    EXPECT_EQ(overlay(), nullptr);
    EXPECT_TRUE(nextArrowShown()) << "when the big fruit's fade ends";
    EXPECT_FALSE(previousArrowShown()) << "none before the first fruit";
    EXPECT_TRUE(room->isTouchEnabled());
}

TEST_F(Scene02Test, EachOfTheSevenFruitsCanBeEatenOnceAndEatenOnesIgnoreTaps) {
    startRoom();
    growFullTree();
    const std::string fruit = room->getCurrentFruitString();
    std::vector<Vec2> points;
    // Eaten fruits stay on the tree faded out, so the indexes and these points hold for the whole
    // test.
    for (Sprite* f : smallFruits()) points.push_back(screenPoint(f));
    for (size_t i = 0; i < points.size(); ++i) {
        eatFruit(i);
        // Taps every fruit eaten so far, not just the newest.
        for (size_t eaten = 0; eaten <= i; ++eaten) {
            tap(points[eaten]);
            EXPECT_EQ(overlay(), nullptr) << "fruit " << eaten << " was eaten";
        }
        // A tap that was accepted would bring the overlay only a second later, so the check right
        // after the tap could miss it.
        seconds(1.1);
        EXPECT_EQ(overlay(), nullptr);
    }
    EXPECT_EQ(timesPlayed(voiceOf(fruit)), 7);
    EXPECT_EQ(timesPlayed(kBurp), 7);
    // One sound for the take and three for the bites, 28 in all. A second helping of any fruit
    // would push the count higher.
    EXPECT_EQ(timesPlayed(kFruitBite), 7 * 4);
}

TEST_F(Scene02Test, TheArrowsTurnTheGlobeThroughAllSixFruitsOfTheVisitsOrder) {
    startRoom();
    std::vector<std::string> visited;
    for (int index = 0; index < 6; ++index) {
        SCOPED_TRACE("fruit " + std::to_string(index));
        growFullTree();
        // The name comes from the picture on the tree and is then compared with what the room
        // reports, so the two cannot drift apart unnoticed.
        visited.push_back(fruitOf(smallFruits()[0]));
        EXPECT_EQ(visited.back(), room->getCurrentFruitString());
        // The arrows come up only after a fruit has been eaten, so each round needs this before it
        // can turn.
        eatFruit(2);
        EXPECT_EQ(previousArrowShown(), index > 0);
        EXPECT_EQ(nextArrowShown(), index < 5);
        if (index == 5) break;

        const int clicks = timesPlayed(kNaviButton);
        tap(kNextArrowPoint);
        EXPECT_EQ(timesPlayed(kNaviButton), clicks + 1);
        EXPECT_EQ(timesPlayed(kEarthRotate), index + 1);
        EXPECT_FALSE(room->isTouchEnabled());
        EXPECT_FALSE(nextArrowShown());
        EXPECT_FALSE(previousArrowShown());
        seconds(0.75);
        EXPECT_EQ(cloud()->getPosition(), Vec2(512, 738)) << "back over the sapling's place";
        EXPECT_EQ(cloud()->getScale(), 1);
        // 1.5 s into the turn the globe stands at -30°, half of a 60° step that takes 3 s. The
        // next wait ends just after it, at 3.1 s.
        seconds(0.75);
        EXPECT_NEAR(globe()->getRotation(), -30, 1) << "half way";
        EXPECT_EQ(smallFruits().size(), 7u) << "the old fruits go only after the turn";
        seconds(1.6);
        EXPECT_EQ(globe()->getRotation(), 0) << "back to 0 under the new sapling";
        EXPECT_TRUE(smallFruits().empty());
        EXPECT_EQ(stage(4)->getOpacity(), 0);
        EXPECT_LT(stage(1)->getScaleY(), 1) << "the new sapling comes up";
        EXPECT_TRUE(room->isTouchEnabled());
        // Counted once the turn is over, so the one extra sound must belong to the new sapling.
        const int wiggles = timesPlayed(kCloudSound);
        seconds(3.1);
        EXPECT_EQ(shownStage(), 1);
        EXPECT_EQ(timesPlayed(kCloudSound), wiggles + 1) << "the hint is back on";
    }
    // kFruits is in alphabetical order, so a sorted copy equal to it has no fruit missing or
    // repeated. `visited` keeps the visiting order, which is needed below.
    std::vector<std::string> sorted = visited;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, kFruits) << "each of the six once";

    // Back from the last: the globe turns the other way, to the fifth fruit.
    tap(kPreviousArrowPoint);
    seconds(1.5);
    EXPECT_NEAR(globe()->getRotation(), 30, 1);
    seconds(1.6);
    EXPECT_EQ(room->getCurrentFruitString(), visited[4]);
    // The fifth fruit starts again as a sapling, so it has to be grown before its pictures can be
    // read.
    growFullTree();
    EXPECT_EQ(fruitOf(smallFruits()[0]), visited[4]);
}

TEST_F(Scene02Test, TheFruitOrderIsDrawnAfreshForEachVisitFromTheSeed) {
    std::set<std::string> firstFruits;
    for (long seed = 1; seed <= 12; ++seed) {
        // Set before the room starts, since the order is drawn at the start. The second start does
        // not set the seed again, so the same first fruit shows that each visit draws from the
        // seed itself and does not carry on from the last draw.
        setFixedRandomSeed(seed);
        startRoom();
        const std::string first = room->getCurrentFruitString();
        firstFruits.insert(first);
        Director::instance().reset();
        startRoom();
        EXPECT_EQ(room->getCurrentFruitString(), first) << "seed " << seed;
        Director::instance().reset();
    }
    // Twelve seeds must give at least three different first fruits, otherwise a fixed order would
    // pass the checks above.
    EXPECT_GE(firstFruits.size(), 3u);
    for (const std::string& f : firstFruits)
        EXPECT_NE(std::find(kFruits.begin(), kFruits.end(), f), kFruits.end());
}
