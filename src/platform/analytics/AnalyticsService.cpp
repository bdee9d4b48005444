/*
 * Accepts named events and keeps them as JSON lines in a data folder, once a delayed dependency
 * check has answered Available. CheckAndFixDependencies queues a callback, and OnInput later sets
 * status_ and runs it; LogEvent reads that status, so events logged before the first answer are
 * dropped. An accepted event goes to the file first and to sent_ only if the write succeeded, so
 * the list in memory holds no event that failed to be stored.
 */
#include "platform/analytics/AnalyticsService.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <iterator>
#include <nlohmann/json.hpp>
#include <utility>

#include "platform/core/Log.h"

namespace tb {
namespace {

// Slack for rounding in summed frame times: a check due at 0.25 already answers at 0.2499995.
constexpr double kTimeEpsilon = 1e-6;

constexpr std::array<std::pair<DependencyStatus, std::string_view>, 8> kStatusNames{{
    {DependencyStatus::Available, "Available"},
    {DependencyStatus::UnavailableDisabled, "UnavailableDisabled"},
    {DependencyStatus::UnavailableInvalid, "UnavailableInvalid"},
    {DependencyStatus::UnavailableMissing, "UnavailableMissing"},
    {DependencyStatus::UnavailablePermission, "UnavailablePermission"},
    {DependencyStatus::UnavailableUpdateRequired, "UnavailableUpdateRequired"},
    {DependencyStatus::UnavailableUpdating, "UnavailableUpdating"},
    {DependencyStatus::UnavailableOther, "UnavailableOther"},
}};

// Matched with case and underscore: "ga_start" is refused, "game_start" is not.
constexpr std::array<std::string_view, 3> kReservedPrefixes{"firebase_", "google_", "ga_"};

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// The name as a log can show it: quoted, with unprintable bytes as \xNN and
// cut short when very long.
std::string Shown(std::string_view name) {
    // Counts bytes of the name, not of the output, where an escaped byte takes four characters.
    constexpr std::size_t kShownLength = 60;
    std::string out = "\"";
    for (std::size_t i = 0; i < name.size() && i < kShownLength; ++i) {
        // Unsigned, so bytes from 0x80 up compare as large values and print as two hex digits,
        // which is all that hex has room for beside the "\x" and the final zero.
        const auto c = static_cast<unsigned char>(name[i]);
        if (c < 0x20 || c >= 0x7f || c == '"' || c == '\\') {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        } else {
            out += char(c);
        }
    }
    if (name.size() > kShownLength) out += "...";
    return out + "\"";
}

}  // namespace

std::string_view ToString(DependencyStatus status) {
    for (const auto& [s, name] : kStatusNames)
        if (s == status) return name;
    return "UnavailableOther";
}

std::optional<DependencyStatus> ParseDependencyStatus(std::string_view name) {
    for (const auto& [s, n] : kStatusNames)
        if (n == name) return s;
    return std::nullopt;
}

AnalyticsService::AnalyticsService(World& world, DataFolder folder, AnalyticsSettings settings)
    : world_(world), folder_(std::move(folder)), settings_(settings) {}

AnalyticsService& AnalyticsService::Install(World& world, DataFolder folder, AnalyticsSettings settings) {
    // The folder and settings passed in are ignored when the world already has a service.
    if (AnalyticsService* existing = world.GetSystem<AnalyticsService>()) return *existing;
    return world.AddSystem(std::make_unique<AnalyticsService>(world, std::move(folder), settings));
}

AnalyticsService* AnalyticsService::Current() {
    World* world = World::Current();
    return world ? world->GetSystem<AnalyticsService>() : nullptr;
}

void AnalyticsService::CheckAndFixDependencies(std::function<void(DependencyStatus)> onDone) {
    // A negative latency counts as zero, and even then the callback waits for OnInput and does not
    // run inside this call.
    pending_.push_back({world_.time().time + std::max(0.0, settings_.checkLatency), std::move(onDone)});
}

void AnalyticsService::OnInput(World&) {
    if (pending_.empty()) return;
    // Only checks asked for before this frame answer in it, in the order asked.
    const double now = world_.time().time;
    // Due checks leave pending_ before any callback runs, so a callback may ask for another check
    // without disturbing this loop; the new one waits for a later OnInput.
    std::vector<PendingCheck> due;
    auto firstLater = std::stable_partition(pending_.begin(), pending_.end(),
                                            [&](const PendingCheck& c) { return c.due <= now + kTimeEpsilon; });
    std::move(pending_.begin(), firstLater, std::back_inserter(due));
    pending_.erase(pending_.begin(), firstLater);
    for (auto& check : due) {
        // The answer is read when it is given, not when it was asked for, and is stored before the
        // callback so that the callback can already log events.
        status_ = settings_.dependencyStatus;
        if (check.onDone) check.onDone(status_);
    }
}

void AnalyticsService::SetAnalyticsCollectionEnabled(bool enabled) { settings_.collectionEnabled = enabled; }

std::optional<std::string> AnalyticsService::RejectionOf(std::string_view name) {
    if (name.empty()) return "the name is empty";
    // Exactly 40 characters pass, 41 do not.
    if (name.size() > kMaxEventNameLength)
        return "the name is longer than " + std::to_string(kMaxEventNameLength) + " characters";
    if (!IsAsciiLetter(name.front())) return "the name does not begin with a letter";
    for (char c : name)
        if (!IsAsciiLetter(c) && !IsAsciiDigit(c) && c != '_')
            return "the name holds characters other than letters, digits and underscores";
    // substr stops at the end of the name, so a name shorter than the prefix simply fails to
    // match.
    for (std::string_view prefix : kReservedPrefixes)
        if (name.substr(0, prefix.size()) == prefix)
            return "the prefix \"" + std::string(prefix) + "\" is kept by the service";
    return std::nullopt;
}

bool AnalyticsService::LogEvent(std::string_view name) {
    // The name is tested first, so a bad one is logged as an error even while the service is not
    // ready or collection is off.
    if (auto why = RejectionOf(name)) {
        Log::Error("Analytics: event " + Shown(name) + " not sent: " + *why);
        return false;
    }
    if (!ready()) {
        Log::Warning("Analytics: event " + Shown(name) + " not sent: the service is not ready (" +
                     std::string(ToString(status_)) + ")");
        return false;
    }
    if (!settings_.collectionEnabled) return false;
    AnalyticsEvent event{world_.time().time, std::string(name)};
    if (!Append(event)) return false;
    sent_.push_back(std::move(event));
    return true;
}

// Adds a line by reading the whole file, extending it in memory and writing it all back, so each
// event costs more as the file grows.
bool AnalyticsService::Append(const AnalyticsEvent& event) {
    // dump without an indent yields a single line, and the name is plain ASCII once RejectionOf
    // has passed it.
    const std::string line = nlohmann::json{{"time", event.time}, {"name", event.name}}.dump() + "\n";
    std::vector<std::uint8_t> bytes = folder_.ReadAllBytes(kEventsFileName).value_or(std::vector<std::uint8_t>{});
    if (!bytes.empty() && bytes.back() != '\n') {
        // A damaged last line stays on its own line; ours starts a new one.
        Log::Warning("Analytics: " + std::string(kEventsFileName) + " ended in a partial line");
        bytes.push_back('\n');
    }
    bytes.insert(bytes.end(), line.begin(), line.end());
    if (folder_.WriteAllBytes(kEventsFileName, bytes)) return true;
    Log::Error("Analytics: event " + Shown(event.name) + " could not be stored");
    return false;
}

}  // namespace tb
