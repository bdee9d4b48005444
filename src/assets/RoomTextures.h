#pragma once
// Wallpapers, floors and surfaces of the main menu's rooms (the environments
// behind the table). Each picture tiles seamlessly both ways. Made once, kept
// for the run.
#include <memory>

namespace tb {

class Texture2D;

namespace RoomTextures {

enum class Room { Sunny, Candy, Ocean, Forest };

// The room's wallpaper and its floor.
std::shared_ptr<Texture2D> Wall(Room room);
std::shared_ptr<Texture2D> Floor(Room room);
// Light wood with a grain (table tops, frames).
std::shared_ptr<Texture2D> Wood();
// Pink and white candy stripes round a post.
std::shared_ptr<Texture2D> CandyStripes();
// A cut tree trunk: rings on top, bark round the side (the forest's table).
std::shared_ptr<Texture2D> Stump();

}  // namespace RoomTextures
}  // namespace tb
