#pragma once
// The dent profile the classic squeezer lays over a press: a square picture
// whose red channel gives the depth of every spot of the dent.
#include <memory>

namespace tb {

class Texture2D;

namespace PressureDent {
constexpr int kSize = 64;
// A kSize x kSize picture: red 1 at the centre, easing down to 0.5 (no dent)
// at the rim of the inscribed disc and 0.5 outside it; green and blue follow
// red, alpha is 1. A fresh texture on each call: the caller may paint on it.
std::shared_ptr<Texture2D> Make();
}  // namespace PressureDent

}  // namespace tb
