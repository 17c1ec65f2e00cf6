/*
 * Plays a list of picture files on a sprite by turning an interval action's progress into a frame
 * index. Starting notes the sprite and the picture it shows, updates swap the picture only when
 * the index changes, and stopping can put the noted picture back. Reversing builds a new animation
 * with the files in opposite order.
 */
#include "engine/actions/Animation.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/nodes/Sprite.h"
#include "engine/render/Texture2D.h"

namespace engine {

// --- Animation --------------------------------------------------------------------------------

Animation::Animation(std::vector<std::string> files, float delay, unsigned loops)
    : frames_(std::move(files)), delay_(std::max(0.0f, delay)), loops_(std::max(1u, loops)) {}

// A negative delay becomes 0 and a loop count of 0 becomes 1.
Ptr<Animation> Animation::create(std::vector<std::string> files, float delayPerUnit, unsigned loops) {
    return Ptr<Animation>(new Animation(std::move(files), delayPerUnit, loops));
}

float Animation::getDuration() const {
    return static_cast<float>(static_cast<double>(frames_.size()) * delay_ * loops_);
}

// --- Animate ----------------------------------------------------------------------------------

Animate::Animate(Animation* animation)
    : ActionInterval(animation ? animation->getDuration() : 0), animation_(animation) {}

Ptr<Animate> Animate::create(Animation* animation) { return Ptr<Animate>(new Animate(animation)); }

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    sprite_ = dynamic_cast<Sprite*>(target);
    // No frame has index -1, so the first update sets a picture, and a stop before it restores
    // nothing.
    shownFrame_ = -1;
    originalFile_ = sprite_ ? sprite_->fileName() : std::string();
    originalTexture_ = sprite_ ? sprite_->getTexture() : nullptr;
}

void Animate::update(float t) {
    if (!sprite_ || !animation_) return;
    const auto& frames = animation_->getFrames();
    if (frames.empty()) return;
    const double units = static_cast<double>(frames.size()) * animation_->getLoops();
    // A thousandth of a frame absorbs float progress landing just short of a frame's start.
    const double unit = std::floor(std::clamp(static_cast<double>(t), 0.0, 1.0) * units + 1e-3);
    // With 4 frames and 2 loops, t = 0.625 gives unit 5, frame 1. At t = 1 the cap turns unit 8
    // into 7, ending on frame 3 instead of wrapping to frame 0.
    const long frame = static_cast<long>(std::min(unit, units - 1)) % static_cast<long>(frames.size());
    if (frame == shownFrame_) return;
    shownFrame_ = frame;
    sprite_->setTexture(frames[static_cast<size_t>(frame)]);
}

void Animate::stop() {
    // Emptying the members first makes a repeated stop restore nothing.
    Sprite* sprite = std::exchange(sprite_, nullptr);
    Ptr<Texture2D> texture = std::move(originalTexture_);
    if (sprite && shownFrame_ >= 0 && animation_ && animation_->getRestoreOriginalFrame()) {
        if (!originalFile_.empty()) {
            sprite->setTexture(originalFile_);
        } else {
            sprite->setTexture(texture.get());
        }
    }
    ActionInterval::stop();
}

Ptr<Action> Animate::reverse() const {
    if (!animation_) return nullptr;
    std::vector<std::string> frames(animation_->getFrames().rbegin(), animation_->getFrames().rend());
    Ptr<Animation> back =
        Animation::create(std::move(frames), animation_->getDelayPerUnit(), animation_->getLoops());
    // create() takes no restore flag, so it is copied separately.
    back->setRestoreOriginalFrame(animation_->getRestoreOriginalFrame());
    return create(back);
}

}  // namespace engine
