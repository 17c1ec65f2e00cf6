/*
 * Finds the door under a touch and creates the room for a door index. The two fit together only
 * while the caller's sprites stand in kDoors order.
 */
#include "scenes/DoorTable.h"

#include "engine/core/Log.h"
#include "shell/ScreenRegistry.h"

engine::Ptr<engine::Scene> createRoomScene(int index) {
    if (index < 0 || index >= static_cast<int>(kDoors.size())) return nullptr;
    engine::Ptr<engine::Scene> room = ScreenRegistry::create(kDoors[index].room);
    if (!room) engine::log("room %s is not built yet", kDoors[index].room);
    return room;
}

int doorIndexAt(const std::vector<engine::Ptr<engine::Sprite>>& doors, engine::Vec2 location) {
    for (int i = 0; i < static_cast<int>(doors.size()); ++i) {
        const engine::Size size = doors[i]->getContentSize();
        const engine::Rect picture(0, 0, size.width, size.height);
        // Testing in the door's own space allows for its position and anchor.
        if (picture.containsPoint(doors[i]->convertToNodeSpace(location))) return i;
    }
    return -1;
}
