/*
 * Takes the program from its arguments to an exit status. runProgram deals with command-line
 * errors, help and version itself; run then checks the screen name, finds the content and hands
 * over to the headless or the desktop runner, whose status it returns. Error messages go to `err`
 * and ordinary output to `out`. The desktop path first applies the seed, the config directory and
 * the instance lock, in that order.
 */
#include "app/Program.h"

#include <strings.h>

#include <cstdlib>
#include <exception>

#include "app/ContentRoot.h"
#include "app/DesktopRunner.h"
#include "app/HeadlessRunner.h"
#include "app/InstanceLock.h"
#include "app/Launch.h"
#include "app/Options.h"
#include "engine/core/Log.h"
#include "shell/ScreenRegistry.h"

#ifndef PLAYROOM_VERSION
#define PLAYROOM_VERSION "unknown"
#endif

namespace {

std::string knownScreens() {
    std::string out;
    for (const std::string& name : ScreenRegistry::names()) out += (out.empty() ? "" : ", ") + name;
    return out.empty() ? "none" : out;
}

/// Debug lines are printed with --verbose or PLAYROOM_LOG=debug; warnings always.
void choosePrintedLogLevel(bool verbose) {
    const char* env = std::getenv("PLAYROOM_LOG");
    // getenv gives null for an unset variable, and strcasecmp must not be handed a null pointer,
    // so `env` is tested first.
    const bool envDebug = env && strcasecmp(env, "debug") == 0;
    engine::setPrintedLogLevel(verbose || envDebug ? engine::LogLevel::Debug : engine::LogLevel::Warning);
    if (env && env[0] != '\0' && !envDebug && strcasecmp(env, "warning") != 0) {
        engine::log("PLAYROOM_LOG=%s is not a level (debug or warning); printing warnings only", env);
    }
}

int run(const Options& options, std::ostream& out, std::ostream& err) {
    if (!options.scene.empty() && !ScreenRegistry::has(options.scene)) {
        err << "playroom: no screen named '" << options.scene << "'; known screens: " << knownScreens()
            << "\n";
        return 2;
    }
    const ContentRootChoice content = findContentRoot(options.contentRoot);
    if (!content.ok) {
        err << "playroom: " << content.message << "\n";
        return 2;
    }
    // A successful choice can carry a message too. It is passed through "%s" so that a '%' in it
    // is not read as a format.
    if (!content.message.empty()) engine::log("%s", content.message.c_str());
    if (options.headless) return runHeadless(options, content.root, out, err);
    if (options.seed) applyFixedSeed(*options.seed);
    applyConfigDirectory();
    // Before the display is opened, so a second start shows nothing at all.
    const InstanceLock instance(instanceLockDirectory());
    if (instance.heldElsewhere()) {
        out << "Playroom is already running\n";
        return 0;
    }
    // `instance` is a local of this function, so it outlives the whole desktop session and is
    // destroyed only after runDesktop returns.
    return runDesktop(options, content.root);
}

}  // namespace

int runProgram(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const OptionsResult parsed = parseOptions(args);
    if (!parsed.error.empty()) {
        err << "playroom: " << parsed.error << "\n" << kTryHelp << "\n";
        return 2;
    }
    choosePrintedLogLevel(parsed.options.verbose);
    if (parsed.options.help) {
        out << usageText();
        return 0;
    }
    if (parsed.options.version) {
        out << "playroom " << PLAYROOM_VERSION << "\n";
        return 0;
    }
    try {
        return run(parsed.options, out, err);
    } catch (const std::exception& e) {
        err << "playroom: fault: " << e.what() << "\n";
        return 1;
    }
}
