// The director: runs one scene at a time, replaces it through a fade via black, and steps the
// engine one frame at a time with tick(dt). Nothing here reads the wall clock.
//
// One frame: deliver queued input to the running scene (none during a fade), run the actions,
// per-frame steps and timers, advance a scene change, draw.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/ActionManager.h"
#include "engine/core/GLView.h"
#include "engine/core/Scheduler.h"
#include "engine/core/TouchDispatcher.h"
#include "engine/render/TextureCache.h"

namespace engine {

class Node;
class Renderer;
class Scene;

class Director {
public:
    static Director& instance();

    // --- view -------------------------------------------------------------------------------
    void setOpenGLView(GLView* view);
    GLView* getOpenGLView() const { return view_; }
    /// Design size in points.
    Size getWinSize() const;
    Vec2 getVisibleOrigin() const;
    Size getVisibleSize() const;
    /// Picture pixels per design point (2 for the high-definition set).
    void setContentScaleFactor(float f) { contentScale_ = f; }
    float getContentScaleFactor() const { return contentScale_; }
    /// Seconds per frame the platform loop aims for.
    void setAnimationInterval(double seconds) { animationInterval_ = seconds; }
    double getAnimationInterval() const { return animationInterval_; }
    void setDisplayStats(bool on) { displayStats_ = on; }

    /// Where frames are drawn; null draws nothing (tests, headless runs between screenshots).
    void setRenderer(Renderer* renderer) { renderer_ = renderer; }
    Renderer* getRenderer() const { return renderer_; }

    // --- scenes -----------------------------------------------------------------------------
    /// Runs the first scene without a transition.
    void runWithScene(Scene* scene);
    /// Replaces the running scene at the end of this frame's step; with `fadeSeconds` > 0 through
    /// a fade via black: the new scene enters when the fade starts, the old one leaves at its end.
    /// Once the old scene has left, the texture cache lets go of the pictures no node uses.
    void replaceScene(Scene* scene, float fadeSeconds = 0);
    Scene* getRunningScene() const { return running_; }
    /// The scene fading in, or null.
    Scene* getIncomingScene() const { return incoming_; }
    bool isInTransition() const { return incoming_ != nullptr; }
    /// Called when a scene starts running or starts replacing the running one (fade in s).
    void setSceneStartHandler(std::function<void(Scene*, float fade)> handler) {
        sceneStartHandler_ = std::move(handler);
    }

    /// Ends the app: the running scene leaves at the end of this frame.
    void end();
    bool hasEnded() const { return ended_; }
    /// Told once when the app has ended (the platform closes the program).
    void setEndHandler(std::function<void()> handler) { endHandler_ = std::move(handler); }

    /// Puts `overlay` over the screen, or takes it away with null. While it is up it is drawn
    /// last, it alone gets touches and the back key (also during a fade), and only its own
    /// actions and timers run: the scenes' actions, timers and fade stand still. Touches under
    /// way when it comes or goes are cancelled.
    void setOverlay(Node* overlay);
    Node* getOverlay() const { return overlay_.get(); }

    /// A paused director delivers input and draws but runs no actions or timers.
    void pause() { paused_ = true; }
    void resume() { paused_ = false; }
    bool isPaused() const { return paused_; }
    /// The platform loop ticks only while animating.
    void startAnimation() { animating_ = true; }
    void stopAnimation() { animating_ = false; }
    bool isAnimating() const { return animating_; }

    // --- input (queued, delivered at the start of the next tick) ----------------------------
    /// A touch event at a window pixel.
    void queueTouch(TouchPhase phase, int id, Vec2 pixel);
    /// A touch event at a design point.
    void queueTouchInDesign(TouchPhase phase, int id, Vec2 design);
    void queueBackKey();

    // --- frames -----------------------------------------------------------------------------
    /// Steps one frame of dt seconds; draws it when `draw` and a renderer is set.
    void tick(float dt, bool draw = true);
    /// Draws the current frame without stepping.
    void drawFrame();
    /// Seconds simulated since the last reset.
    double elapsedTime() const { return elapsed_; }
    uint64_t frameCount() const { return frames_; }

    /// Called with dt at the end of every tick's step, also while paused (services that keep
    /// the engine's time, such as simulated audio). Listeners survive reset(). Returns an id.
    int addTimeListener(std::function<void(float dt)> listener);
    void removeTimeListener(int id);

    Scheduler& scheduler() { return scheduler_; }
    ActionManager& actionManager() { return actionManager_; }
    TouchDispatcher& touchDispatcher() { return touchDispatcher_; }
    TextureCache& textureCache() { return textureCache_; }

    /// Drops every scene, action, timer and handler; back to a fresh director (tests).
    void reset();

private:
    Director();
    struct QueuedInput {
        bool backKey = false;
        TouchPhase phase = TouchPhase::Began;
        int id = 0;
        Vec2 design;
    };
    void deliverInput();
    void advanceSceneChange(float dt);
    void finishTransition();
    /// Takes `old` off the stage and lets go of the pictures no node uses any more.
    void leaveStage(Ptr<Scene> old);
    void startScene(Scene* scene, float fade);
    void draw();

    Ptr<GLView> view_;
    Renderer* renderer_ = nullptr;
    float contentScale_ = 1;
    double animationInterval_ = 1.0 / 60;
    bool displayStats_ = false;

    Ptr<Scene> running_;
    Ptr<Scene> incoming_;
    float fadeDuration_ = 0;
    double fadeElapsed_ = 0;
    Ptr<Scene> pending_;
    Ptr<Node> overlay_;
    float pendingFade_ = 0;
    bool endRequested_ = false;
    bool ended_ = false;
    bool paused_ = false;
    bool animating_ = true;
    double elapsed_ = 0;
    uint64_t frames_ = 0;
    std::vector<QueuedInput> input_;
    std::function<void(Scene*, float)> sceneStartHandler_;
    std::function<void()> endHandler_;
    std::vector<std::pair<int, std::function<void(float)>>> timeListeners_;
    int nextTimeListener_ = 1;

    // Declared last: destroyed first, while the scenes they hold can still clean up.
    TextureCache textureCache_;
    TouchDispatcher touchDispatcher_;
    ActionManager actionManager_;
    Scheduler scheduler_;
};

}  // namespace engine
