#pragma once
// The toys of one category, as scene objects; lists of it are indexed by
// category value (the toy chooser, the cauldron, the play scene).
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace tb {

struct ToysCategory {
    std::vector<Ref<GameObject>> Toy;
};

}  // namespace tb
