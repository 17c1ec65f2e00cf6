// A menu of image items. A touch that begins on an enabled, visible item belongs to the menu
// (no layer sees it); the item fires when the touch ends over it.
#pragma once

#include <functional>
#include <string>

#include "engine/core/TouchDispatcher.h"
#include "engine/nodes/Sprite.h"

namespace engine {

class MenuItemImage;

class Menu : public Node, public TargetedTouchHandler {
public:
    static constexpr int kTouchPriority = -128;

    /// A menu at the origin; add items as children.
    static Ptr<Menu> create();
    static Ptr<Menu> create(MenuItemImage* item);
    const char* typeName() const override { return "Menu"; }

    /// A disabled menu takes no touches.
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    void onEnter() override;
    void onExit() override;

    bool touchBegan(const Touch& touch) override;
    void touchMoved(const Touch& touch) override;
    void touchEnded(const Touch& touch) override;
    void touchCancelled(const Touch& touch) override;

protected:
    Menu() = default;
    MenuItemImage* itemAt(Vec2 worldPoint) const;
    bool visibleOnStage() const;

    bool enabled_ = true;
    Ptr<MenuItemImage> selected_;
    int trackedTouch_ = -1;
};

class MenuItemImage : public Node {
public:
    using Callback = std::function<void(Ref* sender)>;

    /// An item showing `normalFile` ("" selected file: the normal picture stays when pressed).
    static Ptr<MenuItemImage> create(const std::string& normalFile, const std::string& selectedFile,
                                     Callback callback);
    /// Calls `(target->*method)(sender)` when activated.
    template <class T>
    static Ptr<MenuItemImage> create(const std::string& normalFile, const std::string& selectedFile,
                                     T* target, void (T::*method)(Ref*)) {
        return create(normalFile, selectedFile, [target, method](Ref* sender) { (target->*method)(sender); });
    }
    const char* typeName() const override { return "MenuItem"; }

    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    Sprite* normalImage() const { return normal_; }
    Sprite* selectedImage() const { return selectedImage_; }

    /// Passed on to the item's pictures.
    void setOpacity(uint8_t opacity) override;
    void setColor(Color3B color) override;

    void selected();
    void unselected();
    /// Runs the callback.
    void activate();

protected:
    MenuItemImage() = default;

    Ptr<Sprite> normal_;
    Ptr<Sprite> selectedImage_;
    Callback callback_;
    bool enabled_ = true;
};

}  // namespace engine
