#pragma once
// Small builders that scene data uses to lay out interface objects. Positions
// and sizes are canvas units of the 1080 x 1920 reference layout.
#include <string>

#include "platform/core/LayerMask.h"
#include "platform/core/World.h"
#include "platform/render/Color.h"
#include "platform/render/Overlay2D.h"

namespace tb {

class Button;
class Image;
class RectTransform;
class Text;

namespace SceneKit {

// A screen-space canvas at the root of the scene.
GameObject& MakeCanvas(World& world, const std::string& name, int sortingOrder = 0);
// A rectangle under `parent`: anchored at `anchor` (0..1 of the parent), its
// middle `position` away from there, `size` big.
RectTransform& MakeRect(World& world, GameObject& parent, const std::string& name, Vec2 anchor, Vec2 position, Vec2 size);
// A rectangle filling its parent.
RectTransform& FillParent(World& world, GameObject& parent, const std::string& name);
// A plain or sprite-shaped coloured image.
Image& MakeBox(World& world, GameObject& parent, const std::string& name, Color color, Vec2 anchor, Vec2 position,
           Vec2 size, bool rounded = true);
Image& MakeDisc(World& world, GameObject& parent, const std::string& name, Color color, Vec2 anchor, Vec2 position,
            float diameter);
// A label; it lets presses pass through.
Text& MakeLabel(World& world, GameObject& parent, const std::string& name, const std::string& text, float fontSize,
            Color color, Vec2 anchor, Vec2 position, Vec2 size, TextAnchor alignment = TextAnchor::MiddleCenter,
            bool bold = false);
// A rounded button with a centred label (child 0 is the label).
Button& MakeButton(World& world, GameObject& parent, const std::string& name, const std::string& label, Color color,
                   Vec2 anchor, Vec2 position, Vec2 size, float fontSize = 56.f);

// The game's palette: bright and soft.
namespace Palette {
inline constexpr Color kSky{0.55f, 0.80f, 0.98f, 1.f};
inline constexpr Color kCream{1.00f, 0.96f, 0.86f, 1.f};
inline constexpr Color kBerry{0.93f, 0.32f, 0.55f, 1.f};
inline constexpr Color kMint{0.42f, 0.86f, 0.66f, 1.f};
inline constexpr Color kSun{1.00f, 0.80f, 0.25f, 1.f};
inline constexpr Color kGrape{0.56f, 0.40f, 0.86f, 1.f};
inline constexpr Color kInk{0.22f, 0.18f, 0.35f, 1.f};
inline constexpr Color kWhite{1.f, 1.f, 1.f, 1.f};
}  // namespace Palette

}  // namespace SceneKit
}  // namespace tb
