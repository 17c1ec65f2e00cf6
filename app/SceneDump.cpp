/*
 * Writes node trees and live-object counts as JSON text. dumpNodes opens one array and calls visit
 * for each root; visit recurses through the children and appends the object describe makes for
 * each node to one shared string. The array is flat, so nesting shows only in "depth", which
 * starts at 0 for each root.
 */
#include "app/SceneDump.h"

#include "app/Json.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/LiveCount.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/PhysicsSprite.h"
#include "engine/nodes/Sprite.h"
#include "shell/GlobalManager.h"
#include "shell/ZelLayer.h"

using namespace engine;

namespace {

std::string numbers(std::initializer_list<double> values) {
    std::string out = "[";
    for (double v : values) {
        if (out.size() > 1) out += ',';
        out += jsonNumber(v);
    }
    return out + "]";
}

std::string describe(const Node* node, int depth) {
    JsonObject o;
    o.integer("depth", depth).text("type", node->typeName());
    if (auto* layer = dynamic_cast<const ZelLayer*>(node)) o.text("class", layer->className());
    // Label is tried before Sprite, so a node gets "text" or "file" but never both.
    if (auto* label = dynamic_cast<const Label*>(node)) {
        o.text("text", label->getString());
    } else if (auto* sprite = dynamic_cast<const Sprite*>(node); sprite && !sprite->fileName().empty()) {
        o.text("file", sprite->fileName());
    }
    // A physics sprite's pose lives in its body; Node's getters would read a stale copy.
    Vec2 position = node->getPosition();
    float rotation = node->getRotation();
    if (auto* physics = dynamic_cast<const PhysicsSprite*>(node)) {
        position = physics->getPosition();
        rotation = physics->getRotation();
    }
    const Size size = node->getContentSize();
    const Vec2 anchor = node->getAnchorPoint();
    const Color3B color = node->getColor();
    // The node's own rectangle, from (0, 0) to its content size, carried into world space; "x" and
    // "y" below are the node's own position instead.
    const Rect box = node->nodeToWorldTransform().applyToRect(Rect(0, 0, size.width, size.height));
    o.integer("tag", node->getTag())
        .integer("z", node->getZOrder())
        .number("x", position.x)
        .number("y", position.y)
        .number("w", size.width)
        .number("h", size.height)
        .raw("anchor", numbers({anchor.x, anchor.y}))
        .raw("scale", numbers({node->getScaleX(), node->getScaleY()}))
        .number("rotation", rotation)
        .integer("opacity", node->getOpacity())
        .flag("visible", node->isVisible())
        .raw("color", numbers({double(color.r), double(color.g), double(color.b)}))
        .raw("box", numbers({box.origin.x, box.origin.y, box.size.width, box.size.height}));
    // Listed only when mirrored, so that the dumps of unmirrored sprites stay as they were.
    if (auto* sprite = dynamic_cast<const Sprite*>(node); sprite && sprite->isFlipX()) o.flag("flipX", true);
    return o.str();
}

// `i` carries on from the first loop into the second, so each child is visited once. The first
// loop stops at the first child whose z is not negative, which relies on the children being sorted
// by z. Children with z -1, 0 and 2 give the order: -1, the node itself, 0, 2.
void visit(const Node* node, int depth, std::string* out) {
    const auto& children = node->getChildren();
    size_t i = 0;
    for (; i < children.size() && children[i]->getZOrder() < 0; ++i) visit(children[i], depth + 1, out);
    // `out` starts as "[", so a length above 1 means an object is already there. This also puts
    // the comma between two roots.
    if (out->size() > 1) *out += ',';
    *out += describe(node, depth);
    for (; i < children.size(); ++i) visit(children[i], depth + 1, out);
}

}  // namespace

// The braces select the initializer_list overload; passing `root` bare would make this function
// call itself.
std::string dumpNodes(const Node* root) { return dumpNodes({root}); }

std::string dumpNodes(std::initializer_list<const Node*> roots) {
    std::string out = "[";
    for (const Node* root : roots) {
        if (root) visit(root, 0, &out);
    }
    return out + "]";
}

std::string dumpLiveCounts() {
    return JsonObject()
        .integer("nodes", LiveCount<LiveKind::Node>::alive())
        .integer("textures", LiveCount<LiveKind::Texture>::alive())
        .integer("actions", LiveCount<LiveKind::Action>::alive())
        .integer("timers", LiveCount<LiveKind::Timer>::alive())
        .integer("bodies", GlobalManager::sharedInstance()->bodyCount())
        .integer("sounds", AudioEngine::instance().soundsPlaying())
        .str();
}
