// The parents' gate, shown over whatever screen runs: "Grown-ups only", an instruction of three
// digits in words and a keypad of the digits 1 to 9 in shuffled places. The three right taps in
// order pass it. A wrong key, a tap beside the keys or a second finger close it as a wrong answer;
// the close button, the back key or 15 s without a tap close it unanswered.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <string>

#include "engine/nodes/Layer.h"

namespace engine {
class Sprite;
}

/// What a gate stands in front of.
enum class GateFor { Quit, Link, Panel, Fullscreen };
/// "quit", "link", "panel" or "fullscreen", as the event log names it.
const char* gateForName(GateFor reason);
/// How a gate ended.
enum class GateEnd { Passed, Wrong, Closed };

class ParentsGate : public engine::Layer {
public:
    /// Seconds without a tap after which an open gate closes.
    static constexpr float kTimeoutSeconds = 15;
    using Digits = std::array<int, 3>;
    using Keypad = std::array<int, 9>;

    /// A gate asking for `digits` (each 1 to 9) on a keypad holding `keys` (1 to 9, each once)
    /// row by row from the top left; `done` is told once how it ended.
    static engine::Ptr<ParentsGate> create(const Digits& digits, const Keypad& keys,
                                           std::function<void(GateEnd)> done);
    /// The instruction for `digits`: "Tap seven, then two, then nine".
    static std::string instructionFor(const Digits& digits);
    /// The centre of the key showing `digit` (1 to 9), in design points.
    engine::Vec2 keyCentre(int digit) const;
    /// The centre of the close button, in design points.
    static engine::Vec2 closeCentre();
    /// The digits asked for.
    const Digits& digits() const { return digits_; }

    const char* typeName() const override { return "ParentsGate"; }
    void onEnter() override;
    void touchesBegan(const engine::TouchSet& touches) override;
    void touchesEnded(const engine::TouchSet& touches) override;
    void touchesCancelled(const engine::TouchSet& touches) override;
    void keyBackClicked() override;

private:
    ParentsGate() = default;
    bool build(const Digits& digits, const Keypad& keys, std::function<void(GateEnd)> done);
    /// The digit of the key under `p`, kClose on the close button, kNothing elsewhere.
    int hitAt(engine::Vec2 p) const;
    void restartTimeout();
    void finish(GateEnd end);

    static constexpr int kClose = 0, kNothing = -1;
    Digits digits_{};
    Keypad keys_{};
    int entered_ = 0;             // right digits tapped so far
    std::map<int, int> pressed_;  // touch id -> what it came down on
    std::array<engine::Sprite*, 9> keySprites_{};
    std::function<void(GateEnd)> done_;
    bool finished_ = false;
};
