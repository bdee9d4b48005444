#pragma once
// Pictures of the menu's interface: a coin, a padlock, and rounded cards and
// frames made for the proportions of the box they fill (a stretched square
// picture would squash its corners). Made once per kind and size, kept for
// the run.
#include <memory>

#include "platform/core/Math.h"

namespace tb {

class Sprite;

namespace MenuIcons {

// A gold coin with a rim and a star.
std::shared_ptr<Sprite> Coin();
// A padlock: a gold body with a keyhole under a grey shackle.
std::shared_ptr<Sprite> Lock();
// A white box of `size` (canvas units) with corners of `radius`, for tinting.
std::shared_ptr<Sprite> Card(Vec2 size, float radius);
// The outline of such a box, `thickness` wide.
std::shared_ptr<Sprite> Frame(Vec2 size, float radius, float thickness);

}  // namespace MenuIcons
}  // namespace tb
