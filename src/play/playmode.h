#pragma once
// The play scene's controller: finds the toy named in GameManager::ObjName
// among the scene's toys and shows it with its holder and stage, brings the
// menu layer's home button on 2 seconds in, shows the hint hand until the
// first press, plays the scene's music, and offers the coin operations and
// the handlers of the scene's own settings buttons.
//
// Sections: scene data; lifecycle; coins; settings buttons.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "state/ToysCategory.h"

namespace tb {

class CoinsOnClick;

class playmode : public Component {
public:
    static inline Ref<playmode> Instance;

    // ---- Scene data ----
    std::vector<ToysCategory> toysCategories;  // every toy, by category
    Ref<GameObject> Object;                    // the toy played with (preset, or found at start)
    Ref<GameObject> indication;                // the hint hand
    Ref<CoinsOnClick> AddCoins;                // the coin spawner
    Ref<GameObject> CoinPos;                   // where the lighting toy's coins fly
    Ref<GameObject> collider;                  // the lighting toy's coins' parent
    Ref<GameObject> position;                  // where the lighting toy's stick rests
    Ref<GameObject> EndParticles;              // shown on the way home
    Ref<GameObject> NoToyText;                 // shown when no toy is found
    // The off marks of the scene's own switches (may be unset).
    Ref<GameObject> SoundOff, MusicOff, viboff;
    // Links (settings) and the store-page prefix the package id follows.
    std::string privacyPolicyLink;
    std::string moreGamesLink;
    std::string storePagePrefix = "market://details?id=";

    // ---- Lifecycle ----
    void Awake() override;
    // Lookup, home button, hint, music, "ToyPlaySceneStarted".
    void Start() override;
    // The first press that no menu panel takes dismisses the hint for good.
    void Update() override;
    void OnDestroy() override;

    // Shows the toy named in ObjName: each match with its holder and stage.
    // No snapshot file at all shows nothing.
    void LoadSavedGames();
    Routine TaskComplete();

    // ---- Coins ----
    void GiveCoinsOnClick();
    void GiveCoinsOnDrag();
    // The loading screen (build index 1).
    void resetTheGame();

    // ---- Settings buttons: no click, no haptic tap ----
    void Sounds();
    void Music();
    void Vibrations();
    // The links open once a grown-up has passed the parent gate.
    void privacyPolicy();
    void MoreGames();
    void RateUs();

private:
    void ShowMarks();
};

}  // namespace tb
