/*
 * Turns the stored width, height and fullscreen flag into the window to open, and writes such a
 * state back to the settings. Both directions put the size through the same range check, so a size
 * that reading would reject is not written. Command line options are laid over the stored values
 * in the returned state, and working it out writes nothing to the settings.
 */
#include "app/WindowState.h"

#include "engine/core/Log.h"
#include "engine/platform/Settings.h"

namespace {

constexpr const char* kWidthKey = "window_width";
constexpr const char* kHeightKey = "window_height";
constexpr const char* kFullscreenKey = "window_fullscreen";
// Smaller than this no one could tap a door; larger than kMaxFrameSide no screen has.
constexpr int kMinWindowSide = 160;

bool possibleSide(int side) { return side >= kMinWindowSide && side <= kMaxFrameSide; }

}  // namespace

WindowState windowStateToOpen(const Options& options) {
    const engine::Settings& settings = engine::Settings::instance();
    WindowState state;
    const int width = settings.getInt(kWidthKey, state.width);
    const int height = settings.getInt(kHeightKey, state.height);
    // The two sides stand or fall together: a stored 1280 x 100 opens at 1024 x 768, not at 1280 x
    // 768.
    if (possibleSide(width) && possibleSide(height)) {
        state.width = width;
        state.height = height;
    } else {
        engine::log("settings: a window of %d x %d cannot be; opening at %d x %d", width, height, state.width,
                    state.height);
    }
    state.fullscreen = settings.getBool(kFullscreenKey, false);
    if (options.sizeGiven) {
        state.width = options.width;
        state.height = options.height;
        // A size asked for is a window of that size, unless fullscreen is asked for too.
        state.fullscreen = options.fullscreen;
    }
    // Without a given size this turns fullscreen on over the stored flag; a stored true stays when
    // the option is absent.
    if (options.fullscreen) state.fullscreen = true;
    return state;
}

void saveWindowState(const WindowState& state) {
    engine::Settings& settings = engine::Settings::instance();
    if (possibleSide(state.width) && possibleSide(state.height)) {
        // The fallback 0 is below the smallest possible side, so a missing key counts as changed
        // and is written.
        if (settings.getInt(kWidthKey, 0) != state.width) settings.setInt(kWidthKey, state.width);
        if (settings.getInt(kHeightKey, 0) != state.height) settings.setInt(kHeightKey, state.height);
    }
    if (settings.getBool(kFullscreenKey, false) != state.fullscreen)
        settings.setBool(kFullscreenKey, state.fullscreen);
}
