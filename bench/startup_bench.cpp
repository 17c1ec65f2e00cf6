// Start-up cost: the wall time from starting `playroom --headless --script` with only `end` (its
// title screen created, then the program exits) to its exit, against a bare SDL program that
// opens the same software renderer, presents once and exits (this bench started with --bare).
// Beside them, what loading alone costs each: `playroom --version` (its shared libraries and
// static set-up, then out) and this bench started with --loaded (the bare program's libraries,
// then out). All run as fresh processes, the four in turn, their order rotating, many times over.
//
// With --window (under a display, e.g. Xvfb): the wall time from starting the program in a window
// to its first presented frame (its debug line saying so), against bare_title, plain SDL2 and
// SDL_image code that opens a window of the same size, draws the title's pictures where the
// title's first frame has them and presents once; for each renderer: the engine's frame through
// the window's surface against pictures blitted into a bare window surface, GL against a bare GL
// renderer copying them. Each process is ended once it has presented. Before timing, both first
// frames are captured from the display (xwd) and must show the same pixels.
#include <SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BenchStats.h"
#include "PixelCompare.h"

extern char** environ;

namespace {

constexpr int kRuns = 60;
constexpr int kBlock = 10;  // runs per ratio sample

/// The bare program: a software renderer on a 1024 × 768 surface, cleared and presented once.
int bare() {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1024, 768, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (!renderer) return 1;
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    SDL_Quit();
    return 0;
}

/// A command line and this process's environment (with `extraEnv` added), as posix_spawn takes
/// them; they point into `args`, which must outlive them.
struct SpawnLists {
    SpawnLists(const std::vector<std::string>& args, const char* extraEnv) {
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        for (char** e = environ; *e; ++e) env.push_back(*e);
        if (extraEnv) env.push_back(const_cast<char*>(extraEnv));
        env.push_back(nullptr);
    }
    std::vector<char*> argv;
    std::vector<char*> env;
};

/// Runs `args` as a new process, its stderr read until a line holding `marker`; the wall time
/// (ms) from starting it to that line, or a negative value when it never came. The process is
/// then ended; with `atLine`, it is first stopped and `atLine` called.
double msToLine(const std::vector<std::string>& args, const char* marker, const char* extraEnv,
                const std::function<void()>& atLine = {}) {
    const SpawnLists lists(args, extraEnv);
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned =
        posix_spawn(&pid, lists.argv[0], &actions, nullptr, lists.argv.data(), lists.env.data());
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    double ms = -1;
    std::string text;
    char buffer[4096];
    pollfd watched{pipeFds[0], POLLIN, 0};
    while (spawned == 0 && poll(&watched, 1, 10000) > 0) {
        const ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
        if (n <= 0) break;
        text.append(buffer, static_cast<size_t>(n));
        if (text.find(marker) != std::string::npos) {
            ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            break;
        }
    }
    if (spawned != 0) {
        close(pipeFds[0]);
        return -1;
    }
    if (ms >= 0 && atLine) {
        // Stopped before its next frame, so that the one presented stays on the display.
        kill(pid, SIGSTOP);
        atLine();
    }
    close(pipeFds[0]);
    kill(pid, SIGTERM);
    kill(pid, SIGCONT);
    int status = 0;
    waitpid(pid, &status, 0);
    return ms;
}

/// Runs `args` as a new process with `extraEnv` added to the environment and its output sent to
/// `output`; the wall time (ms), or a negative value when it failed.
double runMs(const std::vector<std::string>& args, const char* output = "/dev/null",
             const char* extraEnv = nullptr) {
    const SpawnLists lists(args, extraEnv);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned =
        posix_spawnp(&pid, lists.argv[0], &actions, nullptr, lists.argv.data(), lists.env.data());
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (spawned != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return -1;
    }
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

/// The shared libraries the dynamic loader maps for the program (as ldd lists them), or -1.
int sharedLibraries(const std::string& program, const std::string& scratch) {
    if (runMs({program}, scratch.c_str(), "LD_TRACE_LOADED_OBJECTS=1") < 0) return -1;
    std::ifstream in(scratch);
    int count = 0;
    for (std::string line; std::getline(in, line);) count += line.find(" => ") != std::string::npos;
    unlink(scratch.c_str());
    return count;
}

struct Series {
    const char* label;
    std::vector<std::string> args;
    std::vector<double> ms;
};

void print(const Series& s) {
    const Stats stats = summarise(s.ms);
    std::printf("  %-44s median %6.2f ms  p10-p90 %6.2f-%6.2f ms\n", s.label, stats.median,
                percentile(s.ms, 0.1), percentile(s.ms, 0.9));
}

/// The pixels of an xwd dump of a window in 32-bit pixels (as Xvfb's 24-bit screen has them), as
/// RGBA32; null when the file is not one.
SDL_Surface* readXwd(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                           std::istreambuf_iterator<char>());
    if (bytes.size() < 100) return nullptr;
    auto word = [&](size_t at, bool bigEndian) {
        const unsigned char* b = &bytes[at];
        return bigEndian ? uint32_t{b[0]} << 24 | uint32_t{b[1]} << 16 | uint32_t{b[2]} << 8 | b[3]
                         : uint32_t{b[3]} << 24 | uint32_t{b[2]} << 16 | uint32_t{b[1]} << 8 | b[0];
    };
    // The header's fields are big-endian words: its size, the picture's size and layout, the masks.
    auto field = [&](size_t i) { return word(i * 4, true); };
    const uint32_t headerSize = field(0), width = field(4), height = field(5), bitsPerPixel = field(11);
    const uint32_t bytesPerLine = field(12), colours = field(19);
    const bool bigEndianPixels = field(7) != 0;
    const uint32_t masks[3] = {field(14), field(15), field(16)};
    const size_t first = size_t{headerSize} + size_t{colours} * 12;
    if (bitsPerPixel != 32 || width == 0 || width > 16384 || height > 16384 || bytesPerLine < width * 4 ||
        first + size_t{bytesPerLine} * height > bytes.size()) {
        return nullptr;
    }
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(width), static_cast<int>(height),
                                                      32, SDL_PIXELFORMAT_RGBA32);
    for (uint32_t y = 0; out && y < height; ++y) {
        auto* row =
            static_cast<uint8_t*>(out->pixels) + static_cast<size_t>(y) * static_cast<size_t>(out->pitch);
        for (uint32_t x = 0; x < width; ++x) {
            const uint32_t pixel = word(first + size_t{y} * bytesPerLine + x * 4, bigEndianPixels);
            for (int c = 0; c < 3; ++c) {
                row[x * 4 + c] =
                    masks[c] ? static_cast<uint8_t>((pixel & masks[c]) >> __builtin_ctz(masks[c])) : 0;
            }
            row[x * 4 + 3] = 255;
        }
    }
    return out;
}

using Pixels = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

/// What the display shows of the window named "Playroom" (xwd), or null.
Pixels captureWindow(const std::string& dump) {
    Pixels pixels(nullptr, SDL_FreeSurface);
    if (runMs({"xwd", "-silent", "-name", "Playroom"}, dump.c_str()) >= 0) pixels.reset(readXwd(dump));
    unlink(dump.c_str());
    return pixels;
}

// Where both first frames may differ: the play button pulses from the first frame on, and the
// program's first step (the time since its loop began) draws it a hair larger than its picture,
// which the software renderer's truncation to whole pixels may put one pixel up and left (GL's
// filtering shows it unmoved). So a pixel matches when it is within a few levels of the
// baseline's pixel there or of one of its eight neighbours.
constexpr int kLevels = 8;                // a channel may differ by this much
constexpr double kMostUnmatched = 0.001;  // the share of the window's pixels that may match none

}  // namespace

/// The windowed start-up: each renderer against its bare title, in rotating order, once the two
/// are seen to show the same first frame.
int windowed(const std::string& program, const std::string& bareTitle, const std::string& content,
             const std::string& scratch) {
    const std::string config = "PLAYROOM_CONFIG_DIR=" + scratch;
    struct Pair {
        const char* label;
        std::vector<std::string> appArgs, bareArgs;
        std::vector<double> app, bareMs;
    };
    std::array<Pair, 2> pairs = {{
        {"software (the engine's frame through the window's surface)",
         {program, "--renderer", "software", "--no-lock", "--verbose"},
         {bareTitle, "software", content},
         {},
         {}},
        {"GL", {program, "--renderer", "gl", "--no-lock", "--verbose"}, {bareTitle, "gl", content}, {}, {}},
    }};
    const char* marker = "window: first frame presented";
    const std::string dump = scratch + "/window.xwd";
    struct Match {
        PixelDifference inPlace;  // pixel for pixel
        double unmatched;         // pixels matching none of their neighbours either
    };
    std::vector<Match> matches;
    for (Pair& p : pairs) {
        Pixels shown[2] = {{nullptr, SDL_FreeSurface}, {nullptr, SDL_FreeSurface}};
        std::vector<std::string> holding = p.bareArgs;
        holding.push_back("--hold");
        if (msToLine(p.appArgs, marker, config.c_str(), [&] { shown[0] = captureWindow(dump); }) < 0 ||
            msToLine(holding, marker, nullptr, [&] { shown[1] = captureWindow(dump); }) < 0) {
            std::printf("startup_bench: %s: no first frame (is there a display?)\n", p.label);
            return 1;
        }
        if (!shown[0] || !shown[1]) {
            std::printf("startup_bench: %s: cannot capture the window (is xwd installed?)\n", p.label);
            return 1;
        }
        const Match m{comparePixels(shown[0].get(), shown[1].get(), kLevels),
                      comparePixelsNear(shown[0].get(), shown[1].get(), kLevels).share};
        if (m.unmatched > kMostUnmatched) {
            const std::string kept = scratch + "-" + (&p == &pairs[0] ? "software" : "gl");
            SDL_SaveBMP(shown[0].get(), (kept + "-playroom.bmp").c_str());
            SDL_SaveBMP(shown[1].get(), (kept + "-bare.bmp").c_str());
            std::printf(
                "startup_bench: %s: %.3f%% of the first frame's pixels match none of the baseline's "
                "there; kept as %s-*.bmp\n",
                p.label, m.unmatched * 100, kept.c_str());
            return 1;
        }
        matches.push_back(m);
    }
    for (int i = 0; i < kRuns; ++i) {
        // Whichever runs later may find more in the caches: rotate.
        for (size_t k = 0; k < pairs.size() * 2; ++k) {
            const size_t turn = (k + static_cast<size_t>(i)) % (pairs.size() * 2);
            Pair& p = pairs[turn / 2];
            if (turn % 2 == 0) {
                p.app.push_back(msToLine(p.appArgs, marker, config.c_str()));
            } else {
                p.bareMs.push_back(msToLine(p.bareArgs, marker, nullptr));
            }
        }
    }
    std::printf(
        "startup_bench --window: %d fresh processes of each, in rotating order; ratios over blocks of %d\n",
        kRuns, kBlock);
    std::printf(
        "  from starting the process to its first presented frame, 1024x768 window; the baseline\n"
        "  (bare_title, SDL2 + SDL_image) loads the title's pictures, draws them and presents once\n");
    for (size_t k = 0; k < pairs.size(); ++k) {
        const Pair& p = pairs[k];
        const RatioSpread ratio = ratioSpread(p.app, p.bareMs, kBlock);
        std::printf("  %s\n", p.label);
        print({"playroom, title screen", {}, p.app});
        print({"bare_title, the title's pictures presented", {}, p.bareMs});
        const Match& m = matches[k];
        std::printf(
            "    same pixels: %.3f%% match no baseline pixel at or next to their place within %d levels\n"
            "    (allowed %.1f%%); in place %.3f%% differ, largest %d, mean %.3f levels\n",
            m.unmatched * 100, kLevels, kMostUnmatched * 100, m.inPlace.share * 100, m.inPlace.largest,
            m.inPlace.mean);
        std::printf("    ratio  %.2fx (blocks %.2fx to %.2fx; goal <= 1.3x)\n", ratio.median, ratio.low,
                    ratio.high);
    }
    return 0;
}

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--bare") == 0) return bare();
    if (argc == 2 && std::strcmp(argv[1], "--loaded") == 0) return 0;
    const bool window = argc == 3 && std::strcmp(argv[2], "--window") == 0;
    if (argc != 2 && !window) {
        std::fprintf(stderr, "usage: startup_bench PLAYROOM_PROGRAM [--window]\n");
        return 2;
    }
    char pattern[] = "/tmp/startup-bench-XXXXXX";
    if (!mkdtemp(pattern)) return 1;
    const std::string script = std::string(pattern) + "/end.txt";
    const std::string scratch = std::string(pattern) + "/libraries.txt";
    std::ofstream(script) << "end\n";

    char self[4096] = {};
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    const std::string bench = length > 0 ? std::string(self, length) : argv[0];
    const std::string program = argv[1];
    if (window) {
        const std::string bareTitle = std::filesystem::path(bench).replace_filename("bare_title").string();
        const int status = windowed(program, bareTitle, PLAYROOM_BENCH_CONTENT, pattern);
        std::filesystem::remove_all(pattern);
        return status;
    }
    enum { kApp, kBare, kAppLoading, kBareLoading };
    std::array<Series, 4> series = {{
        {"playroom --headless, script \"end\"",
         {program, "--headless", "--script", script, "--events", "/dev/null"},
         {}},
        {"bare SDL program", {bench, "--bare"}, {}},
        {"  loading only: playroom --version", {program, "--version"}, {}},
        {"  loading only: bare program, empty main", {bench, "--loaded"}, {}},
    }};
    const int programLibraries = sharedLibraries(program, scratch);
    const int bareLibraries = sharedLibraries(bench, scratch);

    bool failed = false;
    for (const Series& s : series) failed = failed || runMs(s.args) < 0;  // once each, to fill the file cache
    for (int i = 0; i < kRuns && !failed; ++i) {
        // Whichever runs later may find more of the shared libraries in the caches: rotate.
        for (size_t k = 0; k < series.size() && !failed; ++k) {
            Series& s = series[(k + static_cast<size_t>(i)) % series.size()];
            const double ms = runMs(s.args);
            failed = ms < 0;
            s.ms.push_back(ms);
        }
    }
    unlink(script.c_str());
    rmdir(pattern);
    if (failed) {
        std::printf("startup_bench: a run failed\n");
        return 1;
    }

    const RatioSpread ratio = ratioSpread(series[kApp].ms, series[kBare].ms, kBlock);
    const RatioSpread loading = ratioSpread(series[kAppLoading].ms, series[kBareLoading].ms, kBlock);
    auto median = [&](int k) { return summarise(series[static_cast<size_t>(k)].ms).median; };
    std::printf("startup_bench: %d fresh processes of each, in rotating order; ratios over blocks of %d\n",
                kRuns, kBlock);
    std::printf(
        "  baseline: a bare SDL program (SDL2 only) that opens a 1024x768 software renderer,\n"
        "  clears, presents once and quits\n");
    for (const Series& s : series) print(s);
    std::printf("  shared libraries: playroom %d, bare program %d\n", programLibraries, bareLibraries);
    std::printf("  beyond loading: playroom %.2f ms, bare program %.2f ms\n",
                median(kApp) - median(kAppLoading), median(kBare) - median(kBareLoading));
    std::printf("  loading ratio  %.2fx (blocks %.2fx to %.2fx)\n", loading.median, loading.low,
                loading.high);
    std::printf("  ratio  %.2fx (blocks %.2fx to %.2fx; goal <= 2x)\n", ratio.median, ratio.low, ratio.high);
    return 0;
}
