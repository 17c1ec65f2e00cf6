#include "app/WindowLock.h"

#include "engine/core/Log.h"

#if defined(PLAYROOM_X11)
#include <SDL_syswm.h>
#endif

namespace {

// A few looks a second keep the screen back within one and cost nothing.
constexpr Uint32 kCheckEveryMs = 100;
// Time for a window manager to answer a request before it is made again.
constexpr Uint32 kTakeBackEveryMs = 300;
// Time for a window manager to make a window fullscreen before the app does it by hand.
constexpr Uint32 kFullscreenGraceMs = 400;

bool passed(Uint32 nowMs, Uint32 timeMs) { return SDL_TICKS_PASSED(nowMs, timeMs); }

#if defined(PLAYROOM_X11)
struct X11Window {
    Display* display;
    Window window;
};

std::optional<X11Window> x11Of(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return std::nullopt;
    return X11Window{info.info.x11.display, info.info.x11.window};
}

/// The one 32-bit item of the root window's property `name`, when it is set and of `type`.
std::optional<long> rootProperty(const X11Window& x, const char* name, Atom type) {
    const Atom property = XInternAtom(x.display, name, True);
    if (property == None) return std::nullopt;
    Atom actualType = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(x.display, DefaultRootWindow(x.display), property, 0, 1, False,
                                          type, &actualType, &format, &items, &after, &data);
    std::optional<long> value;
    if (status == Success && actualType == type && format == 32 && items == 1) {
        value = *reinterpret_cast<long*>(data);
    }
    if (data) XFree(data);
    return value;
}

/// True when a window manager that takes fullscreen requests runs (it names itself on the root).
bool windowManagerRuns(const X11Window& x) {
    return rootProperty(x, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW).has_value();
}

/// Where the window really is on the screen: SDL takes a fullscreen window to cover its display
/// as soon as it asked for that.
std::optional<SDL_Rect> placeOnScreen(const X11Window& x) {
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(x.display, x.window, &attributes)) return std::nullopt;
    int left = 0, top = 0;
    Window child = None;
    if (!XTranslateCoordinates(x.display, x.window, DefaultRootWindow(x.display), 0, 0, &left, &top,
                               &child)) {
        return std::nullopt;
    }
    return SDL_Rect{left, top, attributes.width, attributes.height};
}

/// Sends the window manager a request about the window, as the EWMH spells them.
void askWindowManager(const X11Window& x, const char* request, long a0, long a1 = 0) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = x.window;
    e.xclient.message_type = XInternAtom(x.display, request, False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = a0;
    e.xclient.data.l[1] = a1;
    XSendEvent(x.display, DefaultRootWindow(x.display), False,
               SubstructureNotifyMask | SubstructureRedirectMask, &e);
}

/// The desktop shown now, as the window manager tells it on the root.
std::optional<long> currentDesktop(const X11Window& x) {
    return rootProperty(x, "_NET_CURRENT_DESKTOP", XA_CARDINAL);
}

constexpr long kEveryDesktop = 0xFFFFFFFF;

/// Puts the window on every desktop (`everywhere`), or back on the one shown now only.
void showOnEveryDesktop(const X11Window& x, bool everywhere) {
    const std::optional<long> desktop = everywhere ? kEveryDesktop : currentDesktop(x);
    if (desktop) askWindowManager(x, "_NET_WM_DESKTOP", *desktop, 1 /* an application asks */);
    XFlush(x.display);
}

/// Maps the window again on every desktop and asks for it to be raised and focused. SDL's own
/// show and restore wait for the window to appear, which hangs while the window manager keeps it
/// on another desktop.
void bringBack(const X11Window& x) {
    showOnEveryDesktop(x, true);
    XMapRaised(x.display, x.window);
    askWindowManager(x, "_NET_ACTIVE_WINDOW", 1 /* an application asks */, CurrentTime);
    XFlush(x.display);
}

/// Grabs the keyboard again on SDL's own connection, as SDL does but reading the answer: it
/// holds only when no other program holds it.
bool grabKeyboard(const X11Window& x) {
    const int result = XGrabKeyboard(x.display, x.window, True, GrabModeAsync, GrabModeAsync, CurrentTime);
    return result == GrabSuccess;
}
#endif

/// True unless the window is on X11 with no window manager to make it fullscreen.
bool windowManagerRuns(SDL_Window* window) {
#if defined(PLAYROOM_X11)
    if (const auto x = x11Of(window)) return windowManagerRuns(*x);
#endif
    (void)window;
    return true;
}

}  // namespace

void WindowLock::follow(bool locked, Uint32 nowMs) {
    if (locked && !applied_) {
        lock(nowMs);
    } else if (!locked && applied_) {
        unlock();
    }
    if (!passed(nowMs, nextCheckMs_)) return;
    nextCheckMs_ = nowMs + kCheckEveryMs;
    coverIfNobodyDid(nowMs);
    if (!applied_) return;

    const Uint32 flags = SDL_GetWindowFlags(window_);
    if (flags & SDL_WINDOW_FULLSCREEN_DESKTOP) windowedAllowed_ = false;
    const bool focused = flags & SDL_WINDOW_INPUT_FOCUS;
    // SDL grabs only a focused window, so before that there is nothing to tell.
    if (focused && !hadFocus_) reportGrab();
    hadFocus_ = focused;
    const bool lost = (flags & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) || !focused ||
                      !(flags & SDL_WINDOW_FULLSCREEN_DESKTOP) || !coversDisplay();
    if (lost && !windowedAllowed_ && passed(nowMs, nextTakeBackMs_)) takeScreenBack(nowMs);
}

void WindowLock::lock(Uint32 nowMs) {
    applied_ = true;
    windowedAllowed_ = false;
    hadFocus_ = false;
    reportedGrab_.reset();
    // SDL would minimise a grabbed fullscreen window on Alt+Tab, handing the desktop back.
    SDL_SetHint(SDL_HINT_ALLOW_ALT_TAB_WHILE_GRABBED, "0");
    SDL_SetWindowKeyboardGrab(window_, SDL_TRUE);
    // The wheel with Alt held switches desktops in some window managers: the mouse is ours too.
    SDL_SetWindowMouseGrab(window_, SDL_TRUE);
#if defined(PLAYROOM_X11)
    // A desktop switch then finds the app on the new desktop too.
    if (const auto x = x11Of(window_)) showOnEveryDesktop(*x, true);
#endif
    if (!(SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP)) {
        if (SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
            engine::log("lock on: cannot make the window fullscreen: %s", SDL_GetError());
        }
        if (reframe_) reframe_();
    }
    fullscreenAskedMs_ = nowMs;
    nextTakeBackMs_ = nowMs + kTakeBackEveryMs;
    engine::logDebug("lock on: fullscreen, keyboard and mouse grabbed");
}

void WindowLock::unlock() {
    applied_ = false;
    SDL_SetWindowKeyboardGrab(window_, SDL_FALSE);
    SDL_SetWindowMouseGrab(window_, SDL_FALSE);
    SDL_ResetHint(SDL_HINT_ALLOW_ALT_TAB_WHILE_GRABBED);
#if defined(PLAYROOM_X11)
    if (const auto x = x11Of(window_)) showOnEveryDesktop(*x, false);
#endif
    engine::logDebug("lock off: the keyboard and the mouse are let go");
}

void WindowLock::takeScreenBack(Uint32 nowMs) {
    nextTakeBackMs_ = nowMs + kTakeBackEveryMs;
    const Uint32 flags = SDL_GetWindowFlags(window_);
    engine::logDebug(
        "lock: taking the screen back (%s%s%s%s)", flags & SDL_WINDOW_MINIMIZED ? " minimised" : "",
        flags & SDL_WINDOW_HIDDEN ? " hidden" : "", flags & SDL_WINDOW_INPUT_FOCUS ? "" : " unfocused",
        coversDisplay() ? "" : " not covering the screen");
    if (flags & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) {
#if defined(PLAYROOM_X11)
        if (const auto x = x11Of(window_)) {
            bringBack(*x);
        } else
#endif
        {
            if (flags & SDL_WINDOW_MINIMIZED) SDL_RestoreWindow(window_);
            if (flags & SDL_WINDOW_HIDDEN) SDL_ShowWindow(window_);
        }
    }
    if (!(flags & SDL_WINDOW_FULLSCREEN_DESKTOP)) {
        SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
        fullscreenAskedMs_ = nowMs;
        if (reframe_) reframe_();
    } else if (!coversDisplay() && passed(nowMs, fullscreenAskedMs_ + kFullscreenGraceMs) &&
               windowManagerRuns(window_)) {
        // The window manager dropped fullscreen without telling SDL: ask for it afresh.
        SDL_SetWindowFullscreen(window_, 0);
        SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
        fullscreenAskedMs_ = nowMs;
        if (reframe_) reframe_();
    }
    SDL_RaiseWindow(window_);
    // Without a window manager nobody hands the focus over on a raise.
    if (!windowManagerRuns(window_)) SDL_SetWindowInputFocus(window_);
}

void WindowLock::coverIfNobodyDid(Uint32 nowMs) {
    const Uint32 flags = SDL_GetWindowFlags(window_);
    if (!(flags & SDL_WINDOW_FULLSCREEN_DESKTOP) || (flags & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) ||
        coversDisplay()) {
        uncoveredSinceMs_.reset();
        return;
    }
    if (!uncoveredSinceMs_) {
        uncoveredSinceMs_ = nowMs;
        return;
    }
    if (!passed(nowMs, *uncoveredSinceMs_ + kFullscreenGraceMs)) return;
#if defined(PLAYROOM_X11)
    const auto x = x11Of(window_);
    if (!x || windowManagerRuns(*x)) return;  // a window manager's fullscreen is its own to give
    SDL_Rect bounds{};
    if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window_), &bounds) != 0) return;
    engine::logDebug(
        "fullscreen: no window manager made the window fullscreen; covering the display by hand");
    XMoveResizeWindow(x->display, x->window, bounds.x, bounds.y, static_cast<unsigned>(bounds.w),
                      static_cast<unsigned>(bounds.h));
    XRaiseWindow(x->display, x->window);
    XFlush(x->display);
    SDL_SetWindowInputFocus(window_);
    uncoveredSinceMs_ = nowMs;
#endif
}

bool WindowLock::coversDisplay() const {
    SDL_Rect bounds{};
    if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window_), &bounds) != 0) return true;
    SDL_Rect place{};
    SDL_GetWindowPosition(window_, &place.x, &place.y);
    SDL_GetWindowSize(window_, &place.w, &place.h);
#if defined(PLAYROOM_X11)
    if (const auto x = x11Of(window_)) {
        if (const auto onScreen = placeOnScreen(*x)) place = *onScreen;
    }
#endif
    return SDL_RectEquals(&place, &bounds);
}

void WindowLock::reportGrab() {
    bool held = SDL_GetWindowKeyboardGrab(window_);
#if defined(PLAYROOM_X11)
    if (const auto x = x11Of(window_)) held = grabKeyboard(*x);
#endif
    if (reportedGrab_ == held) return;
    reportedGrab_ = held;
    if (held) {
        engine::log(
            "lock on: the keyboard is grabbed, so desktop shortcuts such as Alt+Tab and the Super key "
            "reach Playroom, not the desktop (Ctrl+Alt+F1 to F12 still switch consoles)");
    } else {
        engine::log(
            "lock on: the desktop refused to let Playroom grab the keyboard, so Alt+Tab, the Super "
            "key and other desktop shortcuts still leave the app");
    }
}
