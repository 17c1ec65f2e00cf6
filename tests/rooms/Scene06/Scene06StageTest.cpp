// The stage as built: where everything stands, the toys in their pieces, the drawing order,
// the silent start with touch on, the door that opens the room, and leaving.
#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>

#include "Scene06Fixture.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Menu.h"
#include "scenes/DoorTable.h"
#include "shell/ScreenRegistry.h"

using namespace engine;
using namespace scene06_test;

namespace {

// One expected row of the stage table: the picture's file name, which is also how the sprite is
// found, and the position, anchor and z it must have.
struct Placed {
    const char* file;
    Vec2 position;
    Vec2 anchor;
    int z;
};

}  // namespace

// Checks the stage right after startRoom, before any time has passed, so every expected value is a
// starting value. Sprites are found by file name; pictures used more than once come back as a list
// and are checked by index.
TEST_F(Scene06Test, BuildsTheStageWhereTheRoomPutsIt) {
    startRoom();
    for (const Placed& p : {
             Placed{"scene06/bg.png", {512, 384}, {0.5f, 0.5f}, 0},
             Placed{"scene06/light_shadow.png", {512, 768}, {0.5f, 1}, 0},
             Placed{"scene06/step_rotate.png", {964, 708}, {0.5f, 0.5f}, 11},
             Placed{"scene06/step_cover.png", {964, 708}, {0.5f, 0.5f}, 11},
             Placed{"scene06/deco_1.png", {512, 346}, {0.5f, 0}, 0},
             Placed{"scene06/lightbox.png", {628, 310}, {0, 0}, 0},
             Placed{"scene06/lightbox_line.png", {780, 334}, {0, 0}, 0},
             Placed{"scene06/note1.png", {406, 310}, {1, 0}, 0},
             Placed{"scene06/bell1.png", {276, 768}, {0.5f, 1}, 0},
             Placed{"scene06/playing_note1.png", {583, 448}, {0, 0}, 0},
             Placed{"scene06/gear_shadow.png", {0, 56}, {0, 1}, 0},
         }) {
        // Puts the file name into any failure message of this row. The ASSERT below returns from
        // the test body, so one missing sprite ends the whole test, not just its row.
        SCOPED_TRACE(p.file);
        Sprite* s = sprite(p.file);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->getPosition(), p.position);
        EXPECT_EQ(s->getAnchorPoint(), p.anchor);
        EXPECT_EQ(s->getZOrder(), p.z);
    }
    // The shadow and the playing note exist from the start but are fully transparent.
    EXPECT_EQ(sprite("scene06/light_shadow.png")->getOpacity(), 0);
    EXPECT_EQ(sprite("scene06/playing_note1.png")->getOpacity(), 0);
    EXPECT_EQ(display()->fileName(), "scene06/lightbox_0_1.png");
    EXPECT_EQ(display()->getPosition(), Vec2(80, 85));

    const std::vector<Sprite*> backlights = sprites("scene06/backlight_off.png");
    // The size is asserted, not just expected, because the loop below indexes 0 to 4 without
    // another check.
    ASSERT_EQ(backlights.size(), 5u);
    // The gaps differ (162, 162, 148, 170), so the positions are listed rather than worked out
    // from a step.
    const float backlightX[5] = {188, 350, 512, 660, 830};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(backlights[i]->getPosition(), Vec2(backlightX[i], 703));
        // The lit picture is a child of the unlit one. Its position is relative to that parent, so
        // the same (28, 28) holds for all five, and opacity 0 means the light is off.
        Sprite* lit = part(backlights[i], Scene06::kBacklightOnTag);
        EXPECT_EQ(lit->fileName(), "scene06/backlight_on.png");
        EXPECT_EQ(lit->getOpacity(), 0);
        EXPECT_EQ(lit->getPosition(), Vec2(28, 28));
    }

    const std::vector<Sprite*> gearRow = gears();
    ASSERT_EQ(gearRow.size(), 9u);
    // Nine gears stand 120 apart from x 60 to x 1020, the left-hand picture at even places and the
    // right-hand one at odd places.
    for (size_t j = 0; j < 9; ++j) {
        EXPECT_EQ(gearRow[j]->fileName(), j % 2 == 0 ? "scene06/gear_l.png" : "scene06/gear_r.png");
        // Their tops 32 (even) and 48 (odd) points above the bottom, whatever their size.
        const float half = gearRow[j]->getContentSize().height / 2;
        // The position is the gear's centre, so half the height is taken off the top edge. With a
        // picture 100 high, an even gear sits at 32 - 50 = -18 and an odd one at 48 - 50 = -2.
        EXPECT_EQ(gearRow[j]->getPosition(), Vec2(60 + 120.0f * j, (j % 2 == 0 ? 32 : 48) - half));
    }

    const std::vector<Sprite*> lights = topLights();
    ASSERT_EQ(lights.size(), 4u);
    // The lights mirror each other about the middle at 512: the outer pair is 322 away and the
    // inner pair 132.
    const float lightX[4] = {190, 380, 644, 834};
    for (size_t j = 0; j < 4; ++j) {
        // File numbers start at 1 while the index starts at 0: light 0 uses top_light1.png and
        // top_light1_beam.png.
        const std::string k = std::to_string(j + 1);
        EXPECT_EQ(lights[j]->getPosition(), Vec2(lightX[j], 768));
        EXPECT_EQ(lights[j]->getAnchorPoint(), Vec2(0.5f, 1));
        // Lamp and beam are children of the light's own sprite, so their points are relative to
        // it. Both start transparent.
        Sprite* lamp = part(lights[j], Scene06::kLampTag);
        Sprite* beam = part(lights[j], Scene06::kBeamTag);
        EXPECT_EQ(lamp->fileName(), "scene06/top_light" + k + ".png");
        EXPECT_EQ(lamp->getPosition(), Vec2(35, 40));
        EXPECT_EQ(beam->fileName(), "scene06/top_light" + k + "_beam.png");
        EXPECT_EQ(beam->getPosition(), Vec2(35, 80));
        EXPECT_EQ(beam->getAnchorPoint(), Vec2(0.5f, 1));
        EXPECT_EQ(lamp->getOpacity(), 0);
        EXPECT_EQ(beam->getOpacity(), 0);
    }
}

// Compares places in the room's child list for sprites that share a z, then checks the z values
// themselves, which decide the order before adding order does.
TEST_F(Scene06Test, DrawsTheDialOnTopAndTheTopLightsOverTheToys) {
    startRoom();
    const auto& children = room->getChildren();
    // Gives a node's place among the room's direct children. A node that isn't one of them gets
    // the number of children, one past the last place.
    auto indexOf = [&](const Node* node) {
        return std::find_if(children.begin(), children.end(),
                            [&](const auto& c) { return c.get() == node; }) -
               children.begin();
    };
    // Same z: drawn in adding order.
    EXPECT_LT(indexOf(sprite("scene06/bg.png")), indexOf(sprite("scene06/light_shadow.png")));
    EXPECT_LT(indexOf(sprite("scene06/light_shadow.png")), indexOf(rail()));
    EXPECT_LT(indexOf(rail()), indexOf(sprite("scene06/playing_note1.png")));
    EXPECT_LT(indexOf(rail()), indexOf(gears().front()));
    EXPECT_LT(indexOf(sprite("scene06/gear_shadow.png")), indexOf(topLights().front()));
    // Sorts the children into three cases: menus must have z 1, the dial and its cover are passed
    // over because the stage test expects them at 11, and the rest must have z 0.
    int menus = 0;
    for (const auto& child : children) {
        if (dynamic_cast<Menu*>(child.get())) {
            ++menus;
            EXPECT_EQ(child->getZOrder(), 1);
        } else if (child.get() != dial() && child.get() != sprite("scene06/step_cover.png")) {
            EXPECT_EQ(child->getZOrder(), 0);
        }
    }
    EXPECT_EQ(menus, 1) << "the back button is a menu item";
}

// Figures 0 and 7 are the end figures and 1 to 6 are toys 0 to 5. Each body hangs on the rail, and
// its pieces and label hang on the body, so moving the rail moves them all.
TEST_F(Scene06Test, PutsTheToysOnTheRailInTheirPieces) {
    startRoom();
    ASSERT_NE(rail(), nullptr);
    // Figure i stands at 512 + (i - 1) * kSpacing on the rail, so with the rail at -5 * kSpacing
    // it shows at 512 + (i - 6) * kSpacing. Figure 6, which is toy 5, therefore lands at 512, the
    // middle.
    EXPECT_EQ(rail()->getPosition(), Vec2(-5 * kSpacing, 0)) << "toy 5 in the middle";
    ASSERT_EQ(rail()->getChildrenCount(), 8u);
    const char* names[6] = {"violin", "guitar", "accordion", "xylophone", "drum", "trumphet"};

    for (size_t i = 0; i < 8; ++i) {
        SCOPED_TRACE("figure " + std::to_string(i));
        Sprite* body = figure(i);
        const bool leftEnd = i == 0, rightEnd = i == 7;
        // Both end figures take their pieces from set 7. Only the left end's body differs: figure
        // 0 has toy_0_body.png but toy_7_top.png, while figure 3 uses set 3 throughout.
        const std::string k = std::to_string(leftEnd || rightEnd ? 7 : i);
        EXPECT_EQ(body->fileName(), leftEnd ? "scene06/toy_0_body.png" : "scene06/toy_" + k + "_body.png");
        EXPECT_EQ(body->getPosition(), Vec2(512 + (static_cast<float>(i) - 1) * kSpacing, 163));
        EXPECT_EQ(body->getAnchorPoint(), Vec2(0.5f, 0));

        struct Piece {
            int tag;
            std::string file;
            Vec2 position, anchor;
            int z;
        };
        // Neck and lower piece meet at y -40: the neck is anchored at its bottom and goes up from
        // there, the lower piece at its top and hangs down. Negative z puts the pieces behind
        // their parent body.
        std::vector<Piece> pieces = {
            {Scene06::kTopTag, "scene06/toy_" + k + "_top.png", {85, 0}, {0.5f, 0.5f}, -1},
            {Scene06::kNeckTag, "scene06/toy_" + k + "_expand.png", {85, -40}, {0.5f, 0}, -2},
            {Scene06::kLowerTag, "scene06/toy_" + k + "_lower.png", {85, -40}, {0.5f, 1}, -1},
        };
        if (!rightEnd)
            pieces.push_back({Scene06::kFaceTag, "scene06/toy_face_off.png", {85, 172}, {0.5f, 0}, -1});
        for (const Piece& p : pieces) {
            Sprite* s = part(body, p.tag);
            ASSERT_NE(s, nullptr) << p.file;
            EXPECT_EQ(s->fileName(), p.file);
            EXPECT_EQ(s->getPosition(), p.position) << p.file;
            EXPECT_EQ(s->getAnchorPoint(), p.anchor) << p.file;
            EXPECT_EQ(s->getZOrder(), p.z) << p.file;
        }
        // The neck is stretched in height only. From its bottom anchor at -40, a picture one point
        // high would reach y 0, where the top piece is centred.
        EXPECT_EQ(part(body, Scene06::kNeckTag)->getScaleY(), 40);
        EXPECT_EQ(part(body, Scene06::kNeckTag)->getScaleX(), 1);
        // Leaving the face out of the list above only skips its checks, so its absence on the
        // right end is tested here.
        if (rightEnd) {
            EXPECT_EQ(body->getChildByTag(Scene06::kFaceTag), nullptr);
        }

        auto* label = dynamic_cast<Label*>(body->getChildByTag(Scene06::kLabelTag));
        if (leftEnd || rightEnd) {
            EXPECT_EQ(label, nullptr) << "end figures have no name";
            // Must come before the name lookup: names has six entries for figures 1 to 6, and i -
            // 1 would fall outside it for figures 0 and 7.
            continue;
        }
        ASSERT_NE(label, nullptr);
        // getString gives the name as the room wrote it, so the spelling must match the table
        // exactly, "trumphet" included.
        EXPECT_EQ(label->getString(), names[i - 1]);
        EXPECT_EQ(label->getFontName(), "Arial Rounded MT Bold");
        EXPECT_EQ(label->getFontSize(), 50);
        EXPECT_EQ(label->getPosition(), Vec2(85, -96));
        EXPECT_EQ(label->getOpacity(), 0);
    }
    // Drawn as put together: the neck behind all, then top, lower piece and face behind the
    // body, the label in front.
    std::vector<int> tags;
    for (const auto& child : toy(0)->getChildren()) tags.push_back(child->getTag());
    // The neck (3) comes first with z -2. Top (2), lower piece (4) and face (1) share z -1 and
    // keep their adding order, and the label (5) comes last.
    EXPECT_EQ(tags, (std::vector<int>{3, 2, 4, 1, 5}));
}

TEST_F(Scene06Test, StartsSilentWithTouchOnAndTheHomesMusicStopped) {
    // Started before the room so that there is music to stop, and so that the list of tracks
    // played holds exactly this one entry.
    AudioEngine::instance().playBackgroundMusic("sounds/home/bgm.mp3", true);
    startRoom();
    EXPECT_TRUE(room->isTouchEnabled());
    EXPECT_EQ(room->getCurrentToy(), -1);
    // -1 stands for no toy chosen yet; the opening chooses one later.
    EXPECT_EQ(room->getPlayStatus(), Scene06::kStopped);
    EXPECT_EQ(room->getTopLightMode(), 0);
    EXPECT_EQ(audio(AudioEvent::Kind::MusicStop).size(), 1u);
    EXPECT_EQ(musicPlayed(), std::vector<std::string>{"sounds/home/bgm.mp3"})
        << "the room plays no track of its own";
    // Lets the opening run as well, since it must not start a track either.
    seconds(8);
    EXPECT_EQ(musicPlayed().size(), 1u);
}

TEST_F(Scene06Test, TheFourthDoorOpensTheBand) {
    // Doors count from 0, so 3 is the fourth. The room is expected as the scene's first child.
    Ptr<Scene> scene = createRoomScene(3);
    ASSERT_TRUE(scene);
    ASSERT_FALSE(scene->getChildren().empty());
    EXPECT_NE(dynamic_cast<Scene06*>(scene->getChildren().front().get()), nullptr);
}

TEST_F(Scene06Test, TheBackButtonStopsTheTuneAndGoesHome) {
    startAfterOpening();
    tapCurrentToy();
    // Makes sure a tune is really playing, otherwise the stop checked below would prove little.
    ASSERT_TRUE(musicPlaying());
    tap(kBackButtonPoint);
    // Looks at the latest stop straight after the tap, then gives the change of scene a second to
    // finish.
    EXPECT_TRUE(audio(AudioEvent::Kind::MusicStop).back().release);
    seconds(1);
    EXPECT_EQ(runningClass(), "HomeScene");
}

TEST_F(Scene06Test, WithoutAnyContentTheRoomStillRunsAndTakesTouches) {
    // Destroys the old content before the new one is built. A plain assignment would build the new
    // one first and destroy the old one after it.
    content.reset();
    content = std::make_unique<TestContent>(std::vector<TestPicture>{});
    startRoom();
    seconds(5);
    EXPECT_EQ(room->getCurrentToy(), 0) << "the opening selects the violin";
    // Pictureless sprites are points: a tap exactly on one reaches it.
    for (Vec2 p : {kDialPoint, kNotePoint, kBellPoint, kDisplayPoint, Vec2{512, 163}, Vec2{406, 310}}) {
        tap(p);
        seconds(0.5);
    }
    // Called directly rather than through a tap, so the check doesn't depend on where a toy
    // without a picture can be hit.
    room->startPlaying();
    frames(2);
    EXPECT_EQ(room->getPlayStatus(), Scene06::kStopped) << "a tune that cannot be found ends at once";
    EXPECT_TRUE(logged("stopPlaying=============="));
    // Nothing is expected after this: the room only has to keep running once the tune has failed.
    seconds(5);
}

TEST_F(Scene06Test, ManyFingersAndTouchesInAnyOrderActOncePerTouchEnd) {
    startAfterOpening();
    const Vec2 toyPoint = currentToyPoint();
    // Begins, moves and cancels without an end, which must leave the play status alone.
    touch(TouchPhase::Began, toyPoint);
    touch(TouchPhase::Moved, toyPoint + Vec2(300, 0));
    touch(TouchPhase::Cancelled, toyPoint);
    EXPECT_EQ(room->getPlayStatus(), Scene06::kStopped) << "only a touch end acts";
    // Finger 5 never began a touch, yet its end starts the tune.
    touch(TouchPhase::Ended, toyPoint, 5);
    EXPECT_EQ(room->getPlayStatus(), Scene06::kPlaying) << "an end without a beginning still counts";

    // Two fingers lifted together: one of them is taken, not both.
    for (int finger : {1, 2}) Director::instance().queueTouchInDesign(TouchPhase::Began, finger, toyPoint);
    frames(1);
    // Both ends are queued before a single frame runs, so they arrive together. If both counted,
    // the first would pause and the second resume, and the status would be back at kPlaying.
    for (int finger : {1, 2}) Director::instance().queueTouchInDesign(TouchPhase::Ended, finger, toyPoint);
    frames(1);
    EXPECT_EQ(room->getPlayStatus(), Scene06::kPaused) << "one pause, not a pause and a resume";
}

namespace {

// The toys' labels in each language: the room writes the English names, the labels draw the
// language's words for the instruments.
struct InstrumentNames {
    // The language code passed to startInLanguage, also used as the test's name and in failure
    // messages.
    const char* code;
    std::array<const char*, 6> names;  // toys 0 to 5
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as the
// struct. Without it a failing row would be printed as raw bytes.
void PrintTo(const InstrumentNames& row, std::ostream* os) { *os << row.code; }

class Scene06InLanguage : public Scene06Test, public ::testing::WithParamInterface<InstrumentNames> {};

TEST_P(Scene06InLanguage, EachToysLabelReadsTheLanguagesWordForItsInstrument) {
    // The language is set before the room is built, so the labels are made with it already in
    // force.
    startInLanguage(GetParam().code);
    startRoom();
    for (int i = 0; i < 6; ++i) {
        auto* label = dynamic_cast<Label*>(toy(i)->getChildByTag(Scene06::kLabelTag));
        ASSERT_NE(label, nullptr) << "toy " << i;
        // Compares the text drawn, not the text set; a failure also prints the room's own English
        // name.
        EXPECT_EQ(label->getShownString(), GetParam().names[static_cast<size_t>(i)]) << label->getString();
    }
}

// Each row becomes one test named after its code, so codes must be unique and hold only letters,
// digits or underscores. A row needs all six names in toy order: missing ones would be null
// pointers.
INSTANTIATE_TEST_SUITE_P(
    Scene06, Scene06InLanguage,
    ::testing::Values(
        InstrumentNames{"en", {"violin", "guitar", "accordion", "xylophone", "drum", "trumphet"}},
        InstrumentNames{"de", {"Geige", "Gitarre", "Akkordeon", "Xylofon", "Trommel", "Trompete"}},
        InstrumentNames{"es",
                        {"viol\u00edn", "guitarra", "acorde\u00f3n", "xil\u00f3fono", "tambor", "trompeta"}},
        InstrumentNames{"fr", {"violon", "guitare", "accord\u00e9on", "xylophone", "tambour", "trompette"}},
        InstrumentNames{"it", {"violino", "chitarra", "fisarmonica", "xilofono", "tamburo", "tromba"}},
        InstrumentNames{"pt", {"violino", "guitarra", "acorde\u00e3o", "xilofone", "tambor", "trompete"}}),
    [](const auto& info) { return std::string(info.param.code); });

}  // namespace
