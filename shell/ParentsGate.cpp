/*
 * Builds the gate's picture and judges the taps on it. build lays out the board, the instruction
 * and nine keys; touchesBegan notes what each finger came down on, and touchesEnded compares that
 * with where it lifts and with the next digit wanted. A right tap moves entered_ on, and whatever
 * ends the gate goes through finish, which reports one result to the callback. Hit testing uses
 * fixed boxes at the same centres as the pictures, so the two must be moved together.
 */
#include "shell/ParentsGate.h"

#include "engine/audio/AudioEngine.h"
#include "engine/core/Log.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"

using namespace engine;

namespace {

constexpr const char* kFont = "Arial Rounded MT Bold";
// Keys are hit by these boxes whatever their pictures' size, so the gate works without a pack.
constexpr Size kKeySize{130, 100};
constexpr Size kCloseSize{80, 80};
// Key i sits in column i % 3 and row i / 3, so key 5 is at (662, 330). Keys are 150 apart across
// and 120 down, which leaves gaps of 20 between their boxes; a tap in a gap is a wrong answer.
constexpr float kKeyColumns[3] = {362, 512, 662};
constexpr float kKeyRows[3] = {450, 330, 210};
constexpr Color3B kRightKey{120, 220, 120};

const char* const kDigitWords[10] = {"zero", "one", "two",   "three", "four",
                                     "five", "six", "seven", "eight", "nine"};

// Turns a centre into the corner a Rect starts from: a key at (362, 450) gets a box from (297,
// 400).
Rect boxAround(Vec2 centre, Size size) {
    return Rect(centre.x - size.width / 2, centre.y - size.height / 2, size.width, size.height);
}

Ptr<Label> label(const std::string& text, float size, Vec2 position) {
    Ptr<Label> l = Label::create(text, kFont, size);
    l->setColor({255, 255, 255});
    l->setAnchorPoint({0.5f, 0.5f});
    l->setPosition(position);
    return l;
}

}  // namespace

const char* gateForName(GateFor reason) {
    switch (reason) {
        case GateFor::Quit:
            return "quit";
        case GateFor::Link:
            return "link";
        case GateFor::Panel:
            return "panel";
        case GateFor::Fullscreen:
            return "fullscreen";
    }
    // Reached only by a value outside the enum.
    return "quit";
}

// Returns null if either init or build fails, so the caller must check before showing the gate.
Ptr<ParentsGate> ParentsGate::create(const Digits& digits, const Keypad& keys,
                                     std::function<void(GateEnd)> done) {
    Ptr<ParentsGate> gate(new ParentsGate);
    return gate->init() && gate->build(digits, keys, std::move(done)) ? gate : nullptr;
}

std::string ParentsGate::instructionFor(const Digits& digits) {
    std::string text = "Tap";
    for (size_t i = 0; i < digits.size(); ++i) {
        // A digit outside 0 to 9 reads as "zero" instead of indexing past the words.
        const int d = digits[i] >= 0 && digits[i] <= 9 ? digits[i] : 0;
        text += std::string(i == 0 ? " " : ", then ") + kDigitWords[d];
    }
    return text;
}

Vec2 ParentsGate::closeCentre() { return {820, 640}; }

// Searches the shuffled keypad for the digit; one that is not on it gives (-1, -1).
Vec2 ParentsGate::keyCentre(int digit) const {
    for (size_t i = 0; i < keys_.size(); ++i) {
        if (keys_[i] == digit) return {kKeyColumns[i % 3], kKeyRows[i / 3]};
    }
    return {-1, -1};
}

bool ParentsGate::build(const Digits& digits, const Keypad& keys, std::function<void(GateEnd)> done) {
    digits_ = digits;
    keys_ = keys;
    done_ = std::move(done);
    // The screen below stays in sight, dimmed, so it is clear that it waits.
    addChild(ColorLayer::create({0, 0, 0}, 160), -1);
    Ptr<Sprite> board = Sprite::create("common/parents_board.png");
    board->setPosition(512, 384);
    addChild(board, 0);
    addChild(label("Grown-ups only", 44, {512, 640}), 1);
    addChild(label(instructionFor(digits), 30, {512, 565}), 1);
    for (size_t i = 0; i < keys.size(); ++i) {
        Ptr<Sprite> key = Sprite::create("common/parents_key.png");
        key->setPosition(kKeyColumns[i % 3], kKeyRows[i / 3]);
        Ptr<Label> digit = Label::create(std::to_string(keys[i]), kFont, 56);
        digit->setColor({60, 40, 30});
        digit->setAnchorPoint({0.5f, 0.5f});
        // The label is a child of the key, so its position is measured from the key's own corner.
        digit->setPosition(key->getContentSize().width / 2, key->getContentSize().height / 2);
        key->addChild(digit);
        addChild(key, 1);
        // Kept so that touchesEnded can colour the key; the child list holds the sprite.
        keySprites_[i] = key;
    }
    Ptr<Sprite> close = Sprite::create("common/parents_close.png");
    close->setPosition(closeCentre());
    addChild(close, 1);
    setTouchEnabled(true);
    setKeypadEnabled(true);
    return true;
}

// The timeout starts when the gate comes on screen, not when it is created.
void ParentsGate::onEnter() {
    Layer::onEnter();
    AudioEngine::instance().playEffect("sounds/common/parents_gate.mp3", false);
    restartTimeout();
}

// The close button answers 0 and empty space -1, neither of which can match an asked digit from 1
// to 9.
int ParentsGate::hitAt(Vec2 p) const {
    if (boxAround(closeCentre(), kCloseSize).containsPoint(p)) return kClose;
    for (size_t i = 0; i < keys_.size(); ++i) {
        if (boxAround({kKeyColumns[i % 3], kKeyRows[i / 3]}, kKeySize).containsPoint(p)) return keys_[i];
    }
    return kNothing;
}

void ParentsGate::restartTimeout() {
    scheduleOnce(
        [this](float) {
            logDebug("parents' gate: no tap for %g s", kTimeoutSeconds);
            finish(GateEnd::Closed);
        },
        kTimeoutSeconds, "timeout");
}

// Where each finger came down is kept by touch id until it lifts. A second finger fails the gate
// even if it lands on the close button.
void ParentsGate::touchesBegan(const TouchSet& touches) {
    restartTimeout();
    for (const Touch& touch : touches) pressed_[touch.id] = hitAt(touch.location);
    // A grown-up taps one key at a time; a hand on the screen is not an answer.
    if (pressed_.size() > 1) finish(GateEnd::Wrong);
}

void ParentsGate::touchesEnded(const TouchSet& touches) {
    for (const Touch& touch : touches) {
        // An earlier touch in the same set may have ended the gate, and the rest must not be
        // judged.
        if (finished_) return;
        auto it = pressed_.find(touch.id);
        if (it == pressed_.end()) continue;
        const int began = it->second;
        pressed_.erase(it);
        const int hit = hitAt(touch.location);
        // Closing needs both press and release on the button; sliding off it counts as a wrong
        // tap.
        if (hit == kClose && began == kClose) {
            finish(GateEnd::Closed);
        } else if (hit != began || hit != digits_[static_cast<size_t>(entered_)]) {
            logDebug("parents' gate: a wrong tap");
            finish(GateEnd::Wrong);
        } else {
            for (size_t i = 0; i < keys_.size(); ++i) {
                if (keys_[i] == hit) keySprites_[i]->setColor(kRightKey);
            }
            if (++entered_ == static_cast<int>(digits_.size())) finish(GateEnd::Passed);
        }
    }
}

// A touch the system takes away is forgotten without being judged, so it does not count as a
// second finger later.
void ParentsGate::touchesCancelled(const TouchSet& touches) {
    for (const Touch& touch : touches) pressed_.erase(touch.id);
}

void ParentsGate::keyBackClicked() { finish(GateEnd::Closed); }

// The flag is set before the callback runs, so a timeout, tap or back key arriving later cannot
// report a second result.
void ParentsGate::finish(GateEnd end) {
    if (finished_) return;
    finished_ = true;
    unschedule("timeout");
    setTouchEnabled(false);
    setKeypadEnabled(false);
    // Moved out first: the callback usually takes the gate off the screen.
    auto done = std::move(done_);
    if (done) done(end);
}
