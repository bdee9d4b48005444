#pragma once
// RectMask2D: nothing below its object shows, or takes a press, outside its
// rectangle (a scrolling list, a window onto a bigger picture). Masks inside
// masks clip to the part they share. A turned mask clips to its bounding box.
#include "platform/core/Component.h"

namespace tb {

class RectMask2D final : public Component {};

}  // namespace tb
