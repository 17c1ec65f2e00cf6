// The built-in interval actions: moves, jumps, Bézier paths, scales, rotations, skews, tints,
// fades and delays, and the composites that run other actions one after another (Sequence),
// together (Spawn) or again (Repeat, RepeatForever).
//
// A "By" action changes the target's value at start by a fixed amount, a "To" action takes it
// from its value at start to a fixed one; the end value is set exactly on the step that reaches
// the duration. Moves by an amount stack: a move made by anything else while one runs carries
// its path along, so two moves at once add up.
//
// Composites step their parts by the parts' own time and restart them with startWithTarget on
// every pass, so one action object must not run in two places at once.
// A callback inside a composite may stop the composite or remove its target; the composite then
// returns at once without touching its parts again.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/core/Types.h"

namespace engine {

/// The reverse of `action` as a finite-time action, or null when it has none.
Ptr<FiniteTimeAction> reversed(const FiniteTimeAction* action);

// --- position ---------------------------------------------------------------------------------

class MoveBy : public ActionInterval {
public:
    /// Moves by `delta` points over `duration` s; stacks.
    static Ptr<MoveBy> create(float duration, Vec2 delta);
    /// Remembers the start position.
    void startWithTarget(Node* target) override;
    /// Places the target at start + delta·t, the start carried along by any other move.
    void update(float t) override;
    /// A MoveBy by −delta.
    Ptr<Action> reverse() const override;

protected:
    MoveBy(float duration, Vec2 delta);
    Vec2 delta_;
    Vec2 start_;
    Vec2 last_;  // where this action last put the target
};

class MoveTo : public ActionInterval {
public:
    /// Moves to `position` (points) over `duration` s.
    static Ptr<MoveTo> create(float duration, Vec2 position);
    /// Remembers the start position.
    void startWithTarget(Node* target) override;
    /// Places the target on the straight line from start to the end position.
    void update(float t) override;

protected:
    MoveTo(float duration, Vec2 position);
    Vec2 start_;
    Vec2 end_;
};

class JumpBy : public ActionInterval {
public:
    /// Hops `jumps` hops of `height` points while moving by `delta` over `duration` s; stacks.
    static Ptr<JumpBy> create(float duration, Vec2 delta, float height, int jumps);
    /// Remembers the start position.
    void startWithTarget(Node* target) override;
    /// Places the target on the hop path; it lands exactly at start + delta.
    void update(float t) override;
    /// A JumpBy by −delta with the same hops.
    Ptr<Action> reverse() const override;

protected:
    JumpBy(float duration, Vec2 delta, float height, int jumps);
    /// Height above the straight way at progress t, in points.
    float hopAt(float t) const;
    Vec2 delta_;
    float height_;
    int jumps_;
    Vec2 start_;
    Vec2 last_;  // where this action last put the target
};

class JumpTo : public JumpBy {
public:
    /// Hops `jumps` hops of `height` points to `position` over `duration` s.
    static Ptr<JumpTo> create(float duration, Vec2 position, float height, int jumps);
    /// Remembers the start position and the way to the end position.
    void startWithTarget(Node* target) override;
    /// Places the target on the hop path; it lands exactly on the end position.
    void update(float t) override;
    /// None: the end position is absolute.
    Ptr<Action> reverse() const override { return nullptr; }

protected:
    JumpTo(float duration, Vec2 position, float height, int jumps);
    Vec2 position_;
};

/// A cubic Bézier path: two control points and the end point.
struct BezierConfig {
    Vec2 control1;
    Vec2 control2;
    Vec2 end;
};

class BezierBy : public ActionInterval {
public:
    /// Follows the cubic path, points relative to the start, over `duration` s; stacks.
    static Ptr<BezierBy> create(float duration, const BezierConfig& path);
    /// Same, with the points given one by one.
    static Ptr<BezierBy> create(float duration, Vec2 control1, Vec2 control2, Vec2 end);
    /// Remembers the start position.
    void startWithTarget(Node* target) override;
    /// Places the target on the curve at parameter t.
    void update(float t) override;
    /// The same curve walked backwards, back to the start.
    Ptr<Action> reverse() const override;

protected:
    BezierBy(float duration, const BezierConfig& path);
    BezierConfig path_;
    Vec2 start_;
    Vec2 last_;  // where this action last put the target
};

class BezierTo : public BezierBy {
public:
    /// Follows the cubic path from the start position to `path.end`; absolute points.
    static Ptr<BezierTo> create(float duration, const BezierConfig& path);
    /// Same, with the points given one by one.
    static Ptr<BezierTo> create(float duration, Vec2 control1, Vec2 control2, Vec2 end);
    /// Places the target on the curve at parameter t; exactly on the end point at t = 1.
    void update(float t) override;
    /// None: the points are absolute.
    Ptr<Action> reverse() const override { return nullptr; }

protected:
    using BezierBy::BezierBy;
};

// --- scale, rotation, skew ----------------------------------------------------------------------

class ScaleBy : public ActionInterval {
public:
    /// Multiplies both scales by `factor` over `duration` s.
    static Ptr<ScaleBy> create(float duration, float factor);
    /// Multiplies the x and y scales by `sx` and `sy` over `duration` s.
    static Ptr<ScaleBy> create(float duration, float sx, float sy);
    /// Remembers the start scales.
    void startWithTarget(Node* target) override;
    /// Sets the scales between the start and end values.
    void update(float t) override;
    /// A ScaleBy by the inverse factors; null when a factor is 0.
    Ptr<Action> reverse() const override;

protected:
    ScaleBy(float duration, float sx, float sy);
    float factorX_, factorY_;
    float startX_ = 1, startY_ = 1;
    float endX_ = 1, endY_ = 1;
};

class ScaleTo : public ActionInterval {
public:
    /// Scales both axes to `scale` over `duration` s.
    static Ptr<ScaleTo> create(float duration, float scale);
    /// Scales to `sx`, `sy` over `duration` s.
    static Ptr<ScaleTo> create(float duration, float sx, float sy);
    /// Remembers the start scales.
    void startWithTarget(Node* target) override;
    /// Sets the scales between the start and end values.
    void update(float t) override;

protected:
    ScaleTo(float duration, float sx, float sy);
    float endX_, endY_;
    float startX_ = 1, startY_ = 1;
};

class RotateBy : public ActionInterval {
public:
    /// Turns by `degrees` (clockwise positive) over `duration` s.
    static Ptr<RotateBy> create(float duration, float degrees);
    /// Remembers the start angle.
    void startWithTarget(Node* target) override;
    /// Sets the angle start + degrees·t, the start carried along by any other turn.
    void update(float t) override;
    /// A RotateBy by −degrees.
    Ptr<Action> reverse() const override;

protected:
    RotateBy(float duration, float degrees);
    float angle_;
    float start_ = 0;
    float last_ = 0;  // the angle this action last set
};

class RotateTo : public ActionInterval {
public:
    /// Turns to `degrees` the shorter way (at most 180°) over `duration` s; ends on `degrees`.
    static Ptr<RotateTo> create(float duration, float degrees);
    /// Remembers the start angle and the shorter turn.
    void startWithTarget(Node* target) override;
    /// Sets the angle part way along the turn; exactly `degrees` at t = 1.
    void update(float t) override;

protected:
    RotateTo(float duration, float degrees);
    float angle_;
    float start_ = 0;
    float turn_ = 0;
};

class SkewBy : public ActionInterval {
public:
    /// Changes the skew angles by `dx`, `dy` degrees over `duration` s.
    static Ptr<SkewBy> create(float duration, float dx, float dy);
    /// Remembers the start angles.
    void startWithTarget(Node* target) override;
    /// Sets the skews between the start and end values.
    void update(float t) override;
    /// A SkewBy by (−dx, −dy).
    Ptr<Action> reverse() const override;

protected:
    SkewBy(float duration, float dx, float dy);
    float deltaX_, deltaY_;
    float startX_ = 0, startY_ = 0;
    float endX_ = 0, endY_ = 0;
};

class SkewTo : public ActionInterval {
public:
    /// Skews to `sx`, `sy` degrees over `duration` s.
    static Ptr<SkewTo> create(float duration, float sx, float sy);
    /// Remembers the start angles.
    void startWithTarget(Node* target) override;
    /// Sets the skews between the start and end values.
    void update(float t) override;

protected:
    SkewTo(float duration, float sx, float sy);
    float endX_, endY_;
    float startX_ = 0, startY_ = 0;
};

// --- colour and opacity ---------------------------------------------------------------------------

class TintBy : public ActionInterval {
public:
    /// Changes the colour by signed channel amounts over `duration` s; channels stay in 0..255.
    static Ptr<TintBy> create(float duration, int16_t dr, int16_t dg, int16_t db);
    /// Remembers the start colour.
    void startWithTarget(Node* target) override;
    /// Sets the colour between the start and end values.
    void update(float t) override;
    /// A TintBy by the negated amounts.
    Ptr<Action> reverse() const override;

protected:
    TintBy(float duration, int16_t dr, int16_t dg, int16_t db);
    int16_t dr_, dg_, db_;
    Color3B start_;
    Color3B end_;
};

class TintTo : public ActionInterval {
public:
    /// Tints to (r, g, b) over `duration` s.
    static Ptr<TintTo> create(float duration, uint8_t r, uint8_t g, uint8_t b);
    /// Tints to `color` over `duration` s.
    static Ptr<TintTo> create(float duration, Color3B color);
    /// Remembers the start colour.
    void startWithTarget(Node* target) override;
    /// Sets the colour between the start and end values.
    void update(float t) override;

protected:
    TintTo(float duration, Color3B color);
    Color3B end_;
    Color3B start_;
};

class FadeTo : public ActionInterval {
public:
    /// Fades from the current opacity to `opacity` (0..255) over `duration` s.
    static Ptr<FadeTo> create(float duration, uint8_t opacity);
    /// Remembers the start opacity.
    void startWithTarget(Node* target) override;
    /// Sets the opacity between the start and end values.
    void update(float t) override;

protected:
    FadeTo(float duration, uint8_t opacity);
    uint8_t end_;
    uint8_t start_ = 255;
};

class FadeIn : public FadeTo {
public:
    /// Fades from 0 to 255 over `duration` s, whatever the opacity was.
    static Ptr<FadeIn> create(float duration);
    /// Sets the opacity to 0.
    void startWithTarget(Node* target) override;
    /// A FadeOut of the same duration.
    Ptr<Action> reverse() const override;

protected:
    explicit FadeIn(float duration) : FadeTo(duration, 255) {}
};

class FadeOut : public FadeTo {
public:
    /// Fades from 255 to 0 over `duration` s, whatever the opacity was.
    static Ptr<FadeOut> create(float duration);
    /// Sets the opacity to 255.
    void startWithTarget(Node* target) override;
    /// A FadeIn of the same duration.
    Ptr<Action> reverse() const override;

protected:
    explicit FadeOut(float duration) : FadeTo(duration, 0) {}
};

class DelayTime : public ActionInterval {
public:
    /// Does nothing for `duration` s.
    static Ptr<DelayTime> create(float duration);
    /// Another delay of the same length.
    Ptr<Action> reverse() const override;

protected:
    explicit DelayTime(float duration) : ActionInterval(duration) {}
};

// --- composites ---------------------------------------------------------------------------------

namespace detail {
/// An inner action of a composite and how far it has run in the current pass.
struct ActionPart {
    Ptr<FiniteTimeAction> action;
    ActionInterval* interval = nullptr;  // the same action when it measures its own time
    double begin = 0;                    // s after the composite's start (sequences)
    double ran = 0;                      // s stepped in this pass
    bool running = false;
};
}  // namespace detail

/// Base of Sequence, Spawn and Repeat: maps its own time onto its parts.
class CompositeAction : public ActionInterval {
public:
    /// Advances by dt seconds, keeping time in double precision for the parts.
    void step(float dt) override;
    /// Runs the parts to progress t of the whole.
    void update(float t) override;
    /// Stops the parts still running, then this action.
    void stop() override;

protected:
    using Part = detail::ActionPart;
    explicit CompositeAction(float duration) : ActionInterval(duration) {}
    /// Runs the parts up to `time` s since the start (infinity: to the very end).
    virtual void advance(double time) = 0;
    /// Forgets the previous pass (stopping its running parts); false when that stopped us.
    bool beginPass(Node* target);
    /// True while the pass numbered `pass` is still the current one and has a target.
    bool alive(unsigned pass) const { return pass_ == pass && target_; }
    /// Starts `part`; false when that stopped or restarted this action.
    bool startPart(Part& part);
    /// Steps `part` to `local` s of its time, or with `toEnd` to its end and stops it; false once stopped.
    bool runPart(Part& part, double local, bool toEnd);

    std::vector<Part> parts_;
    unsigned pass_ = 0;
};

class Sequence : public CompositeAction {
public:
    /// Runs `actions` one after another; null entries are skipped.
    static Ptr<Sequence> create(std::initializer_list<FiniteTimeAction*> actions);
    /// Same, from a list built at run time.
    static Ptr<Sequence> create(const std::vector<Ptr<FiniteTimeAction>>& actions);
    /// Starts the first part.
    void startWithTarget(Node* target) override;
    /// The reversed parts in reverse order; null when a part has no reverse.
    Ptr<Action> reverse() const override;

protected:
    explicit Sequence(const std::vector<Ptr<FiniteTimeAction>>& actions);
    void advance(double time) override;
    size_t current_ = 0;
};

class Spawn : public CompositeAction {
public:
    /// Runs `actions` together; lasts as long as the longest, the others hold their end.
    static Ptr<Spawn> create(std::initializer_list<FiniteTimeAction*> actions);
    /// Same, from a list built at run time.
    static Ptr<Spawn> create(const std::vector<Ptr<FiniteTimeAction>>& actions);
    /// Starts every part.
    void startWithTarget(Node* target) override;
    /// Every part reversed, the shorter ones delayed so all end together; null when one has none.
    Ptr<Action> reverse() const override;

protected:
    explicit Spawn(const std::vector<Ptr<FiniteTimeAction>>& actions);
    void advance(double time) override;
};

class Repeat : public CompositeAction {
public:
    /// Runs `action` `times` times in a row (0 does nothing).
    static Ptr<Repeat> create(FiniteTimeAction* action, unsigned times);
    /// Starts the first pass of the inner action.
    void startWithTarget(Node* target) override;
    /// The inner action reversed, as many times; null when it has no reverse.
    Ptr<Action> reverse() const override;

protected:
    Repeat(FiniteTimeAction* action, unsigned times);
    void advance(double time) override;
    unsigned times_;
    unsigned loopsDone_ = 0;
};

/// Runs its inner action again and again and is never done; time left over at the end of a pass
/// goes into the next one. Not a finite-time action, so it cannot be a part of a composite.
class RepeatForever : public Action {
public:
    /// Repeats `action` until stopped.
    static Ptr<RepeatForever> create(FiniteTimeAction* action);
    /// Starts the first pass.
    void startWithTarget(Node* target) override;
    /// Advances by dt seconds, as many passes as dt covers.
    void step(float dt) override;
    /// Never.
    bool isDone() const override { return false; }
    /// Stops the inner action, then this one.
    void stop() override;
    /// Forever the reversed inner action; null when it has no reverse.
    Ptr<Action> reverse() const override;

protected:
    explicit RepeatForever(FiniteTimeAction* action);
    bool alive(unsigned pass) const { return pass_ == pass && target_; }
    detail::ActionPart inner_;
    double passTime_ = 0;  // s into the current pass
    unsigned pass_ = 0;
};

}  // namespace engine
