// The mini-door home: all eight doors at once in two rows of four; a tap opens the room at
// once, the door button goes back to the carousel, the back key ends the app.
#pragma once

#include <vector>

#include "shell/ZelLayer.h"

namespace engine {
class Sprite;
}

class HomeMiniScene : public ZelLayer {
public:
    ZEL_SCREEN_FACTORY(HomeMiniScene)

    bool init() override;
    /// Starts opening door `currentDoor`.
    void openDoor();
    /// Fades into the room of `currentDoor`.
    void afterKnobRotate();
    /// The door button: stops the music and goes back to the carousel.
    void backToHome(engine::Ref* sender);

    void touchesEnded(const engine::TouchSet& touches) override;
    void keyBackClicked() override;

private:
    HomeMiniScene() = default;

    engine::Node* container = nullptr;
    std::vector<engine::Ptr<engine::Sprite>>* doors = nullptr;
    int currentDoor = 0;
};
