#pragma once
// The analytics service the game reports a few moments of play to. There is
// no outside service here, so what it would upload is kept instead: each
// accepted event is appended as one JSON line, {"time":T,"name":N} with T the
// game time in seconds, to analytics-events.jsonl in the data folder.
//
// It behaves like the real one: the dependency check answers later, in the
// frame loop on the main thread, with the status chosen in the settings; a
// switch turns collection on and off; an event name the service would refuse
// is logged as an error and not sent.
//
//   AnalyticsService::Install(world);
//   service.CheckAndFixDependencies([](DependencyStatus s) { ... });
//   service.SetAnalyticsCollectionEnabled(true);
//   service.LogEvent(AnalyticsService::kEventLogin);
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/World.h"
#include "platform/services/DataFolder.h"

namespace tb {

// What the dependency check can answer: the service is usable, or why not.
enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdateRequired,
    UnavailableUpdating,
    UnavailableOther,
};

// The status's name, "Available", "UnavailableMissing" and so on.
std::string_view ToString(DependencyStatus status);
// The status of that name (exact), or nothing.
std::optional<DependencyStatus> ParseDependencyStatus(std::string_view name);

struct AnalyticsSettings {
    // What the dependency check answers (a named failure for tests and runs
    // that want analytics off).
    DependencyStatus dependencyStatus = DependencyStatus::Available;
    // Game seconds until the check answers.
    double checkLatency = 0.25;
    // Collection is on until switched off, as on a device.
    bool collectionEnabled = true;
};

// One event as it was sent.
struct AnalyticsEvent {
    double time = 0;
    std::string name;
    bool operator==(const AnalyticsEvent&) const = default;
};

class AnalyticsService : public EngineSystem {
public:
    // The service's standard login event.
    static constexpr std::string_view kEventLogin = "login";
    static constexpr std::string_view kEventsFileName = "analytics-events.jsonl";
    static constexpr std::size_t kMaxEventNameLength = 40;

    AnalyticsService(World& world, DataFolder folder, AnalyticsSettings settings = {});

    // Adds the service to the world (writing into `folder`) and returns it; a
    // world that has one keeps it.
    static AnalyticsService& Install(World& world, DataFolder folder = DataFolder::Persistent(),
                                     AnalyticsSettings settings = {});
    // The current world's service, or nullptr.
    static AnalyticsService* Current();

    // Checks (and would fix) what the service needs. The answer comes in the
    // frame loop after the check's latency, on the main thread; from then on
    // status() holds it. Checking again answers again.
    void CheckAndFixDependencies(std::function<void(DependencyStatus)> onDone);
    // The last answer of the check; UnavailableOther before the first.
    DependencyStatus status() const { return status_; }
    bool ready() const { return status_ == DependencyStatus::Available; }

    void SetAnalyticsCollectionEnabled(bool enabled);
    bool collectionEnabled() const { return settings_.collectionEnabled; }

    // Sends an event with no parameters. True when it was sent (and written).
    // A name the service refuses is logged as an error; an event while the
    // service is not ready is dropped with a warning; with collection off it
    // is dropped quietly.
    bool LogEvent(std::string_view name);

    // Why the service would refuse this event name, or nothing when it takes
    // it: 1 to 40 characters, letters, digits and underscores, beginning with
    // a letter, and not one of the prefixes the service keeps for itself
    // ("firebase_", "google_", "ga_").
    static std::optional<std::string> RejectionOf(std::string_view name);

    // Every event sent so far, in order.
    const std::vector<AnalyticsEvent>& SentEvents() const { return sent_; }
    const DataFolder& folder() const { return folder_; }
    const AnalyticsSettings& settings() const { return settings_; }
    // Chooses what later checks answer.
    void SetDependencyStatus(DependencyStatus status) { settings_.dependencyStatus = status; }

    void OnInput(World& world) override;

private:
    struct PendingCheck {
        double due;
        std::function<void(DependencyStatus)> onDone;
    };
    bool Append(const AnalyticsEvent& event);

    World& world_;
    DataFolder folder_;
    AnalyticsSettings settings_;
    DependencyStatus status_ = DependencyStatus::UnavailableOther;
    std::vector<PendingCheck> pending_;
    std::vector<AnalyticsEvent> sent_;
};

}  // namespace tb
