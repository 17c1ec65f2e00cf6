#include "scenes/DoorTable.h"

#include "engine/core/Log.h"
#include "shell/ScreenRegistry.h"

engine::Ptr<engine::Scene> createRoomScene(int index) {
    if (index < 0 || index >= static_cast<int>(kDoors.size())) return nullptr;
    engine::Ptr<engine::Scene> room = ScreenRegistry::create(kDoors[index].room);
    if (!room) engine::log("room %s is not built yet", kDoors[index].room);
    return room;
}
