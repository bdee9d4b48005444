#pragma once
// Image: a sprite or a plain colour filling its rectangle. A filled image
// shows only part of itself, cut by its fill amount (0..1) across
// (Horizontal, Vertical) or round (Radial90 / 180 / 360): a loading bar, a
// timer. Fill origins are those of OverlayFill.
#include <memory>

#include "platform/render/Overlay2D.h"
#include "platform/ui/Graphic.h"

namespace tb {

class Sprite;

enum class ImageType { Simple, Filled };

class Image : public Graphic {
public:
    // Null: the image is a plain colour.
    std::shared_ptr<Sprite> sprite;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;
    bool fillClockwise = true;
    // Keeps the sprite's own proportions inside the rectangle, placed by the pivot.
    bool preserveAspect = false;

    // The part shown when filled, 0..1 (set values are limited to that).
    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount);

    // The rectangle the image covers within `rect` (smaller only with preserveAspect).
    Rect DrawnRect(const Rect& rect) const;
    void Draw(const UiDrawContext& context, const Rect& rect) const override;

private:
    float fillAmount_ = 1.f;
};

}  // namespace tb
