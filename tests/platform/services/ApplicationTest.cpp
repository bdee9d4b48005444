/*
 * Checks the process-wide package identifier and the path of a link to the installed opener or,
 * with none installed, to the fallback.
 */
#include "platform/services/Application.h"

#include <gtest/gtest.h>

#include "platform/core/Log.h"

namespace tb {
namespace {

TEST(ApplicationTest, HasAPackageIdentifierThatCanBeSet) {
    EXPECT_EQ(Application::Identifier(), "com.toybrew.game");
    Application::SetIdentifier("com.toybrew.other");
    EXPECT_EQ(Application::Identifier(), "com.toybrew.other");
    Application::SetIdentifier(Application::kDefaultIdentifier);
}

TEST(ApplicationTest, OpenUrlGoesToTheInstalledOpener) {
    Log::SetEchoToStderr(false);
    RecordingLinkOpener installed;
    Application::UseLinkOpener(&installed);
    Application::OpenURL("market://details?id=" + Application::Identifier());
    // Must not reach the opener: the list compared below holds the market link alone.
    Application::OpenURL("file:///etc/passwd");
    // The opener is a local, so it has to be uninstalled before the test returns.
    Application::UseLinkOpener(nullptr);
    Application::OpenURL("https://toybrew.example/after");
    Log::SetEchoToStderr(true);

    EXPECT_EQ(installed.Links(), std::vector<std::string>{"market://details?id=com.toybrew.game"});
    // Without one installed, links are only recorded: nothing opens in tests.
    auto& fallback = dynamic_cast<RecordingLinkOpener&>(Application::CurrentLinkOpener());
    // Looks at the last link only, as the fallback may hold earlier ones.
    EXPECT_EQ(fallback.Links().back(), "https://toybrew.example/after");
}

}  // namespace
}  // namespace tb
