#pragma once
// The key-value preference store: 32-bit integers under text keys that last
// across launches. Keys are compared exactly (case-sensitive). The game reaches
// the installed store through `PlayerPrefs`; tests install their own.
#include <map>
#include <span>
#include <string>
#include <string_view>

namespace tb {

// One key and the value to store under it, for a write of several at once.
struct PreferenceWrite {
    std::string_view key;
    int value = 0;
};

class PreferenceStore {
public:
    virtual ~PreferenceStore() = default;

    // The stored value, or 0 when the key is absent.
    virtual int GetInt(std::string_view key) = 0;
    // Stores the value; readers see it at once.
    virtual void SetInt(std::string_view key, int value) = 0;
    // Stores every value or none of them: a process killed at any moment
    // leaves all the old values or all the new ones. Answers false, with no
    // value changed (in memory or on disk), when the store cannot keep them
    // past this run. A key given twice takes its last value.
    virtual bool SetInts(std::span<const PreferenceWrite> writes) = 0;
    // Whether the key has ever been set.
    virtual bool HasKey(std::string_view key) = 0;

    // The stored value, or `fallback` when the key is absent.
    int GetInt(std::string_view key, int fallback) { return HasKey(key) ? GetInt(key) : fallback; }
};

// A store that lives only as long as the process: the store used when none is
// installed, and a quick stand-in for tests.
class MemoryPreferenceStore : public PreferenceStore {
public:
    using PreferenceStore::GetInt;
    int GetInt(std::string_view key) override;
    void SetInt(std::string_view key, int value) override;
    // Always kept: this store promises nothing past the process.
    bool SetInts(std::span<const PreferenceWrite> writes) override;
    bool HasKey(std::string_view key) override;

    void Clear() { values_.clear(); }
    const std::map<std::string, int, std::less<>>& Values() const { return values_; }

private:
    std::map<std::string, int, std::less<>> values_;
};

}  // namespace tb
