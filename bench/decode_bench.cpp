// Picture decoding: the engine's decoder against SDL_image's IMG_Load (with the opacity scan the
// engine ran after it) on every picture of the content pack's 1024 × 768 set, each file timed
// both ways in alternating order. The two must give the same pixels and the same opacity, or the
// bench fails. Then the upload of the title's background into a software renderer's texture.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BenchStats.h"
#include "PixelCompare.h"
#include "render/PictureDecoding.h"

namespace {

// Odd, so that the median is a real middle time: of 7 sorted times, summarise takes index 3.
constexpr int kRounds = 7;
// Relative to the picture root, in the same form as the names in the file list, since it is
// compared with them as text.
constexpr const char* kTitleBackground = "introscene/bg.png";

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The opacity scan is part of what gets timed, as the engine's decoder reports opacity too. A
// failed load leaves the pixels null and skips the scan. The caller frees the surface.
engine::DecodedPicture baseline(const std::string& path) {
    engine::DecodedPicture decoded;
    decoded.pixels = IMG_Load(path.c_str());
    if (decoded.pixels) decoded.opaque = engine::everyPixelOpaque(decoded.pixels);
    return decoded;
}

// Makes a new surface and leaves the given one alone, so the caller has both to free.
// comparePixels reads four bytes a pixel, which is why both sides are brought to one format first.
SDL_Surface* asRgba(SDL_Surface* pixels) {
    return pixels ? SDL_ConvertSurfaceFormat(pixels, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
}

struct Timing {
    std::string file;
    double oursMs = 0, baselineMs = 0;  // medians over the rounds
};

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path root = argc > 1 ? argv[1] : PLAYROOM_BENCH_CONTENT "/images-ipad";
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        // The match is exact, so a name ending in .PNG is passed over. Names are kept relative to
        // the root for the report and for grouping by folder.
        if (entry.path().extension() == ".png")
            files.push_back(entry.path().lexically_relative(root).string());
    }
    // Directory iteration has no promised order; sorting makes runs over the same content go
    // through it alike.
    std::sort(files.begin(), files.end());
    if (files.empty()) {
        std::fprintf(stderr, "no pictures under %s\n", root.c_str());
        return 1;
    }
    IMG_Init(IMG_INIT_PNG);

    // Same pixels and opacity, picture by picture.
    int differing = 0;
    for (const std::string& file : files) {
        const std::string path = (root / file).string();
        engine::DecodedPicture ours = engine::decodePicture(path), theirs = baseline(path);
        SDL_Surface* a = asRgba(ours.pixels);
        SDL_Surface* b = asRgba(theirs.pixels);
        // With a null surface the result keeps its defaults, so a picture that failed to decode is
        // reported with a largest difference of 255.
        const PixelDifference d = comparePixels(a, b, 0);
        if (!a || !b || d.largest != 0 || ours.opaque != theirs.opaque) {
            std::fprintf(stderr, "%s: decoders differ (largest %d, opaque %d vs %d)\n", file.c_str(),
                         d.largest, ours.opaque, theirs.opaque);
            ++differing;
        }
        // The converted copies and the decoded originals are four separate surfaces.
        // SDL_FreeSurface accepts null, so a failed decode needs no case of its own.
        for (SDL_Surface* s : {a, b, ours.pixels, theirs.pixels}) SDL_FreeSurface(s);
    }
    // Checked after the loop, so every differing picture is named before the bench gives up, and
    // no times are printed for decoders that disagree.
    if (differing > 0) return 1;

    std::vector<Timing> timings;
    for (const std::string& file : files) {
        const std::string path = (root / file).string();
        std::vector<double> ours, theirs;
        for (int round = 0; round < kRounds; ++round) {
            for (int turn = 0; turn < 2; ++turn) {
                // Round 0 runs ours then the baseline, round 1 the baseline then ours, so neither
                // always gains from a file the other has just read.
                const bool oursNow = (round + turn) % 2 == 0;
                const auto start = Clock::now();
                engine::DecodedPicture decoded = oursNow ? engine::decodePicture(path) : baseline(path);
                // Freed before the clock is read, so giving the memory back counts for both
                // decoders.
                SDL_FreeSurface(decoded.pixels);
                (oursNow ? ours : theirs).push_back(msSince(start));
            }
        }
        timings.push_back({file, summarise(ours).median, summarise(theirs).median});
    }

    double oursTotal = 0, theirsTotal = 0;
    std::vector<double> ratios;
    for (const Timing& t : timings) {
        oursTotal += t.oursMs;
        theirsTotal += t.baselineMs;
        // Below 1 the engine is faster: 2 ms against 4 ms gives 0.50.
        ratios.push_back(t.oursMs / t.baselineMs);
    }
    std::printf("%zu pictures under %s, same pixels and opacity both ways; medians of %d rounds\n",
                files.size(), root.c_str(), kRounds);
    std::printf("  %-36s %10s %10s %7s\n", "picture", "ours ms", "IMG ms", "ratio");
    std::vector<Timing> largest = timings;
    std::sort(largest.begin(), largest.end(),
              [](const Timing& a, const Timing& b) { return a.baselineMs > b.baselineMs; });
    // The smaller count keeps resize from padding a short list with empty timings.
    largest.resize(std::min<size_t>(largest.size(), 6));
    // The title's background first, where start-up waits for it.
    const auto isTitle = [](const Timing& t) { return t.file == kTitleBackground; };
    if (const auto title = std::find_if(timings.begin(), timings.end(), isTitle); title != timings.end()) {
        // Removed before it is put in front, so it is not listed twice. The table has six rows if
        // the title was among the six slowest baselines, and seven if it was not.
        std::erase_if(largest, isTitle);
        largest.insert(largest.begin(), *title);
    }
    for (const Timing& t : largest) {
        std::printf("  %-36s %10.3f %10.3f %7.2f\n", t.file.c_str(), t.oursMs, t.baselineMs,
                    t.oursMs / t.baselineMs);
    }
    // The ratio of the sums leans towards slow pictures, while the percentiles below weigh each
    // picture alike. With 10 ms against 20 and 1 ms against 1, the sums give 0.52 but the single
    // ratios are 0.50 and 1.00.
    std::printf("  %-36s %10.2f %10.2f %7.2f\n", "all pictures, summed", oursTotal, theirsTotal,
                oursTotal / theirsTotal);
    std::printf("  per picture ratio: median %.2f, p10 %.2f, p90 %.2f\n", percentile(ratios, 0.5),
                percentile(ratios, 0.1), percentile(ratios, 0.9));

    // Each folder's pictures (about one screen's) as a screen being built decodes them, on the
    // workers and this thread, against one after another on this thread.
    std::map<std::string, std::vector<std::string>> folders;
    // Groups by the first part of the path: introscene/bg.png goes under introscene, and deeper
    // folders join their top one. A picture directly in the root has no slash, so find gives npos
    // and its whole name becomes a group of one.
    for (const std::string& file : files)
        folders[file.substr(0, file.find('/'))].push_back((root / file).string());
    std::printf("  a folder's pictures at once (the engine %s): %-10s %8s %8s %7s\n",
                engine::decodesInParallel() ? "decodes in parallel here" : "decodes one by one here",
                "folder", "serial", "workers", "ratio");
    for (const auto& [folder, paths] : folders) {
        std::vector<double> serial, parallel;
        for (int round = 0; round < kRounds; ++round) {
            for (int turn = 0; turn < 2; ++turn) {
                const bool serialNow = (round + turn) % 2 == 0;
                const auto start = Clock::now();
                if (serialNow) {
                    for (const std::string& path : paths) SDL_FreeSurface(engine::decodePicture(path).pixels);
                } else {
                    // Every picture is handed over before any result is asked for; calling get in
                    // the first loop would wait for each picture before the next was queued. The
                    // list goes out of scope before the time is taken, so its clean-up is counted
                    // as well.
                    std::vector<std::unique_ptr<engine::PendingDecode>> pending;
                    for (const std::string& path : paths) pending.push_back(engine::decodeOnWorker(path));
                    engine::decodeQueuedHere();
                    for (auto& p : pending) SDL_FreeSurface(p->result.get().pixels);
                }
                (serialNow ? serial : parallel).push_back(msSince(start));
            }
        }
        const double s = summarise(serial).median, p = summarise(parallel).median;
        // Here the ratio is workers over serial, so below 1 the parallel way wins: 6 ms against 12
        // ms prints 0.50.
        std::printf("  %62s %8.2f %8.2f %7.2f\n",
                    (folder + " (" + std::to_string(paths.size()) + ")").c_str(), s, p, p / s);
    }

    // The upload: the texture a software renderer makes of each decoder's surface.
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 1024, 768, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = target ? SDL_CreateSoftwareRenderer(target) : nullptr;
    if (!renderer) return 1;
    const std::string background = (root / kTitleBackground).string();
    std::vector<double> ours, theirs;
    // Only one picture is uploaded, so it gets three times the rounds, 21 for each decoder.
    for (int round = 0; round < kRounds * 3; ++round) {
        for (int turn = 0; turn < 2; ++turn) {
            const bool oursNow = (round + turn) % 2 == 0;
            engine::DecodedPicture decoded =
                oursNow ? engine::decodePicture(background) : baseline(background);
            // The clock starts after decoding, so only making the texture is measured.
            const auto start = Clock::now();
            SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, decoded.pixels);
            (oursNow ? ours : theirs).push_back(msSince(start));
            // Unlike in the decode timings, clean-up comes after the time is taken and is not
            // counted.
            SDL_DestroyTexture(texture);
            SDL_FreeSurface(decoded.pixels);
        }
    }
    std::printf("  upload of %s: ours %.3f ms, IMG %.3f ms (median of %d)\n", kTitleBackground,
                summarise(ours).median, summarise(theirs).median, kRounds * 3);
    // The renderer draws into the target surface, so it has to go before that surface is freed.
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
    IMG_Quit();
    SDL_Quit();
    return 0;
}
