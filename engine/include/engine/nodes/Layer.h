// A full-screen node that can take touches (all of them, as sets) and the back key.
// Its handlers are registered while it is on stage and its input is switched on.
#pragma once

#include "engine/core/TouchDispatcher.h"
#include "engine/nodes/Node.h"

namespace engine {

class Layer : public Node, public StandardTouchHandler, public KeypadHandler {
public:
    static Ptr<Layer> create();
    const char* typeName() const override { return "Layer"; }

    /// Sets up the layer: content size of the design space. Subclasses extend it.
    virtual bool init();

    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }
    void setKeypadEnabled(bool enabled);
    bool isKeypadEnabled() const { return keypadEnabled_; }

    void onEnter() override;
    void onExit() override;

protected:
    Layer();

private:
    void updateRegistration();
    bool touchEnabled_ = false;
    bool keypadEnabled_ = false;
};

/// A layer filled with one colour.
class ColorLayer : public Layer {
public:
    static Ptr<ColorLayer> create(Color3B color, uint8_t opacity);
    static Ptr<ColorLayer> create(Color3B color, uint8_t opacity, float width, float height);
    const char* typeName() const override { return "ColorLayer"; }
    void draw(RenderContext& ctx, const AffineTransform& nodeToWorld) override;

protected:
    ColorLayer() = default;
};

}  // namespace engine
