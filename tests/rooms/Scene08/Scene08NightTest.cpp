// The night scene: layout and opening, the twinkling stars, the blinking cat and owls, the lamp,
// cat and owl reactions, touch routing, leaving, and bad input.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

#include "Scene08Fixture.h"
#include "engine/nodes/Menu.h"
#include "scenes/DoorTable.h"

using namespace engine;
using namespace scene08_test;

namespace {

// All three owls use these eye pictures, in spite of the "owls1" in the name.
const std::string kOwlEyeClosed = "scene08/owls1_eyeoff.png";
const std::string kOwlEyeOpen = "scene08/owls1_eyeon.png";

/// How long an eye stayed in each state, from the frames at which its tag changed.
struct BlinkLog {
    // Holds complete stays only. The one under way when the following began is left out, as its
    // start was not seen.
    std::vector<double> openSeconds, closedSeconds;
    int changes = 0;
};

/// Follows `eye` for `seconds` and checks that its picture always matches its tag.
BlinkLog followBlinks(const Sprite* eye, const std::string& closed, const std::string& open,
                      const std::function<void()>& frame, double seconds) {
    // Tag 1 means open and 0 closed. The caller's `frame` must advance the game by one frame; it
    // may also do checks of its own on the way.
    BlinkLog log;
    int tag = eye->getTag(), since = 0;
    for (int f = 1; f <= seconds * 60; ++f) {
        frame();
        EXPECT_EQ(eye->fileName(), eye->getTag() == 1 ? open : closed) << "frame " << f;
        if (eye->getTag() == tag) continue;
        // A stay is filed under the tag that just ended. Changes at frames 20 and 32 give (32 -
        // 20) / 60 = 0.2 s. The first change is counted but not timed, so this line must come
        // before `tag` and `since` are updated.
        if (log.changes++ > 0) (tag == 1 ? log.openSeconds : log.closedSeconds).push_back((f - since) / 60.0);
        tag = eye->getTag();
        since = f;
    }
    return log;
}

void expectWithin(const std::vector<double>& values, double lo, double hi, const char* what) {
    // An empty list would pass the loop unchecked. A failure here leaves this helper only; the
    // calling test goes on.
    ASSERT_FALSE(values.empty()) << what;
    for (double v : values) {
        // One frame of slack on both sides, because stays are measured in whole frames.
        EXPECT_GE(v, lo - 1.0 / 60) << what;
        EXPECT_LE(v, hi + 1.0 / 60) << what;
    }
}

}  // namespace

// Checks the room as built, before any frame has run, apart from the silence at the end. Pictures
// that change later, such as the cat's eyes, are therefore still in their first state.
TEST_F(Scene08Test, BuildsTheNightInItsLayersWithTouchOnAndNoMusic) {
    startRoom();
    EXPECT_TRUE(room->isTouchEnabled()) << "touch is on from the start";
    struct Placed {
        const char* file;
        Vec2 position;
        Vec2 anchor;
        int z;
    };
    // An anchor of (0.5, 0) makes a picture stand on its position, and (0, 1) hangs it from its
    // top left corner. The two clouds lie on either side of the note stars at z 1, one at 0 behind
    // them and one at 2 in front.
    for (const Placed& p : {Placed{"scene08/bg.png", {512, 384}, {0.5f, 0.5f}, 0},
                            Placed{"scene08/bg_house.png", {512, 0}, {0.5f, 0}, 0},
                            Placed{"scene08/cloud2.png", {0, 768}, {0, 1}, 0},
                            Placed{"scene08/cloud1.png", {0, 768}, {0, 1}, 2},
                            Placed{"scene08/owls1.png", {228, 124}, {0.5f, 0}, 0},
                            Placed{"scene08/owls2.png", {358, 124}, {0.5f, 0}, 0},
                            Placed{"scene08/owls3.png", {480, 124}, {0.5f, 0}, 0},
                            Placed{"scene08/cat_eyes_closed.png", {716, 80}, {0.5f, 0}, 0},
                            Placed{"scene08/cat_shadow.png", {726, 80}, {0.5f, 0.5f}, 0},
                            Placed{"scene08/lamp.png", {890, 0}, {0.5f, 0}, 0},
                            Placed{"scene08/moon_sleep.png", {914, 654}, {0.5f, 0.5f}, 3}}) {
        Sprite* s = sprite(p.file);
        ASSERT_NE(s, nullptr) << p.file;
        EXPECT_EQ(s->getPosition(), p.position) << p.file;
        EXPECT_EQ(s->getAnchorPoint(), p.anchor) << p.file;
        EXPECT_EQ(s->getZOrder(), p.z) << p.file;
    }
    const std::vector<Sprite*> stars = sprites("scene08/bg_star.png");
    ASSERT_EQ(stars.size(), 4u);
    const Vec2 starPoints[4] = {{56, 512}, {360, 474}, {656, 324}, {961, 355}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(stars[i]->getPosition(), starPoints[i]);
        EXPECT_EQ(stars[i]->getAnchorPoint(), Vec2(0.5f, 0));
    }

    // Within z 0 the order of adding: the shadow above the cat, the lamp last.
    const std::vector<long> order = {indexOf(sprite("scene08/bg.png")),
                                     indexOf(sprite("scene08/bg_house.png")),
                                     indexOf(sprite("scene08/cloud2.png")),
                                     indexOf(stars.front()),
                                     indexOf(stars.back()),
                                     indexOf(owls().front()),
                                     indexOf(owls().back()),
                                     indexOf(cat()),
                                     indexOf(sprite("scene08/cat_shadow.png")),
                                     indexOf(lamp()),
                                     indexOf(noteStars().front()),
                                     indexOf(sprite("scene08/cloud1.png")),
                                     indexOf(moon())};
    // Indices follow the drawing order, so a sorted list means that each picture named above is
    // drawn before the next.
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
    for (const auto& child : room->getChildren()) {
        if (auto* menu = dynamic_cast<Menu*>(child.get())) {
            EXPECT_EQ(menu->getZOrder(), 10);
            // Last among the children, so the menu is drawn over everything else.
            EXPECT_EQ(indexOf(menu), static_cast<long>(room->getChildrenCount()) - 1);
        }
    }

    EXPECT_EQ(lamp()->getTag(), 0);
    ASSERT_NE(light(), nullptr);
    // The light exists from the start and is merely hidden; the lamp's taps show and hide it.
    EXPECT_FALSE(light()->isVisible());
    EXPECT_EQ(light()->getPosition(), Vec2(50, 120)) << "the lamp's centre + (0, 20)";
    EXPECT_EQ(cat()->getTag(), 0);
    EXPECT_EQ(moon()->getTag(), Scene08::kNoSong);

    // Only music is ruled out here. The sound of the stars' entrance is an effect and may play.
    seconds(10);
    EXPECT_TRUE(audio(AudioEvent::Kind::MusicPlay).empty()) << "no music when the room opens";
}

TEST_F(Scene08Test, TheEighthDoorOpensTheBedtimeRoom) {
    // Doors are counted from 0, so 7 is the eighth.
    Ptr<Scene> scene = createRoomScene(7);
    ASSERT_TRUE(scene);
    ASSERT_FALSE(scene->getChildren().empty());
    // The room is expected as the first child of the scene that the door creates.
    EXPECT_NE(dynamic_cast<Scene08*>(scene->getChildren().front().get()), nullptr);
}

TEST_F(Scene08Test, ExactlyOneBackgroundStarTwinklesAtATimeChosenAtRandom) {
    startRoom();
    const std::vector<Sprite*> stars = sprites("scene08/bg_star.png");
    std::set<Sprite*> twinkled;
    Sprite* current = nullptr;
    int changes = 0;
    // 90 s give enough twinkles to see all four stars drawn.
    for (int frame = 0; frame < 90 * 60; ++frame) {
        frames(1);
        int busy = 0;
        for (Sprite* star : stars) {
            // A star without actions is at rest and must be fully opaque again, so a twinkle may
            // not leave it dimmed.
            if (star->numberOfRunningActions() == 0) {
                EXPECT_EQ(star->getOpacity(), 255) << "a resting star is lit";
                continue;
            }
            ++busy;
            // The same star drawn twice in a row is not counted, so the number of changes can be
            // lower than the number of twinkles.
            if (star != current) ++changes;
            current = star;
            twinkled.insert(star);
        }
        // Fails both for two stars at once and for a gap of even one frame between twinkles.
        ASSERT_EQ(busy, 1) << "frame " << frame;
    }
    EXPECT_EQ(twinkled.size(), 4u);
    EXPECT_GT(changes, 20) << "a new star is drawn for each twinkle";
}

TEST_F(Scene08Test, CatOpensItsEyesOnTheFirstFrameAndBlinksInItsRanges) {
    startRoom();
    EXPECT_EQ(cat()->getTag(), 0);
    frames(1);
    EXPECT_EQ(cat()->getTag(), 1) << "closed eyes open on the first step";
    // The longest cycle is 5 s open and 0.3 s closed, so 120 s hold more than twenty of them. The
    // stay that began on the first frame is left out of the log.
    const BlinkLog log = followBlinks(
        cat(), "scene08/cat_eyes_closed.png", "scene08/cat_eyes_on.png", [this] { frames(1); }, 120);
    expectWithin(log.openSeconds, 2, 5, "open");
    expectWithin(log.closedSeconds, 0.1, 0.3, "closed");
}

TEST_F(Scene08Test, OwlEyesStartAlikeCloseOnTheFirstFrameAndThenBlinkEachOnItsOwn) {
    startRoom();
    for (Sprite* owl : owls()) {
        const std::vector<Sprite*> eyes = childSprites(owl, "scene08/owls1_eye");
        ASSERT_EQ(eyes.size(), 2u);
        EXPECT_EQ(eyes[0]->fileName(), eyes[1]->fileName()) << "one draw per owl";
        // 14 and 15 are starting tags only. From the first frame on the tag holds 0 or 1 for
        // closed or open, so the eyes cannot be looked up by these numbers later.
        EXPECT_EQ(eyes[0]->getTag(), 14);
        EXPECT_EQ(eyes[1]->getTag(), 15);
        EXPECT_EQ(eyes[0]->getZOrder(), 1);
    }
    // Points are counted from the corner of each owl, so they shrink with the owls' sizes.
    const Vec2 eyePoints[3][2] = {{{27, 58}, {62, 58}}, {{24, 52}, {56, 52}}, {{22, 46}, {50, 46}}};
    for (int n = 0; n < 3; ++n) {
        const std::vector<Sprite*> eyes = childSprites(owls()[n], "scene08/owls1_eye");
        EXPECT_EQ(eyes[0]->getPosition(), eyePoints[n][0]);
        EXPECT_EQ(eyes[1]->getPosition(), eyePoints[n][1]);
    }
    // Whatever picture was drawn at the start, one step closes all six eyes.
    frames(1);
    for (Sprite* owl : owls()) {
        for (Sprite* eye : childSprites(owl, "scene08/owls1_eye")) {
            EXPECT_EQ(eye->getTag(), 0);
            EXPECT_EQ(eye->fileName(), kOwlEyeClosed);
        }
    }

    const std::vector<Sprite*> eyes = childSprites(owls()[1], "scene08/owls1_eye");
    bool differed = false;
    // The callback steps the game and compares both eyes in the same frame; one frame with
    // different tags is enough to show that they do not share a cycle.
    const BlinkLog log = followBlinks(
        eyes[0], kOwlEyeClosed, kOwlEyeOpen,
        [&] {
            frames(1);
            differed = differed || eyes[0]->getTag() != eyes[1]->getTag();
        },
        120);
    expectWithin(log.openSeconds, 2, 5, "open");
    expectWithin(log.closedSeconds, 0.1, 0.3, "closed");
    EXPECT_TRUE(differed) << "the two eyes of one owl blink independently";
}

TEST_F(Scene08Test, LampSwitchesItsPulsingLightOnAndOffWithEachTap) {
    startRoom();
    waitForStarsAtRest();
    tap(kLampPoint);
    EXPECT_EQ(lamp()->getTag(), 1);
    EXPECT_TRUE(light()->isVisible());
    float largest = 0;
    // One second of frames is enough to catch the top of the pulse.
    for (int f = 0; f < 60; ++f) {
        frames(1);
        largest = std::max(largest, light()->getScale());
    }
    EXPECT_NEAR(largest, 1.1f, 0.01f);
    tap(kLampPoint);
    EXPECT_EQ(lamp()->getTag(), 0);
    EXPECT_FALSE(light()->isVisible());
}

TEST_F(Scene08Test, ASwitchedOffLightStopsPulsingSoPulsesNeverPileUp) {
    startRoom();
    waitForStarsAtRest();
    // Repeats the switch because leftover pulses would add up: an old one still running would make
    // the count at the next switch-on 2.
    for (int round = 0; round < 6; ++round) {
        tap(kLampPoint);
        seconds(0.3);
        EXPECT_EQ(light()->numberOfRunningActions(), 1u) << "switch-on " << round + 1;
        tap(kLampPoint);
        EXPECT_EQ(light()->numberOfRunningActions(), 0u);
        // The scale is compared exactly, so switching off must set it back and not just stop it on
        // the way.
        EXPECT_EQ(light()->getScale(), 1.0f) << "off mid-pulse, back at its own size";
    }
}

TEST_F(Scene08Test, CatMeowsAndHopsAndTwoQuickTapsStackTheirHops) {
    startRoom();
    waitForStarsAtRest();
    tap(kCatPoint);
    EXPECT_EQ(count("sounds/scene08/cat.mp3"), 1u);
    // At least two actions: the hop must be added to the blinking and not replace it.
    EXPECT_GE(cat()->numberOfRunningActions(), 2u) << "it keeps blinking while it hops";
    frames(16);  // the way up ends 0.3 s after the tap's frame
    // The hop rises 56 points from the ground at 80. The tap itself ran two of the 18 frames on
    // the way up, hence the 16 above.
    EXPECT_NEAR(cat()->getPositionY(), 136, 0.01f);
    seconds(0.3);
    EXPECT_EQ(cat()->getPosition(), Vec2(716, 80));

    tap(kCatPoint);
    seconds(0.1);
    tap(kCatPoint);
    // One meow from the first part and two from the quick taps.
    EXPECT_EQ(count("sounds/scene08/cat.mp3"), 3u) << "no busy mark";
    float highest = 0;
    for (int f = 0; f < 60; ++f) {
        frames(1);
        highest = std::max(highest, cat()->getPositionY());
    }
    // A single hop reaches 136 at most, so a greater height means that the moves of both hops add
    // up. Each comes down as far as it went up, which brings the cat back to 80.
    EXPECT_GT(highest, 136) << "the second hop starts in mid-air";
    EXPECT_EQ(cat()->getPosition(), Vec2(716, 80)) << "and both land on the ground";
}

namespace {

struct OwlCase {
    const char* name;
    // Counts from 0, while the owls' picture and sound files count from 1.
    int index;
    std::vector<std::string> pressPictures;  // shown in turn while pressed
    float peakScale;                         // largest scale during the press
    float peakRise;                          // highest rise in points
};
// GoogleTest calls this to print a parameter in its messages; without it the struct would appear
// as raw bytes.
void PrintTo(const OwlCase& c, std::ostream* os) { *os << c.name; }

// TEST_P needs a fixture that also carries the parameter, so the room's fixture is joined with
// GoogleTest's interface here.
class Scene08OwlTest : public Scene08Test, public ::testing::WithParamInterface<OwlCase> {};

}  // namespace

TEST_P(Scene08OwlTest, OwlHootsShowsItsPressAndRestsItsEyesWhileTouchIsOffForASecond) {
    const OwlCase& c = GetParam();
    startRoom();
    waitForStarsAtRest();
    Sprite* owl = owls()[static_cast<size_t>(c.index)];
    // Picture and position are noted before the tap, because the press changes the picture and may
    // move the owl.
    const std::string ownPicture = owl->fileName();
    const Vec2 home = owl->getPosition();
    const std::vector<Sprite*> eyes = childSprites(owl, "scene08/owls1_eye");
    tap(kOwlPoints[c.index]);
    EXPECT_EQ(effectFiles().back(), "sounds/scene08/owl_" + std::to_string(c.index + 1) + ".mp3");
    EXPECT_FALSE(room->isTouchEnabled());

    // Frame 1 took the tap; tap() ran frames 1 and 2.
    std::vector<std::string> shown;
    float peakScale = 1, peakRise = 0;
    // 0 stands for "not yet", which works because the loop starts at frame 3.
    int eyesBackAt = 0, touchBackAt = 0;
    // Runs ten frames past the moment at which touch should return.
    for (int f = 3; f <= 70; ++f) {
        frames(1);
        // Writes down a picture only when it differs from the last one, giving the sequence shown.
        // For the third owl that is press1, press2 and then its own picture, each once.
        if (shown.empty() || shown.back() != owl->fileName()) shown.push_back(owl->fileName());
        peakScale = std::max(peakScale, owl->getScale());
        peakRise = std::max(peakRise, owl->getPositionY() - home.y);
        EXPECT_EQ(eyes[0]->isVisible(), eyes[1]->isVisible());
        if (!eyesBackAt && eyes[0]->isVisible()) eyesBackAt = f;
        if (!touchBackAt && room->isTouchEnabled()) touchBackAt = f;
    }
    // 0.6 s are 36 frames and 1 s is 60, counted from the frame that took the tap. The eyes are
    // thus back well before touch is.
    EXPECT_NEAR(eyesBackAt, 36, 1) << "the eyes rest 0.6 s";
    EXPECT_NEAR(touchBackAt, 60, 1) << "touch is off 1 s";
    std::vector<std::string> expected = c.pressPictures;
    expected.push_back(ownPicture);
    EXPECT_EQ(shown, expected);
    EXPECT_NEAR(peakScale, c.peakScale, 0.01f);
    EXPECT_NEAR(peakRise, c.peakRise, 1);
    EXPECT_EQ(owl->getPosition(), home);
    EXPECT_EQ(owl->getScale(), 1.0f);

    // Each eye blinks again with a cycle of its own.
    for (Sprite* eye : eyes) {
        // Exactly one action: the blinking runs again, and no second cycle was started beside an
        // old one.
        EXPECT_EQ(eye->numberOfRunningActions(), 1u);
        const int before = eye->getTag();
        bool changed = false;
        // 6 s is longer than the longest stay of 5 s, so a blinking eye must change its tag in
        // this time.
        for (int f = 0; f < 6 * 60 && !changed; ++f) {
            frames(1);
            changed = eye->getTag() != before;
        }
        EXPECT_TRUE(changed);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Owls, Scene08OwlTest,
    ::testing::Values(
        OwlCase{"FirstSwellsWithItsPress", 0, {"scene08/owls1_press.png"}, 1.1f, 0},
        OwlCase{"SecondShowsItsPress", 1, {"scene08/owls2_press.png"}, 1, 0},
        OwlCase{"ThirdFlapsAndRises", 2, {"scene08/owls3_press1.png", "scene08/owls3_press2.png"}, 1, 60}),
    [](const ::testing::TestParamInfo<OwlCase>& info) { return std::string(info.param.name); });

TEST_F(Scene08Test, ATouchOnTheMoonAndANoteStarOnlyWakesTheMoon) {
    startRoom();
    // Before their entrance the last note star hangs in front of the moon.
    const Vec2 point{900, 660};
    ASSERT_TRUE(noteStars().back()->boundingBox().containsPoint(point));
    // The moon is asked first and ends the touch there. By then the song has started, so a star
    // reached as well would sparkle instead of playing its note; both are ruled out below.
    tap(point);
    EXPECT_EQ(songsPlayed(), std::vector<std::string>{kSong1});
    EXPECT_EQ(count(kPangPang), 0u);
    EXPECT_EQ(count("scene08/do_high.mp3"), 0u);
    EXPECT_TRUE(childSprites(noteStars().back(), "scene08/star_pang").empty());
}

TEST_F(Scene08Test, BackButtonStopsTheSongAndGoesHome) {
    startRoom();
    waitForStarsAtRest();
    tap(kMoonPoint);
    tap(kBackButtonPoint);
    const auto stops = audio(AudioEvent::Kind::MusicStop);
    ASSERT_EQ(stops.size(), 1u);
    // The stop also asks for the music to be released.
    EXPECT_TRUE(stops[0].release);
    seconds(1);
    EXPECT_EQ(runningClass(), "HomeScene");
}

TEST_F(Scene08Test, BackKeyGoesHomeWithoutStoppingTheSong) {
    startRoom();
    waitForStarsAtRest();
    tap(kMoonPoint);
    backKey();
    // The key takes another way out than the button and sends no stop for the music.
    EXPECT_TRUE(audio(AudioEvent::Kind::MusicStop).empty());
    seconds(1);
    EXPECT_EQ(runningClass(), "HomeScene");
}

TEST_F(Scene08Test, WithoutItsPicturesAndSongsTheRoomRunsAndTheMoonSleepsAgain) {
    // The old content is destroyed before the new one is built; assignment alone would build the
    // new one first. The new one has neither pictures nor songs.
    content.reset();
    content = std::make_unique<TestContent>(std::vector<TestPicture>{});
    startRoom();
    EXPECT_TRUE(logged("missing picture: scene08/moon_sleep.png"));
    for (Vec2 p : {kMoonPoint, kLampPoint, kCatPoint, kOwlPoints[0], restPointOf(3)}) tap(p);
    // Long enough for at least one snore, which comes within 16 s, to run without its pictures.
    seconds(30);
    // Nothing can be hit without pictures; the moon is woken by hand.
    room->onTouchMoon();
    EXPECT_EQ(moon()->getTag(), Scene08::kSinging);
    // The text stops before the song's number, since that depends on how many snores came in the
    // 30 s.
    EXPECT_TRUE(logged("music file not found: sounds/scene08/song_"));
    // The moon starts to sing even without a file, and one frame is enough for it to notice that
    // nothing plays.
    frames(1);
    EXPECT_EQ(moon()->getTag(), Scene08::kNoSong) << "a song that cannot play has ended";
    const size_t snores = count(kSnore);
    seconds(1.1);
    EXPECT_EQ(count(kSnore), snores + 1);
    // Notes run from 0 to 7, so 8 and -1 are the nearest numbers outside on either side.
    room->playSound(8);
    room->onTouchNoteStar(-1);
    EXPECT_TRUE(logged("no note 8"));
}

TEST_F(Scene08Test, SeveralFingersAtOnceCountAsTheFirstOnly) {
    startRoom();
    waitForStarsAtRest();
    // Both touches are queued before the step, so they reach the room in the same frame.
    Director::instance().queueTouchInDesign(TouchPhase::Began, 0, kLampPoint);
    Director::instance().queueTouchInDesign(TouchPhase::Began, 1, kCatPoint);
    frames(1);
    EXPECT_EQ(lamp()->getTag(), 1);
    EXPECT_EQ(count("sounds/scene08/cat.mp3"), 0u);
    // The second finger goes up first, so the room sees the end of a touch that it did not act on
    // while the first is still down.
    Director::instance().queueTouchInDesign(TouchPhase::Ended, 1, kCatPoint);
    Director::instance().queueTouchInDesign(TouchPhase::Ended, 0, kLampPoint);
    frames(1);
    // Lifted in the other order, the next touch still works.
    tap(kCatPoint);
    EXPECT_EQ(count("sounds/scene08/cat.mp3"), 1u);
}

namespace {

/// Note stars and owls four times their size, so that one touch can hit several of them.
class Scene08WideTest : public Scene08Test {
protected:
    void SetUp() override {
        // The base set-up adds the usual sizes first; the same paths are then added again with the
        // larger ones, so this order matters.
        Scene08Test::SetUp();
        for (const char* name : {"do", "re", "mi", "fa", "sol", "la", "si"})
            content->addPicture({std::string("scene08/star_") + name + ".png", 200, 200});
        for (int n = 1; n <= 3; ++n)
            content->addPicture({"scene08/owls" + std::to_string(n) + ".png", 200, 200});
    }
};

}  // namespace

TEST_F(Scene08WideTest, ATouchReachesEveryNoteStarAndEveryOwlItHits) {
    startRoom();
    waitForStarsAtRest();
    // At 200 points wide the first star covers x from -3 to 197 and the second from 114 to 314, so
    // x 150 lies in both.
    tap({150, 400});  // the first two stars
    EXPECT_EQ(effectFiles(), (std::vector<std::string>{kStarAppear, "scene08/do_low.mp3", "scene08/re.mp3"}));
    // Note stars leave touch on; it is the owls that switch it off.
    EXPECT_TRUE(room->isTouchEnabled());
    seconds(1);

    tap({340, 300});  // the third star and the second owl
    const std::vector<std::string> played = effectFiles();
    ASSERT_GE(played.size(), 2u);
    // The star's sound comes before the owl's, so the room works through the stars first.
    EXPECT_EQ(played[played.size() - 2], "scene08/mi.mp3");
    EXPECT_EQ(played.back(), "sounds/scene08/owl_2.mp3");
    EXPECT_FALSE(room->isTouchEnabled());
    // Waits out the second without touch; a tap made earlier would not arrive.
    seconds(1.1);

    tap({300, 200});  // the first two owls
    EXPECT_EQ(count("sounds/scene08/owl_1.mp3"), 1u);
    // The second owl has now hooted twice, once with the star and once here.
    EXPECT_EQ(count("sounds/scene08/owl_2.mp3"), 2u);
    EXPECT_FALSE(room->isTouchEnabled());
    // Two owls pressed together still give one second: touch is off after about 56 frames and back
    // by 65. Neither owl shortens or doubles the wait.
    seconds(0.9);
    EXPECT_FALSE(room->isTouchEnabled());
    seconds(0.15);
    EXPECT_TRUE(room->isTouchEnabled());
}
