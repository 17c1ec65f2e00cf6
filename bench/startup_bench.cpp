// Start-up cost: the wall time from starting `playroom --headless --script` with only `end` (its
// title screen created, then the program exits) to its exit, against a bare SDL program that
// opens the same software renderer, presents once and exits (this bench started with --bare).
// Beside them, what loading alone costs each: `playroom --version` (its shared libraries and
// static set-up, then out) and this bench started with --loaded (the bare program's libraries,
// then out). All run as fresh processes, the four in turn, their order rotating, many times over.
//
// With --window (under a display, e.g. Xvfb): the wall time from starting the program in a window
// to its first presented frame (its debug line saying so), against a bare SDL program that opens a
// window of the same size and presents once, for each renderer: the engine's frame through the
// window's surface against a bare window surface filled and updated, GL against a bare GL
// renderer cleared and presented. Each process is ended once it has presented.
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
#include <string>
#include <vector>

#include "BenchStats.h"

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

/// The bare window program: a 1024 × 768 window shown once, through its surface (`gl` false) or a
/// GL renderer; says so on stderr as the program's debug line does, then quits.
int bareWindow(bool gl) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1024, 768,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) return 1;
    if (gl) {
        SDL_Renderer* renderer =
            SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        if (!renderer) return 1;
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_RenderPresent(renderer);
    } else {
        SDL_Surface* surface = SDL_GetWindowSurface(window);
        if (!surface) return 1;
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
        SDL_UpdateWindowSurface(window);
    }
    std::fprintf(stderr, "window: first frame presented\n");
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
/// then ended.
double msToLine(const std::vector<std::string>& args, const char* marker, const char* extraEnv) {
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
    close(pipeFds[0]);
    if (spawned != 0) return -1;
    kill(pid, SIGTERM);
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
        posix_spawn(&pid, lists.argv[0], &actions, nullptr, lists.argv.data(), lists.env.data());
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

}  // namespace

/// The windowed start-up: each renderer against its bare window, in rotating order.
int windowed(const std::string& bench, const std::string& program, const std::string& configDir) {
    const std::string config = "PLAYROOM_CONFIG_DIR=" + configDir;
    struct Pair {
        const char* label;
        std::vector<std::string> appArgs, bareArgs;
        std::vector<double> app, bareMs;
    };
    std::array<Pair, 2> pairs = {{
        {"software (the engine's frame through the window's surface)",
         {program, "--renderer", "software", "--no-lock", "--verbose"},
         {bench, "--bare-window", "software"},
         {},
         {}},
        {"GL",
         {program, "--renderer", "gl", "--no-lock", "--verbose"},
         {bench, "--bare-window", "gl"},
         {},
         {}},
    }};
    const char* marker = "window: first frame presented";
    for (Pair& p : pairs) {
        if (msToLine(p.appArgs, marker, config.c_str()) < 0 || msToLine(p.bareArgs, marker, nullptr) < 0) {
            std::printf("startup_bench: %s: no first frame (is there a display?)\n", p.label);
            return 1;
        }
    }
    for (int i = 0; i < kRuns; ++i) {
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
    std::printf("  from starting the process to its first presented frame, 1024x768 window; the bare\n"
                "  window shows a black frame, not the title's pictures, so the ratio includes drawing them\n");
    for (const Pair& p : pairs) {
        const RatioSpread ratio = ratioSpread(p.app, p.bareMs, kBlock);
        std::printf("  %s\n", p.label);
        print({"playroom, title screen", {}, p.app});
        print({"bare SDL window, one black frame presented", {}, p.bareMs});
        std::printf("    ratio  %.2fx (blocks %.2fx to %.2fx; goal <= 1.3x)\n", ratio.median, ratio.low,
                    ratio.high);
    }
    return 0;
}

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--bare") == 0) return bare();
    if (argc == 3 && std::strcmp(argv[1], "--bare-window") == 0)
        return bareWindow(std::strcmp(argv[2], "gl") == 0);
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
        const int status = windowed(bench, program, pattern);
        std::filesystem::remove_all(pattern);
        return status;
    }
    enum { kApp, kBare, kAppLoading, kBareLoading };
    std::array<Series, 4> series = {{
        {"playroom --headless, script \"end\"", {program, "--headless", "--script", script, "--events", "/dev/null"}, {}},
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
    std::printf("  baseline: a bare SDL program (SDL2 only) that opens a 1024x768 software renderer,\n"
                "  clears, presents once and quits\n");
    for (const Series& s : series) print(s);
    std::printf("  shared libraries: playroom %d, bare program %d\n", programLibraries, bareLibraries);
    std::printf("  beyond loading: playroom %.2f ms, bare program %.2f ms\n", median(kApp) - median(kAppLoading),
                median(kBare) - median(kBareLoading));
    std::printf("  loading ratio  %.2fx (blocks %.2fx to %.2fx)\n", loading.median, loading.low, loading.high);
    std::printf("  ratio  %.2fx (blocks %.2fx to %.2fx; goal <= 2x)\n", ratio.median, ratio.low, ratio.high);
    return 0;
}
