/*
 * Pins down how the list of installed apps is parsed, filtered and asked. A setting string goes
 * through ParseList, the ids go into a manager that drops bad and repeated ones, and IsInstalled
 * answers from what is left. Device() is one shared manager, so a list set there outlives the test
 * that set it.
 */
#include "platform/web/PackageManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/services/Application.h"

namespace tb {
namespace {

using Ids = std::vector<std::string>;

TEST(PackageManagerTest, AnswersFromTheInstalledListAndCountsTheGameItself) {
    PackageManager packages(Ids{"com.maker.bubbles", "com.maker.slime"});
    EXPECT_TRUE(packages.IsInstalled("com.maker.bubbles"));
    EXPECT_TRUE(packages.IsInstalled("com.maker.slime"));
    EXPECT_FALSE(packages.IsInstalled("com.maker.blocks"));
    EXPECT_FALSE(packages.IsInstalled("com.maker.Bubbles"));  // exact
    EXPECT_FALSE(packages.IsInstalled("com.maker"));
    EXPECT_FALSE(packages.IsInstalled(""));
    // The game's own id counts even when the manager was built without a list.
    EXPECT_TRUE(packages.IsInstalled(Application::Identifier()));
    EXPECT_TRUE(PackageManager().IsInstalled(Application::Identifier()));
}

TEST(PackageManagerTest, TheListSettingIsTrimmedAndBadIdsAreLeftOutWithAWarning) {
    // Splitting at the commas gives four entries; the empty one and the lone blank vanish, so two
    // remain.
    EXPECT_EQ(PackageManager::ParseList(" com.a.b ,com.c.d,, "), (Ids{"com.a.b", "com.c.d"}));
    EXPECT_EQ(PackageManager::ParseList(""), Ids{});

    Log::SetEchoToStderr(false);
    LogCapture log;
    PackageManager packages;
    packages.SetInstalledPackages(Ids{"com.a.b", "not a package", "com.a.b", "", "x"});
    Log::SetEchoToStderr(true);
    EXPECT_EQ(packages.InstalledPackages(), Ids{"com.a.b"});
    // Five ids go in and one stays, yet only two lines are logged, so not every dropped id earns a
    // warning.
    EXPECT_EQ(log.Lines().size(), 2u);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "PackageManager: \"not a package\" is not a package id; left out"));
}

TEST(PackageManagerTest, TheDeviceListCanBeReplaced) {
    PackageManager::Device().SetInstalledPackages(PackageManager::ParseList("com.maker.bubbles"));
    EXPECT_TRUE(PackageManager::Device().IsInstalled("com.maker.bubbles"));
    // Emptied again so that later tests don't find the app on the shared list.
    PackageManager::Device().SetInstalledPackages({});
    EXPECT_FALSE(PackageManager::Device().IsInstalled("com.maker.bubbles"));
}

struct IdCase {
    std::string id;
    bool valid;
};
class PackageIdTest : public ::testing::TestWithParam<IdCase> {};

TEST_P(PackageIdTest, ShapeOfAPackageId) {
    EXPECT_EQ(PackageManager::IsValidPackageId(GetParam().id), GetParam().valid);
}

// Together the cases ask for two or more parts joined by single dots, each starting with a letter
// and going on with letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Ids, PackageIdTest,
                         ::testing::Values(IdCase{"com.toybrew.game", true}, IdCase{"a.b", true},
                                           IdCase{"com.maker_2.Toy9", true}, IdCase{"com", false},
                                           IdCase{"", false}, IdCase{"com..game", false}, IdCase{".com.game", false},
                                           IdCase{"com.game.", false}, IdCase{"com.2game", false},
                                           IdCase{"com._game", false}, IdCase{"com.game-x", false},
                                           IdCase{"com.game x", false}));

}  // namespace
}  // namespace tb
