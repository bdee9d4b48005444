/*
 * Decides which links may open, and provides the opener that merely records them. Open tests
 * IsOpenableLink first and leaves refusals to RefuseLink, whose false it returns.
 */
#include "platform/services/LinkOpener.h"

#include <algorithm>
#include <cctype>

#include "platform/core/Log.h"

namespace tb {
namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               // tolower() is undefined for negative values other than EOF, hence the casts.
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
}

}  // namespace

namespace detail {
bool RefuseLink(std::string_view url) {
    Log::Warning("Links: not opening \"" + std::string(url) + "\" (only http, https and market links open)");
    return false;
}
}  // namespace detail

bool IsOpenableLink(std::string_view url) {
    const bool scheme = StartsWithNoCase(url, "http:") || StartsWithNoCase(url, "https:") ||
                        StartsWithNoCase(url, "market:");
    const bool clean = std::none_of(url.begin(), url.end(), [](char c) {
        // Without the cast, UTF-8 bytes could be negative and count as control characters.
        return static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
    });
    return scheme && clean;
}

bool RecordingLinkOpener::Open(std::string_view url) {
    if (!IsOpenableLink(url)) return detail::RefuseLink(url);
    links_.emplace_back(url);
    Log::Info("Links: opening " + std::string(url));
    return true;
}

}  // namespace tb
