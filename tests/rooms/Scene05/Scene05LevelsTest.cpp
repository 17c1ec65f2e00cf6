// The garden as a whole: its opening, the dial and the level switch, the colour bag, the big
// label, leaving, and play without pictures or with several fingers.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <ostream>
#include <set>
#include <string>

#include "Scene05Fixture.h"
#include "engine/actions/Action.h"
#include "engine/nodes/Layer.h"
#include "scenes/DoorTable.h"
#include "shell/GlobalManager.h"

using namespace engine;
using namespace scene05_test;

namespace {

// A number wrapped as a Ref so that a Ptr can hold it and it can go through the object overload of
// randomizeArray. Two boxes of equal value remain separate objects.
struct Boxed : Ref {
    explicit Boxed(int v) : value(v) {}
    int value;
};

// Takes its argument by value, so the caller's vector keeps the order of the draws. Comparing the
// result with kAllColours shows a repeated colour as well as a missing one.
std::vector<int> sorted(std::vector<int> values) {
    std::sort(values.begin(), values.end());
    return values;
}

const std::vector<int> kAllColours = {1, 2, 3, 4, 5, 6, 7, 8};

}  // namespace

TEST_F(Scene05Test, DoorFiveOpensTheGarden) {
    Ptr<Scene> scene = createRoomScene(5);
    ASSERT_TRUE(scene);
    // front() on an empty child list would be undefined, so an empty scene has to end the test
    // here.
    ASSERT_FALSE(scene->getChildren().empty());
    EXPECT_NE(dynamic_cast<Scene05*>(scene->getChildren().front().get()), nullptr);
}

// Follows the opening in time: the fixed pieces are there at once, while the level and touch
// arrive together, between 0.72 s and 0.82 s after the early tap.
TEST_F(Scene05Test, OpensWithItsDialLabelAndMusicAndTakesTouchOnlyOnceTheFirstLevelIsBuilt) {
    startRoom();
    Label* big = label();
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->getString(), " ");
    EXPECT_EQ(big->getFontName(), "Arial Rounded MT Bold");
    EXPECT_EQ(big->getFontSize(), 128);
    EXPECT_EQ(big->getPosition(), Vec2(512, 738));
    EXPECT_EQ(big->getAnchorPoint(), Vec2(0.5f, 1));
    EXPECT_EQ(big->getZOrder(), 0);
    EXPECT_EQ(dial()->getPosition(), kDialPoint);
    EXPECT_EQ(dial()->getZOrder(), 11);
    ASSERT_EQ(sprites("scene05/step_cover.png").size(), 1u);
    EXPECT_EQ(sprites("scene05/step_cover.png")[0]->getPosition(), kDialPoint);
    EXPECT_EQ(sprites("scene05/step_cover.png")[0]->getZOrder(), 11);
    ASSERT_EQ(sprites("scene05/bg.png").size(), 1u);
    EXPECT_EQ(sprites("scene05/bg.png")[0]->getPosition(), Vec2(512, 384));
    const auto music = audio(AudioEvent::Kind::MusicPlay);
    ASSERT_EQ(music.size(), 1u);
    EXPECT_EQ(music[0].file, "sounds/scene05/bgm.mp3");
    EXPECT_TRUE(music[0].loop);

    // Nothing answers, the dial included, until the first level is there.
    EXPECT_EQ(room->currentLevel(), -1);
    // This tap must be lost, not kept for later: if it were acted on once touch is on, the room
    // would move past level 0 and the checks below would fail.
    tap(kDialPoint);
    seconds(0.72);
    EXPECT_FALSE(room->isTouchEnabled());
    EXPECT_EQ(room->currentLevel(), -1);
    EXPECT_TRUE(heaps().empty());
    seconds(0.1);
    EXPECT_TRUE(room->isTouchEnabled());
    EXPECT_EQ(room->currentLevel(), 0);
    EXPECT_EQ(heaps().size(), 4u);
    seconds(5);
    EXPECT_EQ(room->currentLevel(), 0) << "begin runs once";
    EXPECT_EQ(heaps().size(), 4u);
}

TEST_F(Scene05Test, TheBackKeyLeavesAtOnceWithoutStoppingTheMusic) {
    startRoom();
    // A single frame keeps the room well inside its opening, when touch is still off, so the key
    // is shown not to depend on touch.
    frames(1);
    backKey();
    EXPECT_TRUE(Director::instance().isInTransition()) << "the back key works before touch is on";
    EXPECT_TRUE(audio(AudioEvent::Kind::MusicStop).empty());
    seconds(1);
    EXPECT_EQ(runningClass(), "HomeScene");
}

TEST_F(Scene05Test, TheBackButtonStopsTheMusicAndGoesHome) {
    startRoom();
    seconds(1);
    // The count is taken before the tap so that a stop recorded earlier cannot be mistaken for the
    // button's own.
    const size_t stopsBefore = audio(AudioEvent::Kind::MusicStop).size();
    tap(backToHomeButtonPosition());
    const auto stops = audio(AudioEvent::Kind::MusicStop);
    ASSERT_EQ(stops.size(), stopsBefore + 1);
    EXPECT_TRUE(stops.back().release);
    seconds(1);
    EXPECT_EQ(runningClass(), "HomeScene");
}

// Each round measures from the tap on the dial: the old pieces are half faded at 0.1 s and removed
// by 0.25 s, the dial is halfway at 0.5 s and at rest by 1.1 s.
TEST_F(Scene05Test, DialStepsThroughTheLevelsTurningTheShortWay) {
    startInLevel(0);
    struct Step {
        int level;
        float angle;
        float halfway;  // the dial's angle half a second into its turn
        const char* item;
    };
    const Step steps[] = {
        {1, 120, 60, "scene05/flower_level2_pot1.png"},
        {2, 240, 180, "scene05/flower_level3_stalk.png"},
        {0, 0, 300, "scene05/level1_heap.png"},  // on round through 360, not back through 120
    };
    for (const Step& step : steps) {
        const int oldLevel = room->currentLevel();
        const std::vector<Sprite*> old = oldLevel == 0 ? heaps() : oldLevel == 1 ? pots() : stalks();
        // The Ptrs keep the old pieces alive after the room drops them. Plain pointers would
        // dangle by the time getParent() is read for the removal check.
        const std::vector<Ptr<Sprite>> oldItems(old.begin(), old.end());
        ASSERT_FALSE(oldItems.empty());
        tap(kDialPoint);
        EXPECT_EQ(room->currentLevel(), step.level);
        EXPECT_FALSE(sprites(step.item).empty()) << "built at once";
        seconds(0.1);
        for (const Ptr<Sprite>& item : oldItems) {
            EXPECT_NE(item->getParent(), nullptr) << "still fading";
            EXPECT_LT(item->getOpacity(), 255);
            EXPECT_NEAR(flowerOf(item)->getOpacity(), item->getOpacity(), 16)
                << "a fading item's flower fades with it";
        }
        seconds(0.15);
        for (const Ptr<Sprite>& item : oldItems)
            EXPECT_EQ(item->getParent(), nullptr) << "removed after 0.2 s";
        seconds(0.25);
        // Adding 720 before fmod brings a negative angle into 0 to 360, so 300 and -60 both read
        // as 300. In the last step, from 240 to 0, the short way passes 300 at half time, while
        // turning back would pass 120.
        EXPECT_NEAR(std::fmod(dial()->getRotation() + 720, 360), step.halfway, 8) << "level " << step.level;
        seconds(0.6);
        // Compared without fmod, so after the turn through 360 the dial has to read 0 again and
        // not 360.
        EXPECT_NEAR(dial()->getRotation(), step.angle, 1e-3) << "level " << step.level;
        EXPECT_TRUE(room->isTouchEnabled());
    }
}

// Covers both things a switch can catch half done: a question that is still waiting to be asked,
// and a bee already in the air.
TEST_F(Scene05Test, ASwitchDropsTheQuestionDueAndTheBeeAtOnce) {
    startInLevel(1);
    seconds(0.2);  // 0.45 s into level 1: its first question is due in 0.25 s
    nextLevel();
    seconds(3);
    EXPECT_EQ(count("sounds/scene05/bee_fly.mp3"), 0u);
    EXPECT_EQ(bee(), nullptr);
    const std::vector<std::string> said = effectFiles();
    // Counts the effects whose file names a colour. If level 1's pending question had survived the
    // switch, it would have been spoken during the 3 s and made this 2.
    EXPECT_EQ(
        std::count_if(said.begin(), said.end(), [](const std::string& f) { return colourOfVoice(f) != 0; }),
        1)
        << "only the field's own question";

    nextLevel();
    nextLevel();  // level 1 again
    // The first 0.7 s covers the wait for the question, and the next 1.5 s puts the bee in the air
    // without letting it finish its visit.
    seconds(0.7 + 1.5);
    ASSERT_NE(bee(), nullptr) << "on its way to a pot";
    tap(kDialPoint);
    EXPECT_EQ(bee(), nullptr) << "gone at once";
    seconds(3);
    // The count covers the whole run, so it also shows that the flight cut short by the tap played
    // nothing later on.
    EXPECT_EQ(count("sounds/scene05/voice_question_1.mp3"), 0u);
}

// Both overloads of randomizeArray must give the same order from the same seed. The bag test below
// relies on this when it predicts the room's colours from shuffled boxes.
TEST(Scene05Colours, IntegerShuffleDrawsAsTheObjectShuffleDoes) {
    // Sizes 0 and 1 have no order to change, but the number of draws must still agree for them.
    for (const size_t size : {0, 1, 2, 5, 8, 13}) {
        for (const long seed : {1L, 7L, 12345L}) {
            std::vector<int> numbers;
            std::vector<Ptr<Boxed>> boxes;
            for (size_t i = 0; i < size; ++i) {
                numbers.push_back(static_cast<int>(i % 5));  // equal values, as distinct boxes
                boxes.emplace_back(new Boxed(static_cast<int>(i % 5)));
            }
            srand48(seed);
            GlobalManager::sharedInstance()->randomizeArray(&boxes);
            // The next number after the shuffle marks how far the generator has moved. If the
            // integer shuffle drew once more or once less, its own next number would differ, even
            // where the order happened to match.
            const long afterBoxes = lrand48();
            srand48(seed);
            GlobalManager::sharedInstance()->randomizeArray(&numbers);
            EXPECT_EQ(lrand48(), afterBoxes) << "one draw per element";
            std::vector<int> unboxed;
            for (const Ptr<Boxed>& b : boxes) unboxed.push_back(b->value);
            EXPECT_EQ(numbers, unboxed) << size << " numbers, seed " << seed;
        }
    }
}

TEST_F(Scene05Test, TheBagGivesEachColourOnceARunInTheShuffledOrderFromItsEnd) {
    startRoom();
    // Seeded after the room has started, so that draws made while starting do not count, and
    // before the first level is built, while the bag is still untouched.
    srand48(99);
    std::vector<Ptr<Boxed>> boxes;
    for (int c = 1; c <= 8; ++c) boxes.emplace_back(new Boxed(c));
    GlobalManager::sharedInstance()->randomizeArray(&boxes);
    std::vector<int> expected;
    // Read from back to front because the bag hands out its last element first: a shuffled 3, 1, 2
    // would be drawn as 2, 1, 3.
    for (auto it = boxes.rbegin(); it != boxes.rend(); ++it) expected.push_back((*it)->value);

    // The same seed again, so the shuffle made inside the first getRandomColor() repeats the one
    // done on the boxes.
    srand48(99);
    std::vector<int> drawn;
    for (int i = 0; i < 8; ++i) drawn.push_back(room->getRandomColor());
    EXPECT_EQ(drawn, expected);
    std::vector<int> second;
    for (int i = 0; i < 8; ++i) second.push_back(room->getRandomColor());
    // The second run has a different shuffle, so only its content is checked: eight more draws
    // must again give each colour once.
    EXPECT_EQ(sorted(second), kAllColours);
}

TEST_F(Scene05Test, ASwitchEmptiesTheBagButKeepsTheAnsweredColoursUntilTheNextDraw) {
    startInLevel(0);
    tapNode(heaps()[0]);
    // Growing a flower speaks its colour last, so the newest effect tells which colour the heap
    // was given.
    const int first = colourOfVoice(effectFiles().back());
    tapNode(heaps()[1]);
    ASSERT_NE(first, 0);
    EXPECT_TRUE(room->isAnswerd(first));

    nextLevel();  // the pots: their first draw comes with the first question
    EXPECT_TRUE(room->isAnswerd(first));
    // nextLevel() has already used about 0.25 s, so this reaches 0.75 s into level 1, just past
    // the first question at 0.7 s.
    seconds(0.5);
    EXPECT_FALSE(room->isAnswerd(first)) << "the question's draw refilled the bag";

    nextLevel();  // the field: eight stalks from a full bag, although level 1 drew one colour
    std::vector<int> colours;
    for (Sprite* stalk : stalks()) colours.push_back(stalk->getTag());
    // Had the seven colours left by level 1 stayed in the bag, the eighth stalk would have come
    // from a new shuffle and could repeat a colour.
    EXPECT_EQ(sorted(colours), kAllColours);
}

TEST_F(Scene05Test, TheLabelShowsAGrownFlowersNameForThreePointFourSecondsRestartedByEachTap) {
    startInLevel(0);
    tapNode(heaps()[0]);
    const int first = colourOfVoice(effectFiles().back());
    EXPECT_EQ(label()->getString(), Scene05::colourName(first));
    EXPECT_EQ(label()->getPosition(), Vec2(512, 738));
    seconds(0.2);
    EXPECT_EQ(label()->getOpacity(), 255);
    // The waits add up from the tap: 3.15 s is still full, 3.25 s lies inside the fade from 3.2 s
    // to 3.4 s, and 3.42 s is past its end.
    seconds(2.95);  // 3.15 s since the tap
    EXPECT_EQ(label()->getOpacity(), 255);
    seconds(0.1);
    EXPECT_GT(label()->getOpacity(), 0);
    EXPECT_LT(label()->getOpacity(), 255) << "fading out from 3.2 s";
    seconds(0.17);
    EXPECT_EQ(label()->getOpacity(), 0) << "gone at 3.4 s";

    tapNode(heaps()[1]);
    seconds(2);
    tapNode(heaps()[2]);
    const int third = colourOfVoice(effectFiles().back());
    EXPECT_EQ(label()->getString(), Scene05::colourName(third));
    // Without a restart the second tap's 3.4 s would have run out by now and the label would be at
    // 0. Counted from the third tap only 2 s have passed.
    seconds(2);  // 4 s after the second tap
    EXPECT_EQ(label()->getOpacity(), 255);
}

// The heap's lift shows the label and the dial's lift, handled later in the same frame, must hide
// it again. The order of the queued touches is therefore what this test is about.
TEST_F(Scene05Test, ASwitchHidesTheLabelAlsoWhenAHeapWasTappedInTheSameFrame) {
    startInLevel(0);
    const Rect heap = heaps()[0]->boundingBox();
    const Vec2 heapPoint{heap.midX(), heap.midY()};
    Director& director = Director::instance();
    director.queueTouchInDesign(TouchPhase::Began, 0, heapPoint);
    director.queueTouchInDesign(TouchPhase::Began, 1, kDialPoint);
    frames(1);
    // Two lifts in one frame, kept apart by a third finger coming down between them.
    director.queueTouchInDesign(TouchPhase::Ended, 0, heapPoint);
    director.queueTouchInDesign(TouchPhase::Began, 2, kNowherePoint);
    director.queueTouchInDesign(TouchPhase::Ended, 1, kDialPoint);
    frames(1);
    ASSERT_EQ(room->currentLevel(), 1);
    ASSERT_EQ(count(voiceOf(colourOfVoice(effectFiles().back()))), 1u) << "the heap grew its flower";
    // Sixty frames are about a second, long enough to catch a fade-in left over from the heap tap
    // that would bring the label back after the switch.
    for (int i = 0; i < 60; ++i) {
        frames(1);
        ASSERT_EQ(label()->getOpacity(), 0) << "frame " << i << " of level 1";
    }
    // Finger 2 is still down from the frame above, so it is lifted before the test ends.
    touch(TouchPhase::Ended, kNowherePoint, 2);
}

TEST_F(Scene05Test, WithoutAnyPictureEveryLevelStillPlays) {
    // The reset destroys the old content before the new one is built. Assignment alone would
    // construct the second while the first still exists.
    content.reset();
    content = std::make_unique<TestContent>(std::vector<TestPicture>{});
    startRoom();
    seconds(1);
    ASSERT_EQ(room->currentLevel(), 0);
    // Pictureless things are points: a tap lands exactly where each stands.
    for (Sprite* heap : heaps()) tap(heap->getPosition());
    // The colours are drawn at random, so the voices of all eight are added up: four heaps give
    // four spoken names, whichever they are.
    EXPECT_EQ(count(voiceOf(1)) + count(voiceOf(2)) + count(voiceOf(3)) + count(voiceOf(4)) +
                  count(voiceOf(5)) + count(voiceOf(6)) + count(voiceOf(7)) + count(voiceOf(8)),
              4u);
    seconds(2);
    ASSERT_NE(earthworm(), nullptr);
    tap(kEarthwormPlace);
    EXPECT_EQ(earthworm()->getTag(), Scene05::kWormGoingDownTag);

    tap(kDialPoint);
    seconds(1);
    for (Sprite* pot : pots()) tap(pot->getPosition());
    seconds(6);
    tap(kDialPoint);
    seconds(1);
    for (Sprite* stalk : stalks()) tap(stalk->getPosition());
    seconds(4);
    // Every stalk was tapped whatever colour was asked for, so wrong answers are certain, though
    // their number is not fixed.
    EXPECT_GE(count("sounds/scene05/voice_oops.mp3"), 1u);
    tap(kDialPoint);
    seconds(1);
    EXPECT_EQ(room->currentLevel(), 0);
    EXPECT_TRUE(logged("scene05/bg.png")) << "the missing pictures are named in the log";
}

TEST_F(Scene05Test, SeveralFingersLiftedTogetherMakeOneTap) {
    startInLevel(0);
    const size_t before = effectFiles().size();
    Director& director = Director::instance();
    const std::vector<Sprite*> all = heaps();
    for (int finger = 0; finger < 4; ++finger) {
        // The point lies 40 above the heap's position, which is inside its picture.
        director.queueTouchInDesign(TouchPhase::Began, finger,
                                    all[static_cast<size_t>(finger)]->getPosition() + Vec2(0, 40));
    }
    frames(1);
    for (int finger = 0; finger < 4; ++finger) {
        director.queueTouchInDesign(TouchPhase::Ended, finger,
                                    all[static_cast<size_t>(finger)]->getPosition() + Vec2(0, 40));
    }
    frames(1);
    EXPECT_EQ(effectFiles().size(), before + 1);
    EXPECT_EQ(all[0]->getTag(), Scene05::kGrownHeapTag) << "the first finger of the set counts";
    for (size_t i = 1; i < all.size(); ++i) EXPECT_NE(all[i]->getTag(), Scene05::kGrownHeapTag);

    // A touch that ends without having begun, and one on nothing, do nothing.
    touch(TouchPhase::Ended, all[1]->getPosition() + Vec2(0, 40), 7);
    // The room acts on the lift alone: finger 7 never came down, yet heap 1 grows its flower.
    EXPECT_EQ(all[1]->getTag(), Scene05::kGrownHeapTag) << "an end is an end";
    tap(kNowherePoint);
    // One effect from the four fingers and one from heap 1 make two; the tap on the sky adds none.
    EXPECT_EQ(effectFiles().size(), before + 2);
}

namespace {

// The big label in each language: the room writes the English colour, the label draws the
// language's word for it.
struct ColourNames {
    // Also ends the name of the test, so it must be unique and made of letters, digits or
    // underscores.
    const char* code;
    std::array<const char*, Scene05::kColourCount> names;  // in the room's colour order
};
// GoogleTest finds this by argument lookup, so it must stay in the namespace of ColourNames.
// Failures then show the code instead of raw bytes.
void PrintTo(const ColourNames& row, std::ostream* os) { *os << row.code; }

class Scene05InLanguage : public Scene05Test, public ::testing::WithParamInterface<ColourNames> {};

TEST_P(Scene05InLanguage, TheLabelReadsTheLanguagesWordForEachGrownFlowersColour) {
    // The language is set before the room is started, so the label is created under it.
    startInLanguage(GetParam().code);
    startInLevel(0);
    // Without this an empty garden would skip the loop and pass. Each run checks the four colours
    // its heaps happened to draw.
    ASSERT_FALSE(heaps().empty());
    for (Sprite* heap : heaps()) {
        tapNode(heap);
        const int colour = colourOfVoice(effectFiles().back());
        // Colour 0 would turn into a huge index below. Colours count from 1 and names from 0, so
        // colour 4 in "de" reads names[3], "rosa".
        ASSERT_GE(colour, 1);
        EXPECT_EQ(label()->getString(), Scene05::colourName(colour)) << "the room writes English";
        EXPECT_EQ(label()->getShownString(), GetParam().names[static_cast<size_t>(colour - 1)]);
        seconds(0.5);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Scene05, Scene05InLanguage,
    ::testing::Values(
        ColourNames{"en", {"blue", "green", "orange", "pink", "purple", "red", "white", "yellow"}},
        ColourNames{"de", {"blau", "gr\u00fcn", "orange", "rosa", "lila", "rot", "wei\u00df", "gelb"}},
        ColourNames{"es", {"azul", "verde", "naranja", "rosa", "morado", "rojo", "blanco", "amarillo"}},
        ColourNames{"fr", {"bleu", "vert", "orange", "rose", "violet", "rouge", "blanc", "jaune"}},
        ColourNames{"it", {"blu", "verde", "arancione", "rosa", "viola", "rosso", "bianco", "giallo"}},
        ColourNames{"pt",
                    {"azul", "verde", "laranja", "cor-de-rosa", "roxo", "vermelho", "branco", "amarelo"}}),
    [](const auto& info) { return std::string(info.param.code); });

}  // namespace
