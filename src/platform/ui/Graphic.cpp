/*
 * Looks the rectangle up on every call, so no pointer is kept here.
 */
#include "platform/ui/Graphic.h"

#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace tb {

RectTransform* Graphic::rectTransform() const { return RectTransform::Of(gameObject()); }

}  // namespace tb
