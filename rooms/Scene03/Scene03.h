// The ABC Bubbles room: a bath where soap bubbles rise and pop, the foam rocks and makes more
// of them, and the duck blows four bubbles with the next letters of the alphabet. Popping a
// letter bubble shows the letter on a big card and says it; after the last card of a set the
// dolphin leaps and the duck is ready again.
//
// Scene03.cpp holds the bath (layout, touch routing, the duck's hint, background bubbles and
// foam); Scene03Letters.cpp the letter bubbles, the big letter card and the dolphin.
#pragma once

#include <vector>

#include "engine/core/Types.h"
#include "shell/RoomLayer.h"

namespace engine {
class Animation;
class ColorLayer;
class Label;
class PhysicsSprite;
class Sprite;
}  // namespace engine

class Scene03 : public RoomLayer {
public:
    ZEL_SCREEN_FACTORY(Scene03)

    /// Starts the room's looping music once the layer is on stage.
    void onEnter() override;
    /// Routes a touch to the card's arrow, a background bubble, the duck, a letter bubble,
    /// the foam and the back button, in that order.
    void touchesBegan(const engine::TouchSet& touches) override;
    /// While the big letter card is up, says its letter again.
    void touchesEnded(const engine::TouchSet& touches) override;
    /// The per-frame step: physics, the duck's hint, background bubbles rising and spawning.
    void update(float dt) override;
    /// Leaves the physics world, stops the music and fades home.
    void backToHome(engine::Ref* sender) override;

    /// Drops the background bubbles that left through the top and pushes the others sideways.
    void updateBGBubbles();
    /// A new background bubble near `point` (design points), rising slowly.
    void createBGBubble(engine::Vec2 point);
    /// Bursts a background bubble with its sound; it can not be popped again.
    void popBGBubble(engine::PhysicsSprite* bubble);
    /// Removes a burst background bubble with its body.
    void afterBGPop(engine::PhysicsSprite* bubble);
    /// Wiggles the duck with its sound.
    void showDuckAnimation();
    /// Makes the duck tappable; it wiggles on the next frame and then every 3 s.
    void duckReady();

    /// Blows the bubble of the next letter; repeats itself until four are out.
    void createBubbble();
    /// Bursts a letter bubble (0.4 s) and then shows its card.
    void popBubble(engine::PhysicsSprite* bubble);
    /// Shows the card of the burst bubble and removes the bubble with its body.
    void afterPop(engine::PhysicsSprite* bubble);
    /// Covers the room with the card of letter `letter` (0 for a), its voice and the next arrow.
    void showBigAlphabet(int letter);
    /// Says the last popped letter.
    void playSound();
    /// Takes the card away; after the last bubble of the set the dolphin leaps.
    void closeBigAlphabet();
    /// Throws the dolphin up across the bath; it is back in its corner 3 s later.
    void dolphineJump();
    /// Puts the dolphin back to rest in its corner and readies the duck.
    void afterDolphinJump();
    /// Where the dolphin rests, in design points.
    engine::Vec2 getDolphinStartPoint() const;

protected:
    bool buildRoom() override;
    // The back button is a plain picture that touchesBegan tests.
    int backButtonZOrder() const override { return -1; }
    const char* backgroundMusic() const override { return nullptr; }

private:
    Scene03() = default;
    void buildDolphin();
    void buildPopAnimations();
    /// Plays the foam's sound, rocks both foam layers and lets 3 or 4 bubbles out at `point`.
    void rockFoam(engine::Vec2 point);
    void stepDuckHint(float dt);

    std::vector<engine::Ptr<engine::PhysicsSprite>>* letterBubbles = nullptr;
    std::vector<engine::Ptr<engine::Animation>>* popAnimations = nullptr;
    std::vector<engine::Ptr<engine::PhysicsSprite>>* backgroundBubbles = nullptr;
    engine::Sprite* duck = nullptr;
    engine::Sprite* nextArrow = nullptr;
    engine::Label* bigLetterLabel = nullptr;
    engine::Sprite* backButton = nullptr;
    engine::ColorLayer* bigLetterBackground = nullptr;
    engine::PhysicsSprite* dolphin = nullptr;
    engine::Animation* bubbleBurst = nullptr;
    engine::Sprite* foamFront = nullptr;
    engine::Sprite* foamBack = nullptr;
    bool isDuckReady = false;
    float duckIdleTimer = 0;        // s since the last wiggle
    int nextLetter = 0;             // 0..25, the letter of the next bubble blown
    int lastPoppedLetter = 0;
    int backgroundBubbleCount = 0;  // background bubbles made so far
    float backgroundBubbleTimer = 0;  // s until the next pair rises from the bottom
};
