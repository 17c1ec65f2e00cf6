// The Colorful Garden room under test: pictures of the sizes the content pack uses, the room
// started as the first scene, and ways to find its dial, label, heaps, pots, stalks, bee and
// worms and to tap them.
#pragma once

#include <string>
#include <vector>

#include "ScreenFixture.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "rooms/Scene05/Scene05.h"
#include "rooms/common/FormatText.h"

namespace scene05_test {

inline constexpr engine::Vec2 kDialPoint{964, 708};
inline constexpr engine::Vec2 kNowherePoint{512, 600};  // sky: nothing of any level is there
/// Where the level 0 earthworm stands: its anchor (1, 0) sits here.
inline constexpr engine::Vec2 kEarthwormPlace{558, 180};
inline constexpr engine::Vec2 kBeeStart{958, 582};
inline constexpr engine::Size kPotSize{140, 120};

/// The room's pictures at the sizes of the content pack.
std::vector<TestPicture> gardenPictures();

/// "sounds/scene05/voice_<name>.mp3" of colour 1 to 8.
std::string voiceOf(int colour);
/// The colour (1 to 8) a voice, question or picture file names, or 0.
int colourOfVoice(const std::string& file);

}  // namespace scene05_test

class Scene05Test : public ScreenTest {
protected:
    void SetUp() override;

    /// Runs the room as the first scene.
    void startRoom();
    /// Starts the room and waits until level `level` is built and its old pieces are gone.
    void startInLevel(int level);
    /// Taps the dial and waits until the old level's pieces are gone.
    void nextLevel();

    /// Direct children of the room showing `file`, in drawing order (fading ones included).
    std::vector<engine::Sprite*> sprites(const std::string& file) const;
    std::vector<engine::Sprite*> heaps() const { return sprites("scene05/level1_heap.png"); }
    std::vector<engine::Sprite*> pots() const;
    std::vector<engine::Sprite*> stalks() const { return sprites("scene05/flower_level3_stalk.png"); }
    /// The level 0 earthworm, or null.
    engine::Sprite* earthworm() const;
    /// The throw-away worms of wrong answers.
    std::vector<engine::Sprite*> oopsWorms() const;
    engine::Sprite* bee() const;
    engine::Sprite* dial() const { return sprites("scene05/step_rotate.png").at(0); }
    engine::Label* label() const;
    static engine::Sprite* flowerOf(const engine::Node* item);
    /// Star bursts on `node`.
    static int starBursts(const engine::Node* node);

    /// Taps the middle of `node`'s box, converted to the room's space.
    void tapNode(const engine::Node* node);
    /// The stalk of colour `colour`, or null.
    engine::Sprite* stalkOf(int colour) const;
    /// The pot the bee visits for the question asked less than 2.8 s ago (its bud still on the
    /// way to bloom), or null.
    engine::Sprite* visitedPot() const;

    /// Effects started since the effect with index `from` (effectFiles()), in order.
    std::vector<std::string> effectsFrom(size_t from) const;
    size_t count(const std::string& effect) const;

    Scene05* room = nullptr;
};
