#pragma once
// The three toy categories the game makes its toys in, in turn, and the
// stored category of the next toy. The value is stored and compared as a
// plain integer under "CategoiNumber".
#include <cstdint>

namespace tb {

enum ShelfCategori : std::int32_t {
    PLASTICTOYS = 0,
    RUBBERTOYS = 1,
    SQUISHYTOY = 2,
};

inline constexpr int kShelfCategories = 3;

// The stored category of the next toy as an index: a value outside 0 to 2
// counts as 0, with the stored-index warning; the store is left as it is.
int StoredCategory();

// The category after the stored one: below 2 it goes up by one (so a
// negative value is only incremented), 2 or above starts again at 0.
void AdvanceStoredCategory();

}  // namespace tb
