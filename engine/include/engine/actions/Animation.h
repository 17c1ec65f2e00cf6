// Frame animations. An Animation is the recipe (picture files, seconds per frame, loops, whether
// to show the sprite's old picture again at the end); an Animate plays one on a Sprite. One
// Animation may be held for a room's lifetime and played by many Animate actions.
#pragma once

#include <string>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/core/Ref.h"

namespace engine {

class Sprite;
class Texture2D;

class Animation : public Ref {
public:
    /// Frames by picture file (content-relative), `delayPerUnit` s each, played `loops` times (≥ 1).
    static Ptr<Animation> create(std::vector<std::string> files, float delayPerUnit, unsigned loops = 1);
    /// Appends a frame; Animate actions made before keep their duration.
    void addFrame(const std::string& file) { frames_.push_back(file); }
    /// The picture files, in playing order.
    const std::vector<std::string>& getFrames() const { return frames_; }
    /// Seconds each frame shows.
    float getDelayPerUnit() const { return delay_; }
    /// Times the frame list plays (≥ 1).
    unsigned getLoops() const { return loops_; }
    /// When set, the sprite shows its picture from before the animation again when it stops.
    void setRestoreOriginalFrame(bool restore) { restore_ = restore; }
    /// Whether the old picture comes back when an Animate stops.
    bool getRestoreOriginalFrame() const { return restore_; }
    /// frames × delay × loops, in seconds.
    float getDuration() const;

protected:
    Animation(std::vector<std::string> files, float delay, unsigned loops);
    std::vector<std::string> frames_;
    float delay_;
    unsigned loops_;
    bool restore_ = false;
};

class Animate : public ActionInterval {
public:
    /// Plays `animation` on a Sprite target; lasts the animation's duration at this call.
    static Ptr<Animate> create(Animation* animation);
    /// The recipe being played.
    Animation* getAnimation() const { return animation_; }
    /// Remembers the sprite's picture; other targets are left alone.
    void startWithTarget(Node* target) override;
    /// Shows frame i from time i·delay on, changing the picture only when the frame changes.
    void update(float t) override;
    /// Shows the remembered picture again when the animation asks for it, then forgets the target.
    void stop() override;
    /// The frames in reverse order, with the same delay, loops and restore flag.
    Ptr<Action> reverse() const override;

protected:
    explicit Animate(Animation* animation);
    Ptr<Animation> animation_;
    Sprite* sprite_ = nullptr;
    std::string originalFile_;
    Ptr<Texture2D> originalTexture_;  // for a picture that did not come from a file
    long shownFrame_ = -1;
};

}  // namespace engine
