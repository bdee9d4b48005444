/*
 * Maps names to tuning values through one table: Set searches it and writes the matching member,
 * while Names hands out the same names in table order.
 */
#include "softbody/SqueezerSettings.h"

#include <array>

namespace tb {
namespace {

struct Field {
    std::string_view name;
    float SqueezerSettings::*member;
};

// The size must match the list: a larger one would leave entries with an empty name and a null
// member pointer.
constexpr std::array<Field, 11> kFields{{
    {"pressureSpeed", &SqueezerSettings::pressureSpeed},
    {"returnSpeed", &SqueezerSettings::returnSpeed},
    {"pressureRadius", &SqueezerSettings::pressureRadius},
    {"moveRadiusMult", &SqueezerSettings::moveRadiusMult},
    {"pressureDeep", &SqueezerSettings::pressureDeep},
    {"pressureDeepAttenuation", &SqueezerSettings::pressureDeepAttenuation},
    {"maxMoveDistance", &SqueezerSettings::maxMoveDistance},
    {"toVertex", &SqueezerSettings::toVertex},
    {"toVertexCurrentInitWeight", &SqueezerSettings::toVertexCurrentInitWeight},
    {"vertexStretchDamping", &SqueezerSettings::vertexStretchDamping},
    {"moveSpeedMult", &SqueezerSettings::moveSpeedMult},
}};

// Derived from kFields at compile time, so both lists stay in step; its static storage keeps the
// span from Names valid.
constexpr std::array<std::string_view, kFields.size()> kNames = [] {
    std::array<std::string_view, kFields.size()> names{};
    for (std::size_t i = 0; i < kFields.size(); ++i) names[i] = kFields[i].name;
    return names;
}();

}  // namespace

bool SqueezerSettings::Set(std::string_view name, float value) {
    // Names match exactly, including case; an unknown one changes nothing.
    for (const Field& f : kFields) {
        if (f.name == name) {
            this->*f.member = value;
            return true;
        }
    }
    return false;
}

std::span<const std::string_view> SqueezerSettings::Names() { return kNames; }

}  // namespace tb
