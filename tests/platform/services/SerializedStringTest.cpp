/*
 * Checks the reader and writer of a small binary file that wraps one string: a fixed header, a
 * string record with a variable-length size, the UTF-8 text and an end byte. Exact bytes are
 * compared first, then round trips, then refusals. The damage table starts from a good file or
 * from hand-built pieces, breaks one thing in each, and expects Read to fail and give a reason.
 */
#include "platform/services/SerializedString.h"

#include <gtest/gtest.h>

#include <cctype>

#include <string>
#include <vector>

namespace tb {
namespace {

using Bytes = std::vector<std::uint8_t>;

// One record byte, then four little-endian 32-bit numbers: root id 1 at offset 1, header id -1 at
// 5, major version 1 at 9 and minor version 0 at 13. The damage table relies on these offsets.
const Bytes kHeader = {0x00, 0x01, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

Bytes Of(const std::string& s) { return Bytes(s.begin(), s.end()); }

TEST(SerializedStringTest, WritesTheFormattersExactBytes) {
    EXPECT_EQ(SerializedString::Write("{}"), Concat({kHeader, {0x06, 0x01, 0x00, 0x00, 0x00, 0x02}, Of("{}"), {0x0B}}));
    // 200 bytes need a second length byte: 200 = 0x48 | 1 << 7.
    const std::string longer(200, 'a');
    EXPECT_EQ(SerializedString::Write(longer),
              Concat({kHeader, {0x06, 0x01, 0x00, 0x00, 0x00, 0xC8, 0x01}, Of(longer), {0x0B}}));
}

// The sizes sit around the steps of the length field, which holds 7 bits per byte: 127 fits in one
// byte, 128 needs two, and 20000 is above 16383 and needs three.
TEST(SerializedStringTest, ReadsBackWhatItWrites) {
    for (const std::string& text : {std::string(), std::string("{\"a\":\"Spielzeug \xC3\xA4\"}"), std::string(127, 'x'),
                                   std::string(128, 'y'), std::string(20000, 'z')}) {
        const auto back = SerializedString::Read(SerializedString::Write(text));
        ASSERT_TRUE(back) << text.size();
        EXPECT_EQ(*back, text);
    }
}

TEST(SerializedStringTest, RefusesToWriteWhatItCouldNotRead) {
    // 0xC3 opens a two-byte UTF-8 sequence and "(" cannot continue it. An empty result is how
    // Write reports a refusal.
    EXPECT_TRUE(SerializedString::Write("\xC3(").empty());
    EXPECT_TRUE(SerializedString::Write(std::string(SerializedString::kMaxTextBytes + 1, 'a')).empty());
}

TEST(SerializedStringTest, RefusesEveryTruncationOfAGoodFile) {
    const Bytes good = SerializedString::Write(std::string(300, 'q'));
    // Starts at 0, so the empty file is included, and stops one short of the full size, where just
    // the end byte is missing. With 300 characters the length takes two bytes, so one cut falls
    // inside it.
    for (std::size_t n = 0; n < good.size(); ++n) {
        std::string error;
        EXPECT_FALSE(SerializedString::Read(std::span(good).first(n), &error)) << n;
        EXPECT_FALSE(error.empty()) << n;
    }
}

struct Damage {
    const char* what;
    Bytes bytes;
};

class SerializedStringDamageTest : public ::testing::TestWithParam<Damage> {};

TEST_P(SerializedStringDamageTest, IsRefusedWithAReason) {
    std::string error;
    EXPECT_FALSE(SerializedString::Read(GetParam().bytes, &error));
    EXPECT_FALSE(error.empty());
}

// Takes the bytes by value, so the shared good file stays intact for the other rows.
Bytes WithByte(Bytes b, std::size_t at, std::uint8_t value) {
    b[at] = value;
    return b;
}

// The text is 8 bytes long, so the file is 32 bytes: 17 of header, the string record byte at 17,
// its id from 18 to 21, the length at 22, the text, and the end byte last.
const Bytes kGood = SerializedString::Write("{\"ok\":1}");
const Bytes kStringHead = {0x06, 0x01, 0x00, 0x00, 0x00};

// The hand-built lengths are read 7 bits at a time, lowest first: 0x81 0x80 0x80 0x04 is 1 + (4 <<
// 21) = 8388609, one more than 8 MiB. The length 0x10 promises 16 bytes where 6 remain. In the
// last row the length takes in 0xE2 alone, so the sequence it opens is cut off by the end record.
INSTANTIATE_TEST_SUITE_P(
    Files, SerializedStringDamageTest,
    ::testing::Values(
        Damage{"another first record", WithByte(kGood, 0, 0x06)},
        Damage{"another root id", WithByte(kGood, 1, 0x02)},
        Damage{"another header id", WithByte(kGood, 5, 0x00)},
        Damage{"another major version", WithByte(kGood, 9, 0x02)},
        Damage{"another minor version", WithByte(kGood, 13, 0x01)},
        Damage{"a class record in place of the string", WithByte(kGood, 17, 0x05)},
        Damage{"another object id", WithByte(kGood, 18, 0x02)},
        Damage{"no end record", WithByte(kGood, kGood.size() - 1, 0x0C)},
        Damage{"bytes after the end", Concat({kGood, {0x0B}})},
        Damage{"a six-byte length", Concat({kHeader, kStringHead, {0x80, 0x80, 0x80, 0x80, 0x80, 0x00}, {0x0B}})},
        Damage{"a length above 8 MiB", Concat({kHeader, kStringHead, {0x81, 0x80, 0x80, 0x04}, Bytes(16, 'a'), {0x0B}})},
        Damage{"a length of 2^35 - 1", Concat({kHeader, kStringHead, {0xFF, 0xFF, 0xFF, 0xFF, 0x7F}, {0x0B}})},
        Damage{"a length past the end", Concat({kHeader, kStringHead, {0x10}, Of("short"), {0x0B}})},
        Damage{"a lone continuation byte", Concat({kHeader, kStringHead, {0x01, 0x80}, {0x0B}})},
        Damage{"an overlong slash", Concat({kHeader, kStringHead, {0x02, 0xC0, 0xAF}, {0x0B}})},
        Damage{"a surrogate", Concat({kHeader, kStringHead, {0x03, 0xED, 0xA0, 0x80}, {0x0B}})},
        Damage{"a code point above U+10FFFF", Concat({kHeader, kStringHead, {0x04, 0xF4, 0x90, 0x80, 0x80}, {0x0B}})},
        Damage{"a sequence cut by the end record", Concat({kHeader, kStringHead, {0x01, 0xE2}, {0x0B}})}),
    [](const auto& info) {
        std::string name;
        // Test names may hold just letters, digits and underscores. The cast matters because
        // isalnum is undefined for negative char values.
        for (char c : std::string(info.param.what)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

}  // namespace
}  // namespace tb
