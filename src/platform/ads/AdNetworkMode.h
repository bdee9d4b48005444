#pragma once
// How the simulated ad network answers: per ad kind (and per ad unit id when
// a test needs it), fill, fail or dawdle. Given on the command line as
//
//   --ads MODE
//
//   MODE      = RULE { "," RULE }
//   RULE      = BEHAVIOUR | TARGET "=" BEHAVIOUR
//   TARGET    = "banner" | "interstitial" | "rewarded" | "app-open" | "init"
//             | "unit:" AD-UNIT-ID
//   BEHAVIOUR = "fill" | "no-fill" | "error" | "slow" | "show-error"
//
//   fill        loads succeed after the load latency (0.5 s), shows work
//   no-fill     loads fail with "No fill." (code 3) after the load latency
//   error       loads fail with "Network error." (code 2) after the error latency (0.2 s)
//   slow        loads succeed, but only after the slow latency (6 s)
//   show-error  loads succeed; showing the ad fails (full-screen kinds; a
//               banner just fills)
//
// A bare BEHAVIOUR sets all four ad kinds (not init). "init" is the network's
// initialisation: fill (answers with a status, the default), slow (answers
// late) or error (answers without a status). "unit:ID" sets one ad unit id
// and wins over its kind's rule. Rules apply left to right, the later one
// winning; spaces around names are ignored; names are lower case.
// Everything not named fills. Examples:
//
//   fill                                  every ad fills (the default)
//   no-fill                               nothing fills
//   interstitial=no-fill,rewarded=slow    the rest fills
//   error,banner=fill                     only banners load
//   init=error                            initialisation fails
//   unit:ca-app-pub-1/open-a=no-fill      that app-open id does not fill
//
// Latencies are seconds of game time (AdNetworkTimings), so a fixed-dt run
// sees the same frames every time.
#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ads/AdTypes.h"

namespace tb {

enum class AdBehaviour { Fill, NoFill, Error, Slow, ShowError };
// "fill", "no-fill", "error", "slow", "show-error".
std::string_view ToString(AdBehaviour behaviour);

struct AdNetworkMode {
    std::array<AdBehaviour, kAdKindCount> kinds{AdBehaviour::Fill, AdBehaviour::Fill, AdBehaviour::Fill,
                                                AdBehaviour::Fill};
    AdBehaviour init = AdBehaviour::Fill;
    std::map<std::string, AdBehaviour, std::less<>> units;

    // The mode of a --ads text, or nothing with the reason in `error`.
    static std::optional<AdNetworkMode> Parse(std::string_view text, std::string* error = nullptr);
    // Every ad kind behaving alike.
    static AdNetworkMode All(AdBehaviour behaviour);

    // How a load of this kind for this ad unit id is answered.
    AdBehaviour For(AdKind kind, std::string_view adUnitId) const;
    AdNetworkMode& Set(AdKind kind, AdBehaviour behaviour);
    AdNetworkMode& SetUnit(std::string adUnitId, AdBehaviour behaviour);

    // The mode as a --ads text that parses back to it.
    std::string ToString() const;
    bool operator==(const AdNetworkMode&) const = default;
};

}  // namespace tb
