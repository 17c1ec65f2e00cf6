// The rest screen at the end of the play time: a calm "Time for a rest!" picture that fades in
// over the screen with its voice. Touches do nothing; a press held still for 3 s asks for the
// grown-ups.
#pragma once

#include <functional>

#include "engine/nodes/Layer.h"
#include "shell/StillPress.h"

class RestScreen : public engine::Layer {
public:
    /// Seconds the picture takes to fade in.
    static constexpr float kFadeSeconds = 2;

    /// A rest screen that calls `held` when a press was held still.
    static engine::Ptr<RestScreen> create(std::function<void()> held);

    const char* typeName() const override { return "RestScreen"; }
    void onEnter() override;
    void touchesBegan(const engine::TouchSet& touches) override;
    void touchesMoved(const engine::TouchSet& touches) override;
    void touchesEnded(const engine::TouchSet& touches) override;
    void touchesCancelled(const engine::TouchSet& touches) override;

private:
    RestScreen() = default;
    bool build(std::function<void()> held);

    std::function<void()> held_;
    StillPress press_;
};
