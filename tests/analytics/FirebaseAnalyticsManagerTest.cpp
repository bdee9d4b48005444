/*
 * Checks that analytics events are dropped until a simulated dependency check succeeds, and that a
 * failed check keeps them out. A test first calls Start with the answer it wants, which clears the
 * data folder, installs the service and then adds the manager. After that it moves time on with
 * Seconds and reads what was sent through SentNames.
 */
#include "analytics/FirebaseAnalyticsManager.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace tb {
namespace {

class FirebaseAnalyticsManagerTest : public ::testing::Test {
protected:
    // The test's name is part of the path, so two tests of this fixture don't share a folder even
    // with the same seed.
    std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                   ("tb-analytics-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    World world;
    AnalyticsService* service = nullptr;

    void Start(DependencyStatus answer) {
        // The flag is static and outlives the world; left true by an earlier test, it would read
        // as ready before this test's check has answered.
        FirebaseAnalyticsManager::_firebaseInitialized = false;
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        world.SetFixedFrameTime(1.f / 60.f);
        AnalyticsSettings settings;
        settings.dependencyStatus = answer;
        settings.checkLatency = 0.25;
        service = &AnalyticsService::Install(world, DataFolder(folder.string()), settings);
        world.CreateObject("Analytics").AddComponent<FirebaseAnalyticsManager>();
    }
    void TearDown() override {
        FirebaseAnalyticsManager::_firebaseInitialized = false;
        std::filesystem::remove_all(folder);
    }
    void Seconds(double s) {
        for (int i = 0; i < int(s * 60 + 0.5); ++i) world.Tick(1.f / 60.f);
    }
    // Needs Start first, as service is null until then.
    std::vector<std::string> SentNames() const {
        std::vector<std::string> names;
        for (auto& e : service->SentEvents()) names.push_back(e.name);
        return names;
    }
};

TEST_F(FirebaseAnalyticsManagerTest, EventsBeforeTheCheckAnswersAreDroppedThenLoginAndEventsGo) {
    Start(DependencyStatus::Available);
    FirebaseAnalyticsManager::TriggerFirebaseEvent("MainMenuStarted");
    Seconds(0.2);  // the check was asked at 0.1 s and answers 0.25 s later
    FirebaseAnalyticsManager::TriggerFirebaseEvent("MainMenuStarted");
    EXPECT_TRUE(SentNames().empty());
    // Twelve more frames reach 0.4 s, past the answer due at 0.35 s.
    Seconds(0.2);
    EXPECT_TRUE(FirebaseAnalyticsManager::_firebaseInitialized);
    LogCapture log;
    FirebaseAnalyticsManager::TriggerFirebaseEvent("Main Menu Started");
    // The exact list shows that the two early events were dropped rather than queued, that login
    // goes first and that spaces become underscores.
    EXPECT_EQ(SentNames(), (std::vector<std::string>{"login", "Main_Menu_Started"}));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Firebase Event Triggered : Main_Menu_Started"));
    EXPECT_TRUE(std::filesystem::exists(folder / "analytics-events.jsonl"));
}

TEST_F(FirebaseAnalyticsManagerTest, FailedCheckLogsItsErrorAndSendsNothing) {
    // Listens from before Start, so the error is caught whenever the check reports it.
    LogCapture log;
    Start(DependencyStatus::UnavailableMissing);
    Seconds(1);
    FirebaseAnalyticsManager::TriggerFirebaseEvent("ToyPlaySceneStarted");
    EXPECT_TRUE(SentNames().empty());
    EXPECT_FALSE(FirebaseAnalyticsManager::_firebaseInitialized);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Could not resolve all Firebase dependencies: UnavailableMissing"));
}

}  // namespace
}  // namespace tb
