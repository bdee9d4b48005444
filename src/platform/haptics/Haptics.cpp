/*
 * Keeps haptic pulses as bookkeeping on the world's clock instead of driving a device. A static
 * request finds the current world's system and hands over to the instance, which updates the
 * per-kind totals, the bounded record and the cue's start time. The cue is computed on demand from
 * that time, so nothing has to run per frame.
 */
#include "platform/haptics/Haptics.h"

#include <algorithm>

namespace tb {

std::string_view ToString(HapticType type) {
    switch (type) {
        case HapticType::Selection: return "Selection";
        case HapticType::Success: return "Success";
        case HapticType::Warning: return "Warning";
        case HapticType::Failure: return "Failure";
        case HapticType::LightImpact: return "LightImpact";
        case HapticType::MediumImpact: return "MediumImpact";
        case HapticType::HeavyImpact: return "HeavyImpact";
    }
    return "Unknown";
}

Haptics::Haptics(World& world) : world_(world) {}

Haptics& Haptics::Install(World& world) {
    // GetSystem returns the first match, so a second instance would never be reached through
    // Current; repeated installs share one.
    if (Haptics* existing = world.GetSystem<Haptics>()) return *existing;
    return world.AddSystem(std::make_unique<Haptics>(world));
}

Haptics* Haptics::Current() {
    World* world = World::Current();
    return world ? world->GetSystem<Haptics>() : nullptr;
}

void Haptics::Play(HapticType type) {
    if (Haptics* haptics = Current()) haptics->Pulse(type);
}

void Haptics::Pulse(HapticType type) {
    const int index = static_cast<int>(type);
    if (index < 0 || index >= kHapticTypeCount) return;  // not a kind the device knows: nothing to feel
    ++counts_[static_cast<std::size_t>(index)];
    const double now = world_.time().time;
    // Drops the oldest entry at the limit; counts_ is untouched, so totals can exceed the record's
    // size.
    if (recent_.size() == kRecordLimit) recent_.pop_front();
    recent_.push_back({type, now, world_.time().frameCount});
    lastPulseTime_ = now;
    pulsed_ = true;
}

int Haptics::Count(HapticType type) const {
    const int index = static_cast<int>(type);
    return index >= 0 && index < kHapticTypeCount ? counts_[static_cast<std::size_t>(index)] : 0;
}

int Haptics::TotalCount() const {
    int total = 0;
    for (int c : counts_) total += c;
    return total;
}

void Haptics::Clear() {
    counts_ = {};
    recent_.clear();
    pulsed_ = false;
}

float Haptics::CueStrength() const {
    if (!pulsed_) return 0.f;
    const double age = world_.time().time - lastPulseTime_;
    if (age < 0) return 1.f;
    // A pulse 0.05 s old gives 1 - 0.05 / 0.15, about 0.67; the clamp holds 0 after 0.15 s.
    return float(std::clamp(1.0 - age / kCueSeconds, 0.0, 1.0));
}

}  // namespace tb
