#pragma once
// Graphic: what an interface object shows (an image, a text label). The
// interface draws the graphics of every canvas that is on, parents before
// children and earlier siblings before later ones, so later ones lie on top;
// presses go to the topmost graphic that is a raycast target.
#include <optional>

#include <glm/mat3x3.hpp>

#include "platform/core/Component.h"
#include "platform/core/Geometry.h"
#include "platform/render/Color.h"

namespace tb {

class Overlay2D;
class RectTransform;

// How one graphic is put on the screen this frame.
struct UiDrawContext {
    Overlay2D* overlay = nullptr;
    // The graphic's own space (canvas units) to screen pixels.
    glm::mat3 localToScreen{1.f};
    // Screen pixels per canvas unit (the canvas's scale factor).
    float pixelsPerUnit = 1.f;
    // Multiplies the graphic's colour (a dimmed or pressed button).
    Color tint = Color::White();
    // Screen rectangle outside which nothing shows (a mask above it).
    std::optional<Rect> clip;
};

class Graphic : public Component {
public:
    Color color = Color::White();
    // Whether presses stop at this graphic (false: they pass through it).
    bool raycastTarget = true;

    // The RectTransform beside this graphic, or null (then nothing is drawn).
    RectTransform* rectTransform() const;
    // Queues what this graphic shows; `rect` is its rectangle in its own space.
    virtual void Draw(const UiDrawContext& context, const Rect& rect) const = 0;
};

}  // namespace tb
