// The Four Seasons room. Three ground layers under a coloured sky and a season dial in the
// top-right corner; each tap on the dial moves the year on (spring, summer, fall, winter, and
// round again): the dial turns a quarter, sky and ground change colour over 4.5 s, the season's
// music and voice start, the old scenery fades away, and then the new season's scenery arrives
// as a chain of stages with voices, after which it reacts to taps.
//
// Scene07.cpp holds the scene, the season cycle, the removal of a season's scenery and the touch
// routing; Scene07Spring.cpp, Scene07Summer.cpp, Scene07Fall.cpp and Scene07Winter.cpp hold each
// season's chain and its tap reactions (the fall one with its falling leaves).
#pragma once

#include <vector>

#include "engine/core/Types.h"
#include "shell/RoomLayer.h"

namespace engine {
class ColorLayer;
class FiniteTimeAction;
class Node;
class PhysicsSprite;
class Sprite;
}  // namespace engine

class Scene07 : public RoomLayer {
public:
    ZEL_SCREEN_FACTORY(Scene07)

    enum enumSeason { kSpring = 0, kSummer = 1, kFall = 2, kWinter = 3 };

    /// The length of the dial turn and the colour changes, and the wait for the new scenery (s).
    static constexpr float DURATION_SEASON_CHAGNE = 4.5f;
    /// Where the boy stands and the shell lies, in scene points.
    static constexpr engine::Vec2 pos_boy{658, 280};
    static constexpr engine::Vec2 pos_crab{790, 60};

    /// Starts the first season (spring); runs once, 0.8 s after the build.
    void begin();
    /// Starts `season`: dial, colours, music, voice, old scenery away, new scenery 4.5 s later.
    void setSeason(int season);
    /// Starts the current season's chain of scenery.
    void afterGlobeChanged();
    /// Fade away a season's scenery (2.25 s) and forget it at once.
    void removeSpring();
    void removeSummer();
    void removeFall();
    void removeWinter();

    /// Taps count when they end: the dial first, then the current season's scenery.
    void touchesEnded(const engine::TouchSet& touches) override;
    /// The per-frame step: in fall, the physics world and the falling leaves (dt in s).
    void update(float dt) override;
    /// Stops the music (releasing it) and fades home.
    void backToHome(engine::Ref* sender) override;

    /// The season now showing (0 spring .. 3 winter), −1 before the first.
    int getCurrentSeason() const { return currentSeason; }

    // --- spring (Scene07Spring.cpp) ---
    /// The action that grows the sprout of `slot` (0..4); `first` for its entrance, else a tap.
    engine::Ptr<engine::FiniteTimeAction> getSproutSequence(int slot, bool first, engine::Sprite* sprout);
    /// The flower grows from the ground.
    void afterSprout();
    /// Four rain clouds bob at the top.
    void afterFlower();
    /// Three frogs hop up; the music comes back.
    void afterCloud();

    // --- summer (Scene07Summer.cpp) ---
    /// The beach: palm trees, sand, shovel, clams, shell and crab, sun and boy.
    void afterSea();
    /// The sun's rays spin three turns in 0.9 s.
    void sunRotate();
    /// The crab crawls out of the shell along a wide arc and back into it.
    void onCrabMove();
    /// The boy dives into the sea and climbs back to his place, 3.2 s.
    void jumpBoy();

    // --- fall (Scene07Fall.cpp) ---
    /// Plays the rustle and drops 8 to 15 leaves from under the top edge.
    void generateFallingLeaves();
    /// The pumpkin's ride: two loops across the screen with its glowing face, 6 s.
    void movePumpkin();
    /// A free pumpkin starts its ride.
    void onPumpkinTouch();

    // --- winter (Scene07Winter.cpp) ---
    /// Snow, and the snowman rises.
    void afterWinterDeco();
    /// Three trees light up.
    void afterWinterSnow();
    /// Santa flies past and lands at his spot; the music comes back.
    void afterTreeLight();

protected:
    bool buildRoom() override;
    // The music starts with each season.
    const char* backgroundMusic() const override { return nullptr; }

private:
    Scene07() = default;

    /// Sets the music volume to `level` of the one the sound setting allows.
    void setMusicLevel(float level);
    /// Stops the node's and its children's actions, fades it out over 2.25 s and removes it.
    void fadeAway(engine::Node* node);
    /// Fades away every node of `nodes` and empties the list.
    template <class T>
    void fadeAwayAll(std::vector<engine::Ptr<T>>* nodes);

    void startSpring();
    void startSummer();
    void startFall();
    void startWinter();
    void routeSpringTap(engine::Vec2 point);
    void routeSummerTap(engine::Vec2 point);
    void routeFallTap(engine::Vec2 point);
    void routeWinterTap(engine::Vec2 point);
    /// Drops the coconuts of palm tree `tree`, back in place 1.7 s later.
    void dropCoconuts(engine::Sprite* tree);
    /// Stops a running pumpkin ride and puts the pumpkin back at home with its plain face.
    void stopPumpkinRide();
    /// Pushes and turns the falling leaves and takes away those below the screen.
    void updateLeaves();

    std::vector<engine::Ptr<engine::Sprite>>* globeLayers = nullptr;
    int currentSeason = -1;
    engine::ColorLayer* sky = nullptr;
    engine::Sprite* seasonDial = nullptr;
    std::vector<engine::Ptr<engine::Sprite>>* frogs = nullptr;
    std::vector<engine::Ptr<engine::Sprite>>* sprouts = nullptr;
    std::vector<engine::Ptr<engine::Sprite>>* clouds = nullptr;
    std::vector<engine::Ptr<engine::Node>>* sceneryList = nullptr;
    std::vector<engine::Ptr<engine::Sprite>>* gulls = nullptr;
    std::vector<engine::Ptr<engine::Sprite>>* palmTrees = nullptr;
    engine::Sprite* sun = nullptr;
    engine::Sprite* shell = nullptr;
    engine::Sprite* crab = nullptr;
    engine::Sprite* boy = nullptr;
    engine::Sprite* greenTree = nullptr;
    engine::Sprite* squirrel = nullptr;
    engine::Sprite* pumpkin = nullptr;
    std::vector<engine::Ptr<engine::PhysicsSprite>>* leaves = nullptr;
    engine::Sprite* snowman = nullptr;
    engine::Sprite* santa = nullptr;
    std::vector<engine::Ptr<engine::Sprite>>* lightTrees = nullptr;
};
