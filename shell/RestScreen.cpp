/*
 * Builds a full-screen layer of black, picture and two labels that fade in together, and plays a
 * voice when it enters the stage. Touch events go to a StillPress, which times the hold on this
 * layer's own timers and then runs the callback given at creation.
 */
#include "shell/RestScreen.h"

#include "engine/actions/IntervalActions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"

using namespace engine;

namespace {
constexpr const char* kFont = "Arial Rounded MT Bold";
}  // namespace

// Gives null when either the engine's init or the build fails, so callers have to check the
// result.
Ptr<RestScreen> RestScreen::create(std::function<void()> held) {
    Ptr<RestScreen> rest(new RestScreen);
    return rest->init() && rest->build(std::move(held)) ? rest : nullptr;
}

bool RestScreen::build(std::function<void()> held) {
    held_ = std::move(held);
    // Black first, so the picture fades in from a dark screen rather than from the room.
    addChild(ColorLayer::create({0, 0, 0}, 255), -1);
    Ptr<Sprite> picture = Sprite::create("common/rest.png");
    picture->setPosition(512, 384);
    addChild(picture, 0);
    Ptr<Label> words = Label::create("Time for a rest!", kFont, 56);
    words->setAnchorPoint({0.5f, 0.5f});
    words->setPosition(512, 660);
    addChild(words, 1);
    Ptr<Label> hint = Label::create("Grown-ups: hold a finger on the screen for 3 seconds", kFont, 20);
    hint->setAnchorPoint({0.5f, 0.5f});
    hint->setPosition(512, 30);
    addChild(hint, 1);
    // Has to follow the addChild calls, because it fades in only the children present by now, each
    // from opacity 0 to 255.
    for (const auto& child : getChildren()) {
        child->setOpacity(0);
        child->runAction(FadeTo::create(kFadeSeconds, 255));
    }
    setTouchEnabled(true);
    return true;
}

void RestScreen::onEnter() {
    Layer::onEnter();
    AudioEngine::instance().playEffect("sounds/common/rest_voice.mp3", false);
}

void RestScreen::touchesBegan(const TouchSet& touches) {
    // An empty callback is allowed: the hold then ends without effect.
    press_.began(this, touches, [this] {
        if (held_) held_();
    });
}

void RestScreen::touchesMoved(const TouchSet& touches) { press_.moved(this, touches); }
void RestScreen::touchesEnded(const TouchSet& touches) { press_.ended(this, touches); }
// A cancelled touch counts as a lift, so the hold doesn't go on counting without its finger.
void RestScreen::touchesCancelled(const TouchSet& touches) { press_.ended(this, touches); }
