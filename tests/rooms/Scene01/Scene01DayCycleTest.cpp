// The Counting Birds room's scene: layout, the sun, the dial's day cycle, clouds and leaving.
#include <gtest/gtest.h>

#include <cmath>

#include "Scene01Fixture.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Menu.h"
#include "scenes/DoorTable.h"
#include "shell/GlobalManager.h"
#include "shell/ZelLayer.h"

using namespace engine;
using namespace scene01_test;

namespace {

// Checks each axis on its own, so the tolerance is a square around the point and not a distance. A
// failure is reported under `what` and the test goes on.
void expectNear(Vec2 actual, Vec2 expected, const std::string& what, float tolerance = 0.01f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
}

}  // namespace

TEST_F(Scene01Test, OpensOnAMorningLandscapeWithEveryPictureInItsPlace) {
    // A world of another gravity beforehand: only a world of the room's own has its gravity
    // (comparing pointers would not tell, as a new world may be allocated where the old one was).
    GlobalManager::sharedInstance()->initBox2D(0, 5);
    startRoom();

    // Where a picture must stand when the room opens. Position and anchor belong together: the
    // tree at (1024, 0) with anchor (1, 0) has its lower right corner in the screen's corner.
    struct Placed {
        const char* file;
        Vec2 position;
        Vec2 anchor;
        int z;
    };
    const Placed layout[] = {
        {"scene01/1_bg.png", {512, 384}, {0.5f, 0.5f}, 0},
        {"scene01/sun.png", {148, 270 - 120}, {0.5f, 0.5f}, 10},
        {"scene01/mountain_1.png", {512, 0}, {0.5f, 0}, 10},
        {"scene01/step_rotate.png", {964, 708}, {0.5f, 0.5f}, 11},
        {"scene01/step_cover.png", {964, 708}, {0.5f, 0.5f}, 11},
        {"scene01/tree.png", {1024, 0}, {1, 0}, 10},
        {"scene01/tree_leaves.png", {1024, 768}, {1, 1}, 10},
        {"scene01/num_1.png", {512, 658}, {0.5f, 1}, 9},
    };
    for (const Placed& p : layout) {
        const std::vector<Sprite*> found = sprites(p.file);
        // Exactly one: none would make found[0] invalid, and two would mean the picture was added
        // twice.
        ASSERT_EQ(found.size(), 1u) << p.file;
        expectNear(found[0]->getPosition(), p.position, p.file);
        EXPECT_EQ(found[0]->getAnchorPoint(), p.anchor) << p.file;
        EXPECT_EQ(found[0]->getZOrder(), p.z) << p.file;
    }

    auto* black = dynamic_cast<ColorLayer*>(room->getChildren().front().get());
    ASSERT_NE(black, nullptr) << "the black colour layer is the first child";
    EXPECT_EQ(black->getColor(), (Color3B{0, 0, 0}));
    EXPECT_EQ(black->getOpacity(), 255);

    // The tag changes from 0 to 1 once the sun has risen, as the next test of the sun checks.
    EXPECT_EQ(sun()->getTag(), 0) << "not tappable before it has risen";
    Node* rays = sun()->getChildByTag(11);
    EXPECT_EQ(rays->getZOrder(), -1);
    expectNear(rays->getPosition(), {60, 60}, "rays at the sun's centre");
    EXPECT_EQ(number()->getOpacity(), 0);
    EXPECT_EQ(dial()->getRotation(), 0);

    Menu* menu = nullptr;
    // Looks the menu up by its type, since its place among the room's children is not fixed here.
    for (const auto& child : room->getChildren()) {
        if (auto* m = dynamic_cast<Menu*>(child.get())) menu = m;
    }
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getZOrder(), 1);
    EXPECT_EQ(menu->getPosition(), Vec2(0, 0));
    EXPECT_EQ(menu->getChildren().front()->getPosition(), kBackButtonPoint);

    const auto music = audio(AudioEvent::Kind::MusicPlay);
    ASSERT_EQ(music.size(), 1u);
    EXPECT_EQ(music[0].file, "sounds/scene01/bgm.mp3");
    EXPECT_TRUE(music[0].loop);

    b2World* world = GlobalManager::sharedInstance()->getWorld();
    ASSERT_NE(world, nullptr);
    // The world made at the start of the test has gravity (0, 5), so (0, -10) can't be left over
    // from it.
    EXPECT_EQ(world->GetGravity(), b2Vec2(0, -10)) << "the room makes a world of its own";

    seconds(2.5);
    // Half of a 5 s turn is 180 degrees. fmod keeps the sign, so rays turning the other way would
    // give -180 and fail.
    EXPECT_NEAR(std::fmod(rays->getRotation(), 360.0f), 180, 0.5f) << "the rays turn once every 5 s";
}

TEST_F(Scene01Test, ABackgroundNarrowerThanTheScreenIsStretchedToItsWidthOnly) {
    // Must come before startRoom, so that the room finds the 800 × 600 picture when it is built.
    // The width is then scaled by 1024 / 800 = 1.28, while the height keeps its scale of 1
    // although 600 is less than the screen's 768.
    content->addPicture({"scene01/1_bg.png", 800, 600});
    startRoom();
    Sprite* sky = sprites("scene01/1_bg.png").at(0);
    EXPECT_FLOAT_EQ(sky->getScaleX(), 1024.0f / 800);
    EXPECT_FLOAT_EQ(sky->getScaleY(), 1);
}

TEST_F(Scene01Test, SunRisesOnceAndFromThenOnGreetsForTwoSecondsWithTouchOff) {
    startRoom();
    runUntil(0.5);
    expectNear(sun()->getPosition(), {148, 150}, "still below the horizon");
    runUntil(2);
    // The rise lasts from 0.5 s to 3.5 s and covers 120 px. At 2 s it is half done, so the sun is
    // 60 px below its final place and the tap lands on it.
    tap(kSunRisenPoint + Vec2(0, -60));
    EXPECT_EQ(sun()->getChildByTag(12), nullptr) << "a rising sun does not answer";
    runUntil(3.5);
    expectNear(sun()->getPosition(), kSunRisenPoint, "risen");
    EXPECT_EQ(sun()->getTag(), 1);
    EXPECT_NEAR(firstPlayed("scene01/sun_goodmorning.mp3"), 3.5, 0.02);

    // The sun has arrived by now, but a tap counts just when the room takes touches again, so the
    // test waits for that and measures from the tap.
    ASSERT_TRUE(waitForTouch());
    const double tapped = now();
    tap(kSunRisenPoint);
    EXPECT_FALSE(room->isTouchEnabled());
    // Comparing the whole list also shows that the tap set off no other sound.
    EXPECT_EQ(effectsSince(tapped), std::vector<std::string>{"sounds/scene01/sun_goodmorning.mp3"});
    EXPECT_EQ(sun()->fileName(), "scene01/sun_talk.png");
    // Counts the children with tag 12, which exist just while the sun talks; they are looked for
    // again, and must be gone, after the two seconds.
    int decorations = 0;
    for (const auto& child : sun()->getChildren()) {
        if (child->getTag() == 12) {
            ++decorations;
            EXPECT_EQ(child->getZOrder(), -2);
            expectNear(child->getPosition(), {60, 60}, "decoration at the sun's centre");
        }
    }
    EXPECT_EQ(decorations, 2);

    // One second in is the middle of the two-second greeting, when touch is still off.
    seconds(1);
    tap(kDialPoint);
    EXPECT_EQ(dial()->getRotation(), 0) << "the dial is off while the sun talks";

    // The 0.05 s beyond the two seconds leaves three frames of 1/60 s for the end of the greeting
    // to take effect.
    runUntil(tapped + 2.05);
    EXPECT_EQ(sun()->fileName(), "scene01/sun.png");
    EXPECT_EQ(sun()->getChildByTag(12), nullptr);
    EXPECT_TRUE(room->isTouchEnabled());
}

TEST_F(Scene01Test, DialStepsThroughAfternoonAndEveningBackToAFreshMorning) {
    struct Step {
        const char* name;
        float dialRotation;
        const char* mountain;
        const char* background;
        Vec2 sunAt;         // where the sun is 1.05 s after the tap
        const char* voice;  // what it says on arriving
        double voiceAfter;  // s after the tap
    };
    // The sun's three places lie on a circle of radius 364 around (512, 270): morning at x = 512 -
    // 364 = 148, afternoon at y = 270 + 364 = 634, and evening 70 degrees past the top, at about
    // (854, 394.5).
    const float evenX = 512 + 364 * std::sin(70 * 3.14159265f / 180);
    const float evenY = 270 + 364 * std::cos(70 * 3.14159265f / 180);
    const Step steps[] = {
        {"afternoon",
         120,
         "scene01/mountain_2.png",
         "scene01/2_bg.png",
         {512, 634},
         "scene01/voice_afternoon.mp3",
         1},
        {"evening",
         240,
         "scene01/mountain_3.png",
         "scene01/3_bg.png",
         {evenX, evenY},
         "scene01/voice_evening.mp3",
         1},
        // The morning's sun waits 0.5 s below the horizon, then takes 3 s to rise.
        {"morning",
         0,
         "scene01/mountain_1.png",
         "scene01/1_bg.png",
         {148, 150 + 120 * 0.55f / 3},
         "scene01/sun_goodmorning.mp3",
         3.5},
    };
    startRoom();
    for (const Step& step : steps) {
        // A dial tap while touch is off would be ignored, so each step waits for the one before to
        // finish.
        ASSERT_TRUE(waitForTouch()) << "before the " << step.name;
        const double tapped = now();
        tap(kDialPoint);
        EXPECT_FALSE(room->isTouchEnabled()) << step.name;
        runUntil(tapped + 0.6);
        EXPECT_TRUE(birds().empty()) << "the earlier birds have faded away by the " << step.name;
        runUntil(tapped + 1.05);
        // Adding 360 before fmod brings a negative angle into range, so -120 counts as 240, and a
        // full turn of 360 counts as the morning's 0.
        EXPECT_NEAR(std::fmod(dial()->getRotation() + 360, 360.0f), step.dialRotation, 0.01f) << step.name;
        // The name is given in part so that whichever mountain is showing is found, and then its
        // full name is compared.
        EXPECT_EQ(sprites("scene01/mountain_").at(0)->fileName(), step.mountain) << step.name;
        EXPECT_EQ(newestBackground(), step.background) << step.name;
        // After 1.05 s the morning's sun has risen for 0.55 s of its 3 s: 150 + 120 × 0.55 / 3 =
        // 172. It moves 40 px a second, about 0.67 px a frame, so a tolerance of 1 px allows for
        // one frame.
        expectNear(sun()->getPosition(), step.sunAt, step.name, 1.0f);
        runUntil(tapped + step.voiceAfter + 0.05);
        // The search starts at the tap, because the morning's greeting was already played when the
        // room opened.
        EXPECT_NEAR(firstPlayed(step.voice, tapped), tapped + step.voiceAfter, 0.05) << step.name;
    }
    EXPECT_EQ(newestBackground(), "scene01/1_bg.png") << "each morning paints a fresh sky";
    int skies = 0;
    for (Sprite* sprite : sprites("scene01/")) skies += sprite->fileName().find("_bg.png") != std::string::npos;
    EXPECT_EQ(skies, 1) << "a new sky covers the old one whole, and the old one goes";
    EXPECT_TRUE(cards().empty()) << "the evening's cards are gone";
}

TEST_F(Scene01Test, TheAfternoonStopsTheMorningNumberStillFadingIn) {
    startRoom();
    ASSERT_TRUE(waitForTouch());
    // Half-way through its one-second fade-in.
    while (number()->getOpacity() < 100 && now() < 20) frames(1);
    // Both checks make sure that the tap comes in the middle of the fade; with the fade finished,
    // the test would no longer show that the afternoon stops it.
    ASSERT_NE(number()->getActionByTag(8), nullptr) << "the first number is still on its way in";
    ASSERT_LT(number()->getOpacity(), 255);
    tap(kDialPoint);
    // Checked on every frame, since a fade still running would raise the opacity again after it
    // had been set to 0. The limit of 20 × 60 frames, 20 s, keeps the loop from running forever.
    for (int frame = 0; frame < 20 * 60 && !room->isTouchEnabled(); ++frame) {
        ASSERT_EQ(number()->getOpacity(), 0) << "no number before a bird is counted";
        frames(1);
    }
    // The loop also ends at its limit, so this tells a room that came back from one that never
    // did.
    ASSERT_TRUE(room->isTouchEnabled());
    EXPECT_EQ(number()->getOpacity(), 0);
    expectNear(number()->getPosition(), {168, 500}, "the afternoon's number place");

    tapBird(0);
    seconds(0.25);
    EXPECT_EQ(number()->fileName(), "scene01/num_1.png");
    EXPECT_EQ(number()->getOpacity(), 255);
}

TEST_F(Scene01Test, ADialTapDropsTheMorningStepsStillPending) {
    startRoom();
    playMorningRound(1);
    const double counted = now();
    tap(kDialPoint);
    // Eight seconds leave time for a step still waiting from the morning to show itself, if the
    // dial tap had not dropped it.
    runUntil(counted + 8);
    for (const std::string& effect : effectsSince(counted)) {
        EXPECT_NE(effect, "sounds/scene01/voice_2.mp3") << "the morning's second round does not start";
    }
    EXPECT_EQ(number()->getOpacity(), 0);
    for (Sprite* bird : birds()) EXPECT_GT(bird->getTag(), 0) << "every bird of the afternoon can be counted";
}

TEST_F(Scene01Test, CloudsCrossTheSkyOneEveryTenToTwelveSeconds) {
    startRoom();
    runUntil(0.98);
    EXPECT_TRUE(sprites("scene01/cloud.png").empty());
    runUntil(1.0);
    ASSERT_EQ(sprites("scene01/cloud.png").size(), 1u);
    // Holding a Ptr keeps the cloud alive after the room lets it go, so its parent and last
    // position can still be read below.
    Ptr<Sprite> first = sprites("scene01/cloud.png")[0];
    const Vec2 start = first->getPosition();
    EXPECT_EQ(start.x, -220);
    EXPECT_GE(start.y, 768 - 300);
    EXPECT_LT(start.y, 768 - 50);
    EXPECT_EQ(first->getZOrder(), 0);

    while (sprites("scene01/cloud.png").size() < 2 && now() < 20) frames(1);
    // The first cloud comes at 1 s and the next 10 to 12 s later, so between 11 and 13 s. The tiny
    // margin is for rounding in the summed frame times. If none came, the wait would end at 20 s
    // and fail the upper bound.
    EXPECT_GE(now(), 11 - 1e-6);
    EXPECT_LE(now(), 13 + 1e-6);

    while (first->getParent() && now() < 70) frames(1);
    // Started at 1 s and crossing in 50 to 60 s, the cloud leaves between 51 and 61 s, with two
    // frames' grace at the upper end.
    EXPECT_GE(now(), 1 + 50 - 1e-6);
    EXPECT_LE(now(), 1 + 60 + 2.0 / 60);
    EXPECT_EQ(first->getPosition(), Vec2(1024 + 220, start.y)) << "it leaves past the right edge";
}

TEST_F(Scene01Test, BackButtonAndBackKeyGoHomeKeepingTheWorldAndTheMusic) {
    for (bool backKeyUsed : {false, true}) {
        SCOPED_TRACE(backKeyUsed ? "back key" : "back button");
        // The second round needs a fresh director and an empty sound list, or the first round's
        // scene and sounds would count towards it.
        Director::instance().reset();
        audioEvents.clear();
        startRoom();
        frames(1);
        b2World* world = GlobalManager::sharedInstance()->getWorld();
        if (backKeyUsed) {
            backKey();
        } else {
            tap(kBackButtonPoint);
        }
        EXPECT_TRUE(Director::instance().isInTransition());
        // Compared while the transition is still running, when the room is still on its way out.
        EXPECT_EQ(GlobalManager::sharedInstance()->getWorld(), world)
            << "the world stays while the room fades out";
        // Long enough for the transition to end, after which the home scene must be the running
        // one.
        seconds(0.9);
        EXPECT_EQ(runningClass(), "HomeScene");
        EXPECT_TRUE(audio(AudioEvent::Kind::MusicStop).empty()) << "the home's own music replaces the room's";
    }
}

TEST_F(Scene01Test, DoorIndexFourOfTheHomeScreensOpensTheRoom) {
    Ptr<Scene> scene = createRoomScene(4);
    ASSERT_NE(scene, nullptr);
    // The room's layer is expected as the scene's first child; the cast gives null for a layer of
    // another kind, and the check after it stops the test before className is called.
    auto* layer = dynamic_cast<ZelLayer*>(scene->getChildren().front().get());
    ASSERT_NE(layer, nullptr);
    EXPECT_STREQ(layer->className(), "Scene01");
}
