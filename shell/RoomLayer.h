// The skeleton every playroom shares: random seed, the room's own build, the back-to-home
// button, looping background music, the per-frame step and the back key, in that order.
#pragma once

#include "shell/ZelLayer.h"

namespace engine {
class Menu;
}

class RoomLayer : public ZelLayer {
public:
    /// Runs the skeleton around buildRoom(); false when the layer or the room cannot be built.
    bool init() override;

    /// The back-to-home button's action; the common form stops the music (releasing it) and
    /// fades home. Rooms add their own steps before calling this.
    virtual void backToHome(engine::Ref* sender);
    /// The hardware back key goes home directly, without the room's own steps.
    void keyBackClicked() override;

protected:
    RoomLayer() = default;

    /// Builds the room's pictures and state.
    virtual bool buildRoom() = 0;
    /// The z-order of the menu holding the back-to-home button; negative for rooms whose
    /// back button is a plain picture their own touch handler tests.
    virtual int backButtonZOrder() const { return 1; }
    /// The track started looping after the build, or null when the room starts it elsewhere.
    virtual const char* backgroundMusic() const = 0;

    /// The menu of the back-to-home button (null for rooms without one).
    engine::Menu* backMenu = nullptr;
};

/// Where every room's back-to-home button sits: 60 points in from the top-left corner.
engine::Vec2 backToHomeButtonPosition();
