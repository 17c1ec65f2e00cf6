// The Fruit Trees room. A sapling stands on top of a big globe at the bottom of the screen; a
// rain cloud hangs above it and small clouds drift across the sky. Rain from the cloud makes the
// sapling grow through three more stages into a full tree with seven fruits. A fruit tapped
// comes up big on a green overlay with its name; three bites eat it, and the arrows then turn the
// globe to the previous or next of the visit's six fruits, where a new sapling waits for rain.
//
// Scene02.cpp holds the scene, its layout, touch routing, the cloud, the rain, the growth of the
// tree and the small clouds; Scene02Fruits.cpp the fruits, the eating overlay and the turning
// of the globe.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/core/Types.h"
#include "shell/RoomLayer.h"

namespace engine {
class ColorLayer;
class Label;
class Menu;
class MenuItemImage;
class Sprite;
class Texture2D;
}  // namespace engine

class Scene02 : public RoomLayer {
public:
    ZEL_SCREEN_FACTORY(Scene02)

    /// Routes a touch to the big fruit, the cloud or the small fruits, in that order.
    void touchesEnded(const engine::TouchSet& touches) override;
    /// The per-frame step: the cloud's idle hint; dt in seconds.
    void update(float dt) override;

    // --- the cloud, the rain and the growth (Scene02.cpp) ---
    /// Bobs the cloud down and up twice (0.4 s) with its sound and restarts the idle wait.
    void showCloudAnimation();
    /// Sends one small cloud across the sky, left to right, in 30 to 40 s.
    void generateBGCloud();
    /// A tap on the cloud: it squashes and rains; the first rain on a tree makes it grow.
    void onTouchCloud();
    /// Stops every action of the cloud (the end of a squash); a wiggle cut short is undone.
    void stopCloud();
    /// Lets 6 to 9 drops fall from the cloud and restarts the idle wait.
    void showRainAnimation();
    /// Fades the tree over to its next stage; the last stage then bears fruit.
    void showTreeGrowAniamtion();

    // --- fruits, eating and turning the globe (Scene02Fruits.cpp) ---
    /// The fruit of the current tree ("apple", "cherry", ...).
    const std::string& getCurrentFruitString() const;
    /// Seven small fruits pop up on the full tree, 0.2 s apart, and shake 1.4 s later.
    void showFruitAnimation();
    /// Shakes the small fruits with their sound and lets the child take one.
    void showFruitShakeAndFallAnimation();
    /// Covers the room with the big fruit, its name and its voice.
    void showBiteFruitAnimation();
    /// Shows the big fruit with its latest bite; after the third the overlay fades away.
    void changeFruit();
    /// Shows the arrows that lead to a neighbouring fruit of the order.
    void showNaviButton();
    /// The next arrow: turns the globe to the next fruit.
    void goNext(engine::Ref* sender);
    /// The previous arrow: turns the globe back to the previous fruit.
    void goPrevious(engine::Ref* sender);
    /// Turns the globe 60° over 3 s (clockwise with `back`, else anticlockwise) to the new sapling.
    void onRotate(bool back);
    /// The turn is over: the old fruits go and the new fruit's sapling comes up.
    void afterRotate();

protected:
    bool buildRoom() override;
    // The room builds its own menu: the back button and the two arrows.
    int backButtonZOrder() const override { return -1; }
    const char* backgroundMusic() const override;

private:
    static constexpr int kCloudTag = 776;
    static constexpr int kSmallCloudTag = 777;
    static constexpr int kSmallFruitTag = 778;
    static constexpr int kLastStage = 4;  // the full tree, the one that bears fruit

    Scene02() = default;
    /// Where the cloud hangs over a growing tree, in design points.
    static engine::Vec2 cloudRestingPoint();
    void buildMenu();
    void buildTree();
    /// Puts the six fruits into a random order for this visit.
    void shuffleFruitOrder();
    /// Brings the current tree up from the ground (0.5 s) as it fades in (0.2 s).
    void showSapling();
    /// Runs the idle hint for dt seconds.
    void stepCloudHint(float dt);
    /// A tap on the big fruit takes a bite, unless one is under way or all three are eaten.
    void onTouchBiteFruit();
    /// Takes the first ripe small fruit under `point` (design points), if any.
    void onTouchSmallFruits(engine::Vec2 point);
    /// Takes away an overlay that is up or about to come up.
    void removeOverlay();

    engine::Menu* menu = nullptr;
    engine::Sprite* cloud = nullptr;
    engine::Sprite* biteFruit = nullptr;  // the big fruit being eaten, or null
    std::vector<engine::Ptr<engine::Sprite>>* treeStages = nullptr;
    std::vector<engine::Ptr<engine::Texture2D>>* rainPictures = nullptr;
    std::vector<engine::Ptr<engine::Sprite>>* smallFruits = nullptr;
    engine::Sprite* globe = nullptr;
    engine::Texture2D* smallCloudPicture = nullptr;
    engine::ColorLayer* overlay = nullptr;
    engine::Label* fruitNameLabel = nullptr;
    engine::MenuItemImage* previousButton = nullptr;
    engine::MenuItemImage* nextButton = nullptr;
    std::array<std::string, 6> fruitOrder;
    int fruitIndex = 0;                     // 0..5, the current fruit in fruitOrder
    engine::Sprite* currentTree = nullptr;  // its tag is the stage, 1..4
    int cloudTaps = 0;                      // since the current tree came up
    int biteCount = 0;                      // 0..3
    bool cloudHintOn = false;
    float cloudIdleTimer = 0;  // s since the cloud last wiggled or rained

    engine::Vec2 cloudWiggleStart;  // where the running wiggle began
    bool biteInFlight = false;      // a bite tapped and not shown yet
    bool fruitTaken = false;        // a small fruit tapped, its overlay not up yet
    std::string takenFruit;         // the fruit the overlay shows
};
