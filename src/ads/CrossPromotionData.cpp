/*
 * Parses the promoted games' list into plain structs, putting up with mistakes inside it. FromJson
 * refuses only text that is not JSON or has no object at its root; below that, Member checks the
 * name and type of a value, and whatever fails keeps the struct's default. Entries reads both
 * lists with one template, which works because the two entry types have the same field names.
 */
#include "ads/CrossPromotionData.h"

#include <limits>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"

namespace tb {
namespace {

using Json = nlohmann::json;

void WrongType(const std::string& where, const char* expected) {
    Log::Warning("CrossPromotion: " + where + " is not " + expected + "; using the default");
}

// The member `name` of `object` when it has the type `is` accepts; a missing
// member answers null quietly, one of another type with a warning.
template <class Is>
const Json* Member(const Json& object, const char* name, const std::string& where, Is is, const char* expected) {
    // A member that is present but null fails the type test, so it warns, while an absent one
    // stays quiet.
    const auto it = object.find(name);
    if (it == object.end()) return nullptr;
    if (!is(*it)) {
        WrongType(where + name, expected);
        return nullptr;
    }
    // The pointer leads into the parsed document, so it may be used only while that document
    // lives.
    return &*it;
}

void Text(const Json& object, const char* name, const std::string& where, std::string& out) {
    if (const Json* v = Member(object, name, where, [](const Json& j) { return j.is_string(); }, "a text"))
        out = v->get<std::string>();
}

template <class Entry>
std::vector<Entry> Entries(const Json& list, const std::string& where) {
    std::vector<Entry> entries;
    entries.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        // The entry is added before its type is known, which is how a bad one keeps its place: in
        // a list of an object, a number and an object, the last still has index 2.
        Entry& e = entries.emplace_back();
        const Json& item = list[i];
        // Gives warnings the full place of a value, such as
        // "bannerGamesList.bannerDataList[2].storeID".
        const std::string at = where + "[" + std::to_string(i) + "].";
        if (!item.is_object()) {
            WrongType(where + "[" + std::to_string(i) + "]", "an object");
            continue;
        }
        Text(item, "storeID", at, e.storeID);
        Text(item, "portraitImagePath", at, e.portraitImagePath);
        Text(item, "landscapeImagePath", at, e.landscapeImagePath);
    }
    return entries;
}

bool IsObject(const Json& j) { return j.is_object(); }
bool IsArray(const Json& j) { return j.is_array(); }

}  // namespace

std::optional<CrossPromotionData> CrossPromotionData::FromJson(std::string_view text, std::string* error) {
    // No exceptions: a bad document comes back as a discarded value.
    Json root = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (root.is_discarded()) {
        if (error) *error = "the list is not JSON";
        return std::nullopt;
    }
    if (!root.is_object()) {
        if (error) *error = "the list is not a JSON object";
        return std::nullopt;
    }
    CrossPromotionData data;
    if (const Json* games = Member(root, "interstitialGamesList", "", IsObject, "an object")) {
        // When the outer object is absent or of the wrong type, its inner members are not looked
        // at and cause no further warnings.
        if (const Json* list = Member(*games, "interstitialDataList", "interstitialGamesList.", IsArray, "a list"))
            data.interstitialGamesList.interstitialDataList =
                Entries<InterstitialData>(*list, "interstitialGamesList.interstitialDataList");
    }
    if (const Json* games = Member(root, "bannerGamesList", "", IsObject, "an object")) {
        const auto isInt32 = [](const Json& j) {
            // Unsigned values are tested first, because the library also counts them as integers
            // and a huge one read as int64 would wrap: 18446744073709551615 would become -1 and
            // pass. Here 3000000000 is refused, and so is 10.0, which is a floating-point number.
            if (j.is_number_unsigned()) return j.get<std::uint64_t>() <= std::uint64_t(std::numeric_limits<std::int32_t>::max());
            if (j.is_number_integer()) {
                const auto v = j.get<std::int64_t>();
                return v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max();
            }
            return false;
        };
        if (const Json* t = Member(*games, "bannerRefreshTime", "bannerGamesList.", isInt32, "a 32-bit whole number"))
            data.bannerGamesList.bannerRefreshTime = t->get<std::int32_t>();
        if (const Json* list = Member(*games, "bannerDataList", "bannerGamesList.", IsArray, "a list"))
            data.bannerGamesList.bannerDataList = Entries<BannerData>(*list, "bannerGamesList.bannerDataList");
    }
    return data;
}

}  // namespace tb
