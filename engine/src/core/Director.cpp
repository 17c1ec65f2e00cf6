/*
 * Runs the program one tick at a time: queued input, actions and scheduled calls, scene changes,
 * time listeners, then drawing. Replacing a scene or ending only leaves a request, which
 * advanceSceneChange carries out later in a tick, so a scene is not taken down in the middle of
 * its own callbacks. During a fade two scenes are on stage: running_ is leaving, and incoming_ has
 * already entered. An overlay sits above both, and while it is there scenes can change but a fade
 * stands still.
 */
#include "engine/core/Director.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/nodes/Scene.h"
#include "engine/render/Renderer.h"

namespace engine {

Director& Director::instance() {
    // Never destroyed: scenes may still hold textures and handlers at process exit.
    static Director* director = new Director;
    return *director;
}

Director::Director() : view_(GLView::create()) {}

void Director::setOpenGLView(GLView* view) { view_ = view ? Ptr<GLView>(view) : GLView::create(); }
Size Director::getWinSize() const { return view_->getDesignResolutionSize(); }
Vec2 Director::getVisibleOrigin() const { return view_->getVisibleOrigin(); }
Size Director::getVisibleSize() const { return view_->getVisibleSize(); }

void Director::runWithScene(Scene* scene) {
    if (!scene) return;
    // With a scene already on stage this becomes a replacement without a fade, made by a later
    // tick. Otherwise the scene starts at once, and clearing the flags lets a director that has
    // ended run again.
    if (running_) {
        replaceScene(scene, 0);
        return;
    }
    running_ = scene;
    ended_ = endRequested_ = false;
    startScene(scene, 0);
}

void Director::replaceScene(Scene* scene, float fadeSeconds) {
    if (!scene) return;
    // The last request before the change wins, along with its fade. A negative or NaN fade becomes
    // 0, an immediate change.
    pending_ = scene;
    pendingFade_ = std::max(0.0f, fadeSeconds);
}

void Director::startScene(Scene* scene, float fade) {
    if (sceneStartHandler_) sceneStartHandler_(scene, fade);
    scene->onEnter();
}

void Director::end() { endRequested_ = true; }

void Director::setOverlay(Node* overlay) {
    if (overlay == overlay_.get()) return;
    // The new overlay and its modal root are in place before the old one's exit code runs, and the
    // local reference keeps the old one alive through its cleanup.
    Ptr<Node> old = std::move(overlay_);
    overlay_ = overlay;
    touchDispatcher_.setModalRoot(overlay);
    if (old) {
        old->onExit();
        old->cleanup();
    }
    if (overlay_) overlay_->onEnter();
}

void Director::queueTouch(TouchPhase phase, int id, Vec2 pixel) {
    queueTouchInDesign(phase, id, view_->pixelToDesign(pixel));
}

void Director::queueTouchInDesign(TouchPhase phase, int id, Vec2 design) {
    input_.push_back(QueuedInput{false, phase, id, design});
}

void Director::queueBackKey() { QueuedInput back;
    back.backKey = true;
    input_.push_back(back); }

void Director::deliverInput() {
    // The queue is taken even when input is closed, so touches made during a fade are dropped, not
    // delivered late. Input queued by a handler waits for the next tick.
    auto input = std::move(input_);
    input_.clear();
    // Nothing reaches a scene while scenes change; an overlay stands above the scenes.
    const auto closed = [this] {
        return ended_ || (!overlay_ && (isInTransition() || pending_ || !running_));
    };
    if (closed()) {
        if (isInTransition() && !overlay_) touchDispatcher_.resetTouches();
        return;
    }
    for (size_t i = 0; i < input.size(); ++i) {
        // Asked again before each event, since a handler may have requested a new scene or the
        // end; the rest of the input is then dropped.
        if (closed()) break;
        const QueuedInput& in = input[i];
        if (in.backKey) {
            touchDispatcher_.dispatchBackKey();
            continue;
        }
        // Touches of one phase queued back to back form one event.
        std::vector<std::pair<int, Vec2>> points{{in.id, in.design}};
        // A repeated id starts a new event, so successive positions of one finger stay in order:
        // ids 1, 2, 1 in one phase give an event with 1 and 2, then another with 1.
        while (i + 1 < input.size() && !input[i + 1].backKey && input[i + 1].phase == in.phase &&
               std::none_of(points.begin(), points.end(),
                            [&](const auto& p) { return p.first == input[i + 1].id; })) {
            ++i;
            points.emplace_back(input[i].id, input[i].design);
        }
        touchDispatcher_.dispatch(in.phase, points);
    }
}

void Director::advanceSceneChange(float dt) {
    if (incoming_) {
        fadeElapsed_ += dt;
        if (fadeElapsed_ + 1e-6 >= fadeDuration_) finishTransition();
    }
    if (pending_ && !endRequested_) {
        // The scene and its fade are taken before any scene code runs, so a replaceScene called
        // from onExit or onEnter stays pending for a later tick instead of altering this change.
        Ptr<Scene> next = std::move(pending_);
        pending_ = nullptr;
        const float fade = pendingFade_;
        // A change asked for during a fade ends that fade first.
        if (incoming_) finishTransition();
        if (fade > 0 && running_) {
            incoming_ = next;
            fadeDuration_ = fade;
            fadeElapsed_ = 0;
            startScene(next, fade);
        } else {
            // Without a fade the old scene exits before the new one enters; with one, the new
            // scene enters first and the old exits when the fade finishes.
            Ptr<Scene> old = running_;
            running_ = next;
            if (old) leaveStage(std::move(old));
            startScene(next, 0);
        }
    }
    if (endRequested_ && !ended_) {
        // Set before the scenes exit, so input stays closed from here and later ticks return at
        // once. The end handler runs last, when no scene or overlay is left.
        ended_ = true;
        pending_ = nullptr;
        for (Ptr<Scene> scene : {incoming_, running_}) {
            if (!scene) continue;
            scene->onExit();
            scene->cleanup();
        }
        incoming_ = running_ = nullptr;
        setOverlay(nullptr);
        touchDispatcher_.resetTouches();
        if (endHandler_) endHandler_();
    }
}

// Does not call startScene, because the incoming scene entered when its fade began.
void Director::finishTransition() {
    Ptr<Scene> old = running_;
    running_ = incoming_;
    incoming_ = nullptr;
    fadeElapsed_ = fadeDuration_ = 0;
    if (old) leaveStage(std::move(old));
}

void Director::leaveStage(Ptr<Scene> old) {
    old->onExit();
    old->cleanup();
    // Callers move their reference in, so this one can be the last. It has to go before
    // removeUnused, or the old scene would still be holding its textures.
    old = nullptr;
    // Pictures only the old screen used go with it; the screens on stage hold theirs.
    textureCache_.removeUnused();
    if (renderer_) renderer_->screenLeft();
}

void Director::tick(float dt, bool drawIt) {
    if (ended_) return;
    ++frames_;
    elapsed_ += dt;
    deliverInput();
    if (!paused_) {
        actionManager_.update(dt, overlay_.get());
        scheduler_.update(dt, overlay_.get());
    }
    // A step of 0 freezes a fade while paused or under an overlay, yet a pending scene or a
    // requested end still takes effect.
    advanceSceneChange(paused_ || overlay_ ? 0 : dt);
    // Iterates over a copy, so a listener may add or remove listeners; one removed during the loop
    // is still called this tick. Listeners run while paused too.
    auto listeners = timeListeners_;
    for (auto& [id, listener] : listeners) listener(dt);
    if (drawIt) draw();
}

int Director::addTimeListener(std::function<void(float)> listener) {
    timeListeners_.emplace_back(nextTimeListener_, std::move(listener));
    return nextTimeListener_++;
}

void Director::removeTimeListener(int id) {
    std::erase_if(timeListeners_, [id](const auto& l) { return l.first == id; });
}

void Director::drawFrame() { draw(); }

void Director::draw() {
    if (!renderer_) return;
    renderer_->beginFrame();
    RenderContext ctx(*renderer_, view_->designToPixelTransform());
    if (incoming_ && fadeDuration_ > 0) {
        // Fade via black: the old scene darkens over the first half, the new one lightens after.
        const float t = std::clamp(static_cast<float>(fadeElapsed_ / fadeDuration_), 0.0f, 1.0f);
        Scene* shown = t < 0.5f ? running_.get() : incoming_.get();
        const float black = t < 0.5f ? t * 2 : (1 - t) * 2;
        if (shown) shown->visit(ctx, AffineTransform::identity());
        const Size win = getWinSize();
        ctx.drawQuad(nullptr, AffineTransform::identity(), Rect(0, 0, win.width, win.height), Rect(0, 0, 1, 1),
                     Color3B{0, 0, 0}, static_cast<uint8_t>(std::lround(black * 255)), BlendMode::Normal);
    } else if (running_) {
        running_->visit(ctx, AffineTransform::identity());
    }
    // Drawn after the black quad, so a fade does not darken the overlay.
    if (overlay_) overlay_->visit(ctx, AffineTransform::identity());
    renderer_->endFrame();
}

void Director::reset() {
    setOverlay(nullptr);
    for (Ptr<Scene> scene : {incoming_, running_, pending_}) {
        // A pending scene may never have entered, so onExit is only for running ones, while
        // cleanup is for all three. Time listeners are left registered: AudioEngine adds its own
        // just once, when it is constructed.
        if (scene && scene->isRunning()) scene->onExit();
        if (scene) scene->cleanup();
    }
    incoming_ = running_ = pending_ = nullptr;
    input_.clear();
    actionManager_.clear();
    scheduler_.clear();
    touchDispatcher_.clear();
    textureCache_.clear();
    fadeElapsed_ = fadeDuration_ = 0;
    endRequested_ = ended_ = paused_ = false;
    animating_ = true;
    elapsed_ = 0;
    frames_ = 0;
    contentScale_ = 1;
    animationInterval_ = 1.0 / 60;
    sceneStartHandler_ = nullptr;
    endHandler_ = nullptr;
    view_ = GLView::create();
}

}  // namespace engine
