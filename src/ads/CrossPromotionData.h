#pragma once
// The list of promoted games the cross-promotion channel downloads: games for
// the full-screen picture and games for the rotating banner, each with its
// store id and the links of its portrait and landscape pictures.
//
//   {"interstitialGamesList": {"interstitialDataList": [{"storeID": ..., "portraitImagePath": ...,
//                                                        "landscapeImagePath": ...}, ...]},
//    "bannerGamesList": {"bannerRefreshTime": 10, "bannerDataList": [{...}, ...]}}
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tb {

struct InterstitialData {
    std::string storeID;
    std::string portraitImagePath;
    std::string landscapeImagePath;
};

struct InterstitialGamesList {
    std::vector<InterstitialData> interstitialDataList;
};

struct BannerData {
    std::string storeID;
    std::string portraitImagePath;
    std::string landscapeImagePath;
};

struct BannerGamesList {
    std::int32_t bannerRefreshTime = 10;  // seconds
    std::vector<BannerData> bannerDataList;
};

struct CrossPromotionData {
    InterstitialGamesList interstitialGamesList;
    BannerGamesList bannerGamesList;

    // Reads a list document without throwing. Members are matched by name:
    // a missing one keeps its default, one of the wrong type keeps its
    // default with a warning, unknown ones are ignored; an entry that is not
    // an object stays in its place with empty texts (so later entries keep
    // their indices). Nothing, with the reason in `error`, when the text is
    // not JSON or its root is not an object.
    static std::optional<CrossPromotionData> FromJson(std::string_view text, std::string* error = nullptr);
};

}  // namespace tb
