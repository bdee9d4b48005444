/*
 * Tests which links the game agrees to open and how an accepted link reaches the desktop's opener
 * program. A table checks the accept-or-refuse rule by itself; the recording opener is then
 * checked for the links it keeps and the lines it logs. The desktop opener is run for real against
 * a small shell script in a temporary folder, which writes down what it was given. Those tests
 * open a link, wait for the started program, and then look at the script's output file, so the
 * wait has to come before the look.
 */
#include "platform/services/LinkOpener.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/core/Log.h"
#include "platform/services/TempFolder.h"

namespace tb {
namespace {

using tb::testing::ReadFile;
using tb::testing::TempFolder;
using tb::testing::WriteFile;

struct LinkCase {
    const char* url;
    bool opens;
};
class OpenableLinkTest : public ::testing::TestWithParam<LinkCase> {};

TEST_P(OpenableLinkTest, OnlyWebAndStoreLinksOpen) {
    EXPECT_EQ(IsOpenableLink(GetParam().url), GetParam().opens) << GetParam().url;
}

INSTANTIATE_TEST_SUITE_P(
    Links, OpenableLinkTest,
    ::testing::Values(LinkCase{"https://toybrew.example/privacy", true}, LinkCase{"http://toybrew.example", true},
                      LinkCase{"HTTPS://toybrew.example", true}, LinkCase{"market://details?id=com.toybrew.game", true},
                      LinkCase{"Market://dev?id=Maker", true}, LinkCase{"", false}, LinkCase{"https", false},
                      LinkCase{"file:///etc/passwd", false}, LinkCase{"javascript:alert(1)", false},
                      LinkCase{"mailto:kid@example.com", false}, LinkCase{"ftp://example.com", false},
                      LinkCase{"httpsx://example.com", false}, LinkCase{" https://example.com", false},
                      LinkCase{"--help", false}, LinkCase{"/usr/bin/xterm", false},
                      LinkCase{"https://example.com/\nfile:///etc", false}, LinkCase{"https://a\tb", false}));

TEST(RecordingLinkOpenerTest, RecordsAndLogsAcceptedLinksOnly) {
    Log::SetEchoToStderr(false);
    LogCapture log;
    RecordingLinkOpener opener;
    EXPECT_TRUE(opener.Open("https://toybrew.example/privacy"));
    EXPECT_FALSE(opener.Open("file:///etc/passwd"));
    EXPECT_TRUE(opener.Open("market://details?id=com.toybrew.game"));
    Log::SetEchoToStderr(true);

    EXPECT_EQ(opener.Links(), (std::vector<std::string>{"https://toybrew.example/privacy",
                                                        "market://details?id=com.toybrew.game"}));
    // The whole list is compared, so the order, the levels and the absence of extra lines are all
    // fixed: one line per call to Open, the refused link as a warning between two accepted ones.
    EXPECT_EQ(log.Lines(),
              (std::vector<LogLine>{
                  {LogLevel::Info, "Links: opening https://toybrew.example/privacy"},
                  {LogLevel::Warning,
                   "Links: not opening \"file:///etc/passwd\" (only http, https and market links open)"},
                  {LogLevel::Info, "Links: opening market://details?id=com.toybrew.game"},
              }));
}

// A stand-in for xdg-open that writes its argument count and arguments, one a
// line, next to itself.
class DesktopLinkOpenerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEchoToStderr(false);
        program = bin / "xdg-open";
        // "$0.out" puts the output beside the script under its own name, and "$#" comes first, so
        // a link that was split into several arguments would show a count above 1. The chmod that
        // follows is needed because a newly written file is not executable.
        WriteFile(program, "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"$0.out\"\n");
        ::chmod(program.c_str(), 0755);
    }
    void TearDown() override { Log::SetEchoToStderr(true); }

    // Valid after WaitForStarted; before that the script may not have written its output yet.
    std::string Received() const { return ReadFile(program + ".out"); }

    TempFolder bin;
    std::string program;
};

TEST_F(DesktopLinkOpenerTest, HandsTheLinkOverAsOneArgumentWithoutAShell) {
    // Every character here means something to a shell.
    const std::string link = "https://toybrew.example/a?b=1&c=$(touch " + (bin / "ran") + ");`touch " +
                             (bin / "ran2") + "`|x 'q\" *";
    DesktopLinkOpener opener(program);
    EXPECT_TRUE(opener.Open(link));
    opener.WaitForStarted();
    // The count of 1 and the unchanged text show that nothing split or rewrote the link on its
    // way.
    EXPECT_EQ(Received(), "1\n" + link + "\n");
    // Had a shell seen the link, the $(...) or the backquotes would have run touch and left one of
    // these files behind.
    EXPECT_FALSE(std::filesystem::exists(bin / "ran"));
    EXPECT_FALSE(std::filesystem::exists(bin / "ran2"));
}

TEST_F(DesktopLinkOpenerTest, StartsNothingForOtherSchemes) {
    LogCapture log;
    DesktopLinkOpener opener(program);
    EXPECT_FALSE(opener.Open("file:///etc/passwd"));
    // Waiting even though nothing should have started gives the next check its meaning: a script
    // started by mistake would have had time to write its file.
    opener.WaitForStarted();
    EXPECT_FALSE(std::filesystem::exists(program + ".out"));
    EXPECT_EQ(log.Count(LogLevel::Warning,
                        "Links: not opening \"file:///etc/passwd\" (only http, https and market links open)"),
              1);
}

TEST_F(DesktopLinkOpenerTest, FindsXdgOpenOnThePath) {
    // Copied into a string because the pointer from getenv may not stay valid once setenv changes
    // the variable.
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (bin.Path() + ":" + oldPath).c_str(), 1);
    // No program is given here, so it is looked up on PATH. The temporary folder stands first
    // there and wins over an xdg-open installed on the machine.
    DesktopLinkOpener opener;
    const bool opened = opener.Open("market://details?id=com.toybrew.game");
    opener.WaitForStarted();
    ::setenv("PATH", oldPath.c_str(), 1);
    EXPECT_TRUE(opened);
    EXPECT_EQ(Received(), "1\nmarket://details?id=com.toybrew.game\n");
}

TEST_F(DesktopLinkOpenerTest, AMissingProgramIsAWarningNotACrash) {
    LogCapture log;
    // The folder is new and empty apart from the script, so this path cannot exist, and Open has
    // to report the failure itself.
    DesktopLinkOpener opener(bin / "no-such-program");
    EXPECT_FALSE(opener.Open("https://toybrew.example"));
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Warning);
}

}  // namespace
}  // namespace tb
