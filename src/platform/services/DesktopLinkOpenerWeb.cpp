// Links in a browser page: each opens in a new tab, never in the game's own,
// and the new page gets no hold on this one (noopener). A phone's browser has
// no store app to take a market: link, so it opens as its store page.
#include <emscripten/emscripten.h>

#include "platform/core/Log.h"
#include "platform/services/LinkOpener.h"

namespace tb {
namespace {

// True when the browser opened the tab (a pop-up blocker may refuse it).
EM_JS(int, OpenInNewTab, (const char* url), {
    var opened = window.open(UTF8ToString(url), '_blank', 'noopener');
    // With noopener the browser hands back null even when it opened the tab.
    return opened === undefined ? 0 : 1;
});

std::string InBrowser(std::string_view url) {
    constexpr std::string_view kMarket = "market://details?";
    if (url.size() > kMarket.size() && url.substr(0, kMarket.size()) == kMarket)
        return "https://play.google.com/store/apps/details?" + std::string(url.substr(kMarket.size()));
    return std::string(url);
}

}  // namespace

DesktopLinkOpener::DesktopLinkOpener(std::string program) : program_(std::move(program)) {}

DesktopLinkOpener::~DesktopLinkOpener() = default;

bool DesktopLinkOpener::Open(std::string_view url) {
    if (!IsOpenableLink(url)) return detail::RefuseLink(url);
    const std::string link = InBrowser(url);
    if (!OpenInNewTab(link.c_str())) {
        Log::Warning("Links: the browser did not open " + link);
        return false;
    }
    Log::Info("Links: opening " + std::string(url));
    return true;
}

void DesktopLinkOpener::WaitForStarted() {}

void DesktopLinkOpener::Reap(bool) {}

}  // namespace tb
