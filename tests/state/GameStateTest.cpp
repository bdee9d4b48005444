/*
 * Checks the values a launch starts from and that snapshot files survive a sudden kill. The first
 * tests read GameManager's static fields and match its current toy by name; the next reads
 * preferences from an empty store. The last forks a child that rewrites one snapshot without
 * pause, kills it at varying moments and decodes what is left in the folder.
 */
#include "state/GameManager.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/render/Png.h"
#include "platform/services/DataFolder.h"
#include "platform/services/PlayerPrefs.h"
#include "platform/services/PreferenceStore.h"
#include "state/PrefKeys.h"
#include "platform/render/Texture2D.h"
#include "state/Snapshots.h"

namespace tb {
namespace {

// Each test runs in a process of its own, so these are the values of a launch.
TEST(GameManagerAtLaunch, SwitchesAreOnAndNoToyIsCurrent) {
    EXPECT_TRUE(GameManager::soundOn);
    EXPECT_TRUE(GameManager::musicnOn);
    EXPECT_TRUE(GameManager::vibrationOn);
    EXPECT_FALSE(GameManager::ObjName.has_value());
    EXPECT_EQ(GameManager::sticks, 0);
    EXPECT_EQ(GameManager::toyNumber, 0);
}

TEST(GameManagerAtLaunch, CurrentToyMatchesWithOrWithoutPng) {
    GameManager::ObjName = "Duck.png";
    EXPECT_TRUE(GameManager::IsCurrentToy("Duck"));
    GameManager::ObjName = "Duck";
    EXPECT_TRUE(GameManager::IsCurrentToy("Duck"));
    // Names match by exact case, and with no current toy set nothing matches.
    EXPECT_FALSE(GameManager::IsCurrentToy("duck"));
    GameManager::ObjName.reset();
    EXPECT_FALSE(GameManager::IsCurrentToy("Duck"));
}

TEST(PreferenceKeys, FreshInstallReadsZeroEverywhere) {
    MemoryPreferenceStore fresh;
    PlayerPrefs::Use(&fresh);
    for (auto key : {PrefKeys::kCoin, PrefKeys::kBgIndex, PrefKeys::kPotIndex, PrefKeys::kHint, PrefKeys::kCategory})
        EXPECT_EQ(PlayerPrefs::GetInt(key), 0) << key;
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::PurchaseKey("PotBlue")), 0);
    EXPECT_EQ(PrefKeys::PurchaseKey("PotBlue"), "KeyPotBlue");
    PlayerPrefs::Use(nullptr);
}

// A game killed while writing a snapshot leaves the older file or the newer
// one, never a piece of one: every "*.png" left behind decodes whole.
TEST(SnapshotFiles, AKilledWriterNeverLeavesAPartialPng) {
    // The process id keeps simultaneous runs out of each other's folder.
    auto dir = std::filesystem::temp_directory_path() / ("tb-snapshot-kill-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::vector<Color32> pixels(size_t(512) * 512);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = Color32(uint8_t(i), uint8_t(i >> 8), uint8_t(i >> 16), 255);
    const std::vector<uint8_t> png = Png::Encode(pixels, 512, 512, {PngFilter::None, 0});  // big and slow to write
    for (int round = 0; round < 5; ++round) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            DataFolder folder(dir.string());
            // The loop has no exit, so the child never returns into the test runner; only the
            // parent's kill ends it.
            for (;;) folder.WriteAllBytes("Duck.png", png);
        }
        // Waits 3, 10, 17, 24 and 31 ms, so the kills fall at different points of the writing.
        usleep(useconds_t(3000 + 7000 * round));
        kill(child, SIGKILL);
        int status = 0;
        // Waiting for the child makes sure it is gone before the folder is read, and leaves no
        // zombie behind.
        waitpid(child, &status, 0);
        for (auto& entry : std::filesystem::directory_iterator(dir)) {
            // A killed write may leave a file with another extension; only finished names count.
            if (entry.path().extension() != ".png") continue;
            auto picture = Snapshots::Load(entry.path().string());
            ASSERT_TRUE(picture) << entry.path() << " after round " << round;
            EXPECT_EQ(picture->width(), 512);
        }
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tb
