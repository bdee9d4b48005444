#pragma once
// ScrollRect: a viewport (this object, usually with a RectMask2D) onto a
// taller content rectangle that the player drags up and down. The content
// moves only as far as its children reach, never past the top or the end.
// A press that moves more than kDragThreshold pixels up or down becomes a
// scroll: the button it began on is let go and clicks nothing.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace tb {

class RectTransform;

class ScrollRect final : public Component {
public:
    static constexpr float kDragThreshold = 12.f;  // screen pixels

    Ref<RectTransform> content;

    // Moves the content with a drag of `screenDy` pixels (up is positive).
    void ScrollBy(float screenDy);
    // How far the content has moved up, in its parent's units; 0 at the top.
    float scrollOffset() const { return offset_; }
    // The farthest it can move: what the children reach below the viewport.
    float maxScroll() const;

private:
    float offset_ = 0.f;
};

}  // namespace tb
