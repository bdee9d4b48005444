/*
 * Checks the generated pot and room textures for visible seams, for looks that differ from one
 * another, and for being made once and then shared. The seam checks compare neighbouring lines of
 * pixels, so they need no reference images: a texture is judged against its own detail.
 */
#include "assets/PotTextures.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "assets/RoomTextures.h"
#include "platform/render/Texture2D.h"

namespace tb {
namespace {

// Mean difference (0..255 per channel) between two columns, or two rows.
double LineDifference(const Texture2D& t, int a, int b, bool columns) {
    const int n = columns ? t.height() : t.width();
    double sum = 0;
    for (int i = 0; i < n; ++i) {
        const Color32 p = columns ? t.GetPixel32(a, i) : t.GetPixel32(i, a);
        const Color32 q = columns ? t.GetPixel32(b, i) : t.GetPixel32(i, b);
        sum += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
    }
    // Three channels for each of n pixels: lines that differ by 6 in red alone at every pixel sum
    // to 6n and give 2.
    return sum / (3.0 * n);
}

// Across the seam the picture changes no more than it does between
// neighbouring lines inside it.
void ExpectSeamless(const Texture2D& t, bool columns) {
    const int n = columns ? t.width() : t.height();
    double inside = 0;
    // Stops at the pair n-2 and n-1. The wrap from n-1 back to 0 is left out, so a bad seam cannot
    // raise its own limit.
    for (int i = 0; i + 1 < n; ++i) inside = std::max(inside, LineDifference(t, i, i + 1, columns));
    EXPECT_LE(LineDifference(t, n - 1, 0, columns), inside + 1.0) << t.name << (columns ? " across" : " up and down");
}

TEST(PotTexturesTest, AtLeastFourDistinctLooksThatWrapRoundThePot) {
    const auto& looks = PotTextures::All();
    ASSERT_GE(looks.size(), 4u);
    ASSERT_EQ(int(looks.size()), PotTextures::kCount);
    for (size_t i = 0; i < looks.size(); ++i) {
        EXPECT_EQ(looks[i]->name, "Pot" + std::string(PotTextures::kNames[i]));
        EXPECT_EQ(looks[i]->wrapMode, TextureWrapMode::Repeat);
        // Only the columns are checked, because a pot's texture has to meet itself around the pot
        // and not from top to bottom.
        ExpectSeamless(*looks[i], true);
        for (size_t j = 0; j < i; ++j) EXPECT_NE(looks[i]->GetPixels32(), looks[j]->GetPixels32()) << i << " and " << j;
    }
}

TEST(PotTexturesTest, LooksAreMadeOnceAndAnIndexWithoutALookGivesNone) {
    EXPECT_EQ(PotTextures::Get(1), PotTextures::All()[1]);
    EXPECT_EQ(PotTextures::Get(-1), nullptr);
    EXPECT_EQ(PotTextures::Get(PotTextures::kCount), nullptr);
}

TEST(RoomTexturesTest, WallpapersAndFloorsTileBothWays) {
    using RoomTextures::Room;
    for (Room room : {Room::Sunny, Room::Candy, Room::Ocean, Room::Forest}) {
        for (const auto& t : {RoomTextures::Wall(room), RoomTextures::Floor(room)}) {
            ExpectSeamless(*t, true);
            ExpectSeamless(*t, false);
        }
        EXPECT_EQ(RoomTextures::Wall(room), RoomTextures::Wall(room));
    }
    EXPECT_NE(RoomTextures::Wall(Room::Sunny)->GetPixels32(), RoomTextures::Wall(Room::Candy)->GetPixels32());
}

}  // namespace
}  // namespace tb
