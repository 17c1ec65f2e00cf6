// Start-up cost: the wall time from starting `playroom --headless --script` with only `end` (its
// title screen created, then the program exits) to its exit, against a bare SDL program that
// opens the same software renderer, presents once and exits (this bench started with --bare).
// Both run as fresh processes, alternating, many times over.
#include <SDL.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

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

/// Runs `args` as a new process, its output discarded; the wall time (ms), or a negative value
/// when it failed.
double runMs(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (spawned != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return -1;
    }
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--bare") == 0) return bare();
    if (argc != 2) {
        std::fprintf(stderr, "usage: startup_bench PLAYROOM_PROGRAM\n");
        return 2;
    }
    char pattern[] = "/tmp/startup-bench-XXXXXX";
    if (!mkdtemp(pattern)) return 1;
    const std::string script = std::string(pattern) + "/end.txt";
    std::ofstream(script) << "end\n";

    const std::vector<std::string> app = {argv[1], "--headless", "--script", script, "--events", "/dev/null"};
    char self[4096] = {};
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    const std::vector<std::string> baseline = {length > 0 ? std::string(self, length) : argv[0], "--bare"};

    std::vector<double> appMs, bareMs;
    bool failed = runMs(app) < 0 || runMs(baseline) < 0;  // both once first, to fill the file cache
    for (int i = 0; i < kRuns && !failed; ++i) {
        // Whichever runs second may find more of the shared libraries in the caches.
        const bool appFirst = i % 2 == 0;
        const double first = runMs(appFirst ? app : baseline);
        const double second = runMs(appFirst ? baseline : app);
        failed = first < 0 || second < 0;
        appMs.push_back(appFirst ? first : second);
        bareMs.push_back(appFirst ? second : first);
    }
    unlink(script.c_str());
    rmdir(pattern);
    if (failed) {
        std::printf("startup_bench: a run failed\n");
        return 1;
    }

    const Stats program = summarise(appMs), plain = summarise(bareMs);
    const RatioSpread ratio = ratioSpread(appMs, bareMs, kBlock);
    std::printf("startup_bench: %d fresh processes each, alternating, in blocks of %d\n", kRuns, kBlock);
    std::printf("  baseline: a bare SDL program opening a 1024x768 software renderer and presenting once\n");
    std::printf("  playroom --headless, script \"end\"  median %.2f ms  mean %.2f ms\n", program.median,
                program.mean);
    std::printf("  bare SDL program                  median %.2f ms  mean %.2f ms\n", plain.median,
                plain.mean);
    std::printf("  ratio  %.2fx (blocks %.2fx to %.2fx; goal <= 2x)\n", ratio.median, ratio.low, ratio.high);
    return 0;
}
