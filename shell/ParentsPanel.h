// The parents' panel: big buttons with their state written on them (lock, music, the voices'
// and sounds' volume, play time, language) and the buttons to quit and to close it. It only shows and
// reports presses, and that it was left untouched for a minute; what follows is its owner's
// business.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "engine/nodes/Layer.h"

namespace engine {
class Label;
}

class ParentsPanel : public engine::Layer {
public:
    enum class Button { Lock, Music, Volume, PlayTime, Language, Quit, Close };
    static constexpr int kButtons = 7;
    /// Seconds without a touch after which the panel reports itself idle.
    static constexpr float kIdleSeconds = 60;

    /// A panel that calls `pressed` with each button tapped and `idle` once it was left
    /// untouched for kIdleSeconds; without `canQuit` (a page, which cannot close itself) the quit
    /// button is not shown and a tap in its place does nothing.
    static engine::Ptr<ParentsPanel> create(std::function<void(Button)> pressed, std::function<void()> idle,
                                            bool canQuit);
    /// Writes `text` on `button`.
    void setText(Button button, const std::string& text);
    /// The text on `button`.
    const std::string& text(Button button) const;
    /// The centre of `button`, in design points.
    static engine::Vec2 buttonCentre(Button button);
    /// Whether `button` is shown and answers taps.
    bool shows(Button button) const;

    const char* typeName() const override { return "ParentsPanel"; }
    void onEnter() override;
    void touchesBegan(const engine::TouchSet& touches) override;
    void touchesEnded(const engine::TouchSet& touches) override;

private:
    ParentsPanel() = default;
    bool build(std::function<void(Button)> pressed, std::function<void()> idle, bool canQuit);
    void restartIdleTime();
    /// The index of the shown button under `p`, or -1.
    int buttonAt(engine::Vec2 p) const;

    std::function<void(Button)> pressed_;
    std::function<void()> idle_;
    std::array<engine::Label*, kButtons> labels_{};
    std::array<std::string, kButtons> texts_;
    bool canQuit_ = true;
    int down_ = -1;  // the button the last touch came down on
};
