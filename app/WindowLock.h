// What the lock asks of the desktop window, and a fullscreen that holds where nothing honours it.
// Locked, the window covers the screen, keeps the focus and holds the keyboard and the mouse, so
// that Alt+Tab, the window manager's wheel and key bindings stay with the app; whatever takes the
// screen away (a minimise, a desktop switch, the window manager dropping fullscreen) is taken
// back within a second. Locked or not, a fullscreen window that nothing made fullscreen (no
// window manager on X11) is moved over the whole display by hand.
#pragma once

#include <SDL.h>

#include <functional>
#include <optional>
#include <utility>

class WindowLock {
public:
    /// Keeps `window`, which outlives this object; `reframe` runs when the lock changed the
    /// window's fullscreen state, so the frame follows.
    WindowLock(SDL_Window* window, std::function<void()> reframe)
        : window_(window), reframe_(std::move(reframe)) {}

    /// Locks or lets go as `locked` says, and keeps the window where it should be; call on every
    /// pass of the event loop (also in the background) with SDL's ticks in milliseconds.
    void follow(bool locked, Uint32 nowMs);
    /// True while the lock holds the window.
    bool applied() const { return applied_; }
    /// A grown-up passed the gate to leave fullscreen: the window is left windowed (the keyboard
    /// and the mouse stay grabbed) until it is fullscreen again.
    void allowWindowed() { windowedAllowed_ = true; }

private:
    void lock(Uint32 nowMs);
    void unlock();
    /// Locked: restores, shows, raises and focuses the window and asks for fullscreen again.
    void takeScreenBack(Uint32 nowMs);
    /// A fullscreen window that still does not cover its display after a grace time is moved
    /// over it by hand where no window manager would do it.
    void coverIfNobodyDid(Uint32 nowMs);
    /// True when the window lies exactly over its display.
    bool coversDisplay() const;
    /// Once the window has the focus, logs whether the keyboard grab really holds (once a lock,
    /// and again when that changes).
    void reportGrab();

    SDL_Window* window_;
    std::function<void()> reframe_;
    bool applied_ = false;
    bool windowedAllowed_ = false;
    Uint32 nextCheckMs_ = 0;
    Uint32 nextTakeBackMs_ = 0;
    Uint32 fullscreenAskedMs_ = 0;            // when the lock last asked for fullscreen
    std::optional<Uint32> uncoveredSinceMs_;  // fullscreen but not over the display since then
    std::optional<bool> reportedGrab_;        // what the log said of the grab under this lock
    bool hadFocus_ = false;
};
