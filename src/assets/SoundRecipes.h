#pragma once
// The recipe of every synthesised sound, one function each (private to the
// assets library; SoundClips is the way in).
#include "assets/Synth.h"

namespace tb::sound_recipes {

using synth::Track;

// Taps, clicks and interface sounds.
Track Click();
Track PointerDown();
Track PointerUp();
Track ClickSound();
Track ItemSelected();
Track ObjectSelection();
Track Wrong();
Track Chutki();
Track GalleryTransition();

// The cauldron.
Track Coins();
Track Pouring();
Track SandPunch();
Track CapRemoved();
Track Bubbles();
Track Mixing();
Track MixingDone();
Track StarDrop();
Track WeatherDrop();
Track FlowerDrop();
Track Sparkle();

// The toys.
Track CarMoving();
Track Gunfire();
Track JellyShort();
Track JellyFinal();
Track SingleToyBreak();
Track AllToyBreak();
Track PropellerPlane();
Track CubeMoving();
Track PenguinDive();
Track Pop(int variant);     // 0..4
Track Squish(int variant);  // 0..2
Track FidgetHum();

// Voices.
Track DoggySound();
Track VoiceLine(int line);  // 0..4

// Music loops.
Track MenuMusic();       // BG1
Track PlayMusic();       // BG2
Track LoadingMusic();    // BG3
Track AppearanceTune();  // FinalApearance

}  // namespace tb::sound_recipes
