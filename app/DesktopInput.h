// The window's input as the app sees it: the left mouse button as touch 0, touch-screen fingers
// as touches 1 and up, Escape / Backspace / AC Back as the back key, and the window losing or
// regaining the user as the app entering the background or the foreground.
#pragma once

#include <SDL.h>

#include <functional>
#include <map>
#include <utility>

#include "engine/core/Types.h"

class DesktopInput {
public:
    struct Hooks {
        std::function<void()> enterBackground;
        std::function<void()> enterForeground;
        std::function<void()> toggleFullscreen;
        std::function<void()> resized;      // the drawable size may have changed
        std::function<void()> deviceReset;  // the render device lost its textures
        std::function<void()> quit;
    };

    /// Input that reports window changes through `hooks` (any may be empty).
    explicit DesktopInput(Hooks hooks) : hooks_(std::move(hooks)) {}

    /// Acts on one SDL event; sizes in pixels: `window` as mouse events count, `drawable` as the frame.
    void handle(const SDL_Event& event, engine::Size window, engine::Size drawable);
    /// True between entering the background and coming back.
    bool inBackground() const { return inBackground_; }

private:
    void enterBackground();
    void enterForeground();
    int fingerId(SDL_TouchID device, SDL_FingerID finger, bool allocate);

    Hooks hooks_;
    bool inBackground_ = false;
    bool mouseDown_ = false;
    engine::Vec2 mousePixel_;
    std::map<std::pair<SDL_TouchID, SDL_FingerID>, int> fingers_;  // SDL finger -> touch id
    std::map<int, engine::Vec2> fingerPixels_;                     // touch id -> last pixel
};
