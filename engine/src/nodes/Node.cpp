/*
 * Implements the scene tree: geometry turned into affine transforms, children sorted by z, and a
 * lifecycle that ties actions and scheduled callbacks to whether a node is running. A parent holds
 * references to its children, while parent_ is a plain back pointer that has to be cleared when
 * they part. onEnter and onExit go down the tree and resume or pause the work of each node;
 * cleanup cancels it. visit walks the same tree to draw, passing the accumulated transform along.
 */
#include "engine/nodes/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/Action.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"

namespace engine {

namespace {
ActionManager& actions() { return Director::instance().actionManager(); }
Scheduler& scheduler() { return Director::instance().scheduler(); }
}  // namespace

Ptr<Node> Node::create() { return Ptr<Node>(new Node); }

Node::~Node() {
    // A child referenced elsewhere outlives this node and must not keep a dangling parent.
    for (Ptr<Node>& child : children_) child->parent_ = nullptr;
}

// --- geometry ---------------------------------------------------------------------------------

void Node::setPosition(Vec2 p) { position_ = p; }
void Node::setAnchorPoint(Vec2 a) { anchor_ = a; }
Vec2 Node::getAnchorPointInPoints() const {
    return {anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
}
void Node::ignoreAnchorPointForPosition(bool ignore) { ignoreAnchorForPosition_ = ignore; }
void Node::setContentSize(Size s) { contentSize_ = s; }
void Node::setScale(float s) { scaleX_ = scaleY_ = s; }
void Node::setScale(float sx, float sy) {
    scaleX_ = sx;
    scaleY_ = sy;
}
void Node::setScaleX(float s) { scaleX_ = s; }
void Node::setScaleY(float s) { scaleY_ = s; }
void Node::setRotation(float degrees) { rotation_ = degrees; }
void Node::setSkewX(float degrees) { skewX_ = degrees; }
void Node::setSkewY(float degrees) { skewY_ = degrees; }

AffineTransform Node::nodeToParentTransform() const {
    // p' = position + R · K · S · (p − anchor), R clockwise by rotation, K the skew.
    const float rad = degreesToRadians(rotation_);
    const float cr = std::cos(rad), sr = std::sin(rad);
    const float kx = skewX_ != 0 ? std::tan(degreesToRadians(skewX_)) : 0;
    const float ky = skewY_ != 0 ? std::tan(degreesToRadians(skewY_)) : 0;
    // K · S
    const float ks00 = scaleX_, ks01 = kx * scaleY_;
    const float ks10 = ky * scaleX_, ks11 = scaleY_;
    // R · (K · S), with R = [[cos, sin], [−sin, cos]]
    AffineTransform t;
    // A rotation of 90 without scale or skew gives a = 0, b = -1, c = 1, d = 0, so (1, 0) goes to
    // (0, -1): a quarter turn clockwise with y pointing up.
    t.a = cr * ks00 + sr * ks10;
    t.c = cr * ks01 + sr * ks11;
    t.b = -sr * ks00 + cr * ks10;
    t.d = -sr * ks01 + cr * ks11;
    const Vec2 anchor = getAnchorPointInPoints();
    Vec2 origin = position_;
    if (ignoreAnchorForPosition_) origin += anchor;
    // Picks the translation that puts the anchor point on origin. For size 100 x 50, anchor (0.5,
    // 0.5), position (200, 100) and no rotation, scale or skew, tx = 200 - 50 = 150 and ty = 100 -
    // 25 = 75. With the anchor ignored, origin is (250, 125) and the translation equals the
    // position.
    t.tx = origin.x - (t.a * anchor.x + t.c * anchor.y);
    t.ty = origin.y - (t.b * anchor.x + t.d * anchor.y);
    return t;
}

AffineTransform Node::nodeToWorldTransform() const {
    AffineTransform t = nodeToParentTransform();
    // Goes from the node outwards, so its own transform applies first and the root's last.
    for (const Node* p = parent_; p; p = p->parent_) t = t.concat(p->nodeToParentTransform());
    return t;
}

AffineTransform Node::worldToNodeTransform() const { return nodeToWorldTransform().inverse(); }
Vec2 Node::convertToNodeSpace(Vec2 worldPoint) const { return worldToNodeTransform().apply(worldPoint); }
Vec2 Node::convertToWorldSpace(Vec2 nodePoint) const { return nodeToWorldTransform().apply(nodePoint); }

// In the parent's coordinates, and from this node's content size alone; children are not counted.
Rect Node::boundingBox() const {
    return nodeToParentTransform().applyToRect(Rect(0, 0, contentSize_.width, contentSize_.height));
}

// --- tree -------------------------------------------------------------------------------------

void Node::addChild(Node* child) { addChild(child, child ? child->zOrder_ : 0); }
// A null child gets placeholder values here and is turned away by the three-argument version.
void Node::addChild(Node* child, int zOrder) { addChild(child, zOrder, child ? child->tag_ : kInvalidTag); }

void Node::addChild(Node* child, int zOrder, int tag) {
    if (!child || child == this) return;
    if (child->parent_) {
        log("addChild: node already has a parent");
        return;
    }
    child->tag_ = tag;
    insertChild(child, zOrder);
    child->parent_ = this;
    // Comes last, so the child finds its parent and siblings in place when it enters. Under a
    // parent that is not running it waits for the parent's onEnter.
    if (running_) child->onEnter();
}

// The child must not be in the list at this point, as changing its z there would break the sorting
// that the search needs. Adding z 0 to -1, 0, 0, 5 puts it just before the 5. parent_ is left to
// the caller.
void Node::insertChild(Node* child, int zOrder) {
    child->zOrder_ = zOrder;
    // After every sibling of the same z: order of adding breaks ties.
    auto pos = std::upper_bound(children_.begin(), children_.end(), zOrder,
                                [](int z, const Ptr<Node>& n) { return z < n->zOrder_; });
    children_.insert(pos, Ptr<Node>(child));
}

void Node::removeChild(Node* child, bool cleanupChild) {
    if (!child || child->parent_ != this) return;
    // Keeps the child alive to the end, since the list may hold its last reference.
    Ptr<Node> keep(child);
    // The child leaves while parent_ is still set, so its onExit and cleanup can reach the parent.
    // Its place in the list is looked up afterwards, as those calls may change the list.
    if (running_) child->onExit();
    if (cleanupChild) child->cleanup();
    auto it = std::find_if(children_.begin(), children_.end(),
                           [child](const Ptr<Node>& n) { return n.get() == child; });
    child->parent_ = nullptr;
    if (it != children_.end()) children_.erase(it);
}

void Node::removeChildByTag(int tag, bool cleanupChild) { removeChild(getChildByTag(tag), cleanupChild); }

void Node::removeAllChildren(bool cleanupChild) {
    // Moved out first, so a callback that adds to this node fills a new list and does not disturb
    // the loop.
    auto children = std::move(children_);
    children_.clear();
    for (Ptr<Node>& child : children) {
        if (running_) child->onExit();
        if (cleanupChild) child->cleanup();
        child->parent_ = nullptr;
    }
}

void Node::removeFromParent(bool cleanupChild) {
    if (parent_) parent_->removeChild(this, cleanupChild);
}

// Searches direct children only and returns the first match in draw order.
Node* Node::getChildByTag(int tag) const {
    for (const Ptr<Node>& child : children_) {
        if (child->tag_ == tag) return child.get();
    }
    return nullptr;
}

void Node::setZOrder(int z) {
    if (parent_) {
        // The parent's list is sorted by z, so the child has to be moved as well.
        parent_->reorderChild(this, z);
    } else {
        zOrder_ = z;
    }
}

// The walk starts at the node itself, so a node counts as its own ancestor. The scheduler's filter
// and the touch dispatcher's modal check thereby include the root they are given.
bool Node::hasAncestor(const Node* ancestor) const {
    for (const Node* node = this; node; node = node->parent_) {
        if (node == ancestor) return true;
    }
    return false;
}

void Node::reorderChild(Node* child, int zOrder) {
    if (!child || child->parent_ != this) return;
    // Erasing may drop the last reference before insertChild takes a new one.
    Ptr<Node> keep(child);
    auto it = std::find_if(children_.begin(), children_.end(),
                           [child](const Ptr<Node>& n) { return n.get() == child; });
    if (it != children_.end()) children_.erase(it);
    // Even with an unchanged z the child ends up behind its siblings of equal z.
    insertChild(child, zOrder);
}

// --- lifecycle ------------------------------------------------------------------------------

void Node::onEnter() {
    // Set before the children enter, so a child that one of them adds here is started by addChild
    // at once.
    running_ = true;
    actions().resumeTarget(this);
    scheduler().resumeTarget(this);
    auto children = children_;  // onEnter of a child may change the list
    for (Ptr<Node>& child : children) {
        // Skips a child that has been removed meanwhile or has already entered.
        if (child->parent_ == this && !child->running_) child->onEnter();
    }
}

// Pauses without cancelling, so a node that enters again goes on with its timers where they
// stopped.
void Node::onExit() {
    running_ = false;
    actions().pauseTarget(this);
    scheduler().pauseTarget(this);
    auto children = children_;
    for (Ptr<Node>& child : children) {
        if (child->parent_ == this && child->running_) child->onExit();
    }
}

// Covers the whole subtree. It also makes the scheduler give up its references to these nodes,
// which would otherwise keep a node with scheduled callbacks alive.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    auto children = children_;
    for (Ptr<Node>& child : children) child->cleanup();
}

// --- actions ----------------------------------------------------------------------------------

Action* Node::runAction(Action* action) {
    actions().addAction(action, this, !running_);
    return action;
}
void Node::stopAllActions() { actions().removeAllActionsFromTarget(this); }
void Node::stopAction(Action* action) { actions().removeAction(action); }
void Node::stopActionByTag(int tag) { actions().removeActionByTag(tag, this); }
Action* Node::getActionByTag(int tag) const { return actions().getActionByTag(tag, this); }
size_t Node::numberOfRunningActions() const { return actions().numberOfRunningActionsInTarget(this); }

// --- scheduler --------------------------------------------------------------------------------

void Node::scheduleUpdate() {
    // The scheduler's entry holds a reference to the node, so the captured this outlasts the
    // callback. A node that is not running starts paused, and onEnter resumes it.
    scheduler().scheduleUpdate(this, [this](float dt) { update(dt); }, !running_);
}
void Node::unscheduleUpdate() { scheduler().unscheduleUpdate(this); }

void Node::schedule(TimerCallback fn, const std::string& key, float interval, unsigned repeat, float delay) {
    scheduler().schedule(this, key, std::move(fn), interval, repeat, delay, !running_);
}
void Node::scheduleOnce(TimerCallback fn, float delay, const std::string& key) {
    // Interval 0 and repeat 0 make a single firing, after delay or, without one, in the first
    // timer pass that reaches it.
    scheduler().schedule(this, key, std::move(fn), 0, 0, delay, !running_);
}
void Node::unschedule(const std::string& key) { scheduler().unschedule(this, key); }
bool Node::isScheduled(const std::string& key) const { return scheduler().isScheduled(this, key); }
void Node::unscheduleAllCallbacks() { scheduler().unscheduleAll(this); }

// --- drawing ----------------------------------------------------------------------------------

void Node::visit(RenderContext& ctx, const AffineTransform& parentToWorld) {
    // Hides the whole subtree, since children are drawn only from here.
    if (!visible_) return;
    const AffineTransform toWorld = nodeToParentTransform().concat(parentToWorld);
    size_t i = 0;
    // Children with negative z go beneath this node's own drawing and the others on top. The list
    // is sorted, so one index serves both loops: with z -1, 0, 2 the node draws after the first
    // child.
    for (; i < children_.size() && children_[i]->zOrder_ < 0; ++i) children_[i]->visit(ctx, toWorld);
    draw(ctx, toWorld);
    for (; i < children_.size(); ++i) children_[i]->visit(ctx, toWorld);
}

}  // namespace engine
