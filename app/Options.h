// The command line of the playroom program.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/RendererChoice.h"

struct Options {
    bool help = false;
    bool version = false;
    bool headless = false;
    bool fullscreen = false;
    bool stretch = false;      // fullscreen fills the screen instead of 4:3 between bars
    std::optional<bool> lock;  // --lock / --no-lock for this run; unset: the stored setting
    std::string language;      // --language for this run; "" = the stored setting, else the locale
    bool parents = false;      // start on the parents' gate, then the panel
    std::optional<engine::RendererRequest> renderer;  // --renderer; unset: the environment's, else auto
    bool verbose = false;      // print the debug log too
    int width = 1024;          // pixels
    int height = 768;          // pixels
    bool sizeGiven = false;    // --size was on the command line
    std::optional<long> seed;
    std::string scene;        // "" = the title screen
    std::string script;       // "" = none
    std::string events;       // "" = standard output
    std::string contentRoot;  // "" = found next to the program
    long monkeyEvents = 0;
    bool monkeyDraws = true;  // the monkey draws a frame every few frames; --no-draw for speed
};

struct OptionsResult {
    Options options;
    std::string error;  // "" when the command line was good
};

/// Largest window or frame side accepted by --size, in pixels.
inline constexpr int kMaxFrameSide = 8192;

/// Reads the arguments after the program name.
OptionsResult parseOptions(const std::vector<std::string>& args);
/// The text --help prints, with the screens `--scene` accepts.
std::string usageText();
/// The renderer a window is to get and who asked ("--renderer", the environment variable, or
/// "auto"): --renderer, else `environment` (PLAYROOM_RENDERER's value, may be null; a bad one is
/// logged and left out), else auto.
std::pair<engine::RendererRequest, std::string> rendererAsked(const Options& options,
                                                              const char* environment);
/// The line after a command-line error, pointing to --help.
inline constexpr const char* kTryHelp = "Try 'playroom --help'.";
