#pragma once
// Slider: a value between a minimum and a maximum (optionally whole numbers)
// that the player sets by pressing on the slider and dragging. The fill
// rectangle grows from the start up to the value; the handle sits at it.
// Both are placed inside their parents, which set the track.
#include "platform/core/Ref.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

namespace tb {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Selectable, public UiLayoutDriver {
public:
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    SliderDirection direction = SliderDirection::LeftToRight;
    // Called with the new value whenever the value changes (not by
    // SetValueWithoutNotify).
    UiEvent<float> onValueChanged;

    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    bool wholeNumbers() const { return whole_; }
    // Changing the range or whole numbers keeps the value inside (and tells
    // the listeners when that changes it).
    void SetMinValue(float v);
    void SetMaxValue(float v);
    void SetWholeNumbers(bool whole);

    float value() const { return value_; }
    // Limits the value to the range (rounded when whole numbers) and tells
    // the listeners when it changed.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    // The value as 0..1 of the range (0 when the range is empty).
    float normalizedValue() const;
    void SetNormalizedValue(float n);

    // Places the fill and the handle for the value.
    void DriveLayout(const Rect& ownRect) override;

protected:
    void OnPress(Vec2 screenPoint, GameObject& hit) override;
    void OnDrag(Vec2 screenPoint) override;

private:
    float Constrain(float v) const;
    void Set(float v, bool notify);
    bool Reversed() const;
    int Axis() const;
    // The rectangle the pointer moves along: the handle's parent, or the
    // fill's parent, or the slider itself.
    RectTransform* Track() const;
    // 0..1 along the track under a screen point; false off a flat track.
    bool NormalizedAt(Vec2 screenPoint, float* n) const;

    float min_ = 0.f;
    float max_ = 1.f;
    bool whole_ = false;
    float value_ = 0.f;
    float grabOffset_ = 0.f;  // where on the handle it was grabbed, 0..1 of the track
};

}  // namespace tb
