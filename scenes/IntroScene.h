// The title screen: a pulsing play button to the door carousel, a music button that switches
// the background music on or off and remembers it in "sound_on", and a store button that slides
// up from below the screen to the more-apps page. The back key ends the app.
#pragma once

#include "shell/StillPress.h"
#include "shell/ZelLayer.h"

namespace engine {
class Sprite;
}

class IntroScene : public ZelLayer {
public:
    ZEL_SCREEN_FACTORY(IntroScene)

    bool init() override;
    /// Slides the store button into view.
    virtual void animateStore();
    /// Fades to the more-apps page.
    void showStore();

    /// A press held still outside the three buttons opens the parents' gate, then their panel.
    void touchesBegan(const engine::TouchSet& touches) override;
    void touchesMoved(const engine::TouchSet& touches) override;
    void touchesEnded(const engine::TouchSet& touches) override;
    void touchesCancelled(const engine::TouchSet& touches) override;
    void keyBackClicked() override;

private:
    IntroScene() = default;
    ~IntroScene() override;
    void toggleMusic();
    /// Shows the music button as "sound_on" says (after the parents' panel changed it).
    void showMusicSetting();

    engine::Sprite* playButton = nullptr;
    engine::Sprite* storeButton = nullptr;
    engine::Sprite* musicButton = nullptr;  // tag: 1 music on, 0 off
    StillPress parentsPress;
};
