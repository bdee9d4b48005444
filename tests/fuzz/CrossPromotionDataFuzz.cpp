// The cross-promotion list as the game takes it from a server or its cache.
// The reader promises a list or a reason, never an exception; every entry
// comes from somewhere in the text.
#include <string>
#include <string_view>

#include "FuzzTarget.h"
#include "ads/CrossPromotionData.h"
#include "platform/core/Log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    tb::Log::SetEchoToStderr(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using tb::fuzz::Require;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto list = tb::CrossPromotionData::FromJson(text, &error);
    if (!list) {
        Require(!error.empty(), "a refused list has a reason");
        return 0;
    }
    // Each entry takes at least "{}" or a scalar and a separator in the text.
    Require(list->interstitialGamesList.interstitialDataList.size() + list->bannerGamesList.bannerDataList.size() <= size,
            "no more entries than the text can hold");
    for (const auto& e : list->bannerGamesList.bannerDataList)
        Require(e.storeID.size() + e.portraitImagePath.size() + e.landscapeImagePath.size() <= size * 3,
                "texts come from the text");
    return 0;
}
