/*
 * Turns one text into the bytes of a single-string file and back. Write lays down the header, the
 * string record and the end byte; Read checks the same fields in the same order and leaves through
 * Fail at the first mismatch. Both apply the same size limit and UTF-8 check, so any non-empty
 * result of Write is accepted by Read.
 */
#include "platform/services/SerializedString.h"

namespace tb::SerializedString {
namespace {

constexpr std::uint8_t kHeaderRecord = 0, kStringRecord = 6, kEndRecord = 11;
constexpr std::size_t kHeaderBytes = 17;
constexpr std::size_t kMaxLengthBytes = 5;

void PutInt32(std::vector<std::uint8_t>& out, std::int32_t value) {
    const auto u = static_cast<std::uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8) out.push_back(std::uint8_t(u >> shift));
}

std::int32_t Int32At(std::span<const std::uint8_t> b, std::size_t at) {
    std::uint32_t u = 0;
    // Goes from the highest byte down, so FF FF FF FF gives -1. The caller must already know that
    // four bytes are there.
    for (int i = 3; i >= 0; --i) u = u << 8 | b[at + std::size_t(i)];
    return static_cast<std::int32_t>(u);
}

std::optional<std::string> Fail(std::string* error, const char* reason) {
    if (error) *error = reason;
    return std::nullopt;
}

}  // namespace

bool IsValidUtf8(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int more = 0;
        std::uint32_t cp = 0, lowest = 0;
        if ((c & 0xE0) == 0xC0) {
            more = 1, cp = c & 0x1F, lowest = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            more = 2, cp = c & 0x0F, lowest = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            more = 3, cp = c & 0x07, lowest = 0x10000;
        } else {
            return false;
        }
        // The lead byte and its continuation bytes must all fit: with 2 bytes left and more = 2
        // this refuses before p[2] is read.
        if (end - p <= more) return false;
        for (int i = 1; i <= more; ++i) {
            if ((p[i] & 0xC0) != 0x80) return false;
            cp = cp << 6 | (p[i] & 0x3F);
        }
        // `lowest` catches a code point spelled with more bytes than it needs: C0 80 decodes to 0,
        // which is below 0x80.
        if (cp < lowest || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        p += more + 1;
    }
    return true;
}

std::vector<std::uint8_t> Write(std::string_view text) {
    if (text.size() > kMaxTextBytes || !IsValidUtf8(text)) return {};
    std::vector<std::uint8_t> out;
    out.reserve(kHeaderBytes + 5 + kMaxLengthBytes + text.size() + 1);
    out.push_back(kHeaderRecord);
    PutInt32(out, 1);   // root object
    PutInt32(out, -1);  // header id
    PutInt32(out, 1);   // major version
    PutInt32(out, 0);   // minor version
    out.push_back(kStringRecord);
    PutInt32(out, 1);  // object id
    // Low seven bits go first, with the high bit set while more follow: 300 is written as AC 02.
    // Testing after the push gives length 0 its single byte.
    for (auto n = static_cast<std::uint32_t>(text.size());; n >>= 7) {
        out.push_back(std::uint8_t((n & 0x7F) | (n > 0x7F ? 0x80 : 0)));
        if (n <= 0x7F) break;
    }
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(kEndRecord);
    return out;
}

std::optional<std::string> Read(std::span<const std::uint8_t> b, std::string* error) {
    // The sum is 24 bytes, the size of a file holding an empty text, so every fixed-position read
    // below stays in bounds.
    if (b.size() < kHeaderBytes + 5 + 1 + 1) return Fail(error, "the file is too short");
    if (b[0] != kHeaderRecord) return Fail(error, "the file does not open with a header record");
    if (Int32At(b, 1) != 1 || Int32At(b, 5) != -1) return Fail(error, "the header names other ids");
    if (Int32At(b, 9) != 1 || Int32At(b, 13) != 0) return Fail(error, "the header names another version");
    std::size_t at = kHeaderBytes;
    if (b[at] != kStringRecord) return Fail(error, "the record after the header is not a string");
    if (Int32At(b, at + 1) != 1) return Fail(error, "the string record has another id");
    at += 5;

    // Five groups carry up to 35 bits. In 32 bits the top ones would be lost, and a huge length
    // could pass the limit as a small one.
    std::uint64_t length = 0;
    for (std::size_t i = 0;; ++i) {
        if (i == kMaxLengthBytes) return Fail(error, "the length runs over 5 bytes");
        if (at >= b.size()) return Fail(error, "the file ends inside the length");
        const std::uint8_t byte = b[at++];
        length |= std::uint64_t(byte & 0x7F) << (7 * i);
        if (!(byte & 0x80)) break;
    }
    if (length > kMaxTextBytes) return Fail(error, "the text is longer than 8 MiB");
    // `at` is at most b.size() here, so the subtraction cannot wrap.
    if (length > b.size() - at) return Fail(error, "the text runs past the end of the file");
    std::string text(reinterpret_cast<const char*>(b.data() + at), std::size_t(length));
    at += std::size_t(length);
    if (!IsValidUtf8(text)) return Fail(error, "the text is not valid UTF-8");
    // The text may reach exactly to the last byte, so the position is tested before the byte is
    // read.
    if (at >= b.size() || b[at] != kEndRecord) return Fail(error, "the end record is missing");
    if (at + 1 != b.size()) return Fail(error, "bytes follow the end record");
    return text;
}

}  // namespace tb::SerializedString
