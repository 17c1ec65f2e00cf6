/*
 * Provides window-sized nodes that can listen for touches and the back key, and a variant that
 * fills itself with one colour. The enable flags record a wish; updateRegistration combines it
 * with running_ and adds or removes the handler where the dispatcher differs. It has to run after
 * each change of these values, as the setters, onEnter and onExit see to.
 */
#include "engine/nodes/Layer.h"

#include "engine/core/Director.h"
#include "engine/render/Renderer.h"

namespace engine {

namespace {
TouchDispatcher& dispatcher() { return Director::instance().touchDispatcher(); }
}  // namespace

Layer::Layer() {
    // Scaling and rotation pivot on the centre, while the position still places the layer's own
    // (0, 0) corner.
    anchor_ = {0.5f, 0.5f};
    ignoreAnchorForPosition_ = true;
}

Ptr<Layer> Layer::create() {
    Ptr<Layer> layer(new Layer);
    return layer->init() ? layer : nullptr;
}

bool Layer::init() {
    setContentSize(Director::instance().getWinSize());
    return true;
}

void Layer::setTouchEnabled(bool enabled) {
    touchEnabled_ = enabled;
    updateRegistration();
}

void Layer::setKeypadEnabled(bool enabled) {
    keypadEnabled_ = enabled;
    updateRegistration();
}

void Layer::updateRegistration() {
    // The two handler bases have different addresses and the dispatcher compares addresses, so
    // these same pointers serve for asking, adding and removing.
    StandardTouchHandler* touch = this;
    KeypadHandler* keypad = this;
    const bool wantTouch = running_ && touchEnabled_;
    const bool wantKeypad = running_ && keypadEnabled_;
    if (wantTouch != dispatcher().hasHandler(touch)) {
        if (wantTouch) {
            dispatcher().addStandardHandler(touch, this);
        } else {
            dispatcher().removeHandler(touch);
        }
    }
    if (wantKeypad != dispatcher().hasHandler(keypad)) {
        if (wantKeypad) {
            dispatcher().addKeypadHandler(keypad, this);
        } else {
            dispatcher().removeHandler(keypad);
        }
    }
}

void Layer::onEnter() {
    // Comes first because it sets running_. It also enters the children, so child layers register
    // before this one.
    Node::onEnter();
    updateRegistration();
}

void Layer::onExit() {
    Node::onExit();
    updateRegistration();
}

Ptr<ColorLayer> ColorLayer::create(Color3B color, uint8_t opacity) {
    Size win = Director::instance().getWinSize();
    return create(color, opacity, win.width, win.height);
}

Ptr<ColorLayer> ColorLayer::create(Color3B color, uint8_t opacity, float width, float height) {
    Ptr<ColorLayer> layer(new ColorLayer);
    if (!layer->init()) return nullptr;
    // Must follow init, which sets the window size.
    layer->setContentSize({width, height});
    layer->setColor(color);
    layer->setOpacity(opacity);
    return layer;
}

void ColorLayer::draw(RenderContext& ctx, const AffineTransform& nodeToWorld) {
    if (opacity_ == 0) return;
    ctx.drawQuad(nullptr, nodeToWorld, Rect(0, 0, contentSize_.width, contentSize_.height), Rect(0, 0, 1, 1),
                 color_, opacity_, BlendMode::Normal);
}

}  // namespace engine
