/*
 * Scrolls a container node inside a view by touch or by request. One tracked finger drags the
 * container; lifting it after a drag starts a glide that slows each frame, and settling then
 * animates the content back into its legal range, or to a page. The offset is simply the
 * container's position, from a negative minimum up to 0. motion_ selects the step that update
 * runs, and it has to change together with the update schedule. The delegate hears of moves last,
 * since it may start a new motion or drop the view.
 */
#include "engine/nodes/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Director.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

TouchDispatcher& dispatcher() { return Director::instance().touchDispatcher(); }

bool usableLength(float v) { return std::isfinite(v) && v >= 0; }

// Replaces only the bad sides: 100 x -5 becomes 100 x 0.
Size sanitized(Size s, const char* what) {
    if (usableLength(s.width) && usableLength(s.height)) return s;
    log("ScrollView: %s %gx%g is not a usable size; using 0 for the bad sides", what, s.width, s.height);
    return {usableLength(s.width) ? s.width : 0, usableLength(s.height) ? s.height : 0};
}

// Needs a page above 0, which settle checks. Halves round away from 0: -250 with pages of 100
// gives -300.
float nearestPage(float offset, float page) { return std::round(offset / page) * page; }

}  // namespace

Ptr<ScrollView> ScrollView::create(Size viewSize, Node* container) {
    Ptr<ScrollView> view(new ScrollView);
    view->setViewSize(viewSize);
    view->adoptContainer(container ? Ptr<Node>(container) : Node::create());
    return view;
}

// The node's own size is the visible window. The call is qualified because this class's
// setContentSize resizes the container instead, and create has not set one yet at this point.
void ScrollView::setViewSize(Size size) { Node::setContentSize(sanitized(size, "view size")); }

void ScrollView::setContentSize(Size size) { container_->setContentSize(sanitized(size, "content size")); }

void ScrollView::setContainer(Node* container) {
    if (!container) {
        log("ScrollView::setContainer: null container; keeping the current one");
        return;
    }
    if (container == container_.get()) return;
    if (container->getParent()) {
        log("ScrollView::setContainer: the container already has a parent; keeping the current one");
        return;
    }
    adoptContainer(container);
}

void ScrollView::adoptContainer(Ptr<Node> container) {
    // A running glide or animation was heading for an offset of the old content.
    stopMotion();
    if (container_) removeChild(container_);
    container_ = container;
    // The offset names the content's bottom-left corner whatever its anchor.
    container_->ignoreAnchorPointForPosition(true);
    container_->setPosition(0, 0);
    addChild(container_);
}

Vec2 ScrollView::getContentOffset() const { return container_->getPosition(); }

// The lowest legal offset per axis, at which the content's far edge meets the view's. A view 320
// wide with content 1000 wide gives -680; content of 200 gives 0, so small content stays at the
// origin.
Vec2 ScrollView::minContainerOffset() const {
    const Size content = container_->getContentSize();
    return {std::min(0.0f, contentSize_.width - content.width),
            std::min(0.0f, contentSize_.height - content.height)};
}

// The offset is not clamped to the legal range. A direct move is reported even when nothing
// changes, while an animated one to the current offset reports nothing.
void ScrollView::setContentOffset(Vec2 offset, bool animated) {
    if (!std::isfinite(offset.x) || !std::isfinite(offset.y)) {
        log("ScrollView::setContentOffset: offset (%g, %g) is not a number; ignored", offset.x, offset.y);
        return;
    }
    if (animated) {
        animateTo(offset);
        return;
    }
    stopMotion();
    moveContainer(offset);
}

void ScrollView::setPageSize(Size size) {
    auto usablePage = [](float side) { return std::isfinite(side) && side > 0; };
    // Only scrolling axes are complained about, so a vertical view may pass a width of 0.
    if ((scrollsX() && !usablePage(size.width)) || (scrollsY() && !usablePage(size.height))) {
        log("ScrollView::setPageSize: %gx%g has an unusable side; that axis settles without paging",
            size.width, size.height);
    }
    // 0 marks an axis without paging, which also keeps nearestPage from dividing by 0.
    pageSize_ = {usablePage(size.width) ? size.width : 0, usablePage(size.height) ? size.height : 0};
}

// --- touch ------------------------------------------------------------------------------------

void ScrollView::setTouchEnabled(bool enabled) {
    touchEnabled_ = enabled;
    // A drag cut short may leave the content in the overscroll margin, so it is settled as if the
    // finger had lifted.
    if (!enabled && isDragging()) {
        releaseTouch();
        settle();
    }
    updateRegistration();
}

// Brings the dispatcher into line with running_ and touchEnabled_. It does nothing when they
// already agree, so it can be called after any change to either without registering twice.
void ScrollView::updateRegistration() {
    TargetedTouchHandler* handler = this;
    const bool wanted = running_ && touchEnabled_;
    if (wanted == dispatcher().hasHandler(handler)) return;
    if (wanted) {
        // Priority 0 and no swallowing: menus (-128) come first, layers still see every touch.
        dispatcher().addTargetedHandler(handler, this, 0, false);
    } else {
        dispatcher().removeHandler(handler);
    }
}

void ScrollView::releaseTouch() { trackedTouch_ = kNoTouch; }

// A hidden ancestor hides the view too, so the whole parent chain is checked.
bool ScrollView::visibleOnStage() const {
    for (const Node* n = this; n; n = n->getParent()) {
        if (!n->isVisible()) return false;
    }
    return running_;
}

float ScrollView::dragThresholdInPoints() const {
    const GLView* view = Director::instance().getOpenGLView();
    float dpi = view->getDpi();
    if (!std::isfinite(dpi) || dpi <= 0) {
        log("ScrollView: screen dpi %g is not usable; assuming 160", dpi);
        dpi = 160;
    }
    // The drag distance has a single threshold for every direction, so the two axis scales are
    // averaged.
    float pixelsPerPoint = (view->getScaleX() + view->getScaleY()) / 2;
    if (!std::isfinite(pixelsPerPoint) || pixelsPerPoint <= 0) {
        log("ScrollView: view scale %g is not usable; assuming 1", pixelsPerPoint);
        pixelsPerPoint = 1;
    }
    // Pixels per inch over pixels per point gives points per inch: 160 dpi at a scale of 2 is 80
    // points for each inch of threshold.
    return kDragThresholdInches * dpi / pixelsPerPoint;
}

bool ScrollView::touchBegan(const Touch& touch) {
    // A second finger is refused while one is tracked.
    if (isDragging() || !visibleOnStage()) return false;
    const Vec2 local = convertToNodeSpace(touch.location);
    if (!Rect(0, 0, contentSize_.width, contentSize_.height).containsPoint(local)) return false;
    // A touch catches moving content in place, which is why touchEnded settles even when no drag
    // followed.
    stopMotion();
    trackedTouch_ = touch.id;
    touchMoved_ = false;
    lastDragDistance_ = {};
    dragThreshold_ = dragThresholdInPoints();
    return true;
}

void ScrollView::touchMoved(const Touch& touch) {
    if (touch.id != trackedTouch_) return;
    if (!touchMoved_) {
        // Small jitters do not move the content. The distance covered before the threshold is not
        // made up later, as only the latest step is applied.
        if (touch.location.distance(touch.startLocation) < dragThreshold_) return;
        touchMoved_ = true;
    }
    // In the view's own space, so a scaled or rotated view still tracks the finger.
    const Vec2 delta =
        alongScrollAxes(convertToNodeSpace(touch.location) - convertToNodeSpace(touch.previousLocation));
    // Kept before clamping: this is the speed the glide starts with.
    lastDragDistance_ = delta;
    const Vec2 next = clampToOverscroll(getContentOffset() + delta);
    // Pushing on against the overscroll limit moves nothing, so the delegate is not called.
    if (next != getContentOffset()) moveContainer(next);
}

void ScrollView::touchEnded(const Touch& touch) {
    if (touch.id != trackedTouch_) return;
    releaseTouch();
    if (touchMoved_) {
        startGlide(lastDragDistance_);
    } else {
        settle();
    }
}

void ScrollView::touchCancelled(const Touch& touch) {
    if (touch.id != trackedTouch_) return;
    releaseTouch();
    settle();
}

// --- lifecycle --------------------------------------------------------------------------------

void ScrollView::onEnter() {
    Node::onEnter();
    // Comes after the base call because updateRegistration reads running_; onExit keeps the same
    // order.
    updateRegistration();
}

void ScrollView::onExit() {
    releaseTouch();
    stopMotion();
    Node::onExit();
    updateRegistration();
}

void ScrollView::cleanup() {
    stopMotion();
    Node::cleanup();
}

// --- motion -----------------------------------------------------------------------------------

Vec2 ScrollView::alongScrollAxes(Vec2 v) const { return {scrollsX() ? v.x : 0, scrollsY() ? v.y : 0}; }

// Allows a margin beyond the legal range, a fraction of the view's size. A non-scrolling axis
// passes through unchanged.
Vec2 ScrollView::clampToOverscroll(Vec2 offset) const {
    const Vec2 lowest = minContainerOffset();
    const float marginX = kOverscrollFraction * contentSize_.width;
    const float marginY = kOverscrollFraction * contentSize_.height;
    if (scrollsX()) offset.x = std::clamp(offset.x, lowest.x - marginX, marginX);
    if (scrollsY()) offset.y = std::clamp(offset.y, lowest.y - marginY, marginY);
    return offset;
}

// The margins must be computed exactly as in clampToOverscroll: a clamped offset lands right on
// the limit, and the comparisons include equality.
bool ScrollView::atOverscrollLimit(Vec2 offset) const {
    const Vec2 lowest = minContainerOffset();
    const float marginX = kOverscrollFraction * contentSize_.width;
    const float marginY = kOverscrollFraction * contentSize_.height;
    return (scrollsX() && (offset.x <= lowest.x - marginX || offset.x >= marginX)) ||
           (scrollsY() && (offset.y <= lowest.y - marginY || offset.y >= marginY));
}

void ScrollView::startGlide(Vec2 distancePerFrame) {
    motion_ = Motion::Glide;
    glideDistance_ = distancePerFrame;
    scheduleUpdate();
}

void ScrollView::update(float dt) {
    switch (motion_) {
        case Motion::Glide:
            glideStep();
            break;
        case Motion::Animation:
            animationStep(dt);
            break;
        case Motion::None:
            // No motion is left to run, so a stray update takes itself off the schedule.
            unscheduleUpdate();
            break;
    }
}

// Works per frame, not per dt, because the starting distance is that of one touch move.
void ScrollView::glideStep() {
    if (std::abs(glideDistance_.x) <= kGlideStopDistance &&
        std::abs(glideDistance_.y) <= kGlideStopDistance) {
        settle();
        return;
    }
    const Vec2 next = clampToOverscroll(getContentOffset() + glideDistance_);
    glideDistance_ = glideDistance_ * kGlideDecayPerFrame;
    container_->setPosition(next);
    // Decided before the delegate hears of it, so a new offset it sets wins.
    if (atOverscrollLimit(next)) settle();
    // Sets the position and notifies separately, unlike moveContainer, to leave room for settle in
    // between.
    notifyScrolled();
}

void ScrollView::settle() {
    const Vec2 lowest = minContainerOffset();
    Vec2 target = getContentOffset();
    // Adding 0 turns a -0 from rounding into 0, the value the delegate's user compares with.
    if (scrollsX()) {
        // Paging comes before clamping so that a short last page stops at the content's edge: with
        // a view of 320, content of 900 and pages of 320, -500 rounds to -640 and is clamped to
        // -580.
        if (paging_ && pageSize_.width > 0) target.x = nearestPage(target.x, pageSize_.width);
        target.x = std::clamp(target.x, lowest.x, 0.0f) + 0.0f;
    }
    if (scrollsY()) {
        if (paging_ && pageSize_.height > 0) target.y = nearestPage(target.y, pageSize_.height);
        target.y = std::clamp(target.y, lowest.y, 0.0f) + 0.0f;
    }
    animateTo(target);
}

void ScrollView::animateTo(Vec2 target) {
    // Already there: nothing to animate or report.
    if (target == getContentOffset()) {
        stopMotion();
        return;
    }
    // Replaces a glide or an earlier animation, starting from wherever the content is now.
    motion_ = Motion::Animation;
    animationFrom_ = getContentOffset();
    animationTo_ = target;
    animationElapsed_ = 0;
    scheduleUpdate();
}

void ScrollView::animationStep(float dt) {
    animationElapsed_ += dt;
    const double t = animationElapsed_ / kSettleSeconds;
    // The tolerance absorbs float sums of frame times (9 × 1/60 s must reach 0.15 s).
    if (t + 1e-5 >= 1) {
        // Exactly the target on the last frame, so callers can compare it with ==.
        stopMotion();
        // Follows stopMotion, so that an animation the delegate starts in response is not
        // cancelled.
        moveContainer(animationTo_);
        return;
    }
    moveContainer(animationFrom_ + (animationTo_ - animationFrom_) * static_cast<float>(t));
}

// Undoes startGlide and animateTo, both of which schedule updates.
void ScrollView::stopMotion() {
    if (motion_ == Motion::None) return;
    motion_ = Motion::None;
    unscheduleUpdate();
}

void ScrollView::moveContainer(Vec2 offset) {
    container_->setPosition(offset);
    notifyScrolled();
}

// The view may be destroyed when this returns, so callers make it their last step.
void ScrollView::notifyScrolled() {
    if (!delegate_) return;
    Ptr<ScrollView> keepAlive(this);  // the delegate may remove the view from its parent
    delegate_->scrollViewDidScroll(this);
}

}  // namespace engine
