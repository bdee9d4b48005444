/*
 * Turns the PNG snapshots in the data folder into pressable gallery entries and carries a picked
 * entry through to its sale. Start settles a leftover sale record and then lists the folder,
 * giving each entry object its file's name. A press passes that name to GameManager and the entry
 * itself to UiManager, and SellToy later reads the pick back from UiManager. The file name is thus
 * the one key that ties together entry, picked toy, snapshot and sale record.
 */
#include "menus/GallaryUnlock.h"

#include <charconv>
#include <sstream>

#include "audio/SoundManagerPernix_9.h"
#include "audio/vibratoins.h"
#include "menus/UiManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture2D.h"
#include "platform/services/DataFolder.h"
#include "platform/services/PlayerPrefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "state/CoinBalance.h"
#include "state/GameManager.h"

namespace tb {
namespace {

// One sale as written to the record. The numbers are wider than the int balance, so balance plus
// price can be added before it is capped.
struct PendingSale {
    std::string file;
    long long balanceBefore = 0;
    long long price = 0;
};

// Accepts a text only when the whole of it is one number: "120" and "-5" pass, while an empty
// text, "12x" or " 12" fails.
bool ToNumber(const std::string& text, long long& out) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

// One value per line, in the order Read takes them: Duck.png sold for 100 at a balance of 250
// gives the lines "Duck.png", "250" and "100".
std::string Write(const PendingSale& s) {
    return s.file + "\n" + std::to_string(s.balanceBefore) + "\n" + std::to_string(s.price) + "\n";
}

std::optional<PendingSale> Read(const std::vector<std::uint8_t>& bytes) {
    std::istringstream in(std::string(bytes.begin(), bytes.end()));
    PendingSale s;
    std::string balance, price, rest;
    if (!std::getline(in, s.file) || !std::getline(in, balance) || !std::getline(in, price)) return std::nullopt;
    // A fourth line with any text in it means that this is not a record made by Write.
    if (std::getline(in, rest) && !rest.empty()) return std::nullopt;
    // The name is checked here because FinishPendingSale deletes the file it names.
    if (!DataFolder::IsValidName(s.file) || !ToNumber(balance, s.balanceBefore) || !ToNumber(price, s.price))
        return std::nullopt;
    if (s.price < 0 || s.balanceBefore < CoinBalance::kMin || s.balanceBefore > CoinBalance::kMax) return std::nullopt;
    return s;
}

}  // namespace

void GallaryUnlock::Awake() {
    // The newest menu's gallery serves, as the newest menu layer does.
    Instance = this;
}

// A newer menu's gallery may already have taken over Instance; an older one going away must not
// clear it.
void GallaryUnlock::OnDestroy() {
    if (Instance.Get() == this) Instance.Reset();
}

// The order matters: listing first would show an entry for a toy whose snapshot the unfinished
// sale is about to delete.
void GallaryUnlock::Start() {
    FinishPendingSale(DataFolder::Persistent());
    LoadSavedGames();
}

std::shared_ptr<Texture2D> GallaryUnlock::LoadTexture(const std::string& FilePath) {
    // Splits at the last slash, as DataFolder wants folder and name apart: "saves/Duck.png" is
    // read as "Duck.png" in "saves", and a bare "Duck.png" is looked up in ".".
    const size_t slash = FilePath.find_last_of('/');
    DataFolder folder(slash == std::string::npos ? "." : FilePath.substr(0, slash));
    auto bytes = folder.ReadAllBytes(slash == std::string::npos ? FilePath : FilePath.substr(slash + 1));
    if (!bytes || bytes->empty()) return nullptr;
    auto texture = std::make_shared<Texture2D>(512, 512, TextureFormat::ARGB32, false);
    if (!texture->LoadImage(*bytes)) return nullptr;
    return texture;
}

void GallaryUnlock::LoadSavedGames() {
    const DataFolder& data = DataFolder::Persistent();
    if (!data.FolderExists()) {
        if (GameObject* t = playmoreText.Get()) t->SetActive(true);
        return;
    }
    // The press handlers outlive this call, so they hold Refs and test them on each press; once
    // the gallery or the button is gone, a press does nothing.
    Ref<GallaryUnlock> self(this);
    for (const std::string& file : data.List("*.png")) {
        std::shared_ptr<Texture2D> texture = LoadTexture(data.PathOf(file));
        if (!texture) {
            Log::Warning("Gallery: " + file + " is not a readable picture; it is left out");
            continue;
        }
        // Without a template or a parent no entry can be made, so the loop ends; btns is then
        // still empty and the play-more text comes up below.
        if (!Btn || !btnparent) break;
        GameObject& entry = Instantiate(Btn, &btnparent->transform());
        // OnclickToToy and SellToy read this name back as the snapshot's file name, so it must
        // stay the exact name with its ending.
        entry.name = file;
        btns.push_back(entry);
        Transform* button = entry.transform().childCount() > 0 ? entry.transform().GetChild(0) : nullptr;
        if (!button) continue;
        GameObject& b = button->gameObject();
        if (Button* press = b.GetComponent<Button>()) {
            Ref<GameObject> pressed = b;
            press->onClick.AddListener([self, pressed] {
                if (self && pressed) self->OnclickToToy(*pressed);
            });
        }
        if (b.transform().childCount() > 1) {
            GameObject& picture = b.transform().GetChild(1)->gameObject();
            auto sprite = Sprite::Create(texture, Rect{0, 0, float(texture->width()), float(texture->height())},
                                         {0.f, 0.f}, 100.f);
            sprite->name = file;
            picture.name = file;
            if (Image* image = picture.GetComponent<Image>()) {
                image->sprite = sprite;
                image->preserveAspect = true;  // a portrait snapshot stays portrait in its cell
            }
        }
    }
    UiManager* ui = UiManager::Instance.Get();
    // Only the look of a pick: the first entry's highlight goes on and is remembered so that the
    // first press can turn it off. SelelctedToybtn is not set here; that takes a press.
    if (!btns.empty()) {
        Transform& first = btns.front()->transform();
        if (first.childCount() > 0 && first.GetChild(0)->childCount() > 0) {
            GameObject& highlight = first.GetChild(0)->GetChild(0)->gameObject();
            highlight.SetActive(true);
            if (ui) ui->SelelctedToyImage = highlight;
        }
    }
    if (GameObject* t = playmoreText.Get()) t->SetActive(btns.empty());
}

void GallaryUnlock::OnclickToToy(GameObject& button) {
    if (auto* sound = SoundManagerPernix_9::instance.Get()) sound->PlaySingle(sound->clickSound);
    vibratoins::Vibrate();
    UiManager* ui = UiManager::Instance.Get();
    // The old highlight goes off before the new one goes on, so pressing the same entry twice
    // leaves it lit.
    if (ui && ui->SelelctedToyImage) ui->SelelctedToyImage->SetActive(false);
    if (GameObject* p = playToyBtn.Get()) p->SetActive(true);
    if (GameObject* s = sellBtn.Get()) s->SetActive(true);
    Transform* parent = button.transform().parent();
    if (!parent) return;
    GameObject& entry = parent->gameObject();
    GameManager::ObjName = entry.name;
    if (ui) ui->SelelctedToybtn = entry;
    if (button.transform().childCount() > 0) {
        GameObject& highlight = button.transform().GetChild(0)->gameObject();
        highlight.SetActive(true);
        if (ui) ui->SelelctedToyImage = highlight;
    }
    if (Image* shown = sellToyPicture.Get(); shown && button.transform().childCount() > 1)
        if (Image* picture = button.transform().GetChild(1)->gameObject().GetComponent<Image>()) {
            shown->sprite = picture->sprite;
            shown->preserveAspect = true;
        }
}

// Puts the menu back to having no pick, so that a second SellToy without a new press stops at its
// first check.
void GallaryUnlock::ClearPick() {
    if (GameObject* p = playToyBtn.Get()) p->SetActive(false);
    if (GameObject* s = sellBtn.Get()) s->SetActive(false);
    if (UiManager* ui = UiManager::Instance.Get()) {
        ui->SelelctedToybtn.Reset();
        ui->SelelctedToyImage.Reset();
    }
}

void GallaryUnlock::SellToy(int price) {
    UiManager* ui = UiManager::Instance.Get();
    GameObject* entry = ui ? ui->SelelctedToybtn.Get() : nullptr;
    if (!entry) {
        Log::Warning("Gallery: no toy is picked; nothing is sold");
        return;
    }
    // A copy, because the entry that owns the name is destroyed before this function ends.
    const std::string file = entry->name;
    const DataFolder& data = DataFolder::Persistent();
    // The balance is taken before any coin is paid; FinishPendingSale compares against it to tell
    // whether the payment happened. A negative price counts as 0, so a sale never takes coins.
    const PendingSale sale{file, CoinBalance::Get(), price < 0 ? 0 : price};
    if (!data.WriteAllText(kPendingSale, Write(sale))) {
        Log::Warning("Gallery: the sale of " + file + " could not be written down; nothing is sold");
        return;
    }
    CoinBalance::Add(int(sale.price));
    // Reads the balance back to see that the payment was kept. From 250 with a price of 100 it
    // must now be 350, or kMax where the sum would pass it, since Set clamps there.
    if (CoinBalance::Get() != int(std::min<long long>(sale.balanceBefore + sale.price, CoinBalance::kMax))) {
        // The store kept no coins: the toy stays, as if nothing happened.
        data.Delete(kPendingSale);
        Log::Warning("Gallery: the coins for " + file + " could not be stored; nothing is sold");
        return;
    }
    // The record goes last: while it exists, a cut-off sale can still be finished. Were it deleted
    // first, a kill in between would leave the coins paid and the toy still in the gallery.
    data.Delete(file);
    data.Delete(kPendingSale);
    Log::Info("Toy sold: " + file + " for " + std::to_string(sale.price) + " coins");

    // Takes the entry out of the list while its pointer is still valid, along with any Refs whose
    // object is already gone.
    std::erase_if(btns, [entry](const Ref<GameObject>& b) { return !b || b.Get() == entry; });
    // The chosen name may be held with or without its ending, so for "Duck.png" both "Duck.png"
    // and "Duck" are cleared.
    if (GameManager::ObjName && (*GameManager::ObjName == file || *GameManager::ObjName + ".png" == file))
        GameManager::ObjName = std::string();
    ClearPick();
    DestroyImmediate(*entry);
    if (GameObject* t = playmoreText.Get()) t->SetActive(btns.empty());
}

void GallaryUnlock::FinishPendingSale(const DataFolder& folder) {
    auto bytes = folder.ReadAllBytes(kPendingSale);
    if (!bytes) return;
    std::optional<PendingSale> sale = Read(*bytes);
    if (!sale) {
        Log::Warning("Gallery: sale.pending does not read as a sale; it is removed");
        folder.Delete(kPendingSale);
        return;
    }
    // With a record of balance 250 and price 100, a balance of 250 means the coins were never paid
    // and they are added now; 350 means they were, and only the deleting is left.
    if (CoinBalance::Get() == sale->balanceBefore) CoinBalance::Add(int(sale->price));
    folder.Delete(sale->file);
    folder.Delete(kPendingSale);
    Log::Info("Toy sold: " + sale->file + " for " + std::to_string(sale->price) + " coins");
}

}  // namespace tb
