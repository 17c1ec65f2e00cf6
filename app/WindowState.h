// How the window was left, kept in the settings beside "sound_on": its size when windowed and
// whether it was fullscreen. The command line's --size and --fullscreen win for one run.
#pragma once

#include "app/Options.h"

struct WindowState {
    int width = 1024;  // pixels, of the window when not fullscreen
    int height = 768;  // pixels
    bool fullscreen = false;
};

/// The window to open: as it was left, unless the command line says otherwise; a saved size
/// no window can have falls back to the default, with a log line.
WindowState windowStateToOpen(const Options& options);
/// Keeps `state` for the next start.
void saveWindowState(const WindowState& state);
