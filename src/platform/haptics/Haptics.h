#pragma once
// Haptics: the short tap a child feels for every press the game acknowledges.
// A phone would buzz; the desktop has nothing to buzz, so every pulse is
// counted by kind and the latest ones are recorded (tests read both), and a
// short fading cue is offered for the renderer to show if it likes. Nothing
// here ever fails: a world without haptics ignores requests quietly.
//
//   Haptics::Install(world);                 // once, at start-up
//   Haptics::Play(HapticType::LightImpact);  // anywhere on the main thread
#include <array>
#include <cstddef>
#include <deque>
#include <string_view>

#include "platform/core/World.h"

namespace tb {

// The kinds a haptics plugin offers; the game only ever asks for LightImpact.
enum class HapticType { Selection, Success, Warning, Failure, LightImpact, MediumImpact, HeavyImpact };
inline constexpr int kHapticTypeCount = 7;

// "LightImpact" and so on.
std::string_view ToString(HapticType type);

// One pulse as it was played.
struct HapticPulse {
    HapticType type = HapticType::LightImpact;
    double time = 0;  // game time of the frame it was played in
    int frame = 0;    // frames completed before it
    bool operator==(const HapticPulse&) const = default;
};

class Haptics : public EngineSystem {
public:
    // How long the desktop cue takes to fade out, in game seconds.
    static constexpr double kCueSeconds = 0.15;
    // How many of the latest pulses are kept (a fast spinner pulses every frame).
    static constexpr std::size_t kRecordLimit = 1024;

    explicit Haptics(World& world);

    // Adds haptics to the world and returns them.
    static Haptics& Install(World& world);
    // The current world's haptics, or nullptr.
    static Haptics* Current();
    // One pulse of this kind through the current world's haptics; without
    // any, nothing happens.
    static void Play(HapticType type);

    // Plays one pulse: counted, recorded, and the cue lights up.
    void Pulse(HapticType type);

    // Pulses of one kind, or of every kind, since start-up or the last Clear.
    int Count(HapticType type) const;
    int TotalCount() const;
    // The latest pulses, oldest first, at most kRecordLimit of them.
    const std::deque<HapticPulse>& Recent() const { return recent_; }
    // Forgets the counts and the record.
    void Clear();

    // The desktop cue: 1 in the frame of a pulse, fading linearly to 0 over
    // kCueSeconds of game time; 0 when nothing has pulsed.
    float CueStrength() const;

private:
    World& world_;
    std::array<int, kHapticTypeCount> counts_{};
    std::deque<HapticPulse> recent_;
    double lastPulseTime_ = 0;
    bool pulsed_ = false;
};

}  // namespace tb
