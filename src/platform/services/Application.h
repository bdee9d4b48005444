#pragma once
// The app as the game sees it: its own package identifier (for the store-page
// link) and opening outside links through the installed link opener.
#include <string>
#include <string_view>

#include "platform/services/LinkOpener.h"

namespace tb {

class Application {
public:
    static constexpr const char* kDefaultIdentifier = "com.toybrew.game";

    // The app's own package identifier, "com.toybrew.game" unless set.
    static const std::string& Identifier();
    static void SetIdentifier(std::string identifier);

    // Opens an http, https or market link with the installed opener; other
    // links get a warning and nothing opens.
    static void OpenURL(std::string_view url);
    // Installs the opener (not owned: it must outlive its use). nullptr goes
    // back to the built-in one, which records and logs links but opens none.
    static void UseLinkOpener(LinkOpener* opener);
    static LinkOpener& CurrentLinkOpener();
};

}  // namespace tb
