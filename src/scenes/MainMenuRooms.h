#pragma once
// The main menu's 3D room: the camera, the light, one environment (wallpaper,
// floor, table and a few props) per room, and the cauldron on the table with
// its bubbling brew.
#include <memory>
#include <span>
#include <vector>

#include "assets/RoomTextures.h"
#include "platform/core/World.h"

namespace tb {

class Material;

struct MenuRoom {
    std::vector<GameObject*> environments;  // one per room asked for, in that order, all off
    std::shared_ptr<Material> potMaterial;   // the cauldron's look goes on its main texture
};

// Without `cauldron` the table stays bare (the play scene's backdrop).
MenuRoom BuildMenuRoom(World& world, std::span<const RoomTextures::Room> rooms, bool cauldron = true);

}  // namespace tb
