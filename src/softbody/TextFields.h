#pragma once
// Small parsing helpers shared by the squeeze tools' text readers.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>
#include <vector>

#include "platform/core/CharConv.h"

namespace tb::TextFields {

inline bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

inline std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
}

// Blank lines and lines whose first visible character is # carry nothing.
inline bool IsIgnorable(std::string_view line) {
    line = Trim(line);
    return line.empty() || line.front() == '#';
}

// Splits on runs of white space.
inline std::vector<std::string_view> Words(std::string_view s) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && IsSpace(s[i])) ++i;
        const std::size_t start = i;
        while (i < s.size() && !IsSpace(s[i])) ++i;
        if (i > start) words.push_back(s.substr(start, i - start));
    }
    return words;
}

// A whole word as a finite float (a leading + allowed).
inline bool ParseFloat(std::string_view word, float& value) {
    if (!word.empty() && word.front() == '+') word.remove_prefix(1);
    if (word.empty()) return false;
    const auto [end, ec] = tb::FromChars(word.data(), word.data() + word.size(), value);
    return ec == std::errc() && end == word.data() + word.size() && std::isfinite(value);
}

// A whole word as a 64-bit integer (a leading + allowed).
inline bool ParseInt64(std::string_view word, std::int64_t& value) {
    if (!word.empty() && word.front() == '+') word.remove_prefix(1);
    if (word.empty()) return false;
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    return ec == std::errc() && end == word.data() + word.size();
}

inline bool ParseInt32(std::string_view word, std::int32_t& value) {
    std::int64_t v = 0;
    if (!ParseInt64(word, v) || v < std::numeric_limits<std::int32_t>::min() ||
        v > std::numeric_limits<std::int32_t>::max()) {
        return false;
    }
    value = std::int32_t(v);
    return true;
}

}  // namespace tb::TextFields
