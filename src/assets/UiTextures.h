#pragma once
// Soft white shapes the interface tints: a disc (bubbles, coins, marks) and a
// rounded box (buttons, panels, bars). Made once, kept for the run.
#include <memory>

namespace tb {

class Sprite;

namespace UiTextures {
// A white disc with an anti-aliased edge, on transparent.
std::shared_ptr<Sprite> Disc();
// A white box with rounded corners, on transparent.
std::shared_ptr<Sprite> RoundedBox();
}  // namespace UiTextures

}  // namespace tb
