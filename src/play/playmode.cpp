/*
 * Opens the play scene: Start settles which toy is wanted, shares the end particles with
 * UiManager, finds and shows the toy, then sets up the hint, the music and the delayed home
 * button. Update waits for the press that retires the hint. The coin methods pass requests to the
 * spawner in AddCoins, while the settings handlers flip flags kept in GameManager and redraw the
 * marks from them.
 */
#include "play/playmode.h"

#include "ads/ParentGate.h"
#include "analytics/FirebaseAnalyticsManager.h"
#include "audio/SoundManagerPernix_9.h"
#include "flow/MenuLayer.h"
#include "menus/UiManager.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/SingleInstance.h"
#include "platform/services/Application.h"
#include "platform/services/DataFolder.h"
#include "platform/services/PlayerPrefs.h"
#include "play/CoinsOnClick.h"
#include "state/GameManager.h"
#include "state/PrefKeys.h"
#include "state/SceneList.h"

namespace tb {
namespace {

constexpr float kHomeButtonDelay = 2.f;

// An empty reference is skipped, so optional objects such as the off marks can stay unset.
void Show(Ref<GameObject>& object, bool on) {
    if (GameObject* o = object.Get()) o->SetActive(on);
}

}  // namespace

// ---- Lifecycle ----

void playmode::Awake() {
    KeepFirstInstance(Instance, *this);
}

void playmode::OnDestroy() {
    // Both shared references are cleared only if they still point at this scene's own objects, so
    // a duplicate controller going away leaves the kept one registered.
    if (Instance.Get() == this) Instance.Reset();
    if (UiManager::playEndParticles.Get() == EndParticles.Get()) UiManager::playEndParticles.Reset();
}

void playmode::Start() {
    // A preset toy replaces the name handed over by the earlier scene. This has to come before
    // LoadSavedGames, which looks the toy up by that name.
    if (GameObject* preset = Object.Get()) GameManager::ObjName = preset->name;
    UiManager::playEndParticles = EndParticles;
    ShowMarks();
    LoadSavedGames();
    // Without a UiManager the timer isn't started, and this class then leaves the home button as
    // it is.
    if (UiManager::Instance) StartRoutine(TaskComplete());
    if (PlayerPrefs::GetInt(PrefKeys::kHint) == 0) Show(indication, true);
    if (auto* sound = SoundManagerPernix_9::instance.Get()) {
        sound->StopPlayingEfxBGMusicWithVolume();
        sound->StopPlayingEfxBG2MusicWithVolume();
        sound->PlayMusicEfxBGInLoop(sound->BG2);
    }
    FirebaseAnalyticsManager::TriggerFirebaseEvent("ToyPlaySceneStarted");
}

void playmode::LoadSavedGames() {
    Log::Info("StartGame");
    DataFolder& data = DataFolder::Persistent();
    // Only the number of snapshots matters here; their names aren't read. A missing folder counts
    // as no files, and then the method returns before looking at any toy, even if a name was
    // handed over.
    const std::vector<std::string> files = data.FolderExists() ? data.List("*.png") : std::vector<std::string>{};
    if (files.empty()) {
        Show(NoToyText, true);
        return;
    }
    bool found = false;
    // Once per snapshot file, as the game always has: every pass finds the same toy.
    for (size_t pass = 0; pass < files.size(); ++pass) {
        Log::Info("looping");
        for (const ToysCategory& category : toysCategories)
            for (const Ref<GameObject>& entry : category.Toy) {
                GameObject* toy = entry.Get();
                if (!toy || !GameManager::IsCurrentToy(toy->name)) continue;
                // The search doesn't stop at a match: if two entries match, both are shown and
                // Object ends up as the later one.
                Object = toy;
                toy->SetActive(true);
                // The toy's two nearest ancestors are switched on as well, each only if it exists.
                if (Transform* holder = toy->transform().parent()) {
                    holder->gameObject().SetActive(true);
                    if (Transform* stage = holder->parent()) stage->gameObject().SetActive(true);
                }
                found = true;
            }
    }
    if (found) return;
    // The two warnings tell a name that matches no toy from a name that was never set; the player
    // sees NoToyText either way.
    if (GameManager::ObjName && !GameManager::ObjName->empty())
        Log::Warning("No toy in the play scene is named \"" + *GameManager::ObjName + "\"");
    else
        Log::Warning("No toy was handed to the play scene");
    Show(NoToyText, true);
}

Routine playmode::TaskComplete() {
    co_await Seconds(kHomeButtonDelay);
    // The button is looked up after the wait, so one that has gone in the meantime is simply
    // skipped.
    if (GameObject* home = MenuLayer::homeButton.Get()) home->SetActive(true);
}

void playmode::Update() {
    // A press while a panel is open neither hides the hand nor stores the hint as seen.
    if (UiManager* ui = UiManager::Instance.Get(); ui && ui->isUi) return;
    if (!Input::GetMouseButtonDown(0)) return;
    Show(indication, false);
    // Start reads this value, so the hand stays away on later visits too. Further presses write
    // the same 1 again.
    PlayerPrefs::SetInt(PrefKeys::kHint, 1);
}

// ---- Coins ----

void playmode::GiveCoinsOnClick() {
    if (CoinsOnClick* coins = AddCoins.Get()) coins->spawncoin();
}

void playmode::GiveCoinsOnDrag() {
    if (CoinsOnClick* coins = AddCoins.Get()) coins->GiveCoinsOnDrag();
}

void playmode::resetTheGame() { SceneManager::LoadScene(Scenes::Loading.buildIndex); }

// ---- Settings buttons ----

void playmode::ShowMarks() {
    // These are "off" marks, hence the negation: soundOn false shows SoundOff. Start calls this
    // too, because the flags may already be off when the scene opens.
    Show(SoundOff, !GameManager::soundOn);
    Show(MusicOff, !GameManager::musicnOn);
    Show(viboff, !GameManager::vibrationOn);
}

void playmode::Sounds() {
    GameManager::soundOn = !GameManager::soundOn;
    ShowMarks();
}

void playmode::Music() {
    // The flag flips before the sound manager is called, so anything that reads it during those
    // calls sees the new setting.
    GameManager::musicnOn = !GameManager::musicnOn;
    ShowMarks();
    if (auto* sound = SoundManagerPernix_9::instance.Get()) {
        sound->StopPlayingEfxBGMusicWithVolume();
        sound->PlayMusicEfxBGInLoop(sound->BG2);
    }
}

void playmode::Vibrations() {
    GameManager::vibrationOn = !GameManager::vibrationOn;
    ShowMarks();
}

void playmode::privacyPolicy() { ParentGate::OpenLink(privacyPolicyLink); }

void playmode::MoreGames() { ParentGate::OpenLink(moreGamesLink); }

// The identifier is joined straight onto the prefix with no separator, so a changed prefix must
// end exactly where the package id begins.
void playmode::RateUs() { ParentGate::OpenLink(storePagePrefix + Application::Identifier()); }

}  // namespace tb
