/*
 * Checks the analytics service against a temporary data folder: the dependency check that has to
 * answer first, the rules for event names, and the file that accepted events are appended to. A
 * test installs a service in the fixture's world, runs Check to step frames until the answer
 * comes, and then calls LogEvent. The outcome is visible in four places, which the tests compare:
 * the return value, the log, SentEvents and the lines of the events file. An event goes out only
 * when the service is ready, collection is on and the name is valid.
 */
#include "platform/analytics/AnalyticsService.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/services/TempFolder.h"

namespace tb {
namespace {

using tb::testing::ReadFile;
using tb::testing::TempFolder;
using tb::testing::WriteFile;

constexpr float kDt = 1.f / 60.f;

// A newline at the end adds no empty entry, and a last line without one still counts: "a\nb\n" and
// "a\nb" both give two lines.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class AnalyticsServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEchoToStderr(false);
        world.SetFixedFrameTime(kDt);
    }
    void TearDown() override { Log::SetEchoToStderr(true); }

    AnalyticsService& Install(AnalyticsSettings settings = {}) {
        return AnalyticsService::Install(world, DataFolder(temp.Path()), settings);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Tick(kDt);
    }
    // Runs the check to its answer and returns it.
    DependencyStatus Check(AnalyticsService& service) {
        // The answer comes from the frame loop, so the world is stepped for up to 600 frames, 10
        // s. If none comes the result is UnavailableOther, so a test expecting another status
        // fails instead of hanging.
        std::optional<DependencyStatus> answer;
        service.CheckAndFixDependencies([&](DependencyStatus s) { answer = s; });
        for (int i = 0; i < 600 && !answer; ++i) world.Tick(kDt);
        return answer.value_or(DependencyStatus::UnavailableOther);
    }
    std::string EventsFile() const { return temp / std::string(AnalyticsService::kEventsFileName); }

    // Members are destroyed in reverse order, so the world goes before the folder that its service
    // writes to.
    TempFolder temp;
    World world;
};

TEST_F(AnalyticsServiceTest, DependencyCheckAnswersLaterInTheFrameLoop) {
    AnalyticsService& service = Install({.checkLatency = 0.25});
    EXPECT_EQ(AnalyticsService::Current(), &service);
    int answers = 0;
    int answeredAtFrame = -1;
    // At 60 frames a second, 0.25 s is 15 frames. The first 14 bring nothing and the 15th answers,
    // with 14 frames completed before it. Until then the service is not ready and its status reads
    // UnavailableOther.
    service.CheckAndFixDependencies([&](DependencyStatus s) {
        ++answers;
        answeredAtFrame = world.time().frameCount;
        EXPECT_EQ(s, DependencyStatus::Available);
    });
    EXPECT_EQ(answers, 0);  // never inside the call
    EXPECT_FALSE(service.ready());
    EXPECT_EQ(service.status(), DependencyStatus::UnavailableOther);
    Frames(14);
    EXPECT_EQ(answers, 0);
    Frames(1);  // the frame at 0.25 s
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(answeredAtFrame, 14);
    EXPECT_TRUE(service.ready());
    Frames(30);
    EXPECT_EQ(answers, 1);
}

TEST_F(AnalyticsServiceTest, AcceptedEventsAreAppendedAsJsonLines) {
    AnalyticsService& service = Install();
    ASSERT_EQ(Check(service), DependencyStatus::Available);
    service.SetAnalyticsCollectionEnabled(true);
    // Read just before LogEvent with no frame in between, so the time in the file must equal it
    // exactly.
    const double loginTime = world.time().time;
    EXPECT_TRUE(service.LogEvent(AnalyticsService::kEventLogin));
    Frames(3);
    const double menuTime = world.time().time;
    EXPECT_TRUE(service.LogEvent("MainMenuStarted"));

    const std::vector<std::string> lines = Lines(ReadFile(EventsFile()));
    ASSERT_EQ(lines.size(), 2u);
    const auto first = nlohmann::json::parse(lines[0]);
    const auto second = nlohmann::json::parse(lines[1]);
    // Comparing whole objects also proves that a line holds nothing besides the time and the name.
    EXPECT_EQ(first, (nlohmann::json{{"time", loginTime}, {"name", "login"}}));
    EXPECT_EQ(second, (nlohmann::json{{"time", menuTime}, {"name", "MainMenuStarted"}}));
    EXPECT_EQ(service.SentEvents(), (std::vector<AnalyticsEvent>{{loginTime, "login"}, {menuTime, "MainMenuStarted"}}));
}

// The first service lives in a world of its own, which is gone before the second is installed, as
// between two runs of the program. Both use the same folder, so the file is all that carries over.
TEST_F(AnalyticsServiceTest, ANewRunAppendsToTheEventsOfTheLastAndMendsAPartialLine) {
    {
        World earlier;
        auto& service = AnalyticsService::Install(earlier, DataFolder(temp.Path()));
        std::optional<DependencyStatus> answer;
        service.CheckAndFixDependencies([&](DependencyStatus s) { answer = s; });
        for (int i = 0; i < 60 && !answer; ++i) earlier.Tick(kDt);
        ASSERT_TRUE(service.LogEvent("login"));
    }
    // Adds the start of a second record with no newline, as a write that was cut short would leave
    // it.
    WriteFile(EventsFile(), ReadFile(EventsFile()) + "{\"time\":3,\"na");  // cut off mid-write

    AnalyticsService& service = Install();
    ASSERT_EQ(Check(service), DependencyStatus::Available);
    // Capture starts after the check, so the warning must come from LogEvent: the partial line is
    // noticed at the first write and not at installation.
    LogCapture log;
    EXPECT_TRUE(service.LogEvent("ToyPlaySceneStarted"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Analytics: analytics-events.jsonl ended in a partial line"));

    const std::vector<std::string> lines = Lines(ReadFile(EventsFile()));
    // The broken text stays as a line of its own and the new event starts on the next one.
    // Appending straight after it would have made both unreadable.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(nlohmann::json::parse(lines[0])["name"], "login");
    EXPECT_EQ(lines[1], "{\"time\":3,\"na");
    EXPECT_EQ(nlohmann::json::parse(lines[2])["name"], "ToyPlaySceneStarted");
}

struct NameCase {
    std::string name;
    std::string reason;  // empty: accepted
};

class AnalyticsEventNameTest : public AnalyticsServiceTest, public ::testing::WithParamInterface<NameCase> {};

// An accepted name must leave the log empty and reach both SentEvents and the file. A refused one
// must log exactly one error naming the reason, and must not even create the file.
TEST_P(AnalyticsEventNameTest, RefusedNamesAreLoggedAsErrorsAndNotSent) {
    AnalyticsService& service = Install();
    ASSERT_EQ(Check(service), DependencyStatus::Available);
    const NameCase& c = GetParam();
    LogCapture log;
    const bool sent = service.LogEvent(c.name);
    if (c.reason.empty()) {
        EXPECT_TRUE(sent);
        EXPECT_TRUE(log.Lines().empty());
        ASSERT_EQ(service.SentEvents().size(), 1u);
        EXPECT_EQ(nlohmann::json::parse(Lines(ReadFile(EventsFile())).at(0))["name"], c.name);
    } else {
        EXPECT_FALSE(sent);
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
        EXPECT_NE(log.Lines()[0].text.find(c.reason), std::string::npos) << log.Lines()[0].text;
        EXPECT_TRUE(service.SentEvents().empty());
        EXPECT_FALSE(DataFolder(temp.Path()).Exists(AnalyticsService::kEventsFileName));
    }
}

// 40 and 41 characters stand on either side of the length limit. The name with an embedded zero
// byte is built with an explicit length, because a plain literal would end at the zero and pass as
// "a". The accented letter is two UTF-8 bytes, and neither is an ASCII letter.
INSTANTIATE_TEST_SUITE_P(
    Names, AnalyticsEventNameTest,
    ::testing::Values(NameCase{"login", ""}, NameCase{"Main_Menu_Started", ""}, NameCase{"a", ""},
                      NameCase{"x2", ""}, NameCase{std::string(40, 'e'), ""},
                      NameCase{"", "the name is empty"},
                      NameCase{std::string(41, 'e'), "longer than 40 characters"},
                      NameCase{"1stToy", "does not begin with a letter"},
                      NameCase{"_private", "does not begin with a letter"},
                      NameCase{"Main Menu Started", "other than letters, digits and underscores"},
                      NameCase{"toy-made", "other than letters, digits and underscores"},
                      NameCase{"caf\xC3\xA9", "other than letters, digits and underscores"},
                      NameCase{std::string("a\0b", 3), "other than letters, digits and underscores"},
                      NameCase{"firebase_login", "the prefix \"firebase_\" is kept"},
                      NameCase{"ga_event", "the prefix \"ga_\" is kept"}));

// The check does answer here, but with a failure, and that leaves the service not ready. The
// warning names the status, so the log tells why an event was lost.
TEST_F(AnalyticsServiceTest, ANamedFailureKeepsTheServiceOff) {
    AnalyticsService& service = Install({.dependencyStatus = DependencyStatus::UnavailableMissing});
    EXPECT_EQ(Check(service), DependencyStatus::UnavailableMissing);
    EXPECT_FALSE(service.ready());
    LogCapture log;
    EXPECT_FALSE(service.LogEvent("login"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning,
                             "Analytics: event \"login\" not sent: the service is not ready (UnavailableMissing)"));
    EXPECT_FALSE(DataFolder(temp.Path()).Exists(AnalyticsService::kEventsFileName));
}

TEST_F(AnalyticsServiceTest, EventsBeforeTheCheckAnswersAreDropped) {
    AnalyticsService& service = Install();
    // An empty callback is allowed; the check still runs and makes the service ready.
    service.CheckAndFixDependencies({});
    LogCapture log;
    EXPECT_FALSE(service.LogEvent("MainMenuStarted"));
    EXPECT_EQ(log.Lines().size(), 1u);
    Frames(60);
    EXPECT_TRUE(service.ready());
    EXPECT_TRUE(service.LogEvent("MainMenuStarted"));
    // One line for two calls: the early event was dropped and not kept back until the service was
    // ready.
    EXPECT_EQ(Lines(ReadFile(EventsFile())).size(), 1u);
}

TEST_F(AnalyticsServiceTest, CollectionSwitchedOffSendsNothing) {
    AnalyticsService& service = Install({.collectionEnabled = false});
    ASSERT_EQ(Check(service), DependencyStatus::Available);
    LogCapture log;
    EXPECT_FALSE(service.LogEvent("login"));
    // Switching collection off is a choice and not an error, so the event is refused without a log
    // line, unlike one sent before the service is ready.
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_FALSE(DataFolder(temp.Path()).Exists(AnalyticsService::kEventsFileName));
    // The switch works on a running service in both directions. Only the event between the two
    // calls is written, so the file ends with one line.
    service.SetAnalyticsCollectionEnabled(true);
    EXPECT_TRUE(service.LogEvent("login"));
    service.SetAnalyticsCollectionEnabled(false);
    EXPECT_FALSE(service.LogEvent("MainMenuStarted"));
    EXPECT_EQ(Lines(ReadFile(EventsFile())).size(), 1u);
}

TEST(DependencyStatusTest, NamesReadBackAsTheirStatus) {
    for (auto s : {DependencyStatus::Available, DependencyStatus::UnavailableMissing,
                   DependencyStatus::UnavailableUpdateRequired, DependencyStatus::UnavailableOther})
        EXPECT_EQ(ParseDependencyStatus(ToString(s)), s);
    // Names are matched with their case, and text that matches none gives nullopt instead of a
    // default status.
    EXPECT_EQ(ParseDependencyStatus("available"), std::nullopt);
    EXPECT_EQ(ParseDependencyStatus(""), std::nullopt);
}

}  // namespace
}  // namespace tb
