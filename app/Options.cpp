/*
 * Turns the argument list into an Options value or a single error message, and supplies the help
 * text and the renderer choice. parseOptions reads the arguments left to right, so a repeated
 * option keeps its last value, and it checks combinations only after the loop, so their order on
 * the command line does not matter. Numbers go through parseInteger, which takes a whole string in
 * range or nothing. rendererAsked works on the finished Options and falls back to the environment,
 * then to auto.
 */
#include "app/Options.h"

#include <charconv>
#include <limits>

#include "engine/core/Log.h"
#include "shell/Language.h"
#include "shell/ScreenRegistry.h"

namespace {

// Leaves `*out` untouched on failure, so callers may pass a field that holds a default. `Int` is
// deduced from the limits and `out` together, so their types must match exactly, hence limits such
// as 0L for a long.
template <class Int>
bool parseInteger(const std::string& text, Int min, Int max, Int* out) {
    Int value{};
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // `ptr != end` refuses trailing characters, as in "12x", and `ec` covers overflow and text
    // with no leading digits. from_chars skips no blanks and takes no plus sign, so " 5" and "+5"
    // fail too.
    if (ec != std::errc() || ptr != end || text.empty() || value < min || value > max) return false;
    *out = value;
    return true;
}

// Splits at the first x, so "1024x768x2" leaves "768x2" for the height and is refused, as is
// "x768" with its empty width. The width is stored before the height is read: "800x0" fails with
// `*width` already 800, so the outputs count only when this returns true.
bool parseSize(const std::string& text, int* width, int* height) {
    const size_t x = text.find_first_of("xX");
    if (x == std::string::npos) return false;
    return parseInteger(text.substr(0, x), 1, kMaxFrameSide, width) &&
           parseInteger(text.substr(x + 1), 1, kMaxFrameSide, height);
}

/// `names` joined by ", " and broken into lines of at most `width` characters after `indent`.
std::string wrapped(const std::vector<std::string>& names, const std::string& indent, size_t width) {
    std::string out, line;
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string word = names[i] + (i + 1 < names.size() ? "," : "");
        // The 1 is the space before the word. With an indent of 2 and a width of 80, a line of 70
        // characters still takes a word of 7 (2 + 70 + 1 + 7 = 80), while one of 8 starts a new
        // line. The comma is part of the word. A word too long for any line is left whole on its
        // own, since an empty line is never flushed.
        if (!line.empty() && indent.size() + line.size() + 1 + word.size() > width) {
            out += indent + line + "\n";
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
    }
    // The loop flushes a line only when the next word does not fit, so the last one is added here.
    return out + indent + (line.empty() ? "(none)" : line) + "\n";
}

}  // namespace

// Two raw literals with the registry's screen names between them, so a newly registered screen
// shows up without an edit here. The option list is plain text and has to be kept in step with
// parseOptions by hand. A closing parenthesis directly followed by a double quote would end a
// literal early.
std::string usageText() {
    return R"(Usage: playroom [OPTION]...
A touch play app for toddlers.

  --size WxH        window (or headless frame) size in pixels, default 1024x768
  --fullscreen      start in desktop fullscreen (F11 toggles it); the picture keeps its
                    4:3 shape, centred between black bars
  --stretch         in fullscreen, stretch the picture over the whole screen instead
  --lock, --no-lock lock the app for this run, or not, whatever the parents' panel says:
                    locked, quitting, store links and leaving fullscreen go through the
                    parents' gate, and the window covers the screen and keeps the
                    keyboard and the mouse
  --parents         start on the parents' gate, then the parents' panel (lock, music,
                    volume, play time, language, quit)
  --renderer R      auto (the default), gl or software: auto takes GL unless there is
                    no GPU or GL is Mesa's software one, and then draws the engine's own
                    frame through the window's surface; also $PLAYROOM_RENDERER
  --language CODE   speak and write en, de, es, fr, it or pt for this run (default: the
                    parents' panel's choice, else the system locale, else en)
  --scene CLASS     start straight in the screen CLASS
  --seed N          seed every random choice with N (headless runs: 1 unless given)
  --content DIR     the content pack (default: $PLAYROOM_CONTENT, else the one built
                    or installed with the program)
  --headless        no window and no sound device; simulated time, 1/60 s a frame
  --script FILE     (headless) run the commands in FILE, then exit 0
  --events FILE     (headless) write the event log to FILE instead of standard output
  --monkey N        (headless) after the script, N random touches, keys and waits,
                    relaunching the app whenever it ends; prints a summary; it
                    draws every 10th frame offscreen, so the renderer is exercised too
  --no-draw         (headless) the monkey draws no frames (faster)
  --verbose         also print the debug log (what the app does step by step); the
                    same as PLAYROOM_LOG=debug
  --help            show this help and exit
  --version         show the version and exit

Screens --scene accepts:
)" + wrapped(ScreenRegistry::names(), "  ", 80) +
           R"(
Script commands, one a line; '#' starts a comment; design points, origin bottom-left:
  wait S                    advance S seconds (round(S*60) frames)
  tap X Y                   touch down, one frame, up, one frame
  down X Y [F] | move X Y [F] | up X Y [F]
                            one touch phase of finger F (0 to 9, default 0), then one frame
  drag X1 Y1 X2 Y2 S        down, a move every frame for S seconds, up
  back                      the back key, then one frame
  background | foreground   the app leaves or returns to the foreground
  screenshot FILE           a PNG of the current frame
  dump                      the running scene's nodes and live counts as one event
  end                       stop here and exit 0 (the monkey does not run)
The whole script is checked before anything runs; a bad line stops the program with
its line number. The script also stops when the app ends.

The event log has one JSON object a line, each with "t" (simulated seconds) and "ev":
scene, music, effect, effects-stop, effects-pause, effects-resume, effects-volume,
effect-stop, url, setting, gate, missing, dump, end.

Keys: Escape, Backspace or the back key go back; F11 toggles fullscreen.
Parents' panel: start with --parents (the menu entry "Grown-ups' settings"), or on the
title hold a finger still for 3 s away from its buttons; then tap the three digits the
gate spells out. Three wrong answers within 5 minutes shut the gate for a minute; the
panel closes itself after a minute untouched.
Settings live in $PLAYROOM_CONFIG_DIR, else $XDG_CONFIG_HOME/playroom, else ~/.config/playroom.

Exit status: 0 done, 1 a fault, 2 a bad command line, script or screen name.
)";
}

OptionsResult parseOptions(const std::vector<std::string>& args) {
    OptionsResult result;
    Options& o = result.options;
    // Returns a copy of `result`, including whatever options were read before the error, so a
    // caller must look at `error` before using them.
    auto fail = [&](std::string message) {
        result.error = std::move(message);
        return result;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> inlineValue;
        // Only names starting with two dashes are split, and only at the first equals sign:
        // "--scene=A=B" gives the value "A=B", while "-h=1" stays whole and ends up as an unknown
        // option.
        if (const size_t eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
            // Taken before the resize below, which cuts the value off `name`.
            inlineValue = name.substr(eq + 1);
            name.resize(eq);
        }
        // Yields the inline value if there is one, else consumes the next argument by moving `i`
        // on. That argument is taken even if it begins with a dash, which is what lets "--seed -5"
        // work. "--seed=" counts as having a value, an empty one, so rejecting it is up to each
        // option.
        const auto value = [&](std::string* out) {
            if (inlineValue) {
                *out = *inlineValue;
                return true;
            }
            if (i + 1 >= args.size()) return false;
            *out = args[++i];
            return true;
        };
        // Makes "--lock=no" an error instead of letting it switch the lock on.
        const auto flagOnly = [&] { return !inlineValue; };

        std::string v;
        if (name == "--help" || name == "-h") {
            if (!flagOnly()) return fail(name + " takes no value");
            o.help = true;
        } else if (name == "--version") {
            if (!flagOnly()) return fail(name + " takes no value");
            o.version = true;
        } else if (name == "--headless") {
            if (!flagOnly()) return fail(name + " takes no value");
            o.headless = true;
        } else if (name == "--no-draw") {
            if (!flagOnly()) return fail(name + " takes no value");
            o.monkeyDraws = false;
        } else if (name == "--verbose") {
            if (!flagOnly()) return fail(name + " takes no value");
            o.verbose = true;
        } else if (name == "--lock" || name == "--no-lock") {
            if (!flagOnly()) return fail(name + " takes no value");
            // Both spellings write the same field, so the later one wins; with neither, it stays
            // unset and the stored setting applies.
            o.lock = name == "--lock";
        } else if (name == "--parents") {
            if (!flagOnly()) return fail(name + " takes no value");
            o.parents = true;
        } else if (name == "--stretch") {
            if (!flagOnly()) return fail(name + " takes no value");
            o.stretch = true;
        } else if (name == "--fullscreen") {
            if (!flagOnly()) return fail(name + " takes no value");
            o.fullscreen = true;
        } else if (name == "--size") {
            if (!value(&v)) return fail("--size needs a value, such as 1024x768");
            if (!parseSize(v, &o.width, &o.height)) {
                return fail("bad --size '" + v + "': expected WxH, each 1 to " +
                            std::to_string(kMaxFrameSide));
            }
            // Tells "--size 1024x768" apart from the defaults, which are the same numbers.
            o.sizeGiven = true;
        } else if (name == "--seed") {
            if (!value(&v)) return fail("--seed needs a number");
            long seed = 0;
            if (!parseInteger(v, std::numeric_limits<long>::min(), std::numeric_limits<long>::max(), &seed)) {
                return fail("bad --seed '" + v + "': expected a whole number");
            }
            // Assigning makes the optional set, so "--seed 0" still counts as a given seed.
            o.seed = seed;
        } else if (name == "--monkey") {
            if (!value(&v)) return fail("--monkey needs a number of events");
            // Zero is accepted and equals leaving the option out, so "--monkey 0" also passes the
            // check for --headless below.
            if (!parseInteger(v, 0L, 100'000'000L, &o.monkeyEvents)) {
                return fail("bad --monkey '" + v + "': expected a whole number from 0 to 100000000");
            }
        } else if (name == "--language") {
            if (!value(&v)) return fail("--language needs a value: en, de, es, fr, it or pt");
            // language::isKnown decides; the codes in the messages and the help are separate text
            // to be changed along with it.
            if (!language::isKnown(v))
                return fail("bad --language '" + v + "': expected en, de, es, fr, it or pt");
            o.language = v;
        } else if (name == "--renderer") {
            if (!value(&v)) return fail("--renderer needs a value: auto, gl or software");
            // An explicit "auto" sets the field too, and so overrides the environment in
            // rendererAsked.
            o.renderer = engine::parseRendererRequest(v);
            if (!o.renderer) return fail("bad --renderer '" + v + "': expected auto, gl or software");
        } else if (name == "--scene" || name == "--script" || name == "--events" || name == "--content") {
            if (!value(&v)) return fail(name + " needs a value");
            // An empty string in these fields means the option was not given, so "--script=" would
            // otherwise be silently ignored.
            if (v.empty()) return fail(name + " needs a non-empty value");
            // --content is the fall-through case: a name added to the condition above without a
            // branch here would overwrite contentRoot.
            std::string& target = name == "--scene"    ? o.scene
                                  : name == "--script" ? o.script
                                  : name == "--events" ? o.events
                                                       : o.contentRoot;
            target = v;
        } else {
            // Quotes the argument as typed, with any "=value" part that was cut from `name`.
            return fail("unknown option '" + args[i] + "'");
        }
    }
    // Skips the combination checks, so "--help --script a" still shows the help. An error inside
    // the loop comes first, though: "--help --bogus" fails.
    if (o.help || o.version) return result;
    // Checks run in this order and stop at the first failure, so one message is reported even when
    // several options clash.
    if (!o.headless) {
        if (!o.script.empty()) return fail("--script needs --headless");
        if (!o.events.empty()) return fail("--events needs --headless");
        if (o.monkeyEvents > 0) return fail("--monkey needs --headless");
        if (!o.monkeyDraws) return fail("--no-draw needs --headless");
    } else if (o.fullscreen) {
        return fail("--fullscreen has no window to fill with --headless");
    } else if (o.stretch) {
        return fail("--stretch has no window to fill with --headless");
    } else if (o.renderer) {
        // Tests whether the option was given, not its value, so even "--renderer auto" is refused
        // here.
        return fail("--renderer has no window to draw in with --headless");
    }
    return result;
}

std::pair<engine::RendererRequest, std::string> rendererAsked(const Options& options,
                                                              const char* environment) {
    if (options.renderer) return {*options.renderer, "--renderer"};
    // A variable that is set but empty counts as unset and logs nothing. The null test must come
    // first, as the second test reads through the pointer.
    if (environment && *environment) {
        if (const auto request = engine::parseRendererRequest(environment))
            return {*request, "PLAYROOM_RENDERER"};
        // Unlike a bad --renderer, which is a command-line error, a bad variable only costs a log
        // line; the result then names "auto" as the source, not the variable.
        engine::log("PLAYROOM_RENDERER='%s' is not auto, gl or software: choosing as auto does",
                    engine::escapedForLog(environment).c_str());
    }
    return {engine::RendererRequest::Auto, "auto"};
}
