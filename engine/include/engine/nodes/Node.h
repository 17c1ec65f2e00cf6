// The scene-graph node: geometry, children, lifecycle, actions and timers.
//
// Geometry follows the design space (points, y up). A node's transform maps its content
// rectangle (0, 0, width, height) into the parent: translate to position, rotate (degrees,
// clockwise), skew, scale, around the anchor point (fractions of the content size).
// Children draw by z, then order of adding; negative z draws before the parent.
// Opacity and colour belong to one node and do not pass to its children.
#pragma once

#include <string>
#include <vector>

#include "engine/core/LiveCount.h"
#include "engine/core/Ref.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Types.h"

namespace engine {

class Action;
class RenderContext;

class Node : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    static Ptr<Node> create();
    ~Node() override;

    /// Class name shown in scene dumps ("Sprite", "Label", ...).
    virtual const char* typeName() const { return "Node"; }

    // --- geometry -------------------------------------------------------------------------
    virtual void setPosition(Vec2 p);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    virtual Vec2 getPosition() const { return position_; }
    virtual float getPositionX() const { return position_.x; }
    virtual float getPositionY() const { return position_.y; }
    /// Anchor as fractions of the content size; (0.5, 0.5) is the centre.
    void setAnchorPoint(Vec2 a);
    Vec2 getAnchorPoint() const { return anchor_; }
    Vec2 getAnchorPointInPoints() const;
    /// When set, the position places the bottom-left corner while rotation and scale still
    /// turn around the anchor (layers and scenes).
    void ignoreAnchorPointForPosition(bool ignore);
    virtual void setContentSize(Size s);
    Size getContentSize() const { return contentSize_; }
    void setScale(float s);
    void setScale(float sx, float sy);
    void setScaleX(float s);
    void setScaleY(float s);
    /// The x scale (what a uniform scale set).
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    /// Degrees, clockwise positive.
    virtual void setRotation(float degrees);
    virtual float getRotation() const { return rotation_; }
    void setSkewX(float degrees);
    void setSkewY(float degrees);
    float getSkewX() const { return skewX_; }
    float getSkewY() const { return skewY_; }

    /// Maps the content rectangle into the parent's space.
    virtual AffineTransform nodeToParentTransform() const;
    AffineTransform nodeToWorldTransform() const;
    AffineTransform worldToNodeTransform() const;
    /// A point in world (scene) space expressed in this node's space, and back.
    Vec2 convertToNodeSpace(Vec2 worldPoint) const;
    Vec2 convertToWorldSpace(Vec2 nodePoint) const;
    /// Axis-aligned box of the transformed content rectangle, in the parent's space.
    Rect boundingBox() const;

    // --- appearance -------------------------------------------------------------------------
    void setVisible(bool v) { visible_ = v; }
    bool isVisible() const { return visible_; }
    /// 0..255; not passed on to children.
    virtual void setOpacity(uint8_t o) { opacity_ = o; }
    uint8_t getOpacity() const { return opacity_; }
    /// Tint that multiplies the picture.
    virtual void setColor(Color3B c) { color_ = c; }
    Color3B getColor() const { return color_; }

    // --- tree -------------------------------------------------------------------------------
    void addChild(Node* child);
    void addChild(Node* child, int zOrder);
    void addChild(Node* child, int zOrder, int tag);
    /// Removes a child; with `cleanup` its actions and timers (and its subtree's) stop.
    void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeAllChildren(bool cleanup = true);
    void removeFromParent(bool cleanup = true);
    /// First child with the tag, or null.
    Node* getChildByTag(int tag) const;
    const std::vector<Ptr<Node>>& getChildren() const { return children_; }
    size_t getChildrenCount() const { return children_.size(); }
    Node* getParent() const { return parent_; }
    /// True when `ancestor` is this node or one of its parents, grandparents and so on.
    bool hasAncestor(const Node* ancestor) const;
    void setZOrder(int z);
    int getZOrder() const { return zOrder_; }
    void reorderChild(Node* child, int zOrder);
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }

    // --- lifecycle --------------------------------------------------------------------------
    /// The node (and its subtree) joined a running scene: actions and timers run from now.
    virtual void onEnter();
    /// The node left the running scene: actions and timers pause.
    virtual void onExit();
    bool isRunning() const { return running_; }
    /// Stops the actions and timers of the node and its subtree.
    virtual void cleanup();

    // --- actions ----------------------------------------------------------------------------
    /// Starts `action` on this node; returns it.
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t numberOfRunningActions() const;

    // --- scheduler --------------------------------------------------------------------------
    /// Calls update(dt) every frame while the node is running.
    void scheduleUpdate();
    void unscheduleUpdate();
    /// The per-frame step; dt in seconds.
    virtual void update(float dt) {}
    /// Calls `fn` every `interval` s (0 = every frame) after `delay`, `repeat` more times.
    void schedule(TimerCallback fn, const std::string& key, float interval = 0,
                  unsigned repeat = Scheduler::kRepeatForever, float delay = 0);
    /// Calls `fn` once after `delay` s.
    void scheduleOnce(TimerCallback fn, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    /// Cancels every timer and the per-frame step.
    void unscheduleAllCallbacks();

    // --- drawing ----------------------------------------------------------------------------
    /// Draws the subtree under `parentToWorld`.
    virtual void visit(RenderContext& ctx, const AffineTransform& parentToWorld);
    /// Draws this node alone; `nodeToWorld` maps its content space to the design space.
    virtual void draw(RenderContext& ctx, const AffineTransform& nodeToWorld) {}

protected:
    Node() = default;
    void insertChild(Node* child, int zOrder);

    Vec2 position_;
    Vec2 anchor_;
    Size contentSize_;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;
    float skewX_ = 0, skewY_ = 0;
    bool ignoreAnchorForPosition_ = false;
    bool visible_ = true;
    uint8_t opacity_ = 255;
    Color3B color_;
    int zOrder_ = 0;
    int tag_ = kInvalidTag;
    bool running_ = false;
    Node* parent_ = nullptr;
    std::vector<Ptr<Node>> children_;
    [[no_unique_address]] LiveCount<LiveKind::Node> live_;
};

}  // namespace engine
