/*
 * Spawns the shelf templates of the stored category and copies what each shelf's ShelfManager
 * lists into the CraftingShelves part of the handOff component. BuildShelves first records the
 * spawned shelves in Gallary by template index; HandOff then works from Gallary alone, using a
 * table that says which lists and markers each shelf fills. A shelf that fails is logged and
 * skipped, so the others still arrive at their own index.
 */
#include "menus/Shelfgenerator.h"

#include <string>

#include "menus/ShelfManager.h"
#include "platform/core/Log.h"

namespace tb {
namespace {

// Writes `value` at `index`, growing the list when it is shorter.
void Put(std::vector<Ref<GameObject>>& list, size_t index, const Ref<GameObject>& value) {
    // An index past the end fills the gap with unset Refs: writing index 3 into a list of one
    // makes it four long, with entries 1 and 2 unset.
    if (list.size() <= index) list.resize(index + 1);
    list[index] = value;
}

// Where one shelf's parts go, as pointers to members of CraftingShelves. A row's place in kTargets
// is its shelf number, so the rows must keep shelf order.
struct ShelfTargets {
    std::vector<Ref<GameObject>> CraftingShelves::*items;
    std::vector<Ref<GameObject>> CraftingShelves::*buttons;
    Ref<GameObject> CraftingShelves::*first;
    Ref<GameObject> CraftingShelves::*second;
};

// Shelves 0 to 2 all write the leaf pair: the last of them with a marker
// pair decides it.
constexpr ShelfTargets kTargets[] = {
    {&CraftingShelves::Sticks, &CraftingShelves::Stickbuttons, &CraftingShelves::LeafPos, &CraftingShelves::LeafPos1},
    {&CraftingShelves::Objects, &CraftingShelves::buttons, &CraftingShelves::LeafPos, &CraftingShelves::LeafPos1},
    {&CraftingShelves::Objects1, &CraftingShelves::buttons1, &CraftingShelves::LeafPos, &CraftingShelves::LeafPos1},
    {&CraftingShelves::Objects2, &CraftingShelves::buttons2, &CraftingShelves::StarPos, &CraftingShelves::StarPos1},
    {&CraftingShelves::Objects3, &CraftingShelves::buttons3, &CraftingShelves::FlowerPos, &CraftingShelves::FlowerPos1},
};

}  // namespace

void Shelfgenerator::Awake() {
    // Only this component is handed to Destroy, not its game object. The early return keeps
    // Instance on the first builder.
    if (Instance && Instance.Get() != this) {
        gameObject().world().Destroy(*this);
        return;
    }
    Instance = this;
}

void Shelfgenerator::OnDestroy() {
    if (Instance.Get() == this) Instance.Reset();
}

void Shelfgenerator::Start() { BuildShelves(); }

void Shelfgenerator::BuildShelves() {
    shelfCategori = ShelfCategori(StoredCategory());
    CategoryIndex = shelfCategori;
    // A cast across to a second base: it gives null when handOff is unset or its component does
    // not derive from CraftingShelves. The shelves are then still spawned, but nothing is recorded
    // or handed over.
    auto* target = dynamic_cast<CraftingShelves*>(handOff.Get());
    // StoredCategory answers 0 to 2, so only the upper end needs a check against the scene's list.
    if (CategoryIndex >= int(listOfShelfs.size())) {
        Log::Error("No shelf templates for category " + std::to_string(CategoryIndex));
    } else {
        const std::vector<Prefab>& templates = listOfShelfs[size_t(CategoryIndex)].ShelfType;
        for (size_t a = 0; a < templates.size(); ++a) {
            if (!templates[a]) {
                Log::Error("Shelf template " + std::to_string(a) + " is missing; that shelf stays empty");
                // Skipping keeps the numbering: with template 1 missing, shelf 2 still lands in
                // Gallary entry 2.
                continue;
            }
            GameObject& shelf = gameObject().world().Instantiate(templates[a]);
            if (target) Put(target->Gallary, a, shelf);
        }
    }
    if (target) HandOff(*target);
}

void Shelfgenerator::HandOff(CraftingShelves& target) const {
    for (size_t s = 0; s < std::size(kTargets); ++s) {
        GameObject* shelf = s < target.Gallary.size() ? target.Gallary[s].Get() : nullptr;
        ShelfManager* manager = shelf ? shelf->GetComponent<ShelfManager>() : nullptr;
        if (!manager) {
            Log::Error("Shelf " + std::to_string(s) + " has no ShelfManager; nothing handed over");
            continue;
        }
        const ShelfTargets& to = kTargets[s];
        // Six items and five buttons give five pairs; the sixth item is left out, so each index
        // handed over has both.
        const size_t count = std::min(manager->ShelfItems.size(), manager->shelfbtns.size());
        if (manager->ShelfItems.size() != manager->shelfbtns.size())
            Log::Warning("Shelf " + std::to_string(s) + " has " + std::to_string(manager->ShelfItems.size()) +
                         " items and " + std::to_string(manager->shelfbtns.size()) + " buttons; pairing " +
                         std::to_string(count));
        const bool markers = !manager->positions.empty() && manager->positions[0];
        const bool pair = markers && manager->positions.size() > 1 && manager->positions[1];
        if (markers && !pair) Log::Warning("Shelf " + std::to_string(s) + " has a first drop marker without a second");
        // The markers are copied inside this loop, so a shelf without a single item and button
        // pair leaves the target's markers as they were.
        for (size_t k = 0; k < count; ++k) {
            Put(target.*to.items, k, manager->ShelfItems[k]);
            Put(target.*to.buttons, k, manager->shelfbtns[k]);
            if (pair) {
                target.*to.first = manager->positions[0];
                target.*to.second = manager->positions[1];
            }
        }
    }
}

}  // namespace tb
