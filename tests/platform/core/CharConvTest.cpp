// The C library's number conversions stand in for the standard library's where
// it has no floating-point from_chars/to_chars: they must give the very same
// text and values, or a replayed recording, a script's numbers or a label
// would differ between builds. This machine's standard library has both, so
// each case is checked against it.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "platform/core/CharConv.h"

namespace tb {
namespace {

// Checks hand-written number conversions in two directions. For writing, one helper formats with
// the library and its twin with the fallback, and the tests compare the resulting strings. For
// reading, a table of texts goes through both parsers, comparing error code, stopping point and
// value. A last test chains the fallback's writer into its reader.
template <class T>
std::string Standard(T value) {
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    return ec == std::errc() ? std::string(buf, end) : "error";
}

// Mirrors the helper above, buffer size included, so a difference comes from the conversion
// itself. A failure becomes the text "error", which fails the comparison unless both sides fail.
template <class T>
std::string Fallback(T value) {
    char buf[64];
    auto [end, ec] = detail::ToCharsByPrintf(buf, buf + sizeof buf, value);
    return ec == std::errc() ? std::string(buf, end) : "error";
}

TEST(CharConvTest, ShortestTextMatchesTheStandardLibrary) {
    const float floats[] = {0.f, -0.f, 1.f, -1.f, 0.1f, 100.f, 1234567.f, 12345678.f, 1e10f, 1.5e-7f,
                            0.001f, 0.0001f, 123.456f, 3.4028235e38f, 1.17549435e-38f, 1e-45f,
                            540.f, 1170.f, 0.016666668f, 1.f / 3.f, 2.5e-5f, 65536.f, 1e7f, 1e8f,
                            std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};
    // Comparing text also tells -0 from 0, which compare equal as floats.
    for (float f : floats) EXPECT_EQ(Fallback(f), Standard(f)) << "float " << double(f);
    const double doubles[] = {0.0, 1.0, 0.1, 1.0 / 60.0, 1e21, 1e-7, 123456789012345678.0, 2.5, 1e100,
                              4.9e-324, 1.7976931348623157e308, 0.30000000000000004};
    for (double d : doubles) EXPECT_EQ(Fallback(d), Standard(d)) << "double " << d;
    // Every float of a sweep over many magnitudes, each with awkward digits.
    for (int e = -40; e <= 38; ++e) {
        for (float m : {1.f, 1.1f, 2.0000002f, 9.999999f, 5.f}) {
            const float f = m * std::pow(10.f, float(e));
            // The top of the sweep overflows: 5 x 10^38 exceeds the largest float, about 3.4 x
            // 10^38, and becomes infinity, already covered by the list above.
            if (std::isfinite(f)) {
                EXPECT_EQ(Fallback(f), Standard(f)) << "float " << double(f);
            }
        }
    }
}

TEST(CharConvTest, TextTooLongForTheBufferIsRefused) {
    // "123.25" needs six characters. Three would hold just "123", a believable but wrong number,
    // so a cut-off text must count as an error.
    char buf[3];
    EXPECT_EQ(detail::ToCharsByPrintf(buf, buf + sizeof buf, 123.25f).ec, std::errc::value_too_large);
}

struct ParseCase {
    const char* text;
    std::errc ec;
    size_t consumed;  // characters taken as the number
};

TEST(CharConvTest, ReadsTheSameNumbersAndStopsAtTheSamePlace) {
    // strtod by itself accepts a leading space, a plus sign and hexadecimal; from_chars does not.
    // Hence "0x10" stops after the "0", and "1e+" after the "1", as an exponent without digits is
    // no part of the number.
    const ParseCase cases[] = {
        {"1.5", std::errc(), 3},        {"-2.25e3", std::errc(), 7},   {".5", std::errc(), 2},
        {"5.", std::errc(), 2},         {"1e", std::errc(), 1},        {"1e+", std::errc(), 1},
        {"3x", std::errc(), 1},         {"0x10", std::errc(), 1},      {"inf", std::errc(), 3},
        {"-Infinity", std::errc(), 9},  {"nan", std::errc(), 3},       {"+1", std::errc::invalid_argument, 0},
        {" 1", std::errc::invalid_argument, 0}, {"", std::errc::invalid_argument, 0},
        {".", std::errc::invalid_argument, 0},  {"-", std::errc::invalid_argument, 0},
        {"1e999", std::errc::result_out_of_range, 5},
    };
    for (const ParseCase& c : cases) {
        const char* last = c.text + std::strlen(c.text);
        // No text in the table reads as 7, so a value still at 7 was never written.
        float standard = 7.f, fallback = 7.f;
        auto s = std::from_chars(c.text, last, standard);
        auto f = detail::FromCharsByStrtod(c.text, last, fallback);
        EXPECT_EQ(f.ec, c.ec) << c.text;
        EXPECT_EQ(f.ec, s.ec) << c.text;
        EXPECT_EQ(f.ptr - c.text, ptrdiff_t(c.consumed)) << c.text;
        EXPECT_EQ(f.ptr, s.ptr) << c.text;
        // NaN is unequal even to itself, so for "nan" just the code and the stopping point are
        // compared.
        if (f.ec == std::errc() && !std::isnan(standard)) {
            EXPECT_EQ(fallback, standard) << c.text;
        }
        if (f.ec != std::errc()) {
            EXPECT_EQ(fallback, 7.f) << c.text << ": a failed read leaves the value alone";
        }
    }
}

TEST(CharConvTest, EveryShortestTextReadsBackExactly) {
    for (float f : {0.1f, 1.f / 3.f, 123456.79f, 7e-39f, 3.4028235e38f}) {
        char buf[64];
        auto [end, ec] = detail::ToCharsByPrintf(buf, buf + sizeof buf, f);
        ASSERT_EQ(ec, std::errc());
        // No listed value is 0, so a read that fails and leaves this untouched is caught below.
        float back = 0;
        detail::FromCharsByStrtod(buf, end, back);
        EXPECT_EQ(back, f) << std::string(buf, end);
    }
}

}  // namespace
}  // namespace tb
