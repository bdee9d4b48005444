#pragma once
// Small helpers the menu controllers share for reaching scene objects that
// may be unset or gone: a missing object or child is skipped, never an error.
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

namespace tb::MenuParts {

// Child `index` of `object`, or null when either is missing.
inline GameObject* Child(GameObject* object, int index) {
    if (!object || index < 0 || index >= object->transform().childCount()) return nullptr;
    return &object->transform().GetChild(index)->gameObject();
}

inline void SetActive(GameObject* object, bool active) {
    if (object) object->SetActive(active);
}
inline void SetActive(const Ref<GameObject>& object, bool active) { SetActive(object.Get(), active); }

}  // namespace tb::MenuParts
