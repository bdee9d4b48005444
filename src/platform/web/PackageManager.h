#pragma once
// The device's package manager, as far as the game asks it anything: whether
// another app is installed (cross promotion leaves installed games out). A
// desktop has no such apps, so the installed list is a setting; the game's
// own package always counts as installed.
#include <string>
#include <string_view>
#include <vector>

namespace tb {

class PackageManager {
public:
    PackageManager() = default;
    explicit PackageManager(std::vector<std::string> installed);

    // The one the game asks; nothing but the game itself is installed until
    // SetInstalledPackages is called.
    static PackageManager& Device();

    // Replaces the installed list. Ids are trimmed; empty ones are skipped and
    // ones that are not package ids (letters, digits and underscores in two
    // or more dot-separated parts, each beginning with a letter) are skipped
    // with a warning.
    void SetInstalledPackages(std::vector<std::string> installed);
    // A comma-separated list, as a setting gives it ("com.a.b, com.c.d").
    static std::vector<std::string> ParseList(std::string_view commaSeparated);
    const std::vector<std::string>& InstalledPackages() const { return installed_; }

    // Whether the package has a launchable app here: it is on the list or is
    // the game's own (Application::Identifier()). Exact comparison; anything
    // else, a malformed id included, answers false.
    bool IsInstalled(std::string_view packageId) const;

    // Whether `id` is shaped like a package id.
    static bool IsValidPackageId(std::string_view id);

private:
    std::vector<std::string> installed_;
};

}  // namespace tb
