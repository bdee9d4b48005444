/*
 * Keeps a number inside a range and turns presses and drags into new values. Setters and pointer
 * handlers end in Set, the only place here that writes the value and tells listeners. DriveLayout
 * goes the other way, turning the value into anchors for the fill and the handle.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"

namespace tb {

// The limits may be given in either order. NaN and infinities become the lower limit, since
// clamping would let NaN through.
float Slider::Constrain(float v) const {
    const float lo = std::min(min_, max_), hi = std::max(min_, max_);
    if (!std::isfinite(v)) v = lo;
    v = std::clamp(v, lo, hi);
    if (whole_) v = std::round(v);
    return v;
}

void Slider::Set(float v, bool notify) {
    v = Constrain(v);
    // Comparing after limiting means a drag past the end, or within one whole step, calls no
    // listener.
    if (v == value_) return;
    value_ = v;
    if (notify) onValueChanged.Invoke(value_);
}

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

void Slider::SetMinValue(float v) {
    min_ = v;
    Set(value_, true);
}

void Slider::SetMaxValue(float v) {
    max_ = v;
    Set(value_, true);
}

void Slider::SetWholeNumbers(bool whole) {
    whole_ = whole;
    Set(value_, true);
}

float Slider::normalizedValue() const {
    if (min_ == max_) return 0.f;
    // Also works for a reversed range: with min 10, max 0 and value 8 it gives -2 / -10 = 0.2.
    return std::clamp((value_ - min_) / (max_ - min_), 0.f, 1.f);
}

void Slider::SetNormalizedValue(float n) { SetValue(min_ + (max_ - min_) * std::clamp(n, 0.f, 1.f)); }

bool Slider::Reversed() const {
    return direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
}

int Slider::Axis() const {
    return direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft ? 0 : 1;
}

void Slider::DriveLayout(const Rect&) {
    const float n = normalizedValue();
    const int axis = Axis();
    if (RectTransform* fill = fillRect.Get()) {
        Vec2 lo(0.f), hi(1.f);
        if (Reversed())
            lo[axis] = 1.f - n;
        else
            hi[axis] = n;
        fill->anchorMin = lo;
        fill->anchorMax = hi;
    }
    if (RectTransform* handle = handleRect.Get()) {
        Vec2 lo(0.f), hi(1.f);
        // Equal anchors pin the handle to one point of this axis, while the other axis stays
        // stretched from 0 to 1.
        lo[axis] = hi[axis] = Reversed() ? 1.f - n : n;
        handle->anchorMin = lo;
        handle->anchorMax = hi;
    }
}

RectTransform* Slider::Track() const {
    if (RectTransform* h = handleRect.Get(); h && h->parentRect()) return h->parentRect();
    if (RectTransform* f = fillRect.Get(); f && f->parentRect()) return f->parentRect();
    return RectTransform::Of(gameObject());
}

bool Slider::NormalizedAt(Vec2 screenPoint, float* n) const {
    RectTransform* track = Track();
    Vec2 local;
    if (!track || !track->ScreenToLocal(screenPoint, &local)) return false;
    const Rect r = track->rect();
    const int axis = Axis();
    const float start = axis == 0 ? r.x : r.y, length = axis == 0 ? r.width : r.height;
    if (std::fabs(length) < 1e-6f) return false;
    // Not limited to 0..1: the grab offset needs the raw position, and SetNormalizedValue clamps
    // later.
    float t = (local[axis] - start) / length;
    if (Reversed()) t = 1.f - t;
    *n = t;
    return true;
}

void Slider::OnPress(Vec2 screenPoint, GameObject& hit) {
    grabOffset_ = 0.f;
    float n;
    if (!NormalizedAt(screenPoint, &n)) return;
    // Grabbing the handle keeps the value where it is; a press on the track
    // jumps the value to the pressed point.
    if (RectTransform* h = handleRect.Get(); h && hit.transform().IsChildOf(h->transform())) {
        // Remembered so the handle does not jump: grabbed at 0.53 with the value at 0.5, the
        // offset is 0.03, and a drag to 0.73 sets 0.7.
        grabOffset_ = n - normalizedValue();
        return;
    }
    SetNormalizedValue(n);
}

void Slider::OnDrag(Vec2 screenPoint) {
    float n;
    if (NormalizedAt(screenPoint, &n)) SetNormalizedValue(n - grabOffset_);
}

}  // namespace tb
