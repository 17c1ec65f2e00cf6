// Every screen and room with the real content pack, at 1024 × 768: how long creating it takes
// cold (none of its pictures loaded yet) and warm (a first copy of it still holds them), and the
// frame time (step and drawing), p50 and p99 over 600 drawn frames at each room's busiest moment.
// Frames are drawn by SDL's software renderer, or with --window into a real window (run it under
// Xvfb for a machine without GPU) by the renderer --renderer names (auto, gl or software: the
// engine's frame through the window's surface), without vsync; --size WxH sizes the window and
// --fullscreen fills the screen with the frame 4:3 between bars, as the program does. With --cpu
// (and --window) the busy windows instead run paced at 60 frames a second, as the program runs
// them, for 10 s each, and the share of a core the process used is printed. Creation is timed
// 10 times each way, cold and warm alternating. With --shots DIR, the first and the middle timed
// frame of every screen are saved there as PNGs, to compare drawing before and after a change.
#include <SDL.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/FrameArea.h"
#include "app/Launch.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/PhysicsSprite.h"
#include "engine/nodes/Scene.h"
#include "engine/render/RendererChoice.h"
#include "engine/render/SdlRenderer.h"
#include "rooms/Scene02/Scene02.h"
#include "rooms/Scene04/Scene04.h"
#include "rooms/Scene05/Scene05.h"
#include "rooms/Scene06/Scene06.h"
#include "rooms/Scene07/Scene07.h"
#include "rooms/Scene08/Scene08.h"
#include "shell/ScreenRegistry.h"

using namespace engine;

namespace {

int kWidth = 1024, kHeight = 768;
constexpr float kDt = 1.0f / 60;
constexpr double kBudgetMs = 1000.0 / 60;
constexpr int kFrames = 600;
constexpr int kCreations = 10;

Director& director() { return Director::instance(); }
Node* room() { return director().getRunningScene()->getChildren().front().get(); }
template <typename Room>
Room* roomAs() {
    return dynamic_cast<Room*>(room());
}

void run(double seconds) {
    for (int i = 0; i < static_cast<int>(std::lround(seconds * 60)); ++i) director().tick(kDt, false);
}
void tap(Vec2 p) {
    director().queueTouchInDesign(TouchPhase::Began, 0, p);
    director().tick(kDt, false);
    director().queueTouchInDesign(TouchPhase::Ended, 0, p);
    director().tick(kDt, false);
}
template <typename Node_>
std::vector<Node_*> childrenOf(Node* parent, const std::function<bool(Node_*)>& keep) {
    std::vector<Node_*> out;
    for (const auto& child : parent->getChildren()) {
        if (auto* n = dynamic_cast<Node_*>(child.get()); n && keep(n)) out.push_back(n);
    }
    return out;
}

// --- each room's busiest moment: brought about from the room's start, then `frames` drawn frames
// timed; `visits` such moments make the 600 frames. Each returns what it reached, or "" when it
// could not get there.

struct Moment {
    const char* screen;
    const char* what;
    int visits;
    std::function<std::string()> reach;  // again for every visit
};

/// Counting Birds: counting the morning to ten, then the celebration's first second.
std::string countToTen() {
    auto* layer = static_cast<Layer*>(room());
    static constexpr Vec2 kPerches[10] = {{420, 245}, {553, 242}, {692, 210}, {823, 208}, {182, 33},
                                          {322, 33},  {462, 50},  {594, 74},  {728, 68},  {862, 59}};
    for (int round = 1; round <= 10; ++round) {
        for (int i = 0; i < 60 * 20 && layer->isTouchEnabled(); ++i) director().tick(kDt, false);
        for (int i = 0; i < 60 * 20 && !layer->isTouchEnabled(); ++i) director().tick(kDt, false);
        if (!layer->isTouchEnabled()) return "";
        for (int perch = 0; perch < round; ++perch) tap(kPerches[perch] + Vec2(0, 40));
    }
    const size_t paper = childrenOf<PhysicsSprite>(layer, [](PhysicsSprite* p) {
                             return p->fileName() == "scene01/color_paper.png";
                         }).size();
    return paper >= 100 ? std::to_string(paper) + " pieces of paper" : "";
}

const std::vector<Moment>& moments() {
    static const std::vector<Moment> all = {
        {"IntroScene", "title, settled", 1, [] { return run(2), std::string("settled"); }},
        {"HomeScene", "door carousel, settled", 1, [] { return run(2), std::string("settled"); }},
        {"HomeMiniScene", "mini doors, settled", 1, [] { return run(2), std::string("settled"); }},
        {"AdScene", "more apps, settled", 1, [] { return run(2), std::string("settled"); }},
        {"Scene01", "Counting Birds celebration (first second)", 10, countToTen},
        {"Scene02", "Fruit Trees full tree, rain and small clouds", 10,
         [] {
             static bool grown = false;
             if (!grown) {
                 tap({512, 660});
                 run(40);
                 grown = true;
             }
             run(2.5);  // the drops of the visit before have gone
             for (int i = 0; i < 2; ++i) roomAs<Scene02>()->showRainAnimation();
             run(2 * kDt);
             return std::string("rain falling");
         }},
        {"Scene03", "ABC Bubbles, four letters and 40 bubbles", 1,
         [] {
             tap({740, 200});
             run(6);
             return std::string("letters blown");
         }},
        {"Scene04", "Circus Animals reveal", 10,
         [] {
             auto* circus = roomAs<Scene04>();
             static bool shown = false;
             if (shown) tap({1000, 384});  // the arrow: the next show
             shown = true;
             for (int i = 0; i < 60 * 60 && circus->curtainState() != Scene04::kReadyToOpen; ++i) run(kDt);
             if (circus->curtainState() != Scene04::kReadyToOpen) return std::string();
             tap({300, 300});
             run(1.5);
             tap({512, 384});
             return std::string("animal revealed");
         }},
        {"Scene05", "Colorful Garden, all eight flowers turning", 5,
         [] {
             auto* garden = roomAs<Scene05>();
             static bool inField = false;
             if (!inField) {
                 run(1);
                 tap({964, 708});
                 run(0.3);
                 tap({964, 708});
                 run(1.2);
                 inField = true;
             } else {
                 run(1);  // the spins of the visit before end and the next round asks its first question
             }
             if (garden->currentLevel() != 2) return std::string();
             auto stalks = [&] {
                 return childrenOf<Sprite>(
                     garden, [](Sprite* s) { return s->fileName() == "scene05/flower_level3_stalk.png"; });
             };
             auto asked = [&] {
                 for (Label* label : childrenOf<Label>(garden, [](Label*) { return true; })) {
                     for (int c = 1; c <= 8; ++c) {
                         if (label->getString() == Scene05::colourName(c)) return c;
                     }
                 }
                 return 0;
             };
             auto tapFlower = [](Sprite* stalk) {
                 Node* flower = stalk->getChildByTag(Scene05::kFlowerTag);
                 tap(flower->convertToWorldSpace(flower->getAnchorPointInPoints()));
             };
             for (int question = 1; question <= 7; ++question) {
                 // After the spins of a visit before, the round starts over with a new question.
                 for (int i = 0; i < 60 * 10 && asked() == 0; ++i) run(kDt);
                 const int colour = asked();
                 for (Sprite* s : stalks()) {
                     if (s->getTag() == colour) tapFlower(s);
                 }
                 run(3.3);
             }
             Sprite* right = nullptr;
             for (Sprite* s : stalks()) {
                 if (s->getTag() == asked()) {
                     right = s;
                 } else {
                     tapFlower(s);
                 }
             }
             if (!right) return std::string();
             tapFlower(right);
             run(0.25);
             int turning = 0;
             for (Sprite* s : stalks())
                 turning += s->getChildByTag(Scene05::kFlowerTag)->numberOfRunningActions() > 0;
             return turning == 8 ? std::string("8 flowers turning") : std::string();
         }},
        {"Scene06", "Nutcracker Band playing, top lights in mode 3", 1,
         [] {
             run(5);
             tap({512, 370});
             for (int i = 0; i < 3; ++i) tap({708, 395});
             run(5);
             auto* band = roomAs<Scene06>();
             return band->getPlayStatus() == Scene06::kPlaying && band->getTopLightMode() == 3
                        ? std::string("playing, mode 3")
                        : std::string();
         }},
        {"Scene07", "Four Seasons winter, both snow emitters full", 1,
         [] {
             run(0.9);
             tap({959, 703});
             tap({959, 703});
             run(4.5 + 20);
             tap({959, 703});
             run(4.5 + 19);
             auto snow = childrenOf<ParticleSystem>(room(), [](ParticleSystem*) { return true; });
             if (roomAs<Scene07>()->getCurrentSeason() != Scene07::kWinter || snow.size() < 2)
                 return std::string();
             // As the room's own bench does: the emitters filled at once rather than over a minute.
             for (ParticleSystem* s : snow) s->setEmissionRate(1000);
             run(1.5);
             int particles = 0;
             for (ParticleSystem* s : snow) particles += s->particleCount();
             return std::to_string(particles) + " snow particles";
         }},
        {"Scene08", "Bedtime, the moon singing", 1,
         [] {
             run(72 * kDt);
             tap({914, 654});
             return std::string("moon singing");
         }},
    };
    return all;
}

double msSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double percentile(std::vector<double> ms, double p) {
    if (ms.empty()) return 0;
    std::sort(ms.begin(), ms.end());
    return ms[std::min(ms.size() - 1, static_cast<size_t>(p * static_cast<double>(ms.size())))];
}

/// Puts an empty scene on the stage and lets the one before leave, with the pictures only it used.
void clearStage() {
    director().replaceScene(Scene::create());
    run(3 * kDt);
}

/// Creation cold and warm (median ms over kCreations each).
std::pair<double, double> creationMs(const std::string& screen) {
    std::vector<double> cold, warm;
    for (int i = 0; i < kCreations; ++i) {
        clearStage();
        auto start = std::chrono::steady_clock::now();
        Ptr<Scene> first = ScreenRegistry::create(screen);
        cold.push_back(msSince(start));
        start = std::chrono::steady_clock::now();
        Ptr<Scene> second = ScreenRegistry::create(screen);
        warm.push_back(msSince(start));
        for (Scene* s : {first.get(), second.get()}) {
            if (s) s->cleanup();
        }
    }
    return {percentile(cold, 0.5), percentile(warm, 0.5)};
}

/// CPU time the process used so far (user and system), in ms.
double cpuMs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

/// A window's busy moments, each run `seconds` at 60 frames a second as the desktop loop runs
/// them (a frame, then sleep for what is left; unchanged frames are not drawn again); prints the
/// share of a core the process used.
void printCpuShares(SdlRenderer& renderer, double seconds) {
    struct Busy {
        const char* screen;
        const char* what;
        std::function<void()> reach;
    };
    const Busy busy[] = {
        {"Scene06", "Nutcracker Band playing",
         [] {
             for (const Moment& m : moments()) {
                 if (std::strcmp(m.screen, "Scene06") == 0) m.reach();
             }
         }},
        {"Scene01", "Counting Birds' morning", [] {}},
    };
    const double interval = 1000.0 / 60;
    for (const Busy& b : busy) {
        clearStage();
        director().replaceScene(ScreenRegistry::create(b.screen));
        run(kDt);
        b.reach();
        const int presentedBefore = renderer.presentedFrames();
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = cpuMs();
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            const auto frameStart = std::chrono::steady_clock::now();
            director().tick(kDt, true);
            const double left = interval - msSince(frameStart);
            if (left > 1) SDL_Delay(static_cast<Uint32>(left));
        }
        const double wall = msSince(start), cpu = cpuMs() - cpuStart;
        std::printf("  %-14s %5.1f%% of a core over %.1f s, %d frames presented  %s\n", b.screen,
                    100 * cpu / wall, wall / 1000, renderer.presentedFrames() - presentedBefore, b.what);
    }
    std::printf("  goal: a busy window <= 30%% of a core\n");
}

}  // namespace

int main(int argc, char** argv) {
    bool window = false, fullscreen = false, cpu = false;
    RendererRequest request = RendererRequest::Auto;
    std::string content = PLAYROOM_BENCH_CONTENT, shots;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--window") == 0) {
            window = true;
        } else if (std::strcmp(argv[i], "--fullscreen") == 0) {
            fullscreen = true;
        } else if (std::strcmp(argv[i], "--cpu") == 0) {
            cpu = true;
        } else if (std::strcmp(argv[i], "--renderer") == 0 && i + 1 < argc &&
                   parseRendererRequest(argv[i + 1])) {
            request = *parseRendererRequest(argv[++i]);
        } else if (std::strcmp(argv[i], "--size") == 0 && i + 1 < argc &&
                   std::sscanf(argv[i + 1], "%dx%d", &kWidth, &kHeight) == 2) {
            ++i;
        } else if (std::strcmp(argv[i], "--shots") == 0 && i + 1 < argc) {
            shots = argv[++i];
        } else {
            content = argv[i];
        }
    }
    setLogSink([](const std::string&) {});
    applyFixedSeed(7);
    AudioEngine::instance().setBackend(nullptr);

    SDL_Window* sdlWindow = nullptr;
    std::unique_ptr<SdlRenderer> renderer;
    FrameArea area{0, 0, kWidth, kHeight};
    std::string chosen;
    if (window) {
        if (SDL_Init(SDL_INIT_VIDEO) != 0) {
            std::printf("screens_bench: no video (%s)\n", SDL_GetError());
            return 1;
        }
        sdlWindow = SDL_CreateWindow("screens_bench", 0, 0, kWidth, kHeight,
                                     fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        setLogSink([&chosen](const std::string& line) {
            if (line.rfind("renderer:", 0) == 0) chosen = line;
        });
        renderer = createChosenRenderer(sdlWindow, false, request, "--renderer");
        setLogSink([](const std::string&) {});
        if (renderer) {
            // As the program shows it: the window whole, or 4:3 between bars in fullscreen.
            area = frameAreaFor(renderer->outputSize(), !fullscreen);
            const SDL_Rect viewport{area.x, area.y, area.width, area.height};
            SDL_RenderSetViewport(renderer->sdlRenderer(), &viewport);
        }
    } else {
        renderer = SdlRenderer::createOffscreen(kWidth, kHeight);
    }
    if (!renderer) return 1;
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer->sdlRenderer(), &info);

    LaunchParams params;
    params.contentRoot = content;
    params.firstScreen = "IntroScene";
    params.renderer = renderer.get();
    params.width = area.width;
    params.height = area.height;
    launchApp(params);
    run(kDt);

    std::printf("screens_bench: real content pack, %dx%d%s, frame %dx%d, renderer \"%s\"%s\n",
                static_cast<int>(renderer->outputSize().width),
                static_cast<int>(renderer->outputSize().height), fullscreen ? " fullscreen" : "", area.width,
                area.height, info.name, window ? " (a window's, no vsync)" : " (offscreen software)");
    if (!chosen.empty()) std::printf("  %s\n", chosen.c_str());
    if (window && cpu) {
        printCpuShares(*renderer, 10);
        director().setRenderer(nullptr);
        director().reset();
        renderer.reset();
        SDL_DestroyWindow(sdlWindow);
        return 0;
    }
    std::printf("  %-14s %9s %9s  %8s %8s %7s  %s\n", "screen", "cold ms", "warm ms", "p50 ms", "p99 ms",
                "p99/16.7", "busiest moment (reached)");
    int status = 0;
    for (const Moment& m : moments()) {
        const auto [cold, warm] = window ? std::pair{0.0, 0.0} : creationMs(m.screen);

        clearStage();
        director().replaceScene(ScreenRegistry::create(m.screen));
        run(kDt);
        std::vector<double> frames;
        std::string reached;
        for (int visit = 0; visit < m.visits; ++visit) {
            reached = m.reach();
            if (reached.empty()) break;
            for (int i = 0; i < kFrames / m.visits; ++i) {
                // Every frame drawn: a window otherwise skips a frame that did not change.
                renderer->requestRedraw();
                const auto start = std::chrono::steady_clock::now();
                director().tick(kDt, true);
                frames.push_back(msSince(start));
                if (!shots.empty() && (i == 0 || i == kFrames / m.visits / 2)) {
                    renderer->saveScreenshot(shots + "/" + m.screen + "-" + std::to_string(visit) + "-" +
                                             std::to_string(i) + ".png");
                }
            }
        }
        if (reached.empty()) {
            std::printf("  %-14s %9.2f %9.2f  the busiest moment (%s) was not reached (visit %zu)\n",
                        m.screen, cold, warm, m.what,
                        frames.size() / static_cast<size_t>(kFrames / m.visits) + 1);
            status = 1;
            continue;
        }
        const double p99 = percentile(frames, 0.99);
        std::printf("  %-14s %9.2f %9.2f  %8.3f %8.3f %6.1f%%  %s (%s)\n", m.screen, cold, warm,
                    percentile(frames, 0.5), p99, 100 * p99 / kBudgetMs, m.what, reached.c_str());
    }
    std::printf(window
                    ? "  goal (no GPU): every screen's p50 <= 25%% and p99 <= 60%% of 16.7 ms at 1024x768, "
                      "p50 <= 60%% at 1920x1080 fullscreen\n"
                    : "  goal: every room's p99 <= 25%% of 16.7 ms in software\n");

    director().setRenderer(nullptr);
    director().reset();
    renderer.reset();
    if (sdlWindow) SDL_DestroyWindow(sdlWindow);
    return status;
}
