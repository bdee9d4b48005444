// The jelly on the squishy stage: a held finger carries it and its top lags
// behind; any release that no button takes brings it home with a coin.
#include <gtest/gtest.h>

#include <algorithm>

#include "PlayTestSupport.h"
#include "assets/SoundClips.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/services/PlayerPrefs.h"
#include "platform/ui/EventSystem.h"
#include "state/GameManager.h"

namespace tb::test {
namespace {

class JellyToyTest : public PlayWorldTest {
protected:
    GameObject* jelly = nullptr;
    Vec3 start{0.f};

    void SetUp() override {
        PlayWorldTest::SetUp();
        sound->JellyShort = SoundClips::Get("JellyShort");
        sound->JellyFinal = SoundClips::Get("JellyFinal");
        Snapshot("Jelly");
        GameManager::ObjName = "Jelly";
        LoadToys();
        jelly = &Named("Jelly");
        ASSERT_TRUE(jelly->activeInHierarchy());
        start = jelly->transform().position();
    }
    const ClipRef& Effect() const { return sound->efxSource->clip(); }
    // The largest distance of a drawn vertex from the asset's among those
    // below (or above) a height of the jelly's mesh.
    float Bend(bool top) const {
        const MeshFilter* filter = jelly->GetComponent<MeshFilter>();
        const auto& asset = filter->sharedMesh()->vertices();
        const auto& drawn = filter->meshToDraw()->vertices();
        float most = 0;
        for (size_t i = 0; i < asset.size(); ++i)
            if (top ? asset[i].y > 0.65f : asset[i].y < 0.02f) most = std::max(most, glm::distance(asset[i], drawn[i]));
        return most;
    }
};

TEST_F(JellyToyTest, HeldFingerCarriesItTopFirstAndAReleaseBringsItHomeWithACoin) {
    Frames(10);
    EXPECT_LT(Bend(true), 1e-5f);
    Vec2 at = ScreenPoint(*jelly);
    Down(0, at);
    Frames();
    for (int i = 0; i < 6; ++i) {
        at.x += 40;
        Move(0, at);
        Frames();
        EXPECT_EQ(Effect(), sound->JellyShort) << "frame " << i;
    }
    EXPECT_GT(jelly->transform().position().x, start.x + 0.2f);
    EXPECT_GT(Bend(true), 0.02f);
    EXPECT_LT(Bend(false), 1e-4f);
    EXPECT_FALSE(jelly->GetComponent<MeshFilter>()->sharedMesh() == jelly->GetComponent<MeshFilter>()->meshToDraw());

    const int taps = haptics->TotalCount();
    Up(0, at);
    Frames();
    EXPECT_EQ(jelly->transform().position(), start);
    EXPECT_EQ(Effect(), sound->JellyFinal);
    EXPECT_EQ(haptics->TotalCount(), taps + 1);
    Seconds(1.5f);
    EXPECT_GE(PlayerPrefs::GetInt("Coin"), 1);
}

class JellyReleaseTest : public JellyToyTest, public ::testing::WithParamInterface<bool> {};

// A release counts wherever it lands, unless a button was pressed.
TEST_P(JellyReleaseTest, CountsAnywhereButOnAPressedButton) {
    const bool onButton = GetParam();
    Frames(10);
    const Vec3 away = start + Vec3(0.3f, 0.2f, 0);
    jelly->transform().SetPosition(away);
    const std::optional<Vec2> button = EventSystem::ScreenCenterOf(Named("PlaySettingsBtn"));
    ASSERT_TRUE(button);
    const Vec2 at = onButton ? *button : Vec2(540, 500);
    Down(0, at);
    Frames();
    Up(0, at);
    Frames();
    EXPECT_EQ(jelly->transform().position(), onButton ? away : start);
    EXPECT_EQ(Effect() == sound->JellyFinal, !onButton);
    Seconds(1.5f);
    EXPECT_EQ(PlayerPrefs::GetInt("Coin") > 0, !onButton);
}

INSTANTIATE_TEST_SUITE_P(Where, JellyReleaseTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "OnButton" : "OnTheFloor"; });

}  // namespace
}  // namespace tb::test
