#pragma once
// The small values the ad network trades in: what is asked for (AdRequest,
// RequestConfiguration, sizes, positions, orientations), and what comes back
// (AdError, ResponseInfo, AdValue, Reward, InitializationStatus).
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tb {

enum class AdKind { Banner, Interstitial, Rewarded, AppOpen };
inline constexpr int kAdKindCount = 4;
// "banner", "interstitial", "rewarded", "app-open" (the --ads names).
std::string_view ToString(AdKind kind);

// One request for an ad. The game sends empty ones.
struct AdRequest {
    std::vector<std::string> keywords;
    std::map<std::string, std::string> extras;
};

// Settings that apply to every request.
struct RequestConfiguration {
    std::optional<bool> tagForChildDirectedTreatment;  // unset: not tagged either way
    std::optional<bool> tagForUnderAgeOfConsent;
    std::string maxAdContentRating;                    // empty: the network's default
    std::vector<std::string> testDeviceIds;
    bool operator==(const RequestConfiguration&) const = default;
};

// Ad sizes are in density-independent pixels, as the network sizes them.
struct AdSize {
    int width = 320;
    int height = 50;
    // The standard banner, 320 x 50.
    static constexpr AdSize Banner() { return {320, 50}; }
    bool operator==(const AdSize&) const = default;
};

// Where a banner sits; Custom places its top-left corner at (x, y).
enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center, Custom };

// The orientation an app-open ad is made for.
enum class AdOrientation { Portrait, LandscapeLeft, LandscapeRight };

// Error codes of the simulated network.
enum class AdErrorCode {
    Internal = 0,
    InvalidRequest = 1,
    Network = 2,
    NoFill = 3,
    AlreadyShown = 4,
    AnotherAdShowing = 5,
    Expired = 6,
};

// Why a load or a show failed.
struct AdError {
    static constexpr std::string_view kDomain = "tb.test-ads";
    AdErrorCode code = AdErrorCode::Internal;
    std::string message;
    std::string domain = std::string(kDomain);
    // "Code: 3, Domain: tb.test-ads, Message: No fill."
    std::string ToString() const;
    bool operator==(const AdError&) const = default;
};

// Which ad answered a load.
struct ResponseInfo {
    std::string responseId;
    std::string adapterName;
    // "{ResponseId: test-interstitial-1, Adapter: TestAdapter}"; empty when there was no answer.
    std::string ToString() const;
    bool operator==(const ResponseInfo&) const = default;
};

// What an ad earned, reported by the paid event.
struct AdValue {
    enum class Precision { Unknown, Estimated, PublisherProvided, Precise };
    Precision precision = Precision::Unknown;
    std::int64_t valueMicros = 0;  // in millionths of the currency unit
    std::string currencyCode;
    bool operator==(const AdValue&) const = default;
};

// What a rewarded ad grants when watched to the end.
struct Reward {
    std::string type;
    double amount = 0;
    bool operator==(const Reward&) const = default;
};

// The answer to initialising the network: the state of each adapter.
struct AdapterStatus {
    enum class State { NotReady, Ready };
    State state = State::NotReady;
    std::string description;
    double latency = 0;  // seconds the adapter took
};
struct InitializationStatus {
    std::map<std::string, AdapterStatus> adapters;
};

}  // namespace tb
