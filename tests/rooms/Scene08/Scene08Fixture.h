// The Bedtime room under test: pictures of the sizes the content pack uses, songs of known
// lengths, the room started as the first scene, and ways to find its moon, note stars, owls,
// cat and lamp and to follow the sounds it made.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "ScreenFixture.h"
#include "engine/nodes/Sprite.h"
#include "rooms/Scene08/Scene08.h"

namespace scene08_test {

// Touch points chosen to fall inside the pictures as bedtimePictures() sizes them. The lamp stands
// at (890, 0) and is 200 high, so (890, 100) is its middle; the cat stands at y 80 and is 140
// high, which puts its middle at 150. Move them along with the layout or the sizes.
inline constexpr engine::Vec2 kMoonPoint{914, 654};
inline constexpr engine::Vec2 kLampPoint{890, 100};
inline constexpr engine::Vec2 kCatPoint{716, 150};
inline constexpr engine::Vec2 kBackButtonPoint{60, 708};
inline constexpr engine::Vec2 kOwlPoints[3] = {{228, 170}, {358, 165}, {480, 160}};
inline constexpr float kBuiltStarY = 668;  // 100 below the top, before the entrance

// The note path has no "sounds/" in front, unlike the songs and the snore below; tests compare it
// to effectFiles() as it stands.
struct NoteStarPlace {
    const char* picture;
    float x;
    float restY;
    const char* note;
};
// The index is the note number that the room's touch handler takes and also the place in
// noteStars(). Rest heights alternate between 374 for even and 444 for odd indices. The first and
// last star share a picture, so a picture alone does not tell which star it is.
inline constexpr NoteStarPlace kNoteStarPlaces[8] = {
    {"scene08/star_do.png", 97, 374, "scene08/do_low.mp3"},
    {"scene08/star_re.png", 214, 444, "scene08/re.mp3"},
    {"scene08/star_mi.png", 325, 374, "scene08/mi.mp3"},
    {"scene08/star_fa.png", 436, 444, "scene08/fa.mp3"},
    {"scene08/star_sol.png", 552, 374, "scene08/sol.mp3"},
    {"scene08/star_la.png", 662, 444, "scene08/la.mp3"},
    {"scene08/star_si.png", 772, 374, "scene08/si.mp3"},
    {"scene08/star_do.png", 886, 444, "scene08/do_high.mp3"},
};
inline engine::Vec2 restPointOf(int note) { return {kNoteStarPlaces[note].x, kNoteStarPlaces[note].restY}; }

inline const std::string kSong1 = "sounds/scene08/song_1.mp3";
inline const std::string kSong2 = "sounds/scene08/song_2.mp3";
// These lengths decide when a song ends in the tests, so they also set the times that the moon
// tests expect.
inline constexpr double kSong1Seconds = 8;
inline constexpr double kSong2Seconds = 6;
inline const std::string kSnore = "sounds/scene08/moon_sleep.mp3";
inline const std::string kPangPang = "sounds/scene08/star_pangpang.mp3";
inline const std::string kStarAppear = "sounds/scene08/star_appear.mp3";

/// The room's pictures at the sizes of the content pack.
inline std::vector<TestPicture> bedtimePictures() {
    // The sizes matter as much as the names: positions of child nodes follow from them. The
    // 170-point moon puts its glow at (85, 85), and the 96-point stars put their strings and
    // sparkles at (48, 48).
    std::vector<TestPicture> pictures = {
        {"scene08/bg.png", 1024, 768},
        {"scene08/bg_house.png", 1024, 330},
        {"scene08/cloud2.png", 520, 220},
        {"scene08/cloud1.png", 420, 170},
        {"scene08/bg_star.png", 40, 40},
        {"scene08/owls1.png", 90, 100},
        {"scene08/owls2.png", 80, 90},
        {"scene08/owls3.png", 72, 82},
        {"scene08/owls1_eyeoff.png", 28, 28},
        {"scene08/owls1_eyeon.png", 28, 28},
        {"scene08/owls1_press.png", 90, 100},
        {"scene08/owls2_press.png", 80, 90},
        {"scene08/owls3_press1.png", 72, 82},
        {"scene08/owls3_press2.png", 72, 82},
        {"scene08/cat_eyes_closed.png", 130, 140},
        {"scene08/cat_eyes_on.png", 130, 140},
        {"scene08/cat_shadow.png", 140, 30},
        {"scene08/line.png", 3, 1},
        {"scene08/moon_sleep.png", 170, 170},
        {"scene08/moon.png", 170, 170},
        {"scene08/moon_bg_onoff.png", 240, 240},
        {"scene08/moon_bg_rotate.png", 320, 320},
        {"scene08/lamp.png", 100, 200},
        {"scene08/lamp_on_blending.png", 220, 220},
        {"common/back_to_home.png", 96, 96},
        {"common/particle_stars.png", 32, 32},
    };
    for (const char* name : {"do", "re", "mi", "fa", "sol", "la", "si"})
        pictures.push_back({std::string("scene08/star_") + name + ".png", 96, 96});
    for (int i = 1; i <= 3; ++i)
        pictures.push_back({"scene08/moon_snoring" + std::to_string(i) + ".png", 90, 70});
    for (int i = 1; i <= 4; ++i)
        pictures.push_back({"scene08/star_pang" + std::to_string(i) + ".png", 120, 120});
    return pictures;
}

}  // namespace scene08_test

class Scene08Test : public ScreenTest {
protected:
    // The room is not started here, so a test can still swap or add content before it calls
    // startRoom().
    void SetUp() override {
        ScreenTest::SetUp();
        for (const TestPicture& p : scene08_test::bedtimePictures()) content->addPicture(p);
        addSongs();
    }

    void addSongs() {
        content->addSound(scene08_test::kSong1, scene08_test::kSong1Seconds);
        content->addSound(scene08_test::kSong2, scene08_test::kSong2Seconds);
        content->addSound(scene08_test::kSnore, 1.6);
    }

    // Must run before the helpers below, which use `room` unchecked. The cast gives null if the
    // scene that started is of another class. The pointer does not keep the room alive, so leave
    // it alone once the room has been left.
    Scene08* startRoom() {
        room = dynamic_cast<Scene08*>(start("Scene08"));
        return room;
    }
    /// Steps past the note stars' entrance (0.5 s wait and 0.6 s of moves).
    void waitForStarsAtRest() { seconds(1.2); }

    /// The room's direct children showing a picture whose path starts with `prefix`, in drawing order.
    std::vector<engine::Sprite*> sprites(const std::string& prefix) const {
        // Looks at one level only and skips children that are not sprites, such as the menu. Owl
        // eyes or the snore bubble hang deeper and need childSprites() or a tag.
        std::vector<engine::Sprite*> out;
        for (const auto& child : room->getChildren()) {
            auto* s = dynamic_cast<engine::Sprite*>(child.get());
            if (s && s->fileName().starts_with(prefix)) out.push_back(s);
        }
        return out;
    }
    // Narrows the prefix search to the exact path and returns the first match in drawing order, or
    // null if no child shows that picture at the moment.
    engine::Sprite* sprite(const std::string& file) const {
        for (engine::Sprite* s : sprites(file)) {
            if (s->fileName() == file) return s;
        }
        return nullptr;
    }
    /// Index of `node` among the room's children (drawing order).
    long indexOf(const engine::Node* node) const {
        const auto& children = room->getChildren();
        auto it =
            std::find_if(children.begin(), children.end(), [&](const auto& c) { return c.get() == node; });
        // For a node that is not among the children this is the number of children, one past the
        // last index.
        return it - children.begin();
    }
    // Found by its z order of 3, because its picture changes between asleep and awake.
    engine::Sprite* moon() const {
        for (const auto& child : room->getChildren()) {
            if (child->getZOrder() == 3) return dynamic_cast<engine::Sprite*>(child.get());
        }
        return nullptr;
    }
    /// The note stars, left to right.
    std::vector<engine::Sprite*> noteStars() const {
        // Picked by z order 1, in the order of the children. A child at that z that is no sprite
        // would stay in the list as null instead of being dropped.
        std::vector<engine::Sprite*> out;
        for (const auto& child : room->getChildren()) {
            if (child->getZOrder() == 1) out.push_back(dynamic_cast<engine::Sprite*>(child.get()));
        }
        return out;
    }
    /// The owls, whatever picture they show.
    std::vector<engine::Sprite*> owls() const { return sprites("scene08/owls"); }
    // The prefix fits both the open and the closed picture but not the cat's shadow. The cat must
    // be in the room, since front() needs a list that is not empty.
    engine::Sprite* cat() const { return sprites("scene08/cat_eyes").front(); }
    engine::Sprite* lamp() const { return sprite("scene08/lamp.png"); }
    engine::Node* light() const { return lamp()->getChildByTag(Scene08::kLightTag); }

    /// Children of `node` showing a picture whose path starts with `prefix`.
    static std::vector<engine::Sprite*> childSprites(const engine::Node* node, const std::string& prefix) {
        std::vector<engine::Sprite*> out;
        for (const auto& child : node->getChildren()) {
            auto* s = dynamic_cast<engine::Sprite*>(child.get());
            if (s && s->fileName().starts_with(prefix)) out.push_back(s);
        }
        return out;
    }
    // Counts particle nodes by their type name, one for each burst that is still alive.
    static int starBursts(const engine::Node* node) {
        return static_cast<int>(
            std::count_if(node->getChildren().begin(), node->getChildren().end(),
                          [](const auto& c) { return std::string(c->typeName()) == "Particles"; }));
    }
    // Asks for the dance's own tag, so a star that merely dips or glides back does not count as
    // dancing.
    static bool dancing(const engine::Node* star) { return star->getActionByTag(Scene08::kDanceActionTag); }

    // Counts exact paths since the test began, so tests that care about one moment compare the
    // counts before and after it.
    size_t count(const std::string& effect) const {
        const std::vector<std::string> played = effectFiles();
        return static_cast<size_t>(std::count(played.begin(), played.end(), effect));
    }
    /// The songs started, in order.
    std::vector<std::string> songsPlayed() const {
        // A resumed song adds nothing here, because only MusicPlay events are taken.
        std::vector<std::string> out;
        for (const engine::AudioEvent& e : audio(engine::AudioEvent::Kind::MusicPlay)) out.push_back(e.file);
        return out;
    }
    /// Steps until the moon is no longer singing; false if that takes more than `limit` s.
    bool waitForSongEnd(double limit = 60) {
        // Steps at 60 frames a second, so the default limit is 3600 frames. The tag is read before
        // each step, and a song that is already over returns at once; the last line covers the
        // final step. A paused song also counts as no longer singing.
        for (int frame = 0; frame < limit * 60; ++frame) {
            if (moon()->getTag() != Scene08::kSinging) return true;
            frames(1);
        }
        return moon()->getTag() != Scene08::kSinging;
    }

    Scene08* room = nullptr;
};
