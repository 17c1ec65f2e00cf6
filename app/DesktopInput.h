// The window's input as the app sees it: the left mouse button as touch 0, touch-screen fingers
// as touches 1 and up, Escape / Backspace / AC Back as the back key, and the window losing or
// regaining the user as the app entering the background or the foreground.
#pragma once

#include <SDL.h>

#include <functional>
#include <map>
#include <optional>
#include <utility>

#include "app/FrameArea.h"
#include "engine/core/Types.h"

class DesktopInput {
public:
    struct Hooks {
        std::function<void()> enterBackground;
        std::function<void()> enterForeground;
        std::function<void()> toggleFullscreen;
        std::function<void()> resized;      // the drawable size may have changed
        std::function<void()> deviceReset;  // the render device lost its textures
        std::function<void()> quit;  // the window's close, Alt+F4 or the desktop's quit request
    };

    /// Input that reports window changes through `hooks` (any may be empty).
    explicit DesktopInput(Hooks hooks) : hooks_(std::move(hooks)) {}

    /// Acts on one SDL event; sizes in pixels: `window` as mouse events count, `drawable` as the frame.
    void handle(const SDL_Event& event, engine::Size window, engine::Size drawable);
    /// Shows the frame in `area` of the drawable from now on: touches count from its corner, and one
    /// that begins on a bar outside it goes nowhere. Without an area the frame fills the drawable.
    void setFrameArea(std::optional<FrameArea> area) { area_ = area; }
    /// True between entering the background and coming back.
    bool inBackground() const { return inBackground_; }

private:
    void enterBackground();
    void enterForeground();
    int fingerId(SDL_TouchID device, SDL_FingerID finger, bool allocate);
    /// A drawable pixel in the frame's pixels; nothing when `starting` a touch on a bar.
    std::optional<engine::Vec2> toFrame(engine::Vec2 pixel, bool starting) const;

    Hooks hooks_;
    std::optional<FrameArea> area_;
    bool inBackground_ = false;
    bool mouseDown_ = false;
    engine::Vec2 mousePixel_;
    std::map<std::pair<SDL_TouchID, SDL_FingerID>, int> fingers_;  // SDL finger -> touch id
    std::map<int, engine::Vec2> fingerPixels_;                     // touch id -> last pixel
};
