// Recipes of the voices: a small, bright cartoon voice that cheers when a toy
// is touched, and a puppy's yap. Each line is a handful of keys that the voice
// glides between: pitch, vowel, and how much is sung or breathed.
#include "assets/SoundRecipes.h"

namespace tb::sound_recipes {

using namespace synth;

namespace {

Track Sing(std::vector<VoiceKey> keys, float vibratoDepth, uint32_t seed) {
    Voice v;
    v.keys = std::move(keys);
    v.gain = 0.5f;
    v.vibratoDepth = vibratoDepth;
    v.seed = seed;
    Track t(v.keys.back().time + 0.02f);
    t.Play(0, v);
    return t;
}

// "he": a breath, then a short sung e.
void Giggle(std::vector<VoiceKey>& keys, float at, float hz) {
    keys.push_back({at, hz, kVowelE, 0, 0});
    keys.push_back({at + 0.01f, hz, kVowelE, 0, 0.9f});
    keys.push_back({at + 0.045f, hz, kVowelE, 0.2f, 0.5f});
    keys.push_back({at + 0.06f, hz, kVowelE, 1, 0});
    keys.push_back({at + 0.13f, hz * 0.94f, kVowelE, 0.8f, 0});
    keys.push_back({at + 0.15f, hz * 0.92f, kVowelE, 0, 0});
}

}  // namespace

Track VoiceLine(int line) {
    switch (line % 5) {
        case 0:  // "Yay!"
            return Sing({{0.0f, 340, kVowelI, 0, 0},
                         {0.03f, 360, kVowelI, 1, 0},
                         {0.13f, 430, kVowelE, 1, 0},
                         {0.32f, 470, kVowelE, 1, 0},
                         {0.44f, 450, kVowelI, 0.8f, 0},
                         {0.52f, 430, kVowelI, 0, 0}},
                        0.3f, 301);
        case 1:  // "Wow!"
            return Sing({{0.0f, 300, kVowelU, 0, 0},
                         {0.04f, 310, kVowelU, 1, 0},
                         {0.18f, 410, kVowelA, 1, 0},
                         {0.36f, 390, kVowelA, 1, 0},
                         {0.5f, 330, kVowelU, 0.7f, 0},
                         {0.58f, 320, kVowelU, 0, 0}},
                        0.25f, 302);
        case 2:  // "Whee!"
            return Sing({{0.0f, 340, kVowelU, 0, 0},
                         {0.04f, 350, kVowelU, 1, 0},
                         {0.15f, 480, kVowelI, 1, 0},
                         {0.45f, 640, kVowelI, 1, 0},
                         {0.56f, 620, kVowelI, 0, 0}},
                        0.35f, 303);
        case 3: {  // "Hehehe!"
            std::vector<VoiceKey> keys;
            Giggle(keys, 0.0f, 500);
            Giggle(keys, 0.17f, 470);
            Giggle(keys, 0.34f, 440);
            return Sing(std::move(keys), 0.1f, 304);
        }
        default:  // "Oooh!"
            return Sing({{0.0f, 320, kVowelO, 0, 0},
                         {0.06f, 340, kVowelO, 1, 0},
                         {0.3f, 450, kVowelO, 1, 0},
                         {0.55f, 330, kVowelU, 1, 0},
                         {0.68f, 300, kVowelU, 0, 0}},
                        0.3f, 305);
    }
}

// Two yaps of a small puppy: a sharp, breathy "arf" falling in pitch.
Track DoggySound() {
    std::vector<VoiceKey> keys;
    for (float at : {0.0f, 0.26f}) {
        keys.push_back({at, 620, kVowelA, 0, 0});
        keys.push_back({at + 0.008f, 640, kVowelA, 0.3f, 0.4f});
        keys.push_back({at + 0.02f, 650, kVowelA, 1, 0.45f});
        keys.push_back({at + 0.07f, 560, kVowelO, 0.9f, 0.3f});
        keys.push_back({at + 0.13f, 430, kVowelU, 0.5f, 0.2f});
        keys.push_back({at + 0.16f, 400, kVowelU, 0, 0});
    }
    return Sing(std::move(keys), 0, 311);
}

}  // namespace tb::sound_recipes
