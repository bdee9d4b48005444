/*
 * Converts floats and doubles to and from text, either through the standard library or through
 * strtod and printf. The reading fallback first measures how much of the input is a number, then
 * hands just that part to the C library, because strtod by itself takes forms such as hex and a
 * leading '+'. The writing fallback searches for the fewest digits that read back equal, lays them
 * out both plain and with an exponent, and keeps the shorter. A feature test at compile time picks
 * the path behind FromChars and ToChars.
 */
#include "platform/core/CharConv.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace tb {
namespace {

// `word` must be lower case, since only the input side is folded. The test against `last` comes
// before the read, so input that ends early is a mismatch and not an overrun.
bool StartsWithNoCase(const char* p, const char* last, const char* word) {
    for (; *word; ++p, ++word)
        if (p == last || std::tolower(static_cast<unsigned char>(*p)) != *word) return false;
    return true;
}

// The end of the longest prefix of [first, last) that from_chars' general
// format takes for a number, or `first` when there is none.
const char* NumberEnd(const char* first, const char* last) {
    const char* p = first;
    if (p != last && *p == '-') ++p;
    // "infinit" still counts as a number: its first 3 characters are taken and the rest is left to
    // the caller.
    if (StartsWithNoCase(p, last, "inf")) return p + (StartsWithNoCase(p, last, "infinity") ? 8 : 3);
    if (StartsWithNoCase(p, last, "nan")) {
        const char* q = p + 3;
        // The bracketed part belongs to the number only when it is closed: "nan(ab)" takes 7
        // characters, "nan(ab" takes 3.
        if (q != last && *q == '(') {
            const char* r = q + 1;
            while (r != last && (std::isalnum(static_cast<unsigned char>(*r)) || *r == '_')) ++r;
            if (r != last && *r == ')') return r + 1;
        }
        return q;
    }
    const char* digits = p;
    while (p != last && std::isdigit(static_cast<unsigned char>(*p))) ++p;
    bool any = p != digits;
    if (p != last && *p == '.') {
        const char* fraction = ++p;
        while (p != last && std::isdigit(static_cast<unsigned char>(*p))) ++p;
        any = any || p != fraction;
    }
    // One digit on either side of the point is enough, so ".5" and "5." pass, while "-", "." and
    // "-." are no number.
    if (!any) return first;
    if (p != last && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        if (q != last && (*q == '+' || *q == '-')) ++q;
        const char* expDigits = q;
        while (q != last && std::isdigit(static_cast<unsigned char>(*q))) ++q;
        if (q != expDigits) p = q;  // "1e" is the number 1 followed by an 'e'
    }
    return p;
}

// On either error `value` keeps what it held; an out-of-range number still reports its end, so the
// caller can step past it.
template <class T>
std::from_chars_result ParseByStrtod(const char* first, const char* last, T& value) {
    const char* end = NumberEnd(first, last);
    if (end == first) return {first, std::errc::invalid_argument};
    const std::string text(first, end);  // strtod wants the number alone, ended by a NUL
    // strtod sets errno on failure but never clears it, so an old ERANGE would otherwise be taken
    // for this call's.
    errno = 0;
    char* stop = nullptr;
    T parsed;
    if constexpr (sizeof(T) == sizeof(float)) parsed = std::strtof(text.c_str(), &stop);
    else parsed = std::strtod(text.c_str(), &stop);
    // ERANGE may also be set for a tiny subnormal result, which is a usable value; only overflow
    // to infinity and underflow to zero are refused.
    if (errno == ERANGE && (std::isinf(parsed) || parsed == 0)) return {end, std::errc::result_out_of_range};
    value = parsed;
    return {end, std::errc()};
}

template <class T>
std::to_chars_result FormatByPrintf(char* first, char* last, T value) {
    std::string text;
    if (std::isnan(value)) {
        text = std::signbit(value) ? "-nan" : "nan";
    } else if (std::isinf(value)) {
        text = value < 0 ? "-inf" : "inf";
    } else if (value == 0) {
        // -0 compares equal to 0, so only the sign bit can tell them apart.
        text = std::signbit(value) ? "-0" : "0";
    } else {
        // The fewest significant digits that read back as the same number...
        constexpr int kMaxDigits = sizeof(T) == sizeof(float) ? 9 : 17;
        char buf[64];
        int digitsCount = 1;
        for (; digitsCount <= kMaxDigits; ++digitsCount) {
            // %e puts one digit before the point, hence the precision of one less than the digits
            // wanted.
            std::snprintf(buf, sizeof buf, "%.*e", digitsCount - 1, double(value));
            T back;
            if constexpr (sizeof(T) == sizeof(float)) back = std::strtof(buf, nullptr);
            else back = std::strtod(buf, nullptr);
            if (back == value) break;
        }
        // ...split into those digits and the power of ten of the first one.
        const char* p = buf;
        const bool negative = *p == '-';
        if (negative) ++p;
        std::string digits;
        for (; *p && *p != 'e'; ++p)
            if (*p != '.') digits += *p;
        const int exponent = std::atoi(p + 1);
        while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
        const int n = int(digits.size());

        std::string scientific = digits.substr(0, 1);
        if (n > 1) scientific += "." + digits.substr(1);
        char expText[16];
        // The exponent has at least two digits: 5 gives "e+05", 120 gives "e+120".
        std::snprintf(expText, sizeof expText, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
        scientific += expText;

        std::string fixed;
        // With digits "1" and exponent -3 this gives "0.001", which ties with "1e-03" and so wins.
        if (exponent < 0) fixed = "0." + std::string(size_t(-exponent - 1), '0') + digits;
        else if (exponent + 1 > int(scientific.size())) fixed = scientific + " ";  // longer: never taken
        else if (exponent + 1 >= n) {
            // A whole number is written with all its digits, as %.0f does, not
            // the shortest digits padded with zeros.
            std::snprintf(buf, sizeof buf, "%.0f", std::fabs(double(value)));
            fixed = buf;
        }
        else fixed = digits.substr(0, size_t(exponent + 1)) + "." + digits.substr(size_t(exponent + 1));

        // The plain format takes the shorter of the two, fixed on a tie.
        text = (negative ? "-" : "") + (fixed.size() <= scientific.size() ? fixed : scientific);
    }
    // Text that does not fit is not written at all, and no NUL is added after text that does.
    if (last - first < std::ptrdiff_t(text.size())) return {last, std::errc::value_too_large};
    std::memcpy(first, text.data(), text.size());
    return {first + text.size(), std::errc()};
}

}  // namespace

namespace detail {
std::from_chars_result FromCharsByStrtod(const char* first, const char* last, float& value) {
    return ParseByStrtod(first, last, value);
}
std::from_chars_result FromCharsByStrtod(const char* first, const char* last, double& value) {
    return ParseByStrtod(first, last, value);
}
std::to_chars_result ToCharsByPrintf(char* first, char* last, float value) { return FormatByPrintf(first, last, value); }
std::to_chars_result ToCharsByPrintf(char* first, char* last, double value) { return FormatByPrintf(first, last, value); }
}  // namespace detail

namespace {
// The standard library's own where it has them, else the C library's.
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
template <class T>
std::from_chars_result Read(const char* first, const char* last, T& value) {
    return std::from_chars(first, last, value);
}
template <class T>
std::to_chars_result Write(char* first, char* last, T value) {
    return std::to_chars(first, last, value);
}
#else
template <class T>
std::from_chars_result Read(const char* first, const char* last, T& value) {
    return ParseByStrtod(first, last, value);
}
template <class T>
std::to_chars_result Write(char* first, char* last, T value) {
    return FormatByPrintf(first, last, value);
}
#endif
}  // namespace

std::from_chars_result FromChars(const char* first, const char* last, float& value) { return Read(first, last, value); }
std::from_chars_result FromChars(const char* first, const char* last, double& value) { return Read(first, last, value); }
std::to_chars_result ToChars(char* first, char* last, float value) { return Write(first, last, value); }
std::to_chars_result ToChars(char* first, char* last, double value) { return Write(first, last, value); }

}  // namespace tb
