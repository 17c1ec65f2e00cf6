// The stage, the spotlight sweep, the curtain and the animal show.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "Scene04Fixture.h"
#include "engine/actions/Animation.h"
#include "engine/nodes/Menu.h"

using namespace engine;
using namespace scene04_test;

namespace {

// Drives the circus room through simulated time and checks what a player would see and hear: the
// stage as built, the sweep that ends in a shadow, the opening of the curtain, the animal's dance
// and the arrow that leads to the next show. Two table-driven tests run once per row, for the
// stage layout and for the name label's languages; the others follow a single show or sixteen in a
// row. A show has to pass through its curtain states in order, closed, ready, opening, open, so
// the tests wait for a state or a time before each tap. Numbered files count animals from 1, while
// the name tables count from 0.
struct PlacedSprite {
    const char* file;
    int index;  // among the sprites showing the file
    Vec2 position;
    Vec2 anchor;
    int z;
    uint8_t opacity;
    bool visible;
    bool flipX;
};

// GoogleTest finds this overload by argument-dependent lookup and prints a row as, for example,
// "scene04/curtain2.png #1" when its test fails, instead of the struct's raw bytes.
void PrintTo(const PlacedSprite& s, std::ostream* os) { *os << s.file << " #" << s.index; }

// clang-format off
const PlacedSprite kLayout[] = {
    {"scene04/bg.png",         0, {512, 384},  {0.5f, 0.5f}, 0,      255, true,  false},
    {"scene04/flag.png",       0, {512, 768},  {0.5f, 1},    31,     255, true,  false},
    {"scene04/curtain1.png",   0, {512, 768},  {0.5f, 1},    30,     255, true,  false},
    {"scene04/curtain2.png",   0, {0, 768},    {0, 1},       30,     0,   true,  true},
    {"scene04/curtain5.png",   0, {0, 768},    {0, 1},       30,     0,   true,  true},
    {"scene04/curtain2.png",   1, {1024, 768}, {1, 1},       30,     0,   true,  false},
    {"scene04/curtain5.png",   1, {1024, 768}, {1, 1},       30,     0,   true,  false},
    {"scene04/bg_light1.png",  0, {512, 768},  {0.5f, 1},    8,      255, true,  false},
    {"common/go_next.png",     0, {1024, 384}, {1, 0.5f},    10000,  0,   true,  false},
    {"scene04/balloon.png",    0, {174, 290},  {0.5f, 0},    10,     255, true,  false},
    {"scene04/btn_quiz.png",   0, {964, 708},  {0.5f, 0.5f}, 110000, 255, false, false},
};
// clang-format on

class Scene04LayoutTest : public Scene04Test, public ::testing::WithParamInterface<PlacedSprite> {};

}  // namespace

// Runs once per row, right after the start and before the sweep moves anything. The index tells
// apart sprites that share a picture: of the two showing curtain2.png, 0 is the left one and 1 the
// right one, in the room's child order.
TEST_P(Scene04LayoutTest, SpriteIsPlacedAsBuilt) {
    const PlacedSprite& expected = GetParam();
    startRoom();
    const std::vector<Sprite*> found = all(expected.file);
    // Guards the indexing below: a row with index 1 needs at least two sprites showing its file.
    ASSERT_GT(found.size(), static_cast<size_t>(expected.index));
    const Sprite* s = found[static_cast<size_t>(expected.index)];
    EXPECT_EQ(s->getPosition(), expected.position);
    EXPECT_EQ(s->getAnchorPoint(), expected.anchor);
    EXPECT_EQ(s->getZOrder(), expected.z);
    EXPECT_EQ(s->getOpacity(), expected.opacity);
    EXPECT_EQ(s->isVisible(), expected.visible);
    EXPECT_EQ(s->isFlipX(), expected.flipX);
}

// GoogleTest names these cases by row number, 0 to 10, so a row inserted in the middle renames the
// cases after it.
INSTANTIATE_TEST_SUITE_P(Stage, Scene04LayoutTest, ::testing::ValuesIn(kLayout));

TEST_F(Scene04Test, StageStartsClosedSilentAndUntouchableWithTheRestOfItsLayout) {
    startRoom();
    // startRoom casts dynamically, so room is null when the started scene is not a Scene04;
    // stopping here keeps the calls below off a null pointer.
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(room->curtainState(), Scene04::kClosed);
    EXPECT_FALSE(room->isQuizMode());
    EXPECT_FALSE(room->isTouchEnabled());
    EXPECT_TRUE(room->isKeypadEnabled());
    EXPECT_EQ(audio(AudioEvent::Kind::MusicStop).size(), 1u) << "the room starts silent";
    EXPECT_TRUE(audio(AudioEvent::Kind::MusicPlay).empty());

    // Every side frame on each side, in order, mirrored on the left only.
    for (int k = 2; k <= 5; ++k) {
        // Relies on the room adding each left frame before its right twin. The layout table lists
        // only pictures 2 and 5, so this loop is what covers 3 and 4.
        const std::vector<Sprite*> frames = all(numbered("scene04/curtain%d.png", k));
        ASSERT_EQ(frames.size(), 2u) << k;
        EXPECT_TRUE(frames[0]->isFlipX());
        EXPECT_FALSE(frames[1]->isFlipX());
        EXPECT_EQ(frames[1]->getAnchorPoint(), Vec2(1, 1));
    }

    // The spotlights wait off-screen to the left and draw over the curtains.
    const std::vector<Sprite*> spotlights = all("scene04/light.png");
    ASSERT_EQ(spotlights.size(), 2u);
    const auto& children = room->getChildren();
    // Gives a node's place among the room's children, or the number of children if it is not
    // there. Nodes with equal z draw in this order, which is how two sprites at z 30 can still be
    // told front from back.
    const auto indexOf = [&](const Node* n) {
        return std::find_if(children.begin(), children.end(),
                            [n](const Ptr<Node>& c) { return c.get() == n; }) -
               children.begin();
    };
    for (Sprite* spotlight : spotlights) {
        // The x is exact, but the height is only held to a range, above 468 and up to 1068, so the
        // test does not depend on one particular height.
        EXPECT_EQ(spotlight->getPositionX(), -320);
        EXPECT_GT(spotlight->getPositionY(), 768 - 300);
        EXPECT_LE(spotlight->getPositionY(), 768 + 300);
        EXPECT_EQ(spotlight->getZOrder(), 30);
        EXPECT_GT(indexOf(spotlight), indexOf(all("scene04/curtain5.png")[1]));
    }
    // The stage lights flicker between their two pictures every 0.2 s.
    Sprite* lights = sprite("scene04/bg_light1.png");
    // Six frames are 0.1 s, which puts the three checks near 0.1, 0.3 and 0.5 s, midway between
    // the picture changes at 0.2 and 0.4 s. Checking at a change itself would hang on a single
    // frame.
    frames(6);
    EXPECT_EQ(lights->fileName(), "scene04/bg_light1.png");
    seconds(0.2);
    EXPECT_EQ(lights->fileName(), "scene04/bg_light2.png");
    seconds(0.2);
    EXPECT_EQ(lights->fileName(), "scene04/bg_light1.png");

    // Anchor (1, 0) pins the label's bottom right corner, so a longer name grows to the left and
    // stays on screen.
    Label* label = nameLabel();
    EXPECT_EQ(label->getString(), "");
    EXPECT_EQ(label->getFontName(), "Arial Rounded MT Bold");
    EXPECT_EQ(label->getFontSize(), 110);
    EXPECT_EQ(label->getPosition(), Vec2(1004, 20));
    EXPECT_EQ(label->getAnchorPoint(), Vec2(1, 0));
    EXPECT_EQ(label->getOpacity(), 0);
    EXPECT_EQ(label->getZOrder(), 20);

    // At z 11 the flash covers the shown animal at z 10 but stays under the name label at z 20. It
    // waits transparent at full screen size.
    ColorLayer* white = flashLayer();
    EXPECT_EQ(white->getColor(), (Color3B{255, 255, 255}));
    EXPECT_EQ(white->getOpacity(), 0);
    EXPECT_EQ(white->getZOrder(), 11);
    EXPECT_EQ(white->getContentSize(), Size(1024, 768));

    const std::vector<Menu*> menus = ofType<Menu>();
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(menus[0]->getZOrder(), 1000);
}

TEST_F(Scene04Test, ShowSweepsToTheShadowAndATapOpensTheCurtainInFourSteps) {
    startRoom();
    seconds(0.28);
    EXPECT_EQ(drums(), 0u);
    seconds(0.05);
    EXPECT_EQ(drums(), 1u) << "the first show starts 0.3 s after the room opens";
    const std::vector<Sprite*> spotlights = all("scene04/light.png");
    // Both spotlights waited at x -320, so the second one has been moved across to the right side
    // as the show began.
    EXPECT_LT(spotlights[0]->getPositionX(), 0) << "from the top-left";
    EXPECT_GT(spotlights[1]->getPositionX(), 1024) << "and the bottom-right";

    // Touch stays off until the spotlights' second arrival, which makes the shadow.
    Sprite* shadow = nullptr;
    // Gives up after 360 frames, 6 s. Touch is checked before each step, so the frame that makes
    // the shadow is not itself required to have touch off.
    for (int frame = 0; frame < 6 * 60 && !shadow; ++frame) {
        ASSERT_FALSE(room->isTouchEnabled()) << "frame " << frame;
        frames(1);
        shadow = spriteStartingWith("scene04/animal_shadow_");
    }
    ASSERT_NE(shadow, nullptr);
    EXPECT_NEAR(now(), 4.3, 0.05);
    EXPECT_TRUE(room->isTouchEnabled());
    EXPECT_EQ(shadow->fileName(), numbered("scene04/animal_shadow_%d.png", room->currentAnimalNumber()));
    EXPECT_EQ(shadow->getPosition(), Vec2(512, 384));
    EXPECT_EQ(shadow->getZOrder(), 30);
    EXPECT_LT(shadow->getOpacity(), 20) << "it fades in";
    EXPECT_EQ(all("scene04/animal_shadow_" + std::to_string(room->currentAnimalNumber()) + ".png").size(), 1u)
        << "one shadow, though both spotlights arrive";
    for (Sprite* spotlight : spotlights) EXPECT_EQ(spotlight->getTag(), 2);

    // Taps before the curtain is ready do nothing.
    seconds(1);
    // Touch is already on here, so it is the curtain's state that must hold the taps back.
    // Counting effects also catches a tap that makes a sound without changing the state.
    const size_t effectsBefore = effectFiles().size();
    tap(kStagePoint);
    tap(kAnimalPoint);
    EXPECT_EQ(effectFiles().size(), effectsBefore);
    EXPECT_EQ(room->curtainState(), Scene04::kClosed);
    ASSERT_TRUE(waitForCurtain(Scene04::kReadyToOpen));
    EXPECT_NEAR(now(), 6.3, 0.05) << "ready 2 s after the shadow";
    EXPECT_GT(shadow->getOpacity(), 245) << "faded in";
    // The positions are compared exactly, so the extra second gives the spotlights time to come to
    // rest.
    seconds(1);
    for (Sprite* spotlight : spotlights) EXPECT_EQ(spotlight->getPosition(), Vec2(512, 384));

    // Opening takes the shadow out of the room. This reference keeps the sprite alive, so that its
    // parent can still be read afterwards.
    Ptr<Sprite> keepShadow(shadow);
    tap(kStagePoint);
    EXPECT_EQ(room->curtainState(), Scene04::kOpening);
    EXPECT_EQ(count("sounds/scene04/curtain_open.mp3"), 1u);
    EXPECT_EQ(shadow->getParent(), nullptr);
    EXPECT_FALSE(room->isTouchEnabled());
    for (Sprite* spotlight : spotlights) EXPECT_EQ(spotlight->getOpacity(), 0);
    EXPECT_TRUE(quizButton()->isVisible());
    // The flag drops from 31, in front of the curtains at 30, to 9, behind the animal at 10.
    EXPECT_EQ(sprite("scene04/flag.png")->getZOrder(), 9);
    Sprite* animal = shownAnimal();
    ASSERT_NE(animal, nullptr);
    EXPECT_EQ(animal->fileName(), numbered("scene04/animal_%d.png", room->currentAnimalNumber()));
    EXPECT_EQ(animal->getPosition(), Vec2(512, 384));

    // The side curtains show frames 0 to 3 at 0.1 s steps, on both sides alike.
    const auto shownFrame = [this](int side) {
        // Neighbouring frames cross-fade, so the most opaque one counts as shown. Pictures 2 to 5
        // become steps 0 to 3; the result is -1 when all four are transparent, and a tie keeps the
        // lower step.
        int best = -1, bestOpacity = 0;
        for (int k = 2; k <= 5; ++k) {
            const int opacity =
                all(numbered("scene04/curtain%d.png", k))[static_cast<size_t>(side)]->getOpacity();
            if (opacity > bestOpacity) best = k - 2, bestOpacity = opacity;
        }
        return best;
    };
    // The tap reached the room at the start of the frame that just ended.
    const double tapped = now() - 1.0 / 60;
    // Samples at 0.08, 0.18, 0.28 and 0.38 s after the tap. The last one still comes before the
    // curtain counts as open at 0.4 s.
    for (int step = 0; step < 4; ++step) {
        // Most of the way into each 0.1 s step, where the frame fading in has overtaken the other.
        runUntil(tapped + 0.1 * step + 0.08);
        EXPECT_EQ(shownFrame(0), step) << "left, step " << step;
        EXPECT_EQ(shownFrame(1), step) << "right, step " << step;
        EXPECT_EQ(room->curtainState(), Scene04::kOpening);
    }
    ASSERT_TRUE(waitForCurtain(Scene04::kOpen));
    // The wait above returns on the first frame that finds the curtain open, so this is within one
    // frame of the reveal, and later times are measured from it.
    const double revealed = now();
    EXPECT_NEAR(revealed - tapped, 0.4, 0.02) << "open 0.4 s after the tap";
    EXPECT_EQ(all("scene04/curtain5.png")[0]->getOpacity(), 255);
    const int n = room->currentAnimalNumber();
    EXPECT_EQ(nameLabel()->getString(), kNames[n - 1]);
    EXPECT_EQ(count(numbered("scene04/anima_cry_%d.mp3", n)), 1u);

    // It jumps in place for a second; touch is back a second after the tap.
    float highest = 0;
    // Runs to about 1.5 s after the tap, long enough to cover both the jump and the return of
    // touch at 1 s.
    while (now() < revealed + 1.1) {
        frames(1);
        highest = std::max(highest, animal->getPositionY() - 384);
        // Leaves out 0.02 s on either side of the switch, a little over one frame, because the
        // exact frame on which touch returns is not fixed.
        if (std::abs(now() - (tapped + 1)) > 0.02) {
            EXPECT_EQ(room->isTouchEnabled(), now() > tapped + 1) << now() - tapped;
        }
    }
    EXPECT_GT(highest, 20);
    EXPECT_LE(highest, 31);
    EXPECT_EQ(animal->getPosition(), Vec2(512, 384));
    EXPECT_EQ(sprite("scene04/curtain1.png")->getOpacity(), 0);
    // The checks at 1.85 and 1.95 s close in on the voice at 1.9 s from both sides.
    runUntil(revealed + 1.85);
    EXPECT_EQ(count(numbered("scene04/voice_anima_%d.mp3", n)), 0u);
    runUntil(revealed + 1.95);
    EXPECT_EQ(count(numbered("scene04/voice_anima_%d.mp3", n)), 1u) << "named 1.9 s after the reveal";
    EXPECT_EQ(nameLabel()->getOpacity(), 255);
    EXPECT_TRUE(audio(AudioEvent::Kind::MusicPlay).empty()) << "silent until the first bang";
}

// The curtain counts as open 0.4 s after the tap, but touch returns only at 1 s. At 0.6 s the
// state alone would let these taps through, so this shows that touch being off stops them.
TEST_F(Scene04Test, TapsInTheFirstSecondOfTheOpeningAreIgnored) {
    startRoom();
    ASSERT_TRUE(waitForCurtain(Scene04::kReadyToOpen));
    tap(kStagePoint);
    seconds(0.6);
    ASSERT_EQ(room->curtainState(), Scene04::kOpen);
    tap(kAnimalPoint);
    tap(kQuizButtonPoint);
    EXPECT_EQ(count("scene04/animal_bang.mp3"), 0u);
    EXPECT_FALSE(room->isQuizMode());
    seconds(0.4);
    tap(kAnimalPoint);
    EXPECT_EQ(count("scene04/animal_bang.mp3"), 1u);
}

TEST_F(Scene04Test, FirstTapOnTheAnimalBangsFlashesBurstsAndStartsTheMusicLaterTapsOnlyDance) {
    startRoom();
    openCurtain();
    const int n = room->currentAnimalNumber();
    Sprite* animal = shownAnimal();
    tap(kAnimalPoint);
    EXPECT_EQ(count("scene04/animal_bang.mp3"), 1u);
    EXPECT_EQ(count(numbered("scene04/anima_ani_%d.mp3", n)), 1u);
    const std::vector<AudioEvent> music = audio(AudioEvent::Kind::MusicPlay);
    ASSERT_EQ(music.size(), 1u);
    EXPECT_EQ(music[0].file, "sounds/scene04/bgm.mp3");
    EXPECT_TRUE(music[0].loop);

    // The white flash is up at once and clears in 0.5 s.
    EXPECT_TRUE(flashLayer()->isVisible());
    EXPECT_GT(flashLayer()->getOpacity(), 200);

    const std::vector<ParticleSystem*> bursts = ofType<ParticleSystem>();
    ASSERT_EQ(bursts.size(), 1u);
    const ParticleSystem* burst = bursts[0];
    EXPECT_EQ(burst->getZOrder(), 100);
    EXPECT_EQ(burst->getPosition(), Vec2(512, 384)) << "the emitter's own place, where the animal stands";
    EXPECT_EQ(burst->getStartColor(), (Color4F{0.7f, 0.1f, 0.2f, 1.0f}));
    EXPECT_EQ(burst->getStartColorVar(), (Color4F{0.5f, 0.5f, 0.5f, 0.0f}));
    EXPECT_EQ(burst->getEndColor(), (Color4F{0.5f, 0.5f, 0.5f, 0.0f}));
    EXPECT_EQ(burst->getEndColorVar(), (Color4F{0.5f, 0.5f, 0.5f, 0.0f}));
    EXPECT_FALSE(burst->isBlendAdditive());
    EXPECT_EQ(burst->getSpeed(), 200);
    EXPECT_NE(burst->getTexture(), nullptr) << "common/pang1.png";
    EXPECT_TRUE(burst->isAutoRemoveOnFinish());

    // The dance: nine frames and the first again, 0.2 s each; a tap meanwhile does nothing.
    ASSERT_NE(animal->getActionByTag(Scene04::kDanceTag), nullptr);
    // Frame 2 shows from 0.2 to 0.4 s, so 0.3 s falls in its middle.
    seconds(0.3);
    EXPECT_EQ(animal->fileName(), numbered("scene04/animal%d_%d.png", n, 2));
    const size_t effectsBefore = effectFiles().size();
    tap(kAnimalPoint);
    EXPECT_EQ(effectFiles().size(), effectsBefore);
    // Ten pictures of 0.2 s make a dance of 2 s. The two waits add up to exactly that, and the
    // frames spent on taps carry the clock past the end.
    seconds(1.7);
    EXPECT_EQ(animal->getActionByTag(Scene04::kDanceTag), nullptr);
    EXPECT_EQ(animal->fileName(), numbered("scene04/animal%d_%d.png", n, 1)) << "it ends as it began dancing";
    EXPECT_EQ(flashLayer()->getOpacity(), 0);
    seconds(1);
    EXPECT_TRUE(ofType<ParticleSystem>().empty()) << "the burst took itself away";

    // Only the animal's own sound is repeated. The bang, the music and the burst belong to the
    // first tap of a show, so their counts must stand still.
    tap(kAnimalPoint);
    EXPECT_EQ(count(numbered("scene04/anima_ani_%d.mp3", n)), 2u);
    EXPECT_EQ(count("scene04/animal_bang.mp3"), 1u);
    EXPECT_EQ(audio(AudioEvent::Kind::MusicPlay).size(), 1u);
    EXPECT_TRUE(ofType<ParticleSystem>().empty());

    tap(kNamePoint);
    // The first voice came by itself 1.9 s after the reveal and this tap adds the second, while
    // the dance just started is still running.
    EXPECT_EQ(count(numbered("scene04/voice_anima_%d.mp3", n)), 2u) << "the name says itself again";
}

TEST_F(Scene04Test, ArrowAnswersOnceItsFadeInHasBegunAndClosesTheCurtainOnASilentStage) {
    startRoom();
    openCurtain();
    tap(kAnimalPoint);
    seconds(0.9);
    EXPECT_EQ(arrow()->getOpacity(), 0);
    tap(kArrowPoint);
    EXPECT_EQ(room->curtainState(), Scene04::kOpen) << "a transparent arrow does not answer";
    seconds(0.25);
    // The tap below proves something only if the arrow is partly visible, so the test stops if the
    // fade-in has not begun.
    ASSERT_GT(arrow()->getOpacity(), 0);
    EXPECT_LT(arrow()->getOpacity(), 255);
    tap(kArrowPoint);

    EXPECT_EQ(room->curtainState(), Scene04::kClosed);
    // One drum roll per show: the first at 0.3 s, the second as this tap starts the next show.
    EXPECT_EQ(drums(), 2u);
    EXPECT_FALSE(room->isTouchEnabled());
    EXPECT_EQ(shownAnimal(), nullptr);
    EXPECT_EQ(nameLabel()->getString(), "");
    EXPECT_FALSE(quizButton()->isVisible());
    EXPECT_EQ(sprite("scene04/flag.png")->getZOrder(), 31);
    EXPECT_EQ(all("scene04/curtain5.png")[0]->getOpacity(), 0);
    EXPECT_EQ(all("scene04/curtain5.png")[1]->getOpacity(), 0);
    const std::vector<AudioEvent> stops = audio(AudioEvent::Kind::MusicStop);
    // One stop comes from the room's silent start, the other from closing the curtain.
    ASSERT_EQ(stops.size(), 2u);
    EXPECT_FALSE(stops.back().release) << "closing stops the music without releasing it";
    Sprite* curtain = sprite("scene04/curtain1.png");
    EXPECT_TRUE(curtain->isVisible());
    seconds(0.25);
    EXPECT_GT(curtain->getOpacity(), 0);
    EXPECT_EQ(arrow()->getOpacity(), 0);
    seconds(0.3);
    EXPECT_EQ(curtain->getOpacity(), 255);
}

TEST_F(Scene04Test, EveryEightShowsPresentEachAnimalOnceInANewOrder) {
    startRoom();
    std::vector<int> shown;
    for (int show = 0; show < 16; ++show) {
        ASSERT_TRUE(waitForCurtain(Scene04::kReadyToOpen)) << "show " << show;
        // Read before playShow, whose last tap already starts the next show and can change the
        // number.
        const int n = room->currentAnimalNumber();
        ASSERT_NE(sprite(numbered("scene04/animal_shadow_%d.png", n)), nullptr) << "show " << show;
        shown.push_back(n);
        playShow();
        // A failed ASSERT inside playShow leaves only that helper. Without this check the loop
        // would go on playing from a broken state.
        ASSERT_FALSE(HasFailure()) << "show " << show;
        // The cry count shows the rounds: shows 0 to 7 each bring a first cry, and shows 8 to 15
        // bring each animal's second.
        EXPECT_EQ(count(numbered("scene04/anima_cry_%d.mp3", n)), show < 8 ? 1u : 2u);
    }
    const std::vector<int> first(shown.begin(), shown.begin() + 8), second(shown.begin() + 8, shown.end());
    // Eight entries that form a set of eight hold no duplicate, so the round showed every animal
    // once.
    EXPECT_EQ(std::set<int>(first.begin(), first.end()).size(), 8u);
    EXPECT_EQ(std::set<int>(second.begin(), second.end()).size(), 8u);
    EXPECT_NE(first, second);
}

namespace {

// The name label in each language: the room writes the English name, the label draws the
// language's word for the animal.
struct AnimalNames {
    // Passed to startInLanguage and also used as the test's name suffix, so it may hold only
    // characters that GoogleTest allows in names.
    const char* code;
    std::array<const char*, 8> names;  // in the room's animal order
};
void PrintTo(const AnimalNames& row, std::ostream* os) { *os << row.code; }

class Scene04InLanguage : public Scene04Test, public ::testing::WithParamInterface<AnimalNames> {};

TEST_P(Scene04InLanguage, TheNameLabelReadsTheLanguagesWordForEachAnimal) {
    startInLanguage(GetParam().code);
    startRoom();
    std::set<int> seen;
    for (int show = 0; show < 8; ++show) {
        // The steps of playShow are spelled out here because the label has to be read while the
        // curtain is open; the arrow's tap clears it.
        openCurtain();
        const int n = room->currentAnimalNumber();
        seen.insert(n);
        EXPECT_EQ(nameLabel()->getString(), kNames[n - 1]) << "the room writes English";
        EXPECT_EQ(nameLabel()->getShownString(), GetParam().names[static_cast<size_t>(n - 1)]);
        tap(kAnimalPoint);
        seconds(1.2);
        tap(kArrowPoint);
    }
    // Every entry of the language's row has been compared only if all eight animals came up.
    EXPECT_EQ(seen.size(), 8u) << "eight shows, every animal";
}

// The lambda names each case after its language, so a failure reads as .../de rather than .../1.
// Accented letters are written as escapes, which makes the rows independent of the source file's
// encoding.
INSTANTIATE_TEST_SUITE_P(
    Scene04, Scene04InLanguage,
    ::testing::Values(
        AnimalNames{"en", {"elephant", "bear", "lion", "monkey", "parrot", "seal", "pig", "horse"}},
        AnimalNames{"de",
                    {"Elefant", "B\u00e4r", "L\u00f6we", "Affe", "Papagei", "Robbe", "Schwein", "Pferd"}},
        AnimalNames{"es", {"elefante", "oso", "le\u00f3n", "mono", "loro", "foca", "cerdo", "caballo"}},
        AnimalNames{
            "fr", {"\u00e9l\u00e9phant", "ours", "lion", "singe", "perroquet", "phoque", "cochon", "cheval"}},
        AnimalNames{"it",
                    {"elefante", "orso", "leone", "scimmia", "pappagallo", "foca", "maiale", "cavallo"}},
        AnimalNames{"pt",
                    {"elefante", "urso", "le\u00e3o", "macaco", "papagaio", "foca", "porco", "cavalo"}}),
    [](const auto& info) { return std::string(info.param.code); });

}  // namespace
