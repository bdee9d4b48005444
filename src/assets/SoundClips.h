#pragma once
// SoundClips: the game's sounds, synthesised (no sample files). Every clip
// slot of the sound manager has its own clip, named exactly as the slot, plus
// the pop sounds (`POp`), the voice lines (`Dialouge`), the squishy toys'
// squish sounds and the spinner's hum.
//
// Clips are made on first use and kept for the whole run; the same clip is
// returned every time. Made from fixed numbers and seeds, so every run sounds
// the same. Main thread only.
#include <array>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace tb::SoundClips {

// The sound manager's single clip slots, in their declaration order.
inline constexpr std::array<std::string_view, 34> kSlotNames = {
    "click",          "COINS",         "Pouring",        "sandpuch",       "ItemSelected",
    "CapRemoved",     "gallayTransition", "chutki",      "bubbles",        "BG1",
    "BG2",            "BG3",           "Wrongsound",     "mixing",         "mixingDone",
    "pointerDownSound", "pointerUpSound", "clickSound",  "CarMovnig",      "Gunfire",
    "JellyShort",     "JellyFinal",    "SingleToyBreak", "AllToyBreak",    "PropallerPlane",
    "RubicCubeMoving", "PenguinDive",  "doggySound",     "starSound",      "Objectselection",
    "wheatherDrop",   "FlowerDrop",    "FinalApearance", "sparkle"};

// The clip of a slot or of any other sound by name ("POp0", "Dialouge2",
// "squish1", "fidgetHum"); empty, with a warning on the log, for an unknown name.
std::shared_ptr<AudioClip> Get(std::string_view name);

// The elements of the sound manager's arrays, and the squish sounds a squishy
// toy picks from.
const std::vector<std::shared_ptr<AudioClip>>& POp();
const std::vector<std::shared_ptr<AudioClip>>& Dialouge();
const std::vector<std::shared_ptr<AudioClip>>& Squish();

// Every name there is a clip for: the slots first, then the array elements
// and the play scene's own sounds.
const std::vector<std::string_view>& Names();
// True for the clips made to be looped without a seam (music, bubbling,
// pouring, stirring, the sand press, the hum).
bool IsLoop(std::string_view name);

// Makes a clip afresh, bypassing the cache (empty for an unknown name).
std::shared_ptr<AudioClip> Synthesize(std::string_view name);

}  // namespace tb::SoundClips
