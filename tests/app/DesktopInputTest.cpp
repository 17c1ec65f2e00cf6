/*
 * Feeds made-up SDL events to DesktopInput and checks what comes out at the two far ends: touch
 * and back key lines recorded by a layer in a running scene, and the names of the window hooks
 * called. An event goes through input.handle, then a tick of the Director, and then the layer's
 * lines are taken and emptied, so a check sees what has happened since the last one. The Director
 * is shared by the whole process, which is why the fixture resets it before and after a test. The
 * later tests cover frameAreaFor and how touches are counted when the frame sits between bars.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <utility>

#include "app/DesktopInput.h"
#include "app/FrameArea.h"
#include "engine/core/Director.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Scene.h"

using namespace engine;

namespace {

// Writes every touch and back key it gets as one line.
class RecordingLayer : public Layer {
public:
    // Touches and the back key are both switched on here, as the tests expect lines from both.
    static Ptr<RecordingLayer> create() {
        Ptr<RecordingLayer> layer(new RecordingLayer);
        layer->init();
        layer->setTouchEnabled(true);
        layer->setKeypadEnabled(true);
        return layer;
    }
    void touchesBegan(const TouchSet& t) override { note("began", t); }
    void touchesMoved(const TouchSet& t) override { note("moved", t); }
    void touchesEnded(const TouchSet& t) override { note("ended", t); }
    void touchesCancelled(const TouchSet& t) override { note("cancelled", t); }
    void keyBackClicked() override { lines.push_back("back"); }

    std::vector<std::string> lines;

private:
    // Gives one line per touch, such as "began 0 100 600" for phase, id, x and y. The stream's
    // default format drops a zero fraction, so 100.0f reads "100" and the expected lines can be
    // whole numbers.
    void note(const char* phase, const TouchSet& touches) {
        for (const Touch& t : touches) {
            std::ostringstream s;
            s << phase << " " << t.id << " " << t.location.x << " " << t.location.y;
            lines.push_back(s.str());
        }
    }
};

// The defaults make a plain left click from an ordinary mouse. SDL_TOUCH_MOUSEID as `which` makes
// it one that SDL derives from a touch.
SDL_Event mouseButton(Uint32 type, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    e.button.which = which;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// The held buttons are not filled in, so whether a motion belongs to a touch has to follow from
// the press before it.
SDL_Event mouseMotion(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

// Here x and y are fractions from 0 to 1 counted from the top left, as SDL reports fingers, not
// window units as for the mouse. The touch device is the same throughout, so fingers differ by
// `id` alone.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// With the scancode left unknown, the key has to be recognised by its keycode. A `repeat` other
// than 0 marks a key that is being held down.
SDL_Event key(SDL_Keycode sym, SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = scancode;
    e.key.repeat = repeat;
    return e;
}

SDL_Event windowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

SDL_Event plain(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    return e;
}

}  // namespace

// Runs a scene with a RecordingLayer in a view whose frame and design are both 1024 × 768. A frame
// pixel is therefore one design point, and what remains to convert is the window's scale and the
// direction of y, which counts up from the bottom in design points.
class DesktopInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director& director = Director::instance();
        // Clears what an earlier test left in the shared Director before the view is sized and the
        // scene started.
        director.reset();
        director.getOpenGLView()->setFrameSize(1024, 768);
        director.getOpenGLView()->setDesignResolutionSize(1024, 768, ResolutionPolicy::ExactFit);
        scene = Scene::create();
        layer = RecordingLayer::create();
        scene->addChild(layer);
        director.runWithScene(scene);
    }
    void TearDown() override {
        // The fixture lets go of its own layer and scene first, so it holds no nodes while the
        // Director is reset.
        layer = nullptr;
        scene = nullptr;
        Director::instance().reset();
    }
    /// Hands the events to the input as a window of 512 × 384 showing a 1024 × 768 frame would.
    std::vector<std::string> feed(std::initializer_list<SDL_Event> events) {
        // The whole list is handled before the single tick below, so events in one call share a
        // frame; separate calls put them in separate frames.
        for (const SDL_Event& e : events) input.handle(e, {512, 384}, {1024, 768});
        Director::instance().tick(1.0f / 60, false);
        std::vector<std::string> lines = std::move(layer->lines);
        // A moved-from vector has no promised content, so it is emptied explicitly before the next
        // call records into it.
        layer->lines.clear();
        return lines;
    }

    // Declared before `input`, whose hooks write to it, so it is built earlier and destroyed later
    // than they are.
    std::vector<std::string> hooksCalled;
    DesktopInput input{{
        .enterBackground = [this] { hooksCalled.push_back("background"); },
        .enterForeground = [this] { hooksCalled.push_back("foreground"); },
        .toggleFullscreen = [this] { hooksCalled.push_back("fullscreen"); },
        .resized = [this] { hooksCalled.push_back("resized"); },
        .deviceReset = [this] { hooksCalled.push_back("reset"); },
        .quit = [this] { hooksCalled.push_back("quit"); },
    }};
    Ptr<Scene> scene;
    Ptr<RecordingLayer> layer;
};

using Lines = std::vector<std::string>;

TEST_F(DesktopInputTest, LeftButtonIsTouchZeroInDesignPointsFromHighDensityWindowUnits) {
    // Window unit (50, 84) is pixel (100, 168), design (100, 768 - 168).
    EXPECT_EQ(feed({mouseButton(SDL_MOUSEBUTTONDOWN, 50, 84)}), (Lines{"began 0 100 600"}));
    // Ten window units are twenty pixels at this density, so x goes from 100 to 120.
    EXPECT_EQ(feed({mouseMotion(60, 84)}), (Lines{"moved 0 120 600"}));
    EXPECT_EQ(feed({mouseButton(SDL_MOUSEBUTTONUP, 60, 84)}), (Lines{"ended 0 120 600"}));
    EXPECT_EQ(feed({mouseMotion(70, 84)}), Lines{}) << "no touch while the button is up";
}

// SDL also sends a touch as mouse events. Were those taken too, one finger would arrive as two
// touches, so a press, motion and release marked that way must leave no line.
TEST_F(DesktopInputTest, MouseEventsMadeFromTouchesAndOtherButtonsAreIgnored) {
    EXPECT_EQ(feed({mouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_TOUCH_MOUSEID),
                    mouseMotion(20, 20, SDL_TOUCH_MOUSEID),
                    mouseButton(SDL_MOUSEBUTTONUP, 20, 20, SDL_TOUCH_MOUSEID),
                    mouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, 0, SDL_BUTTON_RIGHT)}),
              Lines{});
}

// SDL's finger ids can be large, so they are mapped to small ones from 1 up, 0 being the mouse.
// 9001 becomes 1 and 42 becomes 2; once 9001 is lifted, 1 is free and the new finger 7 gets it,
// while 42 keeps 2.
TEST_F(DesktopInputTest, FingersAreTheirOwnSmallTouchIdsReusedWhenFree) {
    EXPECT_EQ(feed({finger(SDL_FINGERDOWN, 9001, 0.25f, 0.5f), finger(SDL_FINGERDOWN, 42, 0.5f, 0.5f)}),
              (Lines{"began 1 256 384", "began 2 512 384"}));
    // y is 0.25 × 768 = 192 from the top, which is 768 - 192 = 576 in design points.
    EXPECT_EQ(feed({finger(SDL_FINGERMOTION, 42, 0.5f, 0.25f)}), (Lines{"moved 2 512 576"}));
    EXPECT_EQ(feed({finger(SDL_FINGERUP, 9001, 0.25f, 0.5f)}), (Lines{"ended 1 256 384"}));
    EXPECT_EQ(feed({finger(SDL_FINGERDOWN, 7, 0, 0)}), (Lines{"began 1 0 768"}));
    EXPECT_EQ(feed({finger(SDL_FINGERMOTION, 12345, 0, 0)}), Lines{}) << "a finger that never went down";
}

TEST_F(DesktopInputTest, EscapeBackspaceAndAcBackAreTheBackKeyButNotTheirRepeats) {
    EXPECT_EQ(feed({key(SDLK_ESCAPE)}), (Lines{"back"}));
    EXPECT_EQ(feed({key(SDLK_BACKSPACE)}), (Lines{"back"}));
    EXPECT_EQ(feed({key(SDLK_AC_BACK, SDL_SCANCODE_AC_BACK)}), (Lines{"back"}));
    EXPECT_EQ(feed({key(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 1)}), Lines{});
    EXPECT_EQ(feed({key(SDLK_a)}), Lines{});
    EXPECT_TRUE(hooksCalled.empty());
}

// Both SDL reset events lead to the same hook, which is why "reset" is expected twice.
TEST_F(DesktopInputTest, WindowChangesReachTheirHooks) {
    feed({key(SDLK_F11), windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED), plain(SDL_RENDER_DEVICE_RESET),
          plain(SDL_RENDER_TARGETS_RESET), plain(SDL_QUIT)});
    EXPECT_EQ(hooksCalled, (Lines{"fullscreen", "resized", "reset", "reset", "quit"}));
}

// One departure can show up as lost focus, a minimised window and an app event together. The first
// changes the state and calls the hook; the others find it already changed and do nothing. Coming
// back works the same way, and a further focus gain in the foreground is silent.
TEST_F(DesktopInputTest, LeavingAndComingBackTransitionOncePerChange) {
    feed({windowEvent(SDL_WINDOWEVENT_FOCUS_LOST), windowEvent(SDL_WINDOWEVENT_MINIMIZED),
          plain(SDL_APP_WILLENTERBACKGROUND)});
    EXPECT_TRUE(input.inBackground());
    feed({windowEvent(SDL_WINDOWEVENT_RESTORED), windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED),
          plain(SDL_APP_DIDENTERFOREGROUND)});
    EXPECT_FALSE(input.inBackground());
    feed({windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)});
    EXPECT_EQ(hooksCalled, (Lines{"background", "foreground"}));
}

// Leaving ends the held mouse touch and finger as cancelled at their last places. Both are then
// forgotten, so a release that comes in later has no touch to end.
TEST_F(DesktopInputTest, TouchesHeldWhenLeavingAreCancelled) {
    feed({mouseButton(SDL_MOUSEBUTTONDOWN, 50, 84), finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f)});
    EXPECT_EQ(feed({windowEvent(SDL_WINDOWEVENT_FOCUS_LOST)}),
              (Lines{"cancelled 0 100 600", "cancelled 1 512 384"}));
    EXPECT_EQ(feed({mouseButton(SDL_MOUSEBUTTONUP, 50, 84), finger(SDL_FINGERUP, 5, 0.5f, 0.5f)}), Lines{})
        << "their late releases are not touches any more";
}

// --- the frame's area in fullscreen -----------------------------------------------------------

namespace {
// `drawable` is the screen in pixels, and `expected` holds x, y, width and height of the frame
// within it.
struct AreaCase {
    const char* name;
    Size drawable;
    bool stretch;
    FrameArea expected;
};
}  // namespace

// The largest 4:3 area that fits is centred. At 1920 × 1080 the height limits it: 1080 × 4 / 3 =
// 1440 wide, leaving (1920 - 1440) / 2 = 240 on the left. At 800 × 1280 the width does: 600 high,
// with 340 above. An empty drawable still gives 1 × 1, so the area never has a zero side here.
TEST(FrameAreaTest, KeepsTheDesignShapeCentredBetweenBarsUnlessStretched) {
    const AreaCase cases[] = {
        {"wide screen: bars left and right", {1920, 1080}, false, {240, 0, 1440, 1080}},
        {"already 4:3", {1024, 768}, false, {0, 0, 1024, 768}},
        {"tall screen: bars above and below", {800, 1280}, false, {0, 340, 800, 600}},
        {"odd width rounds down and stays centred", {1367, 768}, false, {171, 0, 1024, 768}},
        {"stretched fills it all", {1920, 1080}, true, {0, 0, 1920, 1080}},
        {"a window being minimised", {0, 0}, false, {0, 0, 1, 1}},
    };
    for (const AreaCase& c : cases) {
        SCOPED_TRACE(c.name);
        const FrameArea area = frameAreaFor(c.drawable, c.stretch);
        EXPECT_EQ(area.x, c.expected.x);
        EXPECT_EQ(area.y, c.expected.y);
        EXPECT_EQ(area.width, c.expected.width);
        EXPECT_EQ(area.height, c.expected.height);
    }
}

TEST_F(DesktopInputTest, BetweenBarsTouchesCountFromTheFramesCornerAndOnABarGoNowhere) {
    // A 1366 x 768 screen shows the 1024 x 768 frame from x 171; the window is in pixels here.
    input.setFrameArea(frameAreaFor({1366, 768}, false));
    // Like feed, but window and drawable have the same size, so mouse units are pixels and the
    // bar's offset is the one shift left to see.
    auto feedWide = [&](std::initializer_list<SDL_Event> events) {
        for (const SDL_Event& e : events) input.handle(e, {1366, 768}, {1366, 768});
        Director::instance().tick(1.0f / 60, false);
        return std::exchange(layer->lines, {});
    };
    EXPECT_EQ(feedWide({mouseButton(SDL_MOUSEBUTTONDOWN, 171 + 100, 168)}), (Lines{"began 0 100 600"}));
    // The touch began inside the frame, so it goes on outside it and its place is not clamped: 60
    // - 171 = -111.
    EXPECT_EQ(feedWide({mouseMotion(60, 168)}), (Lines{"moved 0 -111 600"}))
        << "a held touch slides onto a bar";
    EXPECT_EQ(feedWide({mouseButton(SDL_MOUSEBUTTONUP, 60, 168)}), (Lines{"ended 0 -111 600"}));

    // The press at x 80 is left of 171 and starts no touch, so the motion and release after it
    // have nothing to report either.
    EXPECT_EQ(feedWide({mouseButton(SDL_MOUSEBUTTONDOWN, 80, 300), mouseMotion(90, 300),
                        mouseButton(SDL_MOUSEBUTTONUP, 90, 300)}),
              Lines{})
        << "a press on the left bar";
    // The frame ends at 171 + 1024 = 1195, so pixel 1300 is on the right bar.
    EXPECT_EQ(feedWide({finger(SDL_FINGERDOWN, 3, 1300.0f / 1366, 0.5f),
                        finger(SDL_FINGERUP, 3, 1300.0f / 1366, 0.5f)}),
              Lines{})
        << "a finger on the right bar";
    // Getting id 1 also shows that the finger on the bar did not keep an id taken.
    EXPECT_EQ(feedWide({finger(SDL_FINGERDOWN, 4, (171.0f + 512) / 1366, 0.5f)}), (Lines{"began 1 512 384"}));
}

// SDL maps a finger into the renderer's viewport as it queues it, between frames; the input maps
// it into the frame's area once more. So the viewport is on the frame's area only while drawing,
// and a finger queued afterwards lands where it touched.
TEST_F(DesktopInputTest, AFingerQueuedBetweenFramesIsMappedIntoTheFrameOnce) {
    ASSERT_EQ(SDL_VideoInit("dummy"), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("", 0, 0, 1366, 768, 0);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
    ASSERT_NE(renderer, nullptr) << SDL_GetError();
    const FrameArea area = frameAreaFor({1366, 768}, false);
    input.setFrameArea(area);
    SDL_Rect whileDrawing{};
    // The viewport is read inside the callback, the time at which it should be the frame's area: x
    // 171 and width 1024 rather than the full 1366.
    drawInFrameArea(renderer, area, [&] { SDL_RenderGetViewport(renderer, &whileDrawing); });
    EXPECT_EQ(whileDrawing.x, area.x);
    EXPECT_EQ(whileDrawing.w, area.width);

    // A quarter of the frame across and down (off centre, where a second mapping shows).
    SDL_Event sent = finger(SDL_FINGERDOWN, 5, (171.0f + 256) / 1366, 0.25f);
    sent.tfinger.windowID = SDL_GetWindowID(window);
    // Creating the window may have queued events of its own; they are dropped before the finger is
    // pushed.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    ASSERT_EQ(SDL_PushEvent(&sent), 1);
    SDL_Event queued{};
    // Skips other events that SDL puts in between. The loop also stops on an empty queue, so the
    // type is asserted afterwards.
    while (SDL_PollEvent(&queued) && queued.type != SDL_FINGERDOWN) {
    }
    ASSERT_EQ(queued.type, SDL_FINGERDOWN);
    input.handle(queued, {1366, 768}, {1366, 768});
    Director::instance().tick(1.0f / 60, false);
    // The finger is at pixel 427 across, which is 427 - 171 = 256 in the frame, and at 192 down,
    // which is 768 - 192 = 576.
    EXPECT_EQ(layer->lines, (Lines{"began 1 256 576"}));

    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_VideoQuit();
}
