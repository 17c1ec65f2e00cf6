// A view that scrolls a larger content node by touch. The view's own rectangle (its node
// content size, from its position) is where drags may begin; the content node, the container,
// is a child placed with its bottom-left corner at the content offset.
//
// A drag starts moving the content once the finger has travelled 7/160 inch. After release the
// content glides on, slowing each frame; then it settles: on the nearest page with paging on,
// else back inside the ends, in 0.15 s. Dragged or gliding, the content never goes more than a
// fifth of the view past either end.
// The view never takes touches from the layers under it.
#pragma once

#include "engine/core/TouchDispatcher.h"
#include "engine/nodes/Node.h"

namespace engine {

class ScrollView;

class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    /// Told after every change of the content offset (drag, glide, animation, direct set).
    virtual void scrollViewDidScroll(ScrollView* view) = 0;
};

class ScrollView : public Node, public TargetedTouchHandler {
public:
    enum class Direction { Horizontal, Vertical, Both };

    static constexpr float kDragThresholdInches = 7.0f / 160;
    static constexpr float kSettleSeconds = 0.15f;
    static constexpr float kGlideDecayPerFrame = 0.95f;
    static constexpr float kGlideStopDistance = 1;
    static constexpr float kOverscrollFraction = 0.2f;

    /// A view of `viewSize` points scrolling `container` (null: an empty node to fill later).
    static Ptr<ScrollView> create(Size viewSize, Node* container);
    const char* typeName() const override { return "ScrollView"; }

    /// The visible rectangle's size in points; getContentSize() reads it back.
    void setViewSize(Size size);
    Size getViewSize() const { return contentSize_; }
    /// Sizes the scrolled content (the container), in points; the view size stays.
    void setContentSize(Size size) override;
    /// Replaces the scrolled content; it starts at offset (0, 0) and keeps its own size.
    void setContainer(Node* container);
    Node* getContainer() const { return container_; }

    /// Which axes follow the finger (Both by default).
    void setDirection(Direction direction) { direction_ = direction; }
    Direction getDirection() const { return direction_; }

    /// Moves the content's bottom-left corner to `offset` (points, unclamped), over 0.15 s if animated.
    void setContentOffset(Vec2 offset, bool animated = false);
    Vec2 getContentOffset() const;
    /// The lowest offset that still fills the view: view size − content size (at most 0).
    Vec2 minContainerOffset() const;
    /// The highest such offset: (0, 0).
    Vec2 maxContainerOffset() const { return {0, 0}; }

    /// Page size in points; with paging on, the content settles on multiples of it.
    void setPageSize(Size size);
    Size getPageSize() const { return pageSize_; }
    void setPagingEnabled(bool enabled) { paging_ = enabled; }
    bool isPagingEnabled() const { return paging_; }

    /// Not owned: clear it before the delegate goes away.
    void setDelegate(ScrollViewDelegate* delegate) { delegate_ = delegate; }
    ScrollViewDelegate* getDelegate() const { return delegate_; }

    /// While on (off by default) and on stage, the view follows touches that begin inside it.
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }
    /// True from a touch beginning inside the view until it ends.
    bool isDragging() const { return trackedTouch_ != kNoTouch; }
    /// The id of the touch the view follows, or -1 when it follows none.
    int trackedTouchId() const { return trackedTouch_; }
    /// True once the current (or last) touch has passed the drag threshold.
    bool isTouchMoved() const { return touchMoved_; }

    /// Registers for touches; leaving drops the touch and stops any motion.
    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    /// The glide or settling step of one frame; dt in seconds.
    void update(float dt) override;

    /// Claims touches that begin inside the view (design points), without swallowing them.
    bool touchBegan(const Touch& touch) override;
    void touchMoved(const Touch& touch) override;
    void touchEnded(const Touch& touch) override;
    void touchCancelled(const Touch& touch) override;

protected:
    ScrollView() = default;

private:
    static constexpr int kNoTouch = -1;
    enum class Motion { None, Glide, Animation };

    void adoptContainer(Ptr<Node> container);
    void updateRegistration();
    void releaseTouch();
    bool visibleOnStage() const;
    float dragThresholdInPoints() const;
    bool scrollsX() const { return direction_ != Direction::Vertical; }
    bool scrollsY() const { return direction_ != Direction::Horizontal; }
    Vec2 alongScrollAxes(Vec2 v) const;
    Vec2 clampToOverscroll(Vec2 offset) const;
    bool atOverscrollLimit(Vec2 offset) const;
    void startGlide(Vec2 distancePerFrame);
    void glideStep();
    void animateTo(Vec2 target);
    void animationStep(float dt);
    void settle();
    void stopMotion();
    void moveContainer(Vec2 offset);
    void notifyScrolled();

    Ptr<Node> container_;
    Direction direction_ = Direction::Both;
    Size pageSize_;
    bool paging_ = false;
    ScrollViewDelegate* delegate_ = nullptr;
    bool touchEnabled_ = false;

    int trackedTouch_ = kNoTouch;
    bool touchMoved_ = false;
    float dragThreshold_ = 0;
    Vec2 lastDragDistance_;

    Motion motion_ = Motion::None;
    Vec2 glideDistance_;
    Vec2 animationFrom_;
    Vec2 animationTo_;
    double animationElapsed_ = 0;
};

}  // namespace engine
