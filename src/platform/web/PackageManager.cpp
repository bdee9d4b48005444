/*
 * Answers whether a package counts as installed, from a list held in memory. Text from a setting
 * is split by ParseList, then SetInstalledPackages trims, checks and stores it, and IsInstalled
 * searches the result.
 */
#include "platform/web/PackageManager.h"

#include <algorithm>
#include <utility>

#include "platform/core/Log.h"
#include "platform/services/Application.h"

namespace tb {
namespace {

std::string_view Trimmed(std::string_view s) {
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!s.empty() && space(s.front())) s.remove_prefix(1);
    while (!s.empty() && space(s.back())) s.remove_suffix(1);
    // The result is a view into the caller's text, so it must not outlive that text.
    return s;
}

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

PackageManager::PackageManager(std::vector<std::string> installed) { SetInstalledPackages(std::move(installed)); }

PackageManager& PackageManager::Device() {
    static PackageManager device;
    return device;
}

// Walks the id once; partStart means the next character must open a part. "com.a1" counts two
// parts and passes, while "com" has too few and "com.1a" opens a part with a digit.
bool PackageManager::IsValidPackageId(std::string_view id) {
    int parts = 0;
    bool partStart = true;
    for (char c : id) {
        if (c == '.') {
            if (partStart) return false;  // empty part
            partStart = true;
            continue;
        }
        if (partStart) {
            if (!IsLetter(c)) return false;
            ++parts;
            partStart = false;
        } else if (!IsLetter(c) && !IsDigit(c) && c != '_') {
            return false;
        }
    }
    // partStart is still set after a trailing dot or for an empty id, so both are refused.
    return !partStart && parts >= 2;
}

void PackageManager::SetInstalledPackages(std::vector<std::string> installed) {
    installed_.clear();
    for (const std::string& entry : installed) {
        const std::string_view id = Trimmed(entry);
        if (id.empty()) continue;
        if (!IsValidPackageId(id)) {
            Log::Warning("PackageManager: \"" + std::string(id) + "\" is not a package id; left out");
            continue;
        }
        // Duplicates are dropped and the first occurrence keeps its place.
        if (std::find(installed_.begin(), installed_.end(), id) == installed_.end()) installed_.emplace_back(id);
    }
}

std::vector<std::string> PackageManager::ParseList(std::string_view commaSeparated) {
    std::vector<std::string> ids;
    while (!commaSeparated.empty()) {
        const std::size_t comma = commaSeparated.find(',');
        // Without a further comma the length is npos, and substr takes the rest. "a, ,b" gives "a"
        // and "b"; ids are not checked for shape here.
        const std::string_view id = Trimmed(commaSeparated.substr(0, comma));
        if (!id.empty()) ids.emplace_back(id);
        if (comma == std::string_view::npos) break;
        commaSeparated.remove_prefix(comma + 1);
    }
    return ids;
}

bool PackageManager::IsInstalled(std::string_view packageId) const {
    if (!IsValidPackageId(packageId)) return false;
    // The game's own id needs no list entry, but it must pass the shape check above.
    if (packageId == Application::Identifier()) return true;
    return std::find(installed_.begin(), installed_.end(), packageId) != installed_.end();
}

}  // namespace tb
