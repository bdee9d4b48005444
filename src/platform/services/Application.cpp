#include "platform/services/Application.h"

namespace tb {
namespace {

std::string& StoredIdentifier() {
    static std::string identifier = Application::kDefaultIdentifier;
    return identifier;
}

RecordingLinkOpener& Fallback() {
    static RecordingLinkOpener opener;
    return opener;
}

LinkOpener*& Installed() {
    static LinkOpener* opener = nullptr;
    return opener;
}

}  // namespace

const std::string& Application::Identifier() { return StoredIdentifier(); }
void Application::SetIdentifier(std::string identifier) { StoredIdentifier() = std::move(identifier); }

void Application::OpenURL(std::string_view url) { CurrentLinkOpener().Open(url); }
void Application::UseLinkOpener(LinkOpener* opener) { Installed() = opener; }

LinkOpener& Application::CurrentLinkOpener() {
    LinkOpener* opener = Installed();
    return opener ? *opener : Fallback();
}

}  // namespace tb
