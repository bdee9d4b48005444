#pragma once
// One text kept in a file as the .NET binary formatter writes a single string
// (the cross-promotion list's cache): a header record, a string record with
// object id 1, and the end record. Little-endian throughout:
//
//   00 | 01 00 00 00 | FF FF FF FF | 01 00 00 00 | 00 00 00 00   header: root 1, header -1, version 1.0
//   06 | 01 00 00 00 | length in 7-bit groups, low first (1 to 5 bytes) | UTF-8 bytes
//   0B                                                          end
//
// The reader takes exactly this shape and nothing else, since the file comes
// back from disk where anything may have happened to it.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tb::SerializedString {

// The longest text either side handles.
inline constexpr std::size_t kMaxTextBytes = 8u << 20;

// The file's bytes for `text`; empty when the text is longer than
// kMaxTextBytes or is not valid UTF-8 (it could not be read back).
std::vector<std::uint8_t> Write(std::string_view text);

// The text, or nothing with the reason in `error`: short or truncated bytes,
// another record type, id or version, a length over 5 bytes, above
// kMaxTextBytes or past the end, invalid UTF-8, no end record, bytes after it.
std::optional<std::string> Read(std::span<const std::uint8_t> bytes, std::string* error = nullptr);

// Whether the bytes are well-formed UTF-8 (no overlong forms, surrogates or
// code points above U+10FFFF).
bool IsValidUtf8(std::string_view text);

}  // namespace tb::SerializedString
