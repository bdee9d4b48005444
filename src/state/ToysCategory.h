#pragma once
// The toy objects of one category, in the order the scene lists them; lists
// of it are indexed by category (plastic 0, rubber 1, squishy 2).
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace tb {

struct ToysCategory {
    std::vector<Ref<GameObject>> Toy;
};

}  // namespace tb
