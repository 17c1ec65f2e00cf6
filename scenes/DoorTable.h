// The eight doors of both home screens: door index → picture number, label and room class.
#pragma once

#include <array>
#include <vector>

#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"

struct Door {
    int pictureNumber;
    const char* label;
    const char* room;
};

inline constexpr std::array<Door, 8> kDoors = {{
    {1, "ABC\nBubbles", "Scene03"},
    {2, "Fruit\nTrees", "Scene02"},
    {3, "Circus\nAnimals", "Scene04"},
    {4, "Nutcracker\nBand", "Scene06"},
    {5, "Counting\nBirds", "Scene01"},
    {6, "Colorful\nGarden", "Scene05"},
    {7, "Four\nSeasons", "Scene07"},
    {8, "Bedtime", "Scene08"},
}};

/// A new scene of the room behind door `index`, or null (and a log line) when that room is
/// not built yet or the index is out of range.
engine::Ptr<engine::Scene> createRoomScene(int index);

/// The first door whose picture holds the screen point `location`, or -1.
int doorIndexAt(const std::vector<engine::Ptr<engine::Sprite>>& doors, engine::Vec2 location);
