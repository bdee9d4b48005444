#pragma once
// The settings panel: switches for sound effects, music and haptics with
// their "off" marks, and three outside links. The switches are the game-wide
// flags of GameManager, not stored: every launch starts with all three on.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace tb {

class SettingSctript : public Component {
public:
    static inline Ref<SettingSctript> Instance;

    // ---- Scene data ----
    Ref<GameObject> SoundOff;  // shown while sound effects are off
    Ref<GameObject> MusicOff;  // shown while music is off
    Ref<GameObject> viboff;    // shown while haptics are off
    // Links (settings): the privacy policy, the maker's listing in the app
    // store, and this game's store page for rating.
    std::string privacyPolicyLink;
    std::string moreGamesLink;
    std::string rateUsLink;

    // The first panel controller stays; a later one removes itself.
    void Awake() override;
    // Marks as the switches stand; the menu music when music is on.
    void Start() override;

    // Each switch inverts its flag, shows or hides its mark, clicks and taps
    // (the click and the tap obey the switches as they are afterwards).
    void Sounds();
    // Music on plays the active scene's tune: BG1 in "MainMenu" and
    // "Brewlorn", BG2 in "toys", nothing elsewhere.
    void Music();
    void Vibrations();
    // A click and a tap, then the link once a grown-up has passed the parent
    // gate.
    void privacyPolicy();
    void MoreGames();
    void RateUs();

private:
    static void Feedback();
};

}  // namespace tb
