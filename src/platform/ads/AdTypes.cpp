/*
 * Names the ad kinds and formats errors and response details as text.
 */
#include "platform/ads/AdTypes.h"

namespace tb {

std::string_view ToString(AdKind kind) {
    switch (kind) {
        case AdKind::Banner: return "banner";
        case AdKind::Interstitial: return "interstitial";
        case AdKind::Rewarded: return "rewarded";
        case AdKind::AppOpen: return "app-open";
    }
    // Only a value outside the enum gets here.
    return "unknown";
}

std::string AdError::ToString() const {
    return "Code: " + std::to_string(int(code)) + ", Domain: " + domain + ", Message: " + message;
}

std::string ResponseInfo::ToString() const {
    // Both fields must be empty; with just one set, the braces are still printed.
    if (responseId.empty() && adapterName.empty()) return {};
    return "{ResponseId: " + responseId + ", Adapter: " + adapterName + "}";
}

}  // namespace tb
