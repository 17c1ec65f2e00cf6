// Start-up cost: the wall time from starting `playroom --headless --script` with only `end` (its
// title screen created, then the program exits) to its exit, against a bare SDL program that
// opens the same software renderer, presents once and exits (this bench started with --bare).
// Beside them, what loading alone costs each: `playroom --version` (its shared libraries and
// static set-up, then out) and this bench started with --loaded (the bare program's libraries,
// then out). All run as fresh processes, the four in turn, their order rotating, many times over.
#include <SDL.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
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

/// Runs `args` as a new process with `extraEnv` added to the environment and its output sent to
/// `output`; the wall time (ms), or a negative value when it failed.
double runMs(const std::vector<std::string>& args, const char* output = "/dev/null",
             const char* extraEnv = nullptr) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> env;
    for (char** e = environ; *e; ++e) env.push_back(*e);
    if (extraEnv) env.push_back(const_cast<char*>(extraEnv));
    env.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), env.data());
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

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--bare") == 0) return bare();
    if (argc == 2 && std::strcmp(argv[1], "--loaded") == 0) return 0;
    if (argc != 2) {
        std::fprintf(stderr, "usage: startup_bench PLAYROOM_PROGRAM\n");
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
