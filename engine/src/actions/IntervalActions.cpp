/*
 * Changes a node's properties gradually over a duration, and combines such actions one after
 * another, side by side or in loops. Starting an action records the target's current value; update
 * then takes the progress t and writes the matching value, reaching the end at t = 1. Composites
 * turn elapsed time into local time for their parts and take each part through start, step and
 * stop. Any of these calls may restart or stop the composite itself, so a pass counter is checked
 * after each one and an outdated pass returns at once.
 */
#include "engine/actions/IntervalActions.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/nodes/Node.h"

namespace engine {

namespace {

// Sums of float frame times drift below the duration by a few ulps; this much short still ends.
constexpr double kEndTolerance = 1e-6;
// Passed to advance as the time: infinity lies beyond every boundary, so all remaining parts run
// to their ends whatever the rounding of the sums.
constexpr double kToEnd = std::numeric_limits<double>::infinity();

// The end value itself at t = 1, so that ends are exact whatever the rounding on the way.
float mix(float a, float b, float t) { return t >= 1 ? b : a + (b - a) * t; }
Vec2 mix(Vec2 a, Vec2 b, float t) { return t >= 1 ? b : a + (b - a) * t; }
uint8_t mix(uint8_t a, uint8_t b, float t) {
    if (t >= 1) return b;
    // Rounds to the nearest step instead of cutting off: from 0 to 255 at t = 0.5 gives 127.5,
    // which becomes 128.
    const long v = std::lround(a + (static_cast<float>(b) - a) * t);
    // A t below 0 would leave the byte range and wrap in the cast: from 10 to 250 at t = -0.1
    // gives -14, held at 0.
    return static_cast<uint8_t>(std::clamp(v, 0L, 255L));
}
Color3B mix(Color3B a, Color3B b, float t) { return {mix(a.r, b.r, t), mix(a.g, b.g, t), mix(a.b, b.b, t)}; }

// The sum is done in int, so it cannot wrap before the clamp: 200 + 100 is 300 and ends as 255.
uint8_t addChannel(uint8_t value, int16_t delta) {
    return static_cast<uint8_t>(std::clamp(value + delta, 0, 255));
}

// Point on a cubic Bezier curve. The four weights add up to 1; at t = 0.5 they are 1/8, 3/8, 3/8
// and 1/8. The end point is returned directly so that it is exact.
Vec2 cubic(Vec2 p0, Vec2 p1, Vec2 p2, Vec2 p3, float t) {
    if (t >= 1) return p3;
    const float u = 1 - t;
    return p0 * (u * u * u) + p1 * (3 * u * u * t) + p2 * (3 * u * t * t) + p3 * (t * t * t);
}

// Moves `node` to `p` and returns where it ended up: a node may round what it is given, and
// only a real difference should count as another action moving it.
Vec2 placeAt(Node& node, Vec2 p) {
    node.setPosition(p);
    return node.getPosition();
}

using detail::ActionPart;

ActionPart makePart(FiniteTimeAction* action, double begin) {
    ActionPart part;
    part.action = action;
    // Null for an action that is not an interval; runPartTo then takes the part's own ran value as
    // its clock.
    part.interval = dynamic_cast<ActionInterval*>(action);
    part.begin = begin;
    return part;
}

// The flag is set before the start call, so a stop or restart made from inside it finds this part
// running and stops it. A false result means the caller's pass is over and it must return without
// touching its state.
template <class Alive>
bool startPartOn(ActionPart& part, Node* target, Alive alive) {
    part.ran = 0;
    part.running = true;
    part.action->startWithTarget(target);
    return alive();
}

// Brings a started part to a local time, or with toEnd finishes and stops it. As with starting,
// false tells the caller to leave at once.
template <class Alive>
bool runPartTo(ActionPart& part, double local, bool toEnd, Alive alive) {
    FiniteTimeAction* action = part.action;
    const double duration = action->getDuration();
    // With toEnd the local time is not used, since it may be infinite.
    const double to = toEnd ? duration : std::clamp(local, 0.0, duration);
    // An interval's own clock is the truth: stepping to it keeps float rounding from adding up.
    const double from = part.interval ? part.interval->getElapsed() : part.ran;
    part.ran = to;
    // Only the missing difference is stepped: a part at 0.5 asked for 0.7 gets 0.2. Asked for 0.3
    // it gets 0, so parts never run backwards.
    action->step(static_cast<float>(std::max(0.0, to - from)));
    if (!alive()) return false;
    if (!toEnd) return true;
    // One float step across a long part can land microseconds short of its end.
    if (!action->isDone()) {
        action->update(1);
        if (!alive()) return false;
    }
    // Cleared before the stop call, so that a composite stopped or restarted from inside it does
    // not stop this part a second time.
    part.running = false;
    action->stop();
    return alive();
}

std::vector<Ptr<FiniteTimeAction>> listOf(std::initializer_list<FiniteTimeAction*> actions) {
    return {actions.begin(), actions.end()};
}

// Null entries add nothing here and are skipped again when the parts are built, so the total
// matches the parts. An empty list gives 0.
float sumOfDurations(const std::vector<Ptr<FiniteTimeAction>>& actions) {
    double sum = 0;
    for (const auto& a : actions) {
        if (a) sum += a->getDuration();
    }
    return static_cast<float>(sum);
}

float longestDuration(const std::vector<Ptr<FiniteTimeAction>>& actions) {
    float longest = 0;
    for (const auto& a : actions) {
        if (a) longest = std::max(longest, a->getDuration());
    }
    return longest;
}

}  // namespace

// Gives null when there is no action, when it has no reverse, or when the reverse is not a finite
// action. The composites below treat null as a reason to give up their own reverse.
Ptr<FiniteTimeAction> reversed(const FiniteTimeAction* action) {
    if (!action) return nullptr;
    Ptr<Action> r = action->reverse();
    return Ptr<FiniteTimeAction>(dynamic_cast<FiniteTimeAction*>(r.get()));
}

// --- MoveBy / MoveTo --------------------------------------------------------------------------

MoveBy::MoveBy(float duration, Vec2 delta) : ActionInterval(duration), delta_(delta) {}
Ptr<MoveBy> MoveBy::create(float duration, Vec2 delta) { return Ptr<MoveBy>(new MoveBy(duration, delta)); }

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // With last_ equal to start_, the first update sees no movement by others.
    start_ = last_ = target->getPosition();
}

void MoveBy::update(float t) {
    if (!target_) return;
    // Whatever moved the target since our last step carries this path along, so two moves
    // running at once add up (a second hop started mid-hop still lands on the ground).
    start_ += target_->getPosition() - last_;
    // For example, with start 0 and delta 10 the node is at 5 halfway. If another action then puts
    // it at 8, start_ becomes 3 and this move ends at 13.
    last_ = placeAt(*target_, mix(start_, start_ + delta_, t));
}

Ptr<Action> MoveBy::reverse() const { return create(duration_, -delta_); }

MoveTo::MoveTo(float duration, Vec2 position) : ActionInterval(duration), end_(position) {}
Ptr<MoveTo> MoveTo::create(float duration, Vec2 position) {
    return Ptr<MoveTo>(new MoveTo(duration, position));
}

void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}

// Writes positions between the recorded start and the fixed end, so movement by others in the
// meantime is overwritten, unlike in MoveBy.
void MoveTo::update(float t) {
    if (target_) target_->setPosition(mix(start_, end_, t));
}

// --- JumpBy / JumpTo --------------------------------------------------------------------------

JumpBy::JumpBy(float duration, Vec2 delta, float height, int jumps)
    : ActionInterval(duration), delta_(delta), height_(height), jumps_(std::max(0, jumps)) {}

Ptr<JumpBy> JumpBy::create(float duration, Vec2 delta, float height, int jumps) {
    return Ptr<JumpBy>(new JumpBy(duration, delta, height, jumps));
}

void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = last_ = target->getPosition();
}

// Height above the straight path at progress t. With 2 jumps the peaks are at t = 0.25 and t =
// 0.75, where f is 0.5. With 0 jumps f stays 0 and the path is flat.
float JumpBy::hopAt(float t) const {
    if (t >= 1) return 0;
    // Each hop is the parabola 4·h·f·(1 − f) over its own fraction f.
    const float f = std::fmod(t * static_cast<float>(jumps_), 1.0f);
    // The factor 4 makes the peak equal height_: for height 40, f = 0.25 gives 30 and f = 0.5
    // gives 40.
    return height_ * 4 * f * (1 - f);
}

void JumpBy::update(float t) {
    if (!target_) return;
    // Movement by others shifts the start, as in MoveBy. The hop is part of last_, so it is not
    // mistaken for such movement.
    start_ += target_->getPosition() - last_;
    const Vec2 p = t >= 1 ? start_ + delta_ : start_ + delta_ * t + Vec2(0, hopAt(t));
    last_ = placeAt(*target_, p);
}

// Only the offset is negated; the height keeps its sign, so the way back hops in the same
// direction.
Ptr<Action> JumpBy::reverse() const { return create(duration_, -delta_, height_, jumps_); }

JumpTo::JumpTo(float duration, Vec2 position, float height, int jumps)
    : JumpBy(duration, Vec2(), height, jumps), position_(position) {}

Ptr<JumpTo> JumpTo::create(float duration, Vec2 position, float height, int jumps) {
    return Ptr<JumpTo>(new JumpTo(duration, position, height, jumps));
}

void JumpTo::startWithTarget(Node* target) {
    JumpBy::startWithTarget(target);
    // The offset depends on where the node stands, so it can only be worked out here; until the
    // first start it is the zero given by the constructor.
    delta_ = position_ - start_;
}

void JumpTo::update(float t) {
    // A straight blend to the fixed position with the hop added on top. At t = 1 the hop is 0, so
    // the node lands exactly on position_.
    if (target_) target_->setPosition(mix(start_, position_, t) + Vec2(0, hopAt(t)));
}

// --- BezierBy / BezierTo ----------------------------------------------------------------------

BezierBy::BezierBy(float duration, const BezierConfig& path) : ActionInterval(duration), path_(path) {}

Ptr<BezierBy> BezierBy::create(float duration, const BezierConfig& path) {
    return Ptr<BezierBy>(new BezierBy(duration, path));
}
Ptr<BezierBy> BezierBy::create(float duration, Vec2 control1, Vec2 control2, Vec2 end) {
    return create(duration, BezierConfig{control1, control2, end});
}

void BezierBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = last_ = target->getPosition();
}

void BezierBy::update(float t) {
    if (!target_) return;
    start_ += target_->getPosition() - last_;
    // The path's points are offsets from the start, so the curve is evaluated from zero and then
    // added to start_, which may have shifted.
    last_ = placeAt(*target_, start_ + cubic(Vec2(), path_.control1, path_.control2, path_.end, t));
}

// Along one axis, controls 2 and 7 with end 10 turn into controls -3 and -8 with end -10.
Ptr<Action> BezierBy::reverse() const {
    // Walking the curve backwards from its end: the control points swap, measured from the end.
    return create(duration_, path_.control2 - path_.end, path_.control1 - path_.end, -path_.end);
}

Ptr<BezierTo> BezierTo::create(float duration, const BezierConfig& path) {
    return Ptr<BezierTo>(new BezierTo(duration, path));
}
Ptr<BezierTo> BezierTo::create(float duration, Vec2 control1, Vec2 control2, Vec2 end) {
    return create(duration, BezierConfig{control1, control2, end});
}

// Here the control points and the end are positions, not offsets, so start_ enters the curve as
// its first point and movement by others is not carried along.
void BezierTo::update(float t) {
    if (target_) target_->setPosition(cubic(start_, path_.control1, path_.control2, path_.end, t));
}

// --- ScaleBy / ScaleTo ------------------------------------------------------------------------

ScaleBy::ScaleBy(float duration, float sx, float sy) : ActionInterval(duration), factorX_(sx), factorY_(sy) {}
Ptr<ScaleBy> ScaleBy::create(float duration, float factor) { return create(duration, factor, factor); }
Ptr<ScaleBy> ScaleBy::create(float duration, float sx, float sy) {
    return Ptr<ScaleBy>(new ScaleBy(duration, sx, sy));
}

void ScaleBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
    // The factor applies to the scale found at the start: 2 with factor 1.5 ends at 3. The end is
    // fixed from here on, so changes made by others during the run are overwritten.
    endX_ = startX_ * factorX_;
    endY_ = startY_ * factorY_;
}

void ScaleBy::update(float t) {
    if (target_) target_->setScale(mix(startX_, endX_, t), mix(startY_, endY_, t));
}

Ptr<Action> ScaleBy::reverse() const {
    // A factor of 0 has no inverse, so there is no way back. Otherwise a factor of 4 is undone by
    // 0.25.
    if (factorX_ == 0 || factorY_ == 0) return nullptr;
    return create(duration_, 1 / factorX_, 1 / factorY_);
}

ScaleTo::ScaleTo(float duration, float sx, float sy) : ActionInterval(duration), endX_(sx), endY_(sy) {}
Ptr<ScaleTo> ScaleTo::create(float duration, float scale) { return create(duration, scale, scale); }
Ptr<ScaleTo> ScaleTo::create(float duration, float sx, float sy) {
    return Ptr<ScaleTo>(new ScaleTo(duration, sx, sy));
}

// Only the start is read again; the end was given at construction, so the action can be restarted
// from any scale.
void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}

void ScaleTo::update(float t) {
    if (target_) target_->setScale(mix(startX_, endX_, t), mix(startY_, endY_, t));
}

// --- RotateBy / RotateTo ----------------------------------------------------------------------

RotateBy::RotateBy(float duration, float degrees) : ActionInterval(duration), angle_(degrees) {}
Ptr<RotateBy> RotateBy::create(float duration, float degrees) {
    return Ptr<RotateBy>(new RotateBy(duration, degrees));
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = last_ = target->getRotation();
}

void RotateBy::update(float t) {
    if (!target_) return;
    // As with moves: any other turn since our last step carries this one along, so two turns
    // running at once add up instead of the later one overwriting the earlier.
    start_ += target_->getRotation() - last_;
    // The remembered value is the computed one, not one read back from the node as placeAt does
    // for positions.
    last_ = start_ + angle_ * t;
    target_->setRotation(last_);
}

Ptr<Action> RotateBy::reverse() const { return create(duration_, -angle_); }

RotateTo::RotateTo(float duration, float degrees) : ActionInterval(duration), angle_(degrees) {}
Ptr<RotateTo> RotateTo::create(float duration, float degrees) {
    return Ptr<RotateTo>(new RotateTo(duration, degrees));
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
    // Picks the shorter way round. fmod keeps the sign and leaves a turn between -360 and 360, and
    // the correction brings it within 180 either way. From 350 to 10 the difference is -340, which
    // becomes 20: the angle runs up towards 370 and is then set to 10.
    turn_ = std::fmod(angle_ - start_, 360.0f);
    if (turn_ > 180) {
        turn_ -= 360;
    } else if (turn_ < -180) {
        turn_ += 360;
    }
}

void RotateTo::update(float t) {
    if (!target_) return;
    // On the way the angle runs past ±360 when that is shorter; it lands on the asked value.
    target_->setRotation(t >= 1 ? angle_ : start_ + turn_ * t);
}

// --- SkewBy / SkewTo --------------------------------------------------------------------------

SkewBy::SkewBy(float duration, float dx, float dy) : ActionInterval(duration), deltaX_(dx), deltaY_(dy) {}
Ptr<SkewBy> SkewBy::create(float duration, float dx, float dy) {
    return Ptr<SkewBy>(new SkewBy(duration, dx, dy));
}

void SkewBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getSkewX();
    startY_ = target->getSkewY();
    // As with ScaleBy, the end is fixed at the start. Two skews running at once therefore do not
    // add up; the one that writes last decides.
    endX_ = startX_ + deltaX_;
    endY_ = startY_ + deltaY_;
}

void SkewBy::update(float t) {
    if (!target_) return;
    target_->setSkewX(mix(startX_, endX_, t));
    target_->setSkewY(mix(startY_, endY_, t));
}

Ptr<Action> SkewBy::reverse() const { return create(duration_, -deltaX_, -deltaY_); }

SkewTo::SkewTo(float duration, float sx, float sy) : ActionInterval(duration), endX_(sx), endY_(sy) {}
Ptr<SkewTo> SkewTo::create(float duration, float sx, float sy) {
    return Ptr<SkewTo>(new SkewTo(duration, sx, sy));
}

void SkewTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getSkewX();
    startY_ = target->getSkewY();
}

void SkewTo::update(float t) {
    if (!target_) return;
    target_->setSkewX(mix(startX_, endX_, t));
    target_->setSkewY(mix(startY_, endY_, t));
}

// --- TintBy / TintTo --------------------------------------------------------------------------

TintBy::TintBy(float duration, int16_t dr, int16_t dg, int16_t db)
    : ActionInterval(duration), dr_(dr), dg_(dg), db_(db) {}

Ptr<TintBy> TintBy::create(float duration, int16_t dr, int16_t dg, int16_t db) {
    return Ptr<TintBy>(new TintBy(duration, dr, dg, db));
}

void TintBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getColor();
    // The end is clamped per channel, so part of a large change can be lost: 200 plus 100 ends at
    // 255, and the reverse then leads to 155, not back to 200.
    end_ = {addChannel(start_.r, dr_), addChannel(start_.g, dg_), addChannel(start_.b, db_)};
}

void TintBy::update(float t) {
    if (target_) target_->setColor(mix(start_, end_, t));
}

// Negating an int16_t gives an int, hence the casts back.
Ptr<Action> TintBy::reverse() const {
    return create(duration_, static_cast<int16_t>(-dr_), static_cast<int16_t>(-dg_),
                  static_cast<int16_t>(-db_));
}

TintTo::TintTo(float duration, Color3B color) : ActionInterval(duration), end_(color) {}
Ptr<TintTo> TintTo::create(float duration, uint8_t r, uint8_t g, uint8_t b) {
    return create(duration, Color3B{r, g, b});
}
Ptr<TintTo> TintTo::create(float duration, Color3B color) { return Ptr<TintTo>(new TintTo(duration, color)); }

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getColor();
}

void TintTo::update(float t) {
    if (target_) target_->setColor(mix(start_, end_, t));
}

// --- fades and delay --------------------------------------------------------------------------

FadeTo::FadeTo(float duration, uint8_t opacity) : ActionInterval(duration), end_(opacity) {}
Ptr<FadeTo> FadeTo::create(float duration, uint8_t opacity) {
    return Ptr<FadeTo>(new FadeTo(duration, opacity));
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getOpacity();
}

void FadeTo::update(float t) {
    if (target_) target_->setOpacity(mix(start_, end_, t));
}

Ptr<FadeIn> FadeIn::create(float duration) { return Ptr<FadeIn>(new FadeIn(duration)); }

void FadeIn::startWithTarget(Node* target) {
    // Must come before the base start, which records the current opacity as the starting value;
    // the other way round, the fade would begin at the old opacity.
    target->setOpacity(0);
    FadeTo::startWithTarget(target);
}

Ptr<Action> FadeIn::reverse() const { return FadeOut::create(duration_); }

Ptr<FadeOut> FadeOut::create(float duration) { return Ptr<FadeOut>(new FadeOut(duration)); }

void FadeOut::startWithTarget(Node* target) {
    // Same order as in FadeIn: the node is made opaque first, so that 255 is what gets recorded as
    // the start.
    target->setOpacity(255);
    FadeTo::startWithTarget(target);
}

Ptr<Action> FadeOut::reverse() const { return FadeIn::create(duration_); }

Ptr<DelayTime> DelayTime::create(float duration) { return Ptr<DelayTime>(new DelayTime(duration)); }
// A wait is the same in both directions.
Ptr<Action> DelayTime::reverse() const { return create(duration_); }

// --- CompositeAction --------------------------------------------------------------------------

void CompositeAction::step(float dt) {
    if (!target_) return;
    // If the frame times of a 1 second action add up to 0.9999995, the tolerance still counts it
    // as finished.
    elapsed_ += dt;
    // Time stays in double here: the parts' boundaries are exact sums, not float progress.
    advance(elapsed_ + kEndTolerance >= duration_ ? kToEnd : elapsed_);
}

// Drives the parts from progress instead of frame time and leaves elapsed_ alone. A t below 0
// counts as 0.
void CompositeAction::update(float t) {
    if (!target_) return;
    advance(t >= 1 ? kToEnd : std::max(0.0, static_cast<double>(t) * duration_));
}

void CompositeAction::stop() {
    // Raised first, so that any start, advance or stop of this composite still waiting further up
    // the call stack sees that its pass is over.
    const unsigned pass = ++pass_;
    for (Part& part : parts_) {
        if (!part.running) continue;
        part.running = false;
        part.action->stop();
        if (pass_ != pass) return;  // a part's stop restarted us: that pass owns the target now
    }
    ActionInterval::stop();
}

// First half of starting a composite: ends what is left of an earlier run, then takes the new
// target. False means that a part's stop began a newer pass, and the caller must not start
// anything.
bool CompositeAction::beginPass(Node* target) {
    const unsigned pass = ++pass_;
    for (Part& part : parts_) {
        if (!part.running) continue;
        part.running = false;
        part.action->stop();
        if (pass_ != pass) return false;
    }
    // Comes after the loop, so that old parts are stopped before the new target is taken.
    ActionInterval::startWithTarget(target);
    return true;
}

bool CompositeAction::startPart(Part& part) {
    // The number is saved before the call, because the call itself may raise pass_.
    const unsigned pass = pass_;
    return startPartOn(part, target_, [this, pass] { return alive(pass); });
}

bool CompositeAction::runPart(Part& part, double local, bool toEnd) {
    const unsigned pass = pass_;
    return runPartTo(part, local, toEnd, [this, pass] { return alive(pass); });
}

// --- Sequence ---------------------------------------------------------------------------------

Sequence::Sequence(const std::vector<Ptr<FiniteTimeAction>>& actions)
    : CompositeAction(sumOfDurations(actions)) {
    // Begins are summed in double in list order: durations 1, 0 and 2 begin at 0, 1 and 1.
    double begin = 0;
    for (const auto& a : actions) {
        if (!a) continue;
        parts_.push_back(makePart(a, begin));
        begin += a->getDuration();
    }
}

Ptr<Sequence> Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(listOf(actions));
}
Ptr<Sequence> Sequence::create(const std::vector<Ptr<FiniteTimeAction>>& actions) {
    return Ptr<Sequence>(new Sequence(actions));
}

// Only the first part starts here. Later ones start when their time comes, so they read the values
// their predecessors left on the node.
void Sequence::startWithTarget(Node* target) {
    if (!beginPass(target)) return;
    current_ = 0;
    if (!parts_.empty()) startPart(parts_[0]);
}

// One call can finish several parts. With durations 1, 0 and 2, time 1.5 ends the first, runs the
// second and brings the third to 0.5. Once current_ is past the last part, nothing more happens.
void Sequence::advance(double time) {
    while (current_ < parts_.size()) {
        Part& part = parts_[current_];
        if (!part.running) {
            if (time + kEndTolerance < part.begin) return;
            if (!startPart(part)) return;
        }
        // A part reached exactly at its boundary still gets its first step now, so an instant
        // placed there acts in the frame the part before it ends.
        const bool toEnd = time + kEndTolerance >= part.begin + part.action->getDuration();
        if (!runPart(part, time - part.begin, toEnd)) return;
        if (!toEnd) return;
        // Reached only while the pass is alive; after a restart from inside the part, current_
        // belongs to the new pass and must stay as it is.
        ++current_;
    }
}

// Reverses each part and takes them from last to first. One part without a reverse makes the whole
// result null, so no step is silently dropped.
Ptr<Action> Sequence::reverse() const {
    std::vector<Ptr<FiniteTimeAction>> back;
    for (auto it = parts_.rbegin(); it != parts_.rend(); ++it) {
        Ptr<FiniteTimeAction> r = reversed(it->action);
        if (!r) return nullptr;
        back.push_back(r);
    }
    return create(back);
}

// --- Spawn ------------------------------------------------------------------------------------

Spawn::Spawn(const std::vector<Ptr<FiniteTimeAction>>& actions) : CompositeAction(longestDuration(actions)) {
    for (const auto& a : actions) {
        if (a) parts_.push_back(makePart(a, 0));
    }
}

Ptr<Spawn> Spawn::create(std::initializer_list<FiniteTimeAction*> actions) { return create(listOf(actions)); }
Ptr<Spawn> Spawn::create(const std::vector<Ptr<FiniteTimeAction>>& actions) {
    return Ptr<Spawn>(new Spawn(actions));
}

// All parts start together, in list order, before any of them is stepped. If one of them ends the
// pass, the rest are left unstarted.
void Spawn::startWithTarget(Node* target) {
    if (!beginPass(target)) return;
    for (Part& part : parts_) {
        if (!startPart(part)) return;
    }
}

// Each part stops at its own end, and later calls skip it while longer ones go on.
void Spawn::advance(double time) {
    for (Part& part : parts_) {
        if (!part.running) continue;
        if (!runPart(part, time, time + kEndTolerance >= part.action->getDuration())) return;
    }
}

// Each part is delayed by the time it falls short of the whole: with parts of 1 and 3 seconds, the
// reverse of the first waits 2 seconds so that both end together.
Ptr<Action> Spawn::reverse() const {
    std::vector<Ptr<FiniteTimeAction>> back;
    for (const Part& part : parts_) {
        Ptr<FiniteTimeAction> r = reversed(part.action);
        if (!r) return nullptr;
        // Mirrored in time: a short part that ran first runs last.
        const float wait = duration_ - r->getDuration();
        if (wait > kEndTolerance) r = Sequence::create({DelayTime::create(wait), r});
        back.push_back(r);
    }
    return create(back);
}

// --- Repeat -----------------------------------------------------------------------------------

Repeat::Repeat(FiniteTimeAction* action, unsigned times)
    : CompositeAction(action ? static_cast<float>(static_cast<double>(action->getDuration()) * times) : 0),
      times_(times) {
    // Without an action there are no parts, the duration is 0 and advance does nothing.
    if (action) parts_.push_back(makePart(action, 0));
}

Ptr<Repeat> Repeat::create(FiniteTimeAction* action, unsigned times) {
    return Ptr<Repeat>(new Repeat(action, times));
}

void Repeat::startWithTarget(Node* target) {
    if (!beginPass(target)) return;
    loopsDone_ = 0;
    if (!parts_.empty() && times_ > 0) startPart(parts_[0]);
}

// One call can finish several loops: with length 1, time 2.5 ends two and brings the third to 0.5.
// An action of length 0 does all its runs in a single call.
void Repeat::advance(double time) {
    if (parts_.empty()) return;
    Part& inner = parts_[0];
    const double length = inner.action->getDuration();
    while (loopsDone_ < times_) {
        // Each loop starts the action anew, so a relative move continues from where the last loop
        // left the node.
        if (!inner.running && !startPart(inner)) return;
        // Multiplied instead of added up, so rounding does not build up over many loops.
        const double begin = static_cast<double>(loopsDone_) * length;
        const bool toEnd = time + kEndTolerance >= begin + length;
        if (!runPart(inner, time - begin, toEnd)) return;
        if (!toEnd) return;
        ++loopsDone_;
    }
}

Ptr<Action> Repeat::reverse() const {
    if (parts_.empty()) return nullptr;
    Ptr<FiniteTimeAction> r = reversed(parts_[0].action);
    if (!r) return nullptr;
    return create(r, times_);
}

// --- RepeatForever ----------------------------------------------------------------------------

RepeatForever::RepeatForever(FiniteTimeAction* action) { inner_ = makePart(action, 0); }

Ptr<RepeatForever> RepeatForever::create(FiniteTimeAction* action) {
    return Ptr<RepeatForever>(new RepeatForever(action));
}

// Same protocol as beginPass, for the single part held here. A null action is accepted; the run
// then does nothing.
void RepeatForever::startWithTarget(Node* target) {
    const unsigned pass = ++pass_;
    if (inner_.running) {
        inner_.running = false;
        inner_.action->stop();
        if (pass_ != pass) return;
    }
    Action::startWithTarget(target);
    passTime_ = 0;
    if (inner_.action) startPartOn(inner_, target, [this, pass] { return alive(pass); });
}

void RepeatForever::step(float dt) {
    if (!target_ || !inner_.action) return;
    const unsigned pass = pass_;
    auto stillAlive = [this, pass] { return alive(pass); };
    const double length = inner_.action->getDuration();
    passTime_ += dt;
    // Time left over goes into the next run within the same step: with length 0.5, a step of 1.2
    // completes two runs and brings the third to 0.2.
    for (;;) {
        if (!inner_.running && !startPartOn(inner_, target_, stillAlive)) return;
        const bool toEnd = passTime_ + kEndTolerance >= length;
        if (!runPartTo(inner_, passTime_, toEnd, stillAlive)) return;
        if (!toEnd) return;
        // An inner action of no length runs once per step instead of endlessly within one.
        if (length <= kEndTolerance) {
            passTime_ = 0;
            return;
        }
        // The tolerance may end a run slightly early, which would leave a negative rest; the next
        // run then begins at 0.
        passTime_ = std::max(0.0, passTime_ - length);
    }
}

// Stops the part before the base, and leaves the rest to the newer pass if that stop restarted
// this action.
void RepeatForever::stop() {
    const unsigned pass = ++pass_;
    if (inner_.running) {
        inner_.running = false;
        inner_.action->stop();
        if (pass_ != pass) return;
    }
    Action::stop();
}

// Without an action, or with one that has no reverse, the result is null.
Ptr<Action> RepeatForever::reverse() const {
    Ptr<FiniteTimeAction> r = reversed(inner_.action);
    if (!r) return nullptr;
    return create(r);
}

}  // namespace engine
