#pragma once
// The main menu's gallery: one entry per toy snapshot in the data folder, in
// name order, each named after its file ("Duck.png"). Picking an entry
// chooses that toy for play and for sale; a sale deletes the snapshot, so the
// toy counts as not made and can be brewed again.
//
// A sale pays exactly once, even if the game is killed on the way: the sale
// is written down first (sale.pending: the file, the balance before, the
// price), then the coins are paid, then the snapshot and at last the record
// go. A record left over is finished at the next launch before the gallery
// lists anything (FinishPendingSale).
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/World.h"

namespace tb {

class DataFolder;
class GameObject;
class Image;
class Texture2D;

class GallaryUnlock : public Component {
public:
    static constexpr const char* kPendingSale = "sale.pending";

    static inline Ref<GallaryUnlock> Instance;

    std::vector<Ref<GameObject>> btns;  // the entries made at start
    // An entry: child 0 the pressable button, whose child 0 is the highlight
    // and child 1 the picture.
    Prefab Btn;
    Ref<GameObject> btnparent;
    Ref<GameObject> playToyBtn;
    Ref<GameObject> sellBtn;  // shown with playToyBtn
    Ref<GameObject> SellPanel;
    Ref<Image> sellToyPicture;  // the picked toy, on the sell panel
    Ref<GameObject> playmoreText;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Builds the entries; a file that is no readable picture is skipped with
    // one warning and left where it is.
    void LoadSavedGames();
    // The picture of a PNG file, or nothing.
    static std::shared_ptr<Texture2D> LoadTexture(const std::string& FilePath);
    // A press on an entry's button.
    void OnclickToToy(GameObject& button);
    // Sells the picked toy for `price` coins: the file goes, its entry goes,
    // the coins come, once. Without a pick nothing is sold or paid.
    void SellToy(int price);

    // Finishes a sale a killed game left behind in `folder`: pays only if the
    // balance is still what it was before the sale, deletes the snapshot if
    // it is still there, removes the record. A record that does not read is
    // logged and removed.
    static void FinishPendingSale(const DataFolder& folder);

private:
    void ClearPick();
};

}  // namespace tb
