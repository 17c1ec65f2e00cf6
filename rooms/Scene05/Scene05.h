// The Colorful Garden room. Flowers teach eight colour names in three levels that the dial in
// the top-right corner steps through:
// - level 0, the heap garden: each tap on a shaking earth heap grows a flower of a new colour
//   and says its name; once all four carry a flower an earthworm peeps out, and tapping it
//   sends it down again and clears the heaps;
// - level 1, the flower pots: a bee visits a pot, asks, and the bud there blooms; tapping the
//   bloomed flower says its colour, and the bee comes again to another pot;
// - level 2, the flower field: eight flowers of the eight colours; a voice and the big label
//   ask for one, the right flower spins, a wrong one brings out a worm saying oops.
//
// Scene05.cpp holds the scene, the level switch, the colour bag and the touch routing;
// Scene05Heaps.cpp level 0 and its earthworm; Scene05Pots.cpp level 1 and the bee;
// Scene05Field.cpp level 2.
#pragma once

#include <vector>

#include "engine/core/Types.h"
#include "shell/RoomLayer.h"

namespace engine {
class Label;
class Node;
class Sprite;
}  // namespace engine

class Scene05 : public RoomLayer {
public:
    ZEL_SCREEN_FACTORY(Scene05)

    /// Colours are numbered 1 to 8: blue, green, orange, pink, purple, red, white, yellow.
    static constexpr int kColourCount = 8;
    /// Tag of every flower item's flower child.
    static constexpr int kFlowerTag = 10;
    /// Tag of a heap that carries a flower.
    static constexpr int kGrownHeapTag = 111;
    /// Tag of the earthworm once it has been tapped.
    static constexpr int kWormGoingDownTag = 11;

    /// The colour's name as the label shows it ("blue"); "" outside 1 to 8.
    static const char* colourName(int colour);

    /// Routes a lifted touch to the dial, the earthworm or the first flower item it hits.
    void touchesEnded(const engine::TouchSet& touches) override;

    /// Builds the first level (0), 0.8 s after the room was made.
    void begin();
    /// Clears the current level and builds `level` (0, 1 or 2); the dial turns to it over 1 s.
    void setLevel(int level);
    /// The next colour (1 to 8) from the bag; an empty bag is refilled with a new order first.
    int getRandomColor();
    /// Whether `colour` was answered since the bag was last refilled.
    bool isAnswerd(int colour) const;
    /// Makes `sprite` shake for 0.8 s after each pause of 1 to 1.5 s, forever.
    void shakeSprite(engine::Sprite* sprite);
    /// The bee flies to an unvisited pot and asks while its bud blooms in the next colour.
    void showLevel1Quiz();
    /// The voice and the label ask for the next colour of the field.
    void showLevel2Quiz();

    /// The level being played, −1 before the first one.
    int currentLevel() const { return level; }

protected:
    bool buildRoom() override;
    const char* backgroundMusic() const override { return "sounds/scene05/bgm.mp3"; }

private:
    Scene05() = default;

    /// Says `colour`'s name.
    void playColourVoice(int colour);
    /// Fades `node` out over 0.2 s from its opacity now, then removes it.
    static void fadeOutAndRemove(engine::Node* node);
    /// The first flower item hit at `point` (layer space), or null.
    engine::Sprite* flowerItemAt(engine::Vec2 point) const;
    /// Calls the question of the current level once, `seconds` from now; a later call replaces it.
    void scheduleQuestion(float seconds);

    // --- level 0 (Scene05Heaps.cpp) ---
    void buildHeapGarden();
    /// Grows a flower of the next colour out of `heap` and says its name.
    void onTouchHeap(engine::Sprite* heap);
    /// Makes the earthworm come up, creating it the first time.
    void showEarthworm();
    /// Sends the earthworm down and clears the heaps for the next flowers.
    void earthwormGoesDown();

    // --- level 1 (Scene05Pots.cpp) ---
    void buildPotRoom();
    void onTouchPot(engine::Sprite* pot);

    // --- level 2 (Scene05Field.cpp) ---
    void buildFlowerField();
    void onTouchStalk(engine::Sprite* stalk);
    /// A throw-away worm peeps out at one of four places and goes again.
    void showOopsWorm();

    engine::Label* colourLabel = nullptr;
    engine::Sprite* dial = nullptr;
    engine::Sprite* earthworm = nullptr;  // level 0 only
    engine::Sprite* bee = nullptr;        // level 1 only
    std::vector<engine::Ptr<engine::Node>>* levelDecorations = nullptr;
    std::vector<engine::Ptr<engine::Sprite>>* flowerItems = nullptr;
    std::vector<engine::Ptr<engine::Sprite>>* unansweredPots = nullptr;
    std::vector<int> colourBag;        // taken from its end
    std::vector<int> answeredColours;  // since the bag was last refilled
    int level = -1;
    int askedColour = 0;  // 0 while no question is open
};
