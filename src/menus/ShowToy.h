#pragma once
// The toy chooser: when the cauldron starts it picks, at random, a toy of the
// stored category that has no snapshot file yet, switches it on and names it
// in GameManager::ObjName. An exhausted category hands on to the next one; an
// exhausted squishy category starts the cycle again at plastic with every
// toy available.
#include <vector>

#include "menus/ShelfCategori.h"
#include "menus/ToysCategory.h"
#include "platform/core/Component.h"

namespace tb {

class ShowToy : public Component {
public:
    // ---- Scene data ----
    std::vector<ToysCategory> toysCategories;      // by category value: the toys still to be made
    std::vector<ToysCategory> toysCategoriesTemp;  // empty lists, filled with the full backup at start
    ShelfCategori shelfCategori = PLASTICTOYS;     // the category of the chosen toy

    // Backup, made toys removed, the choice.
    void Start() override;

    // Removes from the lists every toy whose snapshot file exists.
    void LoadSavedGames();
    // Chooses a toy of the stored category (see the class note). With no toy
    // in any category it logs one error and chooses nothing.
    void CheckAndSetCatagory();
    // The stored category moves on: 0 to 1, 1 to 2, 2 or more to 0.
    void UpdateCatogery() { AdvanceStoredCategory(); }

private:
    void Backup();
};

}  // namespace tb
