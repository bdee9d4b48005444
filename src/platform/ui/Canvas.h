#pragma once
// Canvas: the root of a screen-space interface drawn over the 3D view. Its
// layout is made for a reference resolution (1080 x 1920, portrait) and
// scaled to the screen:
//   Expand (the default): the smaller of width / reference width and
//     height / reference height, so the whole reference area is always on
//     screen. On a tall phone (1080 x 2340, 540 x 1170) that matches the
//     width, and the extra height goes to the space between objects anchored
//     to the top and to the bottom.
//   MatchWidthOrHeight: blends matching the width (0) and the height (1).
//   Shrink: the larger of the two ratios (the reference area covers the screen).
// The canvas's own rectangle is the screen in canvas units. Canvases with a
// higher sorting order draw over (and take presses before) lower ones; equal
// orders keep the order in which they came on.
#include <vector>

#include "platform/core/Math.h"
#include "platform/ui/RectTransform.h"

namespace tb {

class World;

enum class CanvasScreenMatch { Expand, MatchWidthOrHeight, Shrink };

class Canvas final : public Component {
public:
    static constexpr float kReferenceWidth = 1080.f;
    static constexpr float kReferenceHeight = 1920.f;

    int sortingOrder = 0;
    Vec2 referenceResolution{kReferenceWidth, kReferenceHeight};
    CanvasScreenMatch screenMatchMode = CanvasScreenMatch::Expand;
    // With MatchWidthOrHeight: 0 matches the width, 1 the height.
    float matchWidthOrHeight = 0.f;

    // Screen pixels per canvas unit (at least a tiny positive number).
    float scaleFactor() const;
    // The screen in canvas units.
    Vec2 size() const;
    // Whether no canvas above this one is on: a root canvas is placed over
    // the whole screen; a canvas inside another is a plain part of it.
    bool isRootCanvas() const;

    // The Canvas of an object, or null (quicker than GetComponent).
    static Canvas* On(const GameObject& object);

    // The root canvases of `world` that are on, in draw order (lowest sorting
    // order first).
    static std::vector<Canvas*> ActiveRootCanvases(const World& world);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class RectTransform;
    friend class EventSystem;
    // Puts the canvas object's Transform over the screen: its centre at the
    // screen's centre, scaled by the scale factor.
    void PlaceOnScreen();
    long long enableOrder_ = 0;
};

}  // namespace tb
