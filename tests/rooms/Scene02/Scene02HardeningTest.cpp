// Taps at awkward moments: touch coming back while a bite or a fruit is under way, arrows and
// cloud taps overlapping the overlay and the turn; and pictures missing, touches in any order.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>

#include "Scene02Fixture.h"

using namespace engine;
using namespace scene02_test;

namespace {

// The tests judge whether a tap was answered by how often these sounds played: an ignored tap
// leaves the count as it was.
const std::string kFruitBite = "sounds/scene02/fruit_bite.mp3";
const std::string kBurp = "sounds/scene02/burp.mp3";
const std::string kRainFall = "sounds/scene02/rain_fall.mp3";
const std::string kNaviButton = "sounds/common/navi_button.mp3";

}  // namespace

// --- bites and fruits under way -----------------------------------------------------------------

TEST_F(Scene02Test, ABiteTappedWhileTheLastIsUnderWayIsIgnoredAndThreeStillCloseTheFruit) {
    startRoom();
    growFullTree();
    takeFruit(0);
    seconds(2.1);
    tap(kBiteFruitPoint);
    // 1.3 s outlasts one bite: the new picture shows 0.7 s after the tap, and touch comes back
    // about half a second later.
    seconds(1.3);
    tap(kBiteFruitPoint);
    seconds(1.3);
    tap(kBiteFruitPoint);
    seconds(1.3);  // the burp; touch back at once for the fruits left
    ASSERT_EQ(timesPlayed(kBurp), 1);

    // A second fruit taken while the first overlay fades: the fading overlay switches touch on
    // as it goes, before the new overlay's own second is up.
    takeFruit(1);
    seconds(1);
    ASSERT_EQ(overlays().size(), 2u);
    // The Ptr keeps the big fruit alive whatever becomes of its overlay, so its picture can still
    // be read at the end.
    Ptr<Sprite> big(bigFruit());
    // The name is the stem of the bite pictures: 2 follows the first bite, 3 the second and 4 the
    // third.
    const std::string fruit = room->getCurrentFruitString();
    // Stepping frame by frame stops at the very frame in which touch comes on, which is the moment
    // this test needs.
    for (int frame = 0; frame < 60 && !room->isTouchEnabled(); ++frame) frames(1);
    ASSERT_TRUE(room->isTouchEnabled());
    const int bitesBefore = timesPlayed(kFruitBite);
    tap(kBiteFruitPoint);
    for (int frame = 0; frame < 30 && !room->isTouchEnabled(); ++frame) frames(1);
    ASSERT_TRUE(room->isTouchEnabled()) << "the new overlay's pending enable, mid-bite";
    // Touch is on at this point, so the switch cannot be what stops the tap; the bite under way
    // has to refuse it.
    tap(kBiteFruitPoint);
    EXPECT_EQ(timesPlayed(kFruitBite), bitesBefore + 1) << "the second tap is no bite";
    seconds(1.3);
    // Picture 2 stands for one bite. Had the second tap counted as well, the fruit would be on its
    // way to picture 3.
    EXPECT_EQ(big->fileName(), "scene02/" + fruit + "2.png");

    tap(kBiteFruitPoint);
    seconds(1.3);
    tap(kBiteFruitPoint);
    seconds(1.3);
    EXPECT_EQ(timesPlayed(kBurp), 2) << "three bites, not four";
    EXPECT_EQ(big->fileName(), "scene02/" + fruit + "4.png");
    seconds(2.6);
    EXPECT_TRUE(overlays().empty()) << "the room is not covered for good";
    room->changeFruit();  // without a big fruit: nothing
    EXPECT_TRUE(overlays().empty());
}

TEST_F(Scene02Test, ASecondFruitTappedBeforeTheOverlayIsUpIsIgnored) {
    startRoom();
    tap(kCloudPoint);
    // The wait ends at the first frame with fruits, or after 10 s; the times below are measured
    // from that frame.
    for (int frame = 0; frame < 60 * 10 && smallFruits().empty(); ++frame) frames(1);
    const double appeared = now();
    seconds(0.6);  // the overlay will come up after the shake
    // takeFruit works by a tap, so touch must be on or the rest of the test would check nothing.
    ASSERT_TRUE(room->isTouchEnabled()) << "on again a second after the last stage began";
    takeFruit(0);
    while (now() < appeared + 1.45) frames(1);
    EXPECT_FALSE(room->isTouchEnabled()) << "the shake leaves touch off";
    Sprite* second = smallFruits()[1];
    tap(screenPoint(second));
    // Full opacity means that the fruit has not been taken.
    EXPECT_EQ(second->getOpacity(), 255);
    // Taking a fruit plays the bite sound too, so a count of 1 stands for fruit 0 alone.
    EXPECT_EQ(timesPlayed(kFruitBite), 1);
    seconds(0.3);
    EXPECT_EQ(overlays().size(), 1u);
    seconds(1.1);
    biteThreeTimes();
    seconds(2.6);
    EXPECT_TRUE(overlays().empty());
    EXPECT_EQ(second->getOpacity(), 255) << "still there to take";
}

TEST_F(Scene02Test, TheArrowsDoNotAnswerBetweenTakingAFruitAndItsOverlay) {
    startRoom();
    growFullTree();
    const std::string fruit = room->getCurrentFruitString();
    // Eating one fruit brings up the arrows, without which the taps below would have nothing to
    // hit.
    eatFruit(0);
    ASSERT_TRUE(nextArrowShown());
    takeFruit(1);
    // 0.3 s falls after the fruit is taken and before its overlay is up, the gap this test is
    // about.
    seconds(0.3);
    tap(kNextArrowPoint);
    tap(kBackButtonPoint);
    EXPECT_EQ(timesPlayed(kNaviButton), 0);
    ASSERT_FALSE(Director::instance().isInTransition());
    seconds(1);
    ASSERT_NE(nameLabel(), nullptr);
    EXPECT_EQ(nameLabel()->getString(), fruit);
    // No rotation, together with the right name on the overlay, shows that the arrow tap had no
    // late effect either.
    EXPECT_EQ(globe()->getRotation(), 0);
    seconds(0.7);
    biteThreeTimes();
    seconds(2.1);
    turnToNext();
    EXPECT_EQ(timesPlayed(kNaviButton), 1) << "they answer again once the fruit is eaten";
}

TEST_F(Scene02Test, TurningTheGlobeTakesAwayAnOverlayThatIsUpOrAboutToComeUp) {
    // After 0.5 s the overlay is still to come; after 1.5 s it is up. The turn has to deal with
    // both.
    for (const double afterTaking : {0.5, 1.5}) {
        SCOPED_TRACE(afterTaking);
        startRoom();
        growFullTree();
        takeFruit(0);
        seconds(afterTaking);
        // The method is called directly, because an arrow tap is not answered while a fruit is
        // being taken.
        room->goNext(nullptr);
        EXPECT_TRUE(overlays().empty());
        seconds(1.2);
        EXPECT_TRUE(overlays().empty()) << "none comes up during the turn";
        seconds(2);
        EXPECT_TRUE(overlays().empty());
        EXPECT_EQ(shownStage(), 1);
        EXPECT_TRUE(room->isTouchEnabled());
        EXPECT_TRUE(menu()->isEnabled());
        Director::instance().reset();
    }
}

TEST_F(Scene02Test, AnArrowTappedWhileTheCloudSquashesStillBringsTheCloudBack) {
    startRoom();
    growFullTree();
    eatFruit(0);
    tap(kCloudPoint);
    // The squash takes up to half a second, so the arrow is tapped while the cloud's scale is
    // still changing.
    seconds(0.1);
    tap(kNextArrowPoint);
    seconds(1);
    // These are the sapling's values. The full tree's cloud rests at y 728 and scale 0.8, so a
    // turn that left the cloud alone would fail here.
    EXPECT_EQ(cloud()->getPosition(), Vec2(512, 738));
    EXPECT_EQ(cloud()->getScale(), 1);
}

TEST_F(Scene02Test, TheOverlaySwitchesTouchOnBeforeItRemovesItself) {
    startRoom();
    growFullTree();
    takeFruit(0);
    seconds(2.1);
    biteThreeTimes();  // the last bite shows 0.7 s after its tap
    // Touch is switched off by hand, so if it is on at the end, something switched it on after
    // this line.
    room->disableTouch();
    seconds(1.9);
    // The two checks belong together: with the overlay gone and touch still off, the room would
    // not answer taps any more.
    EXPECT_EQ(overlay(), nullptr);
    EXPECT_TRUE(room->isTouchEnabled());
}

TEST_F(Scene02Test, TouchStaysOffWhileTheGlobeTurnsThoughTheLastBiteLeftAnEnablePending) {
    startRoom();
    growFullTree();
    eatFruit(0);  // the arrows are up from now on
    takeFruit(1);
    seconds(2.1);
    tap(kBiteFruitPoint);
    seconds(1.3);
    tap(kBiteFruitPoint);
    seconds(1.3);
    tap(kBiteFruitPoint);
    seconds(0.75);  // the third bite shows; touch is due back in 0.5 s
    // One burp comes from eatFruit and one from the three bites above.
    ASSERT_EQ(timesPlayed(kBurp), 2);
    tap(kNextArrowPoint);
    ASSERT_EQ(timesPlayed(kNaviButton), 1);
    EXPECT_TRUE(overlays().empty()) << "the fading overlay goes with the turn";

    // 170 frames are about 2.8 s. Each frame is checked because the pending enable falls due early
    // in the turn, and a brief switch-on would be missed by a single look at the end.
    for (int frame = 0; frame < 170; ++frame) {
        frames(1);
        ASSERT_FALSE(room->isTouchEnabled()) << "frame " << frame;
        ASSERT_FALSE(nextArrowShown()) << "frame " << frame;
    }
    // Growing the tree already took a rain, so the count is compared with its value now and not
    // with zero.
    const int rains = timesPlayed(kRainFall);
    tap(kCloudPoint);
    EXPECT_EQ(timesPlayed(kRainFall), rains);
    seconds(0.4);
    EXPECT_TRUE(room->isTouchEnabled());
    EXPECT_EQ(shownStage(), 1);
}

// --- the cloud ---------------------------------------------------------------------------------

namespace {

// One way of tapping the cloud twice. The resting scale depends on the tree: 1 over the sapling,
// 0.8 over the full tree.
struct SquashCase {
    bool fullTree;
    double gap;  // s between the two taps
    float restingScale;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// SquashCase; without it a failing case would be printed as raw bytes.
void PrintTo(const SquashCase& c, std::ostream* os) {
    *os << (c.fullTree ? "full tree" : "sapling") << ", taps " << c.gap << " s apart";
}

// TEST_P needs GetParam from the second base, while the room and its helpers come from the first.
class Scene02SquashTest : public Scene02Test, public ::testing::WithParamInterface<SquashCase> {};

}  // namespace

TEST_P(Scene02SquashTest, TwoQuickTapsLeaveTheCloudAtItsRestingScale) {
    const SquashCase c = GetParam();
    startRoom();
    if (c.fullTree) {
        growFullTree();
    } else {
        seconds(1.5);
    }
    tap(kCloudPoint);
    // The gap is shorter than the squash, so the second tap meets a cloud at some in-between
    // scale, which must not become the scale it returns to.
    seconds(c.gap);
    tap(kCloudPoint);
    seconds(1);
    EXPECT_FLOAT_EQ(cloud()->getScale(), c.restingScale);
}

// Over the full tree the squash peaks at 0.9 after about 0.2 s and is back by 0.5 s, so a gap of
// 0.1 s lands on the way up and one of 0.3 s on the way down.
INSTANTIATE_TEST_SUITE_P(Taps, Scene02SquashTest,
                         ::testing::Values(SquashCase{false, 0.1, 1.0f}, SquashCase{false, 0.25, 1.0f},
                                           SquashCase{true, 0.1, 0.8f}, SquashCase{true, 0.3, 0.8f}));

TEST_F(Scene02Test, ACloudTapJustBeforeTheFirstWiggleLeavesTheCloudWhereItHangs) {
    // The first wiggle is due at 1 s, so these taps come 0.35, 0.2 and 0.05 s before it.
    for (const double tapAt : {0.65, 0.8, 0.95}) {
        SCOPED_TRACE(tapAt);
        startRoom();
        seconds(tapAt);
        tap(kCloudPoint);
        seconds(1);
        EXPECT_EQ(cloud()->getPosition(), Vec2(512, 738));
        // That makes 4.2 s since the tap. The rain restarted the 3 s wait, so the next wiggle has
        // begun and ended by now.
        seconds(3.2);  // through the next wiggle
        EXPECT_EQ(cloud()->getPosition(), Vec2(512, 738));
        Director::instance().reset();
    }
}

// --- bad input -----------------------------------------------------------------------------------

TEST_F(Scene02Test, WithoutAnyPictureTheRoomStillGrowsEatsAndTurns) {
    // The old content goes first; a plain assignment would build the new one while the old still
    // existed. Both steps come before startRoom, so the room finds no picture when it loads.
    content.reset();
    content = std::make_unique<TestContent>(std::vector<TestPicture>{});
    startRoom();
    // Pictureless sprites are points: taps land exactly where they stand.
    seconds(1.5);
    tap(screenPoint(cloud()));
    seconds(10.3);  // the fruits have stopped shaking
    ASSERT_EQ(shownStage(), 4);
    ASSERT_EQ(smallFruits().size(), 7u);
    tap(screenPoint(smallFruits()[2]));
    seconds(2.1);
    ASSERT_NE(bigFruit(), nullptr);
    // The point is taken once, before the first bite, and serves for the three taps.
    const Vec2 bigPoint = screenPoint(bigFruit());
    for (int bite = 0; bite < 3; ++bite) {
        tap(bigPoint);
        seconds(1.3);
    }
    EXPECT_EQ(timesPlayed(kBurp), 1);
    seconds(2.1);
    EXPECT_TRUE(overlays().empty());
    ASSERT_TRUE(nextArrowShown());
    tap(screenPoint(menuItem("common/go_next.png")));
    seconds(3.4);
    EXPECT_EQ(shownStage(), 1);
    EXPECT_TRUE(logged("scene02/wood1.png")) << "each missing picture is logged";
}

TEST_F(Scene02Test, ABitePictureThatCannotBeLoadedLeavesThePreviousOne) {
    startRoom();
    growFullTree();
    const std::string fruit = room->getCurrentFruitString();
    // The file goes after the room has started, so the test also relies on bite pictures being
    // loaded when they are needed and not in advance.
    std::filesystem::remove(content->root() + "/images-ipad/scene02/" + fruit + "3.png");
    takeFruit(0);
    seconds(2.1);
    Ptr<Sprite> big(bigFruit());
    tap(kBiteFruitPoint);
    seconds(1.3);
    tap(kBiteFruitPoint);
    seconds(1.3);
    EXPECT_EQ(big->fileName(), "scene02/" + fruit + "2.png");
    // The size is checked as well as the name, since a failed load must not leave an empty picture
    // behind.
    EXPECT_EQ(big->getContentSize(), Size(300, 300));
    tap(kBiteFruitPoint);
    seconds(1.3);
    // The count of bites moves on although picture 3 failed: the third bite shows picture 4, not
    // another try at 3.
    EXPECT_EQ(big->fileName(), "scene02/" + fruit + "4.png");
    EXPECT_EQ(timesPlayed(kBurp), 1);
}

TEST_F(Scene02Test, TouchesInAnyOrderAndManyFingersAnswerOncePerTouchEnd) {
    startRoom();
    seconds(1);
    touch(TouchPhase::Began, kCloudPoint);
    touch(TouchPhase::Moved, kCloudPoint + Vec2(30, 0));
    touch(TouchPhase::Cancelled, kCloudPoint);
    touch(TouchPhase::Moved, kEmptySkyPoint, 3);
    EXPECT_EQ(timesPlayed(kRainFall), 0) << "the room answers when a touch ends";
    // Finger 7 has not begun a touch; its end alone must bring the rain.
    touch(TouchPhase::Ended, kCloudPoint, 7);
    EXPECT_EQ(timesPlayed(kRainFall), 1) << "an end without a beginning still counts";

    // Both events are queued before a frame runs, so the room gets them in the same frame.
    for (int finger : {1, 2}) Director::instance().queueTouchInDesign(TouchPhase::Began, finger, kCloudPoint);
    frames(1);
    for (int finger : {1, 2}) Director::instance().queueTouchInDesign(TouchPhase::Ended, finger, kCloudPoint);
    frames(1);
    EXPECT_EQ(timesPlayed(kRainFall), 2) << "two fingers lifted together make one touch";
    tap(kEmptySkyPoint);
    EXPECT_EQ(timesPlayed(kRainFall), 2);
}
