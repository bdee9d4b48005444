/*
 * Keeps the package identifier and the link opener as process-wide state behind static functions;
 * OpenURL looks up the current opener on each call, so a newly installed one takes effect with the
 * next link.
 */
#include "platform/services/Application.h"

#include "platform/core/InstalledService.h"

namespace tb {
namespace {

std::string& StoredIdentifier() {
    static std::string identifier = Application::kDefaultIdentifier;
    return identifier;
}

using Links = InstalledService<LinkOpener, RecordingLinkOpener>;

}  // namespace

const std::string& Application::Identifier() { return StoredIdentifier(); }
void Application::SetIdentifier(std::string identifier) { StoredIdentifier() = std::move(identifier); }

void Application::OpenURL(std::string_view url) { CurrentLinkOpener().Open(url); }
void Application::UseLinkOpener(LinkOpener* opener) { Links::Install(opener); }

LinkOpener& Application::CurrentLinkOpener() { return Links::Current(); }

}  // namespace tb
