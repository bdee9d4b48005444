#pragma once
// The five ingredient-shelf templates of one category, in shelf order (shelf
// 0 holds the stirring sticks).
#include <string>
#include <vector>

#include "platform/core/World.h"

namespace tb {

struct ListOfList {
    std::vector<Prefab> ShelfType;
    std::string TypeName;  // a label for people reading the scene
};

}  // namespace tb
