/*
 * Turns an --ads text into behaviours per ad kind, per ad unit id and for initialisation, and
 * prints them back as such a text. Parse cuts the text at commas and hands each trimmed rule to
 * Apply, which writes the result into the mode through Set, SetUnit or the init field, so a later
 * rule overwrites an earlier one for the same target. Loads are then answered from For. Reading
 * and printing share one name table, which keeps the two directions in step.
 */
#include "platform/ads/AdNetworkMode.h"

#include <utility>

namespace tb {
namespace {

constexpr std::array<std::pair<AdBehaviour, std::string_view>, 5> kBehaviourNames{{
    {AdBehaviour::Fill, "fill"},
    {AdBehaviour::NoFill, "no-fill"},
    {AdBehaviour::Error, "error"},
    {AdBehaviour::Slow, "slow"},
    {AdBehaviour::ShowError, "show-error"},
}};

// Also fixes the order in which ToString prints the kinds.
constexpr std::array<AdKind, kAdKindCount> kKinds{AdKind::Banner, AdKind::Interstitial, AdKind::Rewarded,
                                                  AdKind::AppOpen};
constexpr std::string_view kUnitPrefix = "unit:";

// The result is a view into the caller's text, so it lives no longer than that text does.
std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

std::optional<AdBehaviour> BehaviourNamed(std::string_view name) {
    for (const auto& [b, n] : kBehaviourNames)
        if (n == name) return b;
    return std::nullopt;
}

std::optional<AdKind> KindNamed(std::string_view name) {
    for (AdKind k : kKinds)
        if (ToString(k) == name) return k;
    return std::nullopt;
}

// Returns false whatever happens, so a caller can report and bail out in one statement; a null
// `error` drops the reason.
bool Fail(std::string* error, std::string reason) {
    if (error) *error = std::move(reason);
    return false;
}

// Applies one rule; false with the reason when it does not parse.
bool Apply(AdNetworkMode& mode, std::string_view rule, std::string* error) {
    const std::size_t eq = rule.find('=');
    // The behaviour is checked before the target, so "foo=bar" is reported as an unknown
    // behaviour, not an unknown kind.
    const std::string_view behaviourName = Trimmed(eq == std::string_view::npos ? rule : rule.substr(eq + 1));
    const std::optional<AdBehaviour> behaviour = BehaviourNamed(behaviourName);
    if (!behaviour)
        return Fail(error, "unknown ad behaviour \"" + std::string(behaviourName) +
                               "\" (fill, no-fill, error, slow or show-error)");
    if (eq == std::string_view::npos) {
        // Unit rules survive a bare behaviour: after "unit:a=no-fill,fill" the id "a" still does
        // not fill, because For looks at units first.
        for (AdKind k : kKinds) mode.Set(k, *behaviour);
        return true;
    }
    const std::string_view target = Trimmed(rule.substr(0, eq));
    if (target == "init") {
        if (*behaviour == AdBehaviour::NoFill || *behaviour == AdBehaviour::ShowError)
            return Fail(error, "init can be fill, slow or error, not " + std::string(behaviourName));
        mode.init = *behaviour;
        return true;
    }
    // substr clamps its count to the text, so a target shorter than the prefix just compares
    // unequal.
    if (target.substr(0, kUnitPrefix.size()) == kUnitPrefix) {
        const std::string_view unit = Trimmed(target.substr(kUnitPrefix.size()));
        if (unit.empty()) return Fail(error, "\"unit:\" needs an ad unit id");
        mode.SetUnit(std::string(unit), *behaviour);
        return true;
    }
    if (const std::optional<AdKind> kind = KindNamed(target)) {
        mode.Set(*kind, *behaviour);
        return true;
    }
    return Fail(error, "unknown ad kind \"" + std::string(target) +
                           "\" (banner, interstitial, rewarded, app-open, init or unit:ID)");
}

}  // namespace

std::string_view ToString(AdBehaviour behaviour) {
    for (const auto& [b, n] : kBehaviourNames)
        if (b == behaviour) return n;
    // Reached only by a value outside the enum.
    return "fill";
}

std::optional<AdNetworkMode> AdNetworkMode::Parse(std::string_view text, std::string* error) {
    AdNetworkMode mode;
    if (Trimmed(text).empty()) {
        Fail(error, "the ad mode is empty");
        return std::nullopt;
    }
    for (;;) {
        const std::size_t comma = text.find(',');
        // Without a comma the count is npos, which takes the whole remainder as the last rule.
        const std::string_view rule = Trimmed(text.substr(0, comma));
        // A trailing comma ends up here too: "fill," applies "fill", leaves an empty text and
        // fails on the second round.
        if (rule.empty()) {
            Fail(error, "an ad mode rule is empty");
            return std::nullopt;
        }
        // One bad rule rejects the whole text; the partly filled local mode is dropped.
        if (!Apply(mode, rule, error)) return std::nullopt;
        if (comma == std::string_view::npos) return mode;
        text.remove_prefix(comma + 1);
    }
}

AdNetworkMode AdNetworkMode::All(AdBehaviour behaviour) {
    AdNetworkMode mode;
    for (AdKind k : kKinds) mode.Set(k, behaviour);
    return mode;
}

AdBehaviour AdNetworkMode::For(AdKind kind, std::string_view adUnitId) const {
    // The map's transparent comparison lets the string_view be looked up without building a
    // string.
    if (auto it = units.find(adUnitId); it != units.end()) return it->second;
    return kinds[std::size_t(kind)];
}

AdNetworkMode& AdNetworkMode::Set(AdKind kind, AdBehaviour behaviour) {
    kinds[std::size_t(kind)] = behaviour;
    return *this;
}

AdNetworkMode& AdNetworkMode::SetUnit(std::string adUnitId, AdBehaviour behaviour) {
    units[std::move(adUnitId)] = behaviour;
    return *this;
}

std::string AdNetworkMode::ToString() const {
    std::string text;
    const auto add = [&](std::string rule) { text += (text.empty() ? "" : ",") + rule; };
    // The tb:: is needed because inside this member a plain ToString would find the member itself.
    // All kinds are written, even those that fill.
    for (AdKind k : kKinds) add(std::string(tb::ToString(k)) + "=" + std::string(tb::ToString(kinds[std::size_t(k)])));
    // Fill is what Parse starts from, so leaving it out loses nothing.
    if (init != AdBehaviour::Fill) add("init=" + std::string(tb::ToString(init)));
    for (const auto& [unit, b] : units) add(std::string(kUnitPrefix) + unit + "=" + std::string(tb::ToString(b)));
    return text;
}

}  // namespace tb
