#include "menus/ShowToy.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/services/DataFolder.h"
#include "platform/services/PlayerPrefs.h"
#include "state/GameManager.h"
#include "state/PrefKeys.h"

namespace tb {

void ShowToy::Start() {
    Backup();
    LoadSavedGames();
    CheckAndSetCatagory();
}

void ShowToy::Backup() {
    if (toysCategoriesTemp.size() < toysCategories.size()) toysCategoriesTemp.resize(toysCategories.size());
    for (size_t i = 0; i < toysCategories.size(); ++i) toysCategoriesTemp[i].Toy = toysCategories[i].Toy;
}

void ShowToy::LoadSavedGames() {
    const DataFolder& folder = DataFolder::Persistent();
    if (!folder.FolderExists()) return;
    for (const std::string& file : folder.List("*.png")) {
        for (ToysCategory& category : toysCategories) {
            auto made = std::find_if(category.Toy.begin(), category.Toy.end(), [&file](const Ref<GameObject>& toy) {
                return toy && toy->name + ".png" == file;
            });
            if (made != category.Toy.end()) category.Toy.erase(made);
        }
    }
}

void ShowToy::CheckAndSetCatagory() {
    const bool anyToy = std::any_of(toysCategoriesTemp.begin(), toysCategoriesTemp.end(),
                                    [](const ToysCategory& c) { return !c.Toy.empty(); });
    if (!anyToy) {
        Log::Error("No toys in any category; no toy chosen");
        return;
    }
    // Ends: some backup list holds a toy, and at worst the squishy reset
    // brings every list back before the cycle reaches it again.
    for (;;) {
        const int category = StoredCategory();
        shelfCategori = ShelfCategori(category);
        std::vector<Ref<GameObject>>* toys =
            category < int(toysCategories.size()) ? &toysCategories[size_t(category)].Toy : nullptr;
        if (!toys || toys->empty()) {
            if (category == SQUISHYTOY) {
                PlayerPrefs::SetInt(PrefKeys::kCategory, 0);
                toysCategories = toysCategoriesTemp;
            } else {
                UpdateCatogery();
            }
            continue;
        }
        // From the choices' stream: the seed alone decides the toy, however
        // many frames the menu took to get here. The game's generator still
        // gives up the number it gave for the toy before, so the coins and
        // prices after it stay the ones each seed has always given, and runs
        // recorded before replay as they were played.
        Random::Range(0, int(toys->size()));
        GameManager::toyNumber = Random::Choices().Range(0, int(toys->size()));
        Ref<GameObject> toy = (*toys)[size_t(GameManager::toyNumber)];
        if (toy) {
            toy->SetActive(true);
            GameManager::ObjName = toy->name;
        }
        return;
    }
}

}  // namespace tb
