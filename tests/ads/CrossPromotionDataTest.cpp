/*
 * Checks how the cross-promotion list is read from JSON. Text that is not valid JSON, or whose
 * root is not an object, yields no data and an error message. A wrong value inside a valid object
 * costs only that value: it falls back to its default, logs one warning, and the rest is kept. The
 * table of bad lists states the expected outcome of each case, and one test body checks them all.
 */
#include "ads/CrossPromotionData.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/core/Log.h"

namespace tb {
namespace {

// Unknown keys are ignored, and an entry without fields is kept with empty strings. Keeping it
// matters because entries are identified by their position in the list.
TEST(CrossPromotionDataTest, ReadsAWholeList) {
    const auto data = CrossPromotionData::FromJson(R"({
        "interstitialGamesList": {"interstitialDataList": [
            {"storeID": "com.maker.bubbles", "portraitImagePath": "http://h/p.png", "landscapeImagePath": "http://h/l.png"}]},
        "bannerGamesList": {"bannerRefreshTime": 7, "bannerDataList": [{"storeID": "com.maker.slime"}, {}]},
        "somethingNew": [1, 2, 3]})");
    ASSERT_TRUE(data);
    ASSERT_EQ(data->interstitialGamesList.interstitialDataList.size(), 1u);
    const InterstitialData& i = data->interstitialGamesList.interstitialDataList[0];
    EXPECT_EQ(i.storeID, "com.maker.bubbles");
    EXPECT_EQ(i.portraitImagePath, "http://h/p.png");
    EXPECT_EQ(i.landscapeImagePath, "http://h/l.png");
    EXPECT_EQ(data->bannerGamesList.bannerRefreshTime, 7);
    ASSERT_EQ(data->bannerGamesList.bannerDataList.size(), 2u);
    EXPECT_EQ(data->bannerGamesList.bannerDataList[0].storeID, "com.maker.slime");
    EXPECT_EQ(data->bannerGamesList.bannerDataList[1].portraitImagePath, "");
}

// One malformed or unusual text and what must come of it. The last three fields are read only when
// the text parses, and firstBannerId only when banners is not 0.
struct BadList {
    const char* what;
    const char* json;
    bool parses;
    int warnings;
    int refreshTime;
    std::size_t banners;
    const char* firstBannerId;
};

class CrossPromotionDataBadTest : public ::testing::TestWithParam<BadList> {};

TEST_P(CrossPromotionDataBadTest, FallsBackToDefaultsWithoutThrowing) {
    const BadList& c = GetParam();
    Log::SetEchoToStderr(false);
    LogCapture log;
    std::string error;
    const auto data = CrossPromotionData::FromJson(c.json, &error);
    // Echo is restored before the first ASSERT, because a failing ASSERT returns at once and would
    // leave it off for later tests.
    Log::SetEchoToStderr(true);
    ASSERT_EQ(bool(data), c.parses) << error;
    int warnings = 0;
    for (const LogLine& line : log.Lines()) warnings += line.level == LogLevel::Warning;
    EXPECT_EQ(warnings, c.warnings);
    // Rejected text has no data to inspect, so the remaining duty is that the caller was given a
    // reason.
    if (!data) {
        EXPECT_FALSE(error.empty());
        return;
    }
    EXPECT_EQ(data->bannerGamesList.bannerRefreshTime, c.refreshTime);
    ASSERT_EQ(data->bannerGamesList.bannerDataList.size(), c.banners);
    if (c.banners) {
        EXPECT_EQ(data->bannerGamesList.bannerDataList[0].storeID, c.firstBannerId);
    }
}

// 4294967306 is 2^32 + 10, so cutting it to 32 bits would give 10, the same as the default; only
// the warning count tells the two apart. Warnings are counted per bad value: a number and a null
// in one entry make 2. A negative refresh time is a valid integer and passes without one. An entry
// that is not an object still takes its slot, so the list has 2 banners and the first has an empty
// id. The last argument turns the what field into the test name, so it must be unique and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Lists, CrossPromotionDataBadTest,
    ::testing::Values(
        BadList{"not_json", "{\"bannerGamesList\": ", false, 0, 0, 0, ""},
        BadList{"empty", "", false, 0, 0, 0, ""},
        BadList{"root_is_a_list", "[{\"bannerGamesList\": {}}]", false, 0, 0, 0, ""},
        BadList{"empty_object", "{}", true, 0, 10, 0, ""},
        BadList{"refresh_time_as_text", R"({"bannerGamesList": {"bannerRefreshTime": "5"}})", true, 1, 10, 0, ""},
        BadList{"refresh_time_as_fraction", R"({"bannerGamesList": {"bannerRefreshTime": 2.5}})", true, 1, 10, 0, ""},
        BadList{"refresh_time_past_32_bits", R"({"bannerGamesList": {"bannerRefreshTime": 4294967306}})", true, 1, 10, 0, ""},
        BadList{"negative_refresh_time_kept", R"({"bannerGamesList": {"bannerRefreshTime": -3}})", true, 0, -3, 0, ""},
        BadList{"games_list_as_list", R"({"bannerGamesList": [], "interstitialGamesList": 3})", true, 2, 10, 0, ""},
        BadList{"entries_as_object", R"({"bannerGamesList": {"bannerDataList": {"storeID": "com.a.b"}}})", true, 1, 10, 0, ""},
        BadList{"store_id_as_number", R"({"bannerGamesList": {"bannerDataList": [{"storeID": 12, "portraitImagePath": null}]}})",
                true, 2, 10, 1, ""},
        BadList{"entry_not_an_object_keeps_its_place",
                R"({"bannerGamesList": {"bannerDataList": ["com.a.b", {"storeID": "com.c.d"}]}})", true, 1, 10, 2, ""}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace tb
