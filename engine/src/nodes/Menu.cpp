/*
 * Turns touches into button presses. A menu registers as a swallowing targeted handler on entering
 * and follows one finger at a time, whose id is in trackedTouch_, or -1 for none. selected_ is the
 * item under that finger; the highlight moves along with it, and lifting the finger activates the
 * item below, even if the press began on another.
 */
#include "engine/nodes/Menu.h"

#include "engine/core/Director.h"

namespace engine {

Ptr<Menu> Menu::create() { return Ptr<Menu>(new Menu); }

Ptr<Menu> Menu::create(MenuItemImage* item) {
    Ptr<Menu> menu = create();
    if (item) menu->addChild(item);
    return menu;
}

void Menu::onEnter() {
    Node::onEnter();
    Director::instance().touchDispatcher().addTargetedHandler(this, this, kTouchPriority, true);
}

void Menu::onExit() {
    // The cast gives the base address registered in onEnter; a plain this could convert to a
    // different one and match nothing.
    Director::instance().touchDispatcher().removeHandler(static_cast<TargetedTouchHandler*>(this));
    // A press cut short has to be forgotten here, or trackedTouch_ would make the menu refuse
    // touches when it is entered again.
    if (selected_) selected_->unselected();
    selected_ = nullptr;
    trackedTouch_ = -1;
    Node::onExit();
}

// A node's flag says nothing about its ancestors, so the walk asks each of them; one hidden parent
// is enough for a no.
bool Menu::visibleOnStage() const {
    for (const Node* n = this; n; n = n->getParent()) {
        if (!n->isVisible()) return false;
    }
    return running_;
}

MenuItemImage* Menu::itemAt(Vec2 worldPoint) const {
    // Topmost first: children are kept in draw order.
    for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
        auto* item = dynamic_cast<MenuItemImage*>(it->get());
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        // Testing in the item's own space takes the rotation and scale of the item and its
        // ancestors into account.
        Vec2 local = item->convertToNodeSpace(worldPoint);
        Size s = item->getContentSize();
        if (Rect(0, 0, s.width, s.height).containsPoint(local)) return item;
    }
    return nullptr;
}

bool Menu::touchBegan(const Touch& touch) {
    // Refusing leaves the finger unclaimed, so it goes on to other handlers.
    if (trackedTouch_ != -1 || !enabled_ || !visibleOnStage()) return false;
    MenuItemImage* item = itemAt(touch.location);
    if (!item) return false;
    selected_ = item;
    trackedTouch_ = touch.id;
    item->selected();
    return true;
}

void Menu::touchMoved(const Touch& touch) {
    if (touch.id != trackedTouch_) return;
    MenuItemImage* item = itemAt(touch.location);
    // Also holds when both are null, as when the finger slides over empty space.
    if (item == selected_.get()) return;
    if (selected_) selected_->unselected();
    selected_ = item;
    if (selected_) selected_->selected();
}

void Menu::touchEnded(const Touch& touch) {
    if (touch.id != trackedTouch_) return;
    trackedTouch_ = -1;
    // Looked up again instead of using selected_, so an item hidden or disabled since the last
    // move is not activated.
    Ptr<MenuItemImage> item = itemAt(touch.location);
    if (selected_) selected_->unselected();
    selected_ = nullptr;
    if (item && enabled_) {
        Ptr<Menu> keepAlive(this);  // the callback may leave the scene
        item->activate();
    }
}

void Menu::touchCancelled(const Touch& touch) {
    if (touch.id != trackedTouch_) return;
    trackedTouch_ = -1;
    if (selected_) selected_->unselected();
    selected_ = nullptr;
}

Ptr<MenuItemImage> MenuItemImage::create(const std::string& normalFile, const std::string& selectedFile,
                                         Callback callback) {
    Ptr<MenuItemImage> item(new MenuItemImage);
    item->anchor_ = {0.5f, 0.5f};
    item->callback_ = std::move(callback);
    item->normal_ = Sprite::create(normalFile);
    item->normal_->setAnchorPoint({0, 0});
    item->addChild(item->normal_);
    if (!selectedFile.empty()) {
        item->selectedImage_ = Sprite::create(selectedFile);
        item->selectedImage_->setAnchorPoint({0, 0});
        item->selectedImage_->setVisible(false);
        item->addChild(item->selectedImage_);
    }
    // The touch area is that of the normal image, even while the selected one is showing.
    item->setContentSize(item->normal_->getContentSize());
    return item;
}

void MenuItemImage::setOpacity(uint8_t opacity) {
    Node::setOpacity(opacity);
    // visit hands down nothing but the transform, so opacity must be copied to the images. The
    // second is null without a selected file.
    for (Sprite* image : {normal_.get(), selectedImage_.get()}) {
        if (image) image->setOpacity(opacity);
    }
}

void MenuItemImage::setColor(Color3B color) {
    Node::setColor(color);
    for (Sprite* image : {normal_.get(), selectedImage_.get()}) {
        if (image) image->setColor(color);
    }
}

void MenuItemImage::selected() {
    // With a single image there is nothing to swap, and the normal one stays visible.
    if (!selectedImage_) return;
    normal_->setVisible(false);
    selectedImage_->setVisible(true);
}

void MenuItemImage::unselected() {
    if (!selectedImage_) return;
    normal_->setVisible(true);
    selectedImage_->setVisible(false);
}

void MenuItemImage::activate() {
    if (enabled_ && callback_) {
        Ptr<MenuItemImage> keepAlive(this);
        Callback callback = callback_;  // the callback may replace this item's own
        callback(this);
    }
}

}  // namespace engine
