#pragma once
// Floating-point numbers to and from text, exactly as std::from_chars and
// std::to_chars do (plain format: the shortest text that reads back as the same
// number, "C" locale, no leading '+' or space). Not every standard library the
// game is built with has the floating-point overloads (the browser toolchain's
// libc++ has only the integer ones); where they are missing these give the same
// text from the C library's conversions.
#include <charconv>
#include <version>

namespace tb {

std::from_chars_result FromChars(const char* first, const char* last, float& value);
std::from_chars_result FromChars(const char* first, const char* last, double& value);
std::to_chars_result ToChars(char* first, char* last, float value);
std::to_chars_result ToChars(char* first, char* last, double value);

namespace detail {
// The C library's forms, used where the standard library lacks its own; always
// built, so that the tests compare them with the standard library's.
std::from_chars_result FromCharsByStrtod(const char* first, const char* last, float& value);
std::from_chars_result FromCharsByStrtod(const char* first, const char* last, double& value);
std::to_chars_result ToCharsByPrintf(char* first, char* last, float value);
std::to_chars_result ToCharsByPrintf(char* first, char* last, double value);
}  // namespace detail

}  // namespace tb
