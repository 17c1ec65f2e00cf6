// The Nutcracker Band room under test: pictures of the sizes the content pack uses, tunes of a
// known length, and ways to find the rail, the toys and their pieces, the lights and the light
// box, and to tap them.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "ScreenFixture.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Sprite.h"
#include "rooms/Scene06/Scene06.h"

namespace scene06_test {

inline constexpr engine::Vec2 kDialPoint{964, 708};
inline constexpr engine::Vec2 kNotePoint{350, 375};
inline constexpr engine::Vec2 kBellPoint{276, 700};
inline constexpr engine::Vec2 kDisplayPoint{708, 395};  // the light box at (628, 310) + (80, 85)
inline constexpr engine::Vec2 kBackButtonPoint{60, 708};
inline constexpr float kSpacing = 412;
inline constexpr double kTuneSeconds = 12;  // longer than the 8.9 s before the first light step

// Same instrument order as kVoices, so one index names both the tune and the voice of a toy.
inline const char* const kTunes[6] = {
    "sounds/scene06/violin_2.mp3",    "sounds/scene06/guitar_2.mp3", "sounds/scene06/accordion_2.mp3",
    "sounds/scene06/xylophone_2.mp3", "sounds/scene06/drum_2.mp3",   "sounds/scene06/trumpet_2.mp3",
};
// The accordion is spelled differently here than in kTunes. These are file names compared as text,
// so each spelling has to stay as it is.
inline const char* const kVoices[6] = {
    "sounds/scene06/voice_violin.mp3",    "sounds/scene06/voice_guitar.mp3",
    "sounds/scene06/voice_accordian.mp3", "sounds/scene06/voice_xylophone.mp3",
    "sounds/scene06/voice_drum.mp3",      "sounds/scene06/voice_trumpet.mp3",
};
inline const std::string kGuideVoice = "sounds/scene06/voice_guide.mp3";
inline const std::string kRailMove = "sounds/scene06/rail_move.mp3";
inline const std::string kBellSound = "sounds/scene06/bell.mp3";

/// The room's pictures at the sizes of the content pack.
inline std::vector<TestPicture> bandPictures() {
    // Each entry is a file name, a width and a height. The sizes matter because bounding boxes,
    // and so the points that tests tap, follow from them.
    std::vector<TestPicture> pictures = {
        {"scene06/bg.png", 1024, 768},          {"scene06/light_shadow.png", 1024, 768},
        {"scene06/step_rotate.png", 110, 110},  {"scene06/step_cover.png", 110, 110},
        {"scene06/deco_1.png", 420, 80},        {"scene06/deco_2.png", 420, 80},
        {"scene06/lightbox.png", 200, 150},     {"scene06/lightbox_line.png", 220, 30},
        {"scene06/backlight_off.png", 56, 56},  {"scene06/backlight_on.png", 56, 56},
        {"scene06/toy_face_off.png", 100, 100}, {"scene06/toy_face_on.png", 100, 100},
        {"scene06/toy_face_up.png", 100, 100},  {"scene06/toy_0_body.png", 170, 172},
        {"scene06/gear_l.png", 64, 64},         {"scene06/gear_r.png", 100, 100},
        {"scene06/gear_shadow.png", 1024, 40},  {"scene06/top_light0.png", 70, 80},
        {"common/back_to_home.png", 96, 96},
    };
    for (int n = 0; n <= 4; ++n) {
        for (int f = 1; f <= 2; ++f) {
            pictures.push_back(
                {"scene06/lightbox_" + std::to_string(n) + "_" + std::to_string(f) + ".png", 110, 80});
        }
    }
    for (int k = 1; k <= 8; ++k) {
        pictures.push_back({"scene06/note" + std::to_string(k) + ".png", 110, 130});
        pictures.push_back({"scene06/playing_note" + std::to_string(k) + ".png", 130, 110});
    }
    // The bell has nine pictures, one more than the notes, which is why it has a loop of its own.
    for (int k = 1; k <= 9; ++k) pictures.push_back({"scene06/bell" + std::to_string(k) + ".png", 110, 130});
    for (int k = 1; k <= 7; ++k) {
        const std::string toy = "scene06/toy_" + std::to_string(k);
        pictures.push_back({toy + "_body.png", 170, 172});
        pictures.push_back({toy + "_top.png", 120, 40});
        pictures.push_back({toy + "_expand.png", 30, 1});
        pictures.push_back({toy + "_lower.png", 110, 70});
        // Toy 7 gets its body, top, expand and lower pictures but no numbered frames; toy 0,
        // listed above, has a body only.
        if (k == 7) continue;
        for (int f = 1; f <= 4; ++f) pictures.push_back({toy + "_" + std::to_string(f) + ".png", 170, 272});
    }
    for (int k = 1; k <= 4; ++k) {
        pictures.push_back({"scene06/top_light" + std::to_string(k) + ".png", 40, 30});
        pictures.push_back({"scene06/top_light" + std::to_string(k) + "_beam.png", 260, 520});
    }
    return pictures;
}

}  // namespace scene06_test

// Registers the room's content, starts the room and finds its pieces anew at each call by picture,
// type or place among the children. The finders read the running room through `room`, so
// startRoom() or startAfterOpening() has to come before them.
class Scene06Test : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // Pictures and tunes are registered before any test starts the room, so that it finds
        // their sizes and lengths when it asks for them.
        for (const TestPicture& p : scene06_test::bandPictures()) content->addPicture(p);
        for (const char* tune : scene06_test::kTunes) content->addSound(tune, scene06_test::kTuneSeconds);
    }

    Scene06* startRoom() {
        // The cast yields null if the started scene holds something other than a Scene06.
        room = dynamic_cast<Scene06*>(start("Scene06"));
        return room;
    }
    /// Starts the room and lets the opening select the violin; touch is back on.
    Scene06* startAfterOpening() {
        startRoom();
        // Five seconds outlast the opening; the check below reports it if touch is still off by
        // then.
        seconds(5);
        EXPECT_TRUE(room->isTouchEnabled());
        return room;
    }
    /// Steps frames until touch is back on; false if it is still off after `limit` s.
    bool waitForTouch(double limit = 10) {
        // Time is counted in frames, 60 to a second, so the default limit of 10 allows 600. The
        // condition is tested before each step, so no frame passes when touch is already on.
        for (int i = 0; i < limit * 60 && !room->isTouchEnabled(); ++i) frames(1);
        return room->isTouchEnabled();
    }

    engine::Layer* rail() const {
        for (const auto& child : room->getChildren()) {
            // Compares the exact type name, so a child of a class derived from Layer is passed
            // over. The static_cast relies on that match.
            if (std::string(child->typeName()) == "Layer") return static_cast<engine::Layer*>(child.get());
        }
        return nullptr;
    }
    /// The rail's figures in adding order: the left end figure, toys 0 to 5, the right end figure.
    engine::Sprite* figure(size_t i) const {
        // at() throws for an index beyond the last figure, but the cast is unchecked and counts on
        // the rail holding sprites only.
        return static_cast<engine::Sprite*>(rail()->getChildren().at(i).get());
    }
    // The left end figure takes place 0, so toy 0 is figure 1 and toy 5 is figure 6.
    engine::Sprite* toy(int index) const { return figure(static_cast<size_t>(index) + 1); }
    engine::Sprite* leftEndFigure() const { return figure(0); }
    static engine::Sprite* part(const engine::Node* body, int tag) {
        return static_cast<engine::Sprite*>(body->getChildByTag(tag));
    }
    /// Direct children of the room showing `file`, in adding order.
    std::vector<engine::Sprite*> sprites(const std::string& file) const {
        std::vector<engine::Sprite*> out;
        for (const auto& child : room->getChildren()) {
            auto* s = dynamic_cast<engine::Sprite*>(child.get());
            // Matches the picture shown at this moment, so an animated sprite is found only while
            // it is on that very frame; spriteShowing() is for those.
            if (s && s->fileName() == file) out.push_back(s);
        }
        return out;
    }
    engine::Sprite* sprite(const std::string& file) const {
        std::vector<engine::Sprite*> found = sprites(file);
        return found.empty() ? nullptr : found.front();
    }
    engine::Sprite* dial() const { return sprite("scene06/step_rotate.png"); }
    /// The first child of the room whose picture starts with `prefix` (animated sprites).
    engine::Sprite* spriteShowing(const std::string& prefix) const {
        for (const auto& child : room->getChildren()) {
            auto* s = dynamic_cast<engine::Sprite*>(child.get());
            if (s && s->fileName().starts_with(prefix)) return s;
        }
        return nullptr;
    }
    engine::Sprite* deco() const { return spriteShowing("scene06/deco_"); }
    // The playing notes are not matched, since their names start with "scene06/playing_note".
    engine::Sprite* note() const { return spriteShowing("scene06/note"); }
    engine::Sprite* lightBox() const { return sprite("scene06/lightbox.png"); }
    engine::Sprite* display() const {
        // The display is the light box's first child, so adding another child before it would
        // change what this returns.
        return static_cast<engine::Sprite*>(lightBox()->getChildren().front().get());
    }
    // Matches "top_light0" exactly, so sprites showing the numbered lights 1 to 4 or their beams
    // are left out.
    std::vector<engine::Sprite*> topLights() const { return sprites("scene06/top_light0.png"); }
    std::vector<engine::Sprite*> gears() const {
        std::vector<engine::Sprite*> out;
        for (const auto& child : room->getChildren()) {
            auto* s = dynamic_cast<engine::Sprite*>(child.get());
            // The shadow shares the "gear_" prefix and has to be excluded by name, which leaves
            // gear_l and gear_r.
            if (s && s->fileName().starts_with("scene06/gear_") && s->fileName() != "scene06/gear_shadow.png")
                out.push_back(s);
        }
        return out;
    }
    /// Where the current toy stands on the screen (the middle of its body).
    engine::Vec2 currentToyPoint() const {
        // The box is in the rail's space, so its middle is converted through the rail. The result
        // holds only while the rail stands still, so fetch it right before a tap.
        const engine::Rect box = toy(room->getCurrentToy())->boundingBox();
        return rail()->convertToWorldSpace({box.midX(), box.midY()});
    }
    void tapCurrentToy() { tap(currentToyPoint()); }

    size_t count(const std::string& effect) const {
        // Kept in a local so that begin and end belong to the same vector.
        const std::vector<std::string> played = effectFiles();
        return static_cast<size_t>(std::count(played.begin(), played.end(), effect));
    }
    // Lists every start of music in order, with repeats, whereas musicPlaying() tells only whether
    // something is playing now.
    std::vector<std::string> musicPlayed() const {
        std::vector<std::string> out;
        for (const engine::AudioEvent& e : audio(engine::AudioEvent::Kind::MusicPlay)) out.push_back(e.file);
        return out;
    }
    bool musicPlaying() const { return engine::AudioEngine::instance().isBackgroundMusicPlaying(); }

    // Null until startRoom() sets it, and replaced each time the room is started again.
    Scene06* room = nullptr;
};
