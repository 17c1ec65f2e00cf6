// The more-apps page: a featured app on a large panel and three app tiles; a tap opens the
// tapped app's store link, the close button and the back key go back to the title.
#pragma once

#include "scenes/StoreLinks.h"
#include "shell/ZelLayer.h"

namespace engine {
class Sprite;
}

class AdScene : public ZelLayer {
public:
    ZEL_SCREEN_FACTORY(AdScene)

    bool init() override;
    /// A hit on an app: opens its store link.
    void touchIcon();
    /// Opens the link of `linkChoice` through the platform's URL opener (nothing when it is empty).
    void openStore();
    /// The close button: close sound, music stopped, back to the title.
    void backToHome(engine::Ref* sender);

    void touchesEnded(const engine::TouchSet& touches) override;
    void keyBackClicked() override;

private:
    AdScene() = default;
    engine::Sprite* addTile(const StoreLink& link, float x, float y);

    engine::Size winSize;
    engine::Sprite* featuredPanel = nullptr;
    engine::Sprite* featuredIcon = nullptr;
    engine::Sprite* leftTile = nullptr;
    engine::Sprite* middleTile = nullptr;
    engine::Sprite* rightTile = nullptr;
    int linkChoice = 0;
    StoreLinks links;
};
