#include "assets/SoundClips.h"

#include <algorithm>
#include <map>
#include <string>

#include "assets/SoundRecipes.h"
#include "platform/core/Log.h"

namespace tb::SoundClips {
namespace {

using namespace sound_recipes;

struct Entry {
    std::string_view name;
    Track (*make)();
    bool loop;
    // Music only: the volume its channel plays it at (the sound manager's
    // scene music at 0.1; the loading screen raises its tune to 1). 0 for
    // every other sound, which plays at full volume.
    float musicVolume = 0;
};

// The table stores plain function pointers without arguments, so the variant number is fixed as a
// template parameter.
template <int N>
Track PopVariant() { return Pop(N); }
template <int N>
Track VoiceVariant() { return VoiceLine(N); }
// The qualifier is needed: a bare Squish would find this namespace's own accessor, which takes no
// argument.
template <int N>
Track SquishVariant() { return sound_recipes::Squish(N); }

// Every sound and its recipe: the sound manager's slots in their order, then
// the arrays' elements and the play scene's own sounds.
const std::vector<Entry>& Catalogue() {
    static const std::vector<Entry> entries = {
        {"click", Click, false},
        {"COINS", Coins, false},
        {"Pouring", Pouring, true},
        {"sandpuch", SandPunch, true},
        {"ItemSelected", ItemSelected, false},
        {"CapRemoved", CapRemoved, false},
        {"gallayTransition", GalleryTransition, false},
        {"chutki", Chutki, false},
        {"bubbles", Bubbles, true},
        {"BG1", MenuMusic, true, 0.1f},
        {"BG2", PlayMusic, true, 0.1f},
        {"BG3", LoadingMusic, true, 1.0f},
        {"Wrongsound", Wrong, false},
        {"mixing", Mixing, true},
        {"mixingDone", MixingDone, false},
        {"pointerDownSound", PointerDown, false},
        {"pointerUpSound", PointerUp, false},
        {"clickSound", ClickSound, false},
        {"CarMovnig", CarMoving, false},
        {"Gunfire", Gunfire, false},
        {"JellyShort", JellyShort, false},
        {"JellyFinal", JellyFinal, false},
        {"SingleToyBreak", SingleToyBreak, false},
        {"AllToyBreak", AllToyBreak, false},
        {"PropallerPlane", PropellerPlane, false},
        {"RubicCubeMoving", CubeMoving, false},
        {"PenguinDive", PenguinDive, false},
        {"doggySound", DoggySound, false},
        {"starSound", StarDrop, false},
        {"Objectselection", ObjectSelection, false},
        {"wheatherDrop", WeatherDrop, false},
        {"FlowerDrop", FlowerDrop, false},
        {"FinalApearance", AppearanceTune, true, 0.1f},
        {"sparkle", Sparkle, false},
        {"POp0", PopVariant<0>, false},
        {"POp1", PopVariant<1>, false},
        {"POp2", PopVariant<2>, false},
        {"POp3", PopVariant<3>, false},
        {"POp4", PopVariant<4>, false},
        {"Dialouge0", VoiceVariant<0>, false},
        {"Dialouge1", VoiceVariant<1>, false},
        {"Dialouge2", VoiceVariant<2>, false},
        {"Dialouge3", VoiceVariant<3>, false},
        {"Dialouge4", VoiceVariant<4>, false},
        {"squish0", SquishVariant<0>, false},
        {"squish1", SquishVariant<1>, false},
        {"squish2", SquishVariant<2>, false},
        {"fidgetHum", FidgetHum, true},
    };
    return entries;
}

// The pointer stays good for the whole run, as the table is never changed once built.
const Entry* Find(std::string_view name) {
    const auto& entries = Catalogue();
    auto it = std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.name == name; });
    return it == entries.end() ? nullptr : &*it;
}

// Every effect is made about equally loud by its loudest 20 ms, with headroom
// left so that sounds playing together do not clip.
constexpr float kLoudness = 0.14f;
constexpr float kPeak = 0.9f;
// Music is heard by its average. Played at its channel's volume it sits about
// 8 dB under the button sounds (whose whole-clip RMS comes to about -22 dBFS):
// under the taps, never lost behind them. The scene music, played at 0.1,
// is limited to reach that; the loading tune, played at 1, is made quiet.
constexpr float kMusicHeardRms = 0.031f;

// A number without an entry leaves a null element in the list, since Get's result is stored
// unchecked.
std::vector<std::shared_ptr<AudioClip>> Group(std::string_view prefix, int count) {
    std::vector<std::shared_ptr<AudioClip>> out;
    for (int i = 0; i < count; ++i) out.push_back(Get(std::string(prefix) + std::to_string(i)));
    return out;
}

}  // namespace

std::shared_ptr<AudioClip> Synthesize(std::string_view name) {
    const Entry* entry = Find(name);
    if (!entry) return nullptr;
    Track track = entry->make();
    if (entry->musicVolume > 0)
        track.LevelAverage(kMusicHeardRms / entry->musicVolume, kPeak);
    else
        track.Level(kLoudness, kPeak);
    return track.ToClip(std::string(name));
}

std::shared_ptr<AudioClip> Get(std::string_view name) {
    // With std::less<> the map can be searched by string_view directly, so a cache hit builds no
    // temporary string. There is no lock around it.
    static std::map<std::string, std::shared_ptr<AudioClip>, std::less<>> cache;
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    auto clip = Synthesize(name);
    // Failures are not cached, so asking again for an unknown name searches and warns again.
    if (!clip) {
        Log::Warning("No sound clip named \"" + std::string(name) + "\"");
        return nullptr;
    }
    cache.emplace(std::string(name), clip);
    return clip;
}

const std::vector<std::shared_ptr<AudioClip>>& POp() {
    static const auto clips = Group("POp", 5);
    return clips;
}

const std::vector<std::shared_ptr<AudioClip>>& Dialouge() {
    static const auto clips = Group("Dialouge", 5);
    return clips;
}

const std::vector<std::shared_ptr<AudioClip>>& Squish() {
    static const auto clips = Group("squish", 3);
    return clips;
}

const std::vector<std::string_view>& Names() {
    // The views refer to the table's literals, so they stay usable after the loop's references are
    // gone.
    static const auto names = [] {
        std::vector<std::string_view> out;
        for (const Entry& e : Catalogue()) out.push_back(e.name);
        return out;
    }();
    return names;
}

bool IsLoop(std::string_view name) {
    // Reads only the table, so no clip is made; an unknown name counts as not looping and logs
    // nothing.
    const Entry* entry = Find(name);
    return entry && entry->loop;
}

}  // namespace tb::SoundClips
