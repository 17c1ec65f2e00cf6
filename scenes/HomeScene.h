// The door carousel: eight labelled doors on a strip swiped one door at a time, dots that show
// the door in front, a knob that turns before a door opens its room, and a button to the
// mini-door home. The door in front is remembered for as long as the process runs.
#pragma once

#include <set>
#include <vector>

#include "engine/nodes/ScrollView.h"
#include "shell/ZelLayer.h"

namespace engine {
class Sprite;
}

class HomeScene : public ZelLayer, public engine::ScrollViewDelegate {
public:
    ZEL_SCREEN_FACTORY(HomeScene)

    /// The door in front at the last scroll report; survives the scene.
    static int lastScrollPage;

    bool init() override;
    /// Builds the carousel, its dots and the page dot.
    void initDoors();
    /// Starts opening door `currentDoor`: the knob turns, then afterKnobRotate.
    void openDoor();
    /// Fades into the room of `currentDoor`.
    void afterKnobRotate();

    void scrollViewDidScroll(engine::ScrollView* view) override;
    void touchesMoved(const engine::TouchSet& touches) override;
    void touchesEnded(const engine::TouchSet& touches) override;
    /// A cancelled drag ends like a lifted one: the next tap counts again.
    void touchesCancelled(const engine::TouchSet& touches) override;
    /// Fades to the title, unless a door is opening.
    void keyBackClicked() override;

private:
    HomeScene() = default;
    /// Touch back on for the screen and its carousel after a door stayed shut.
    void reopenTouch();

    engine::Node* container = nullptr;
    engine::ScrollView* scrollView = nullptr;
    std::vector<engine::Ptr<engine::Sprite>>* doors = nullptr;
    engine::Sprite* pageDot = nullptr;
    engine::Sprite* miniDoorButton = nullptr;
    int currentDoor = 0;
    /// The fingers whose swipe moved the carousel: their lift is not a tap, whatever the
    /// other fingers do.
    std::set<int> dragged;
    /// From a door tap until the room is entered: nothing may start another transition.
    bool doorOpening = false;
    engine::Vec2 lastOffset;
};
