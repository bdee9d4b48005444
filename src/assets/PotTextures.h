#pragma once
// The looks of the cauldron, chosen in the main menu and put on the pot in
// the menu and in the cauldron scene (indexed by the stored "potindex").
// Each is a 256 x 256 picture that wraps round the pot seamlessly. Made once,
// kept for the run.
#include <array>
#include <memory>
#include <string_view>
#include <vector>

namespace tb {

class Texture2D;

namespace PotTextures {

// In "potindex" order.
// The last two are unlocked by watching a video, not bought.
inline constexpr std::array<std::string_view, 7> kNames = {"Classic", "Candy", "Dots", "Stars",
                                                           "Rainbow", "Galaxy", "Jelly"};
inline constexpr int kCount = int(kNames.size());

// Every look, in "potindex" order.
const std::vector<std::shared_ptr<Texture2D>>& All();
// Look `index`, or null when there is none.
std::shared_ptr<Texture2D> Get(int index);

}  // namespace PotTextures
}  // namespace tb
