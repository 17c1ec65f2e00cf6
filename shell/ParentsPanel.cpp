/*
 * Draws the grown-ups' menu and turns taps into button values, leaving what a button does to the
 * pressed callback. A button's enum value serves as its row on screen, its index in the text
 * arrays and the result of the hit test, so the enum order fixes the layout. touchesBegan
 * remembers the button under the finger and touchesEnded reports it if the finger lifts on the
 * same one. Each touch down also restarts the idle time, after which the idle callback is told.
 */
#include "shell/ParentsPanel.h"

#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"

using namespace engine;

namespace {

constexpr const char* kFont = "Arial Rounded MT Bold";
// Hit boxes of a fixed size, so the panel works without a pack.
constexpr Size kButtonSize{560, 84};
// Rows are 88 apart and boxes 84 high, leaving a gap of 4, so no tap falls on two buttons.
constexpr float kTopButtonY = 610, kButtonStep = 88;

Rect buttonBox(Vec2 centre) {
    return Rect(centre.x - kButtonSize.width / 2, centre.y - kButtonSize.height / 2, kButtonSize.width,
                kButtonSize.height);
}

}  // namespace

Ptr<ParentsPanel> ParentsPanel::create(std::function<void(Button)> pressed, std::function<void()> idle,
                                       bool canQuit) {
    Ptr<ParentsPanel> panel(new ParentsPanel);
    return panel->init() && panel->build(std::move(pressed), std::move(idle), canQuit) ? panel : nullptr;
}

// The enum value is the row number: value 2 gives 610 - 176 = 434.
Vec2 ParentsPanel::buttonCentre(Button button) {
    return {512, kTopButtonY - kButtonStep * static_cast<float>(static_cast<int>(button))};
}

bool ParentsPanel::build(std::function<void(Button)> pressed, std::function<void()> idle, bool canQuit) {
    pressed_ = std::move(pressed);
    idle_ = std::move(idle);
    canQuit_ = canQuit;
    addChild(ColorLayer::create({38, 50, 72}, 255), -1);
    Ptr<Label> title = Label::create("For grown-ups", kFont, 40);
    title->setAnchorPoint({0.5f, 0.5f});
    title->setPosition(512, 700);
    addChild(title, 1);
    // A hidden button still gets its sprite and label, so setText works for it and the rows below
    // keep their places.
    for (int i = 0; i < kButtons; ++i) {
        Ptr<Sprite> button = Sprite::create("common/parents_button.png");
        button->setPosition(buttonCentre(static_cast<Button>(i)));
        button->setVisible(shows(static_cast<Button>(i)));
        addChild(button, 0);
        Ptr<Label> text = Label::create("", kFont, 32);
        text->setColor({255, 255, 255});
        text->setAnchorPoint({0.5f, 0.5f});
        text->setPosition(buttonCentre(static_cast<Button>(i)));
        text->setVisible(shows(static_cast<Button>(i)));
        addChild(text, 1);
        labels_[static_cast<size_t>(i)] = text;
    }
    setTouchEnabled(true);
    return true;
}

// Keeps a copy beside the label, which text() returns.
void ParentsPanel::setText(Button button, const std::string& text) {
    const auto i = static_cast<size_t>(button);
    texts_[i] = text;
    labels_[i]->setString(text);
}

const std::string& ParentsPanel::text(Button button) const { return texts_[static_cast<size_t>(button)]; }

// Used for both drawing and hit testing, so a hidden Quit cannot be pressed.
bool ParentsPanel::shows(Button button) const { return button != Button::Quit || canQuit_; }

// Gives the button's value as a number, or -1 for a spot beside the buttons.
int ParentsPanel::buttonAt(Vec2 p) const {
    for (int i = 0; i < kButtons; ++i) {
        const auto button = static_cast<Button>(i);
        if (shows(button) && buttonBox(buttonCentre(button)).containsPoint(p)) return i;
    }
    return -1;
}

void ParentsPanel::onEnter() {
    Layer::onEnter();
    restartIdleTime();
}

void ParentsPanel::restartIdleTime() {
    // A panel left open would let a child quit or unlock with a tap.
    scheduleOnce(
        [this](float) {
            if (idle_) idle_();
        },
        kIdleSeconds, "idle");
}

// Follows only the first touch of a set; other fingers still restart the idle time.
void ParentsPanel::touchesBegan(const TouchSet& touches) {
    restartIdleTime();
    if (!touches.empty()) down_ = buttonAt(touches.front().location);
}

void ParentsPanel::touchesEnded(const TouchSet& touches) {
    if (touches.empty()) return;
    const int hit = buttonAt(touches.front().location);
    const int began = down_;
    // Cleared before the callback, which may close this panel.
    down_ = -1;
    // The test for 0 or more is needed because a tap that starts and ends beside the buttons has
    // -1 for both.
    if (hit >= 0 && hit == began && pressed_) pressed_(static_cast<Button>(hit));
}
