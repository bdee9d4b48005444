/*
 * Edits a byte buffer in place and reads the word lists used for it. Mutate chains one to four
 * calls of MutateOnce, which draws a kind of edit and either does it directly or hands it to
 * Insert or ChangeNumber; each returns the new size for the next step. All choices draw on the one
 * generator state, so adding or dropping a draw changes every later input of a seed.
 * ReadDictionary stands apart: its words take part only once they are given to AddWords.
 */
#include "ByteMutator.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <fstream>

namespace tb::fuzz {
namespace {

// Words at the edges of what the readers parse: integer and float limits, the
// non-numbers from_chars and stod know, and the separators of the formats.
const char* const kBuiltinWords[] = {
    " ", "\n", "\r\n", "\t", "|", "#", "/", "//", "-", "+", ".", "0", "1", "-1", "4", "7", "255", "256",
    "65536", "2147483647", "-2147483648", "2147483648", "4294967296", "9223372036854775807",
    "-9223372036854775808", "18446744073709551616", "99999999999999999999999", "1e38", "3.4028235e38",
    "3.5e38", "1e39", "-1e39", "1e-45", "1e-46", "1e308", "1e309", "nan", "-nan", "inf", "-inf",
    "infinity", "0x10", "0.", ".5", "-0", "1e", "e5",
};

// The numbers a count or an index most often breaks at.
const char* const kEdgeNumbers[] = {
    "0", "-1", "1", "3", "4", "5", "255", "65535", "65536", "2147483647", "2147483648", "-2147483648",
    "4294967295", "2000000000", "9223372036854775807", "99999999999999999999",
};

// Signs and points are not digits, so -12.5 holds two runs, 12 and 5.
bool IsDigit(std::uint8_t c) { return c >= '0' && c <= '9'; }

}  // namespace

// The step added to the state is odd, so the state takes all 2^64 values before it repeats, and a
// seed of 0 works like any other.
std::uint64_t ByteMutator::Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Calls add up, and a word given twice is kept twice and so drawn more often.
void ByteMutator::AddWords(const std::vector<std::string>& words) {
    words_.insert(words_.end(), words.begin(), words.end());
}

// The buffer must have room for maxSize bytes, and size must not be above maxSize. The result can
// equal the input, as some edits change nothing.
std::size_t ByteMutator::Mutate(std::uint8_t* data, std::size_t size, std::size_t maxSize) {
    const std::size_t edits = 1 + Below(4);
    for (std::size_t i = 0; i < edits; ++i) size = MutateOnce(data, size, maxSize);
    return size;
}

// Needs at <= size <= maxSize, or the unsigned subtractions wrap. What does not fit is cut off: 5
// bytes into a buffer with size 10 and maxSize 12 become 2. The bytes must not lie in data,
// because the tail is moved before they are read.
std::size_t ByteMutator::Insert(std::uint8_t* data, std::size_t size, std::size_t maxSize, std::size_t at,
                                const std::uint8_t* bytes, std::size_t count) {
    count = std::min(count, maxSize - size);
    std::memmove(data + at + count, data + at, size - at);
    std::memmove(data + at, bytes, count);
    return size + count;
}

// Needs size >= 1 for the draw. In "count 12;" a start at 2 finds the run at 6 to 8, and "255"
// makes it "count 255;", size 9 - 2 + 3 = 10. A start at 7 replaces only the 2 and gives "count
// 1255;".
std::size_t ByteMutator::ChangeNumber(std::uint8_t* data, std::size_t size, std::size_t maxSize) {
    // A run of digits from a random place on; none there: a number goes in instead.
    std::size_t begin = Below(size);
    while (begin < size && !IsDigit(data[begin])) ++begin;
    // Digits before the drawn place are not looked at, so the input can stay unchanged although it
    // has a number.
    if (begin == size) return size;
    std::size_t end = begin;
    while (end < size && IsDigit(data[end])) ++end;
    const char* number = kEdgeNumbers[Below(std::size(kEdgeNumbers))];
    const std::size_t length = std::strlen(number);
    // A number that does not fit is left out whole, since a shortened one would be another value.
    if (size - (end - begin) + length > maxSize) return size;
    // The tail moves first; a number longer than the run would otherwise overwrite it.
    std::memmove(data + begin + length, data + end, size - end);
    std::memcpy(data + begin, number, length);
    return size - (end - begin) + length;
}

std::size_t ByteMutator::MutateOnce(std::uint8_t* data, std::size_t size, std::size_t maxSize) {
    static const std::uint8_t kInteresting[] = {0, 1, 0x7F, 0x80, 0xFF, ' ', '\n', '\r', '\t', '|', '#', '/', '-',
                                                '+', '.', 'e', '0', '9'};
    // The draws below take a remainder by size, so an empty input gets its first byte here.
    if (size == 0) {
        if (maxSize == 0) return 0;
        data[0] = std::uint8_t(Next());
        return 1;
    }
    // Numbers (6 and 7) and words (8 and 9) have two chances in ten each, the other edits one.
    switch (Below(10)) {
        case 0: {  // erase a few bytes, now and then everything from a point on
            const std::size_t at = Below(size);
            // At least one byte goes and never more than are left: with size 20 and at 15, one to
            // five. Erasing everything from 0 leaves an empty input, which the next edit handles.
            const std::size_t count = Below(8) == 0 ? size - at : 1 + Below(std::min<std::size_t>(size - at, 16));
            std::memmove(data + at, data + at + count, size - at - count);
            return size - count;
        }
        case 1: {  // insert one byte, random or telling
            if (size >= maxSize) return size;
            const std::uint8_t b = Below(2) ? std::uint8_t(Next()) : kInteresting[Below(std::size(kInteresting))];
            // Below(size + 1) includes size itself, so the byte can also go at the very end.
            return Insert(data, size, maxSize, Below(size + 1), &b, 1);
        }
        case 2: {  // insert a run of one byte
            if (size >= maxSize) return size;
            std::uint8_t run[64];
            std::memset(run, kInteresting[Below(std::size(kInteresting))], sizeof run);
            return Insert(data, size, maxSize, Below(size + 1), run, 1 + Below(sizeof run));
        }
        case 3:  // change one byte
            data[Below(size)] = Below(2) ? std::uint8_t(Next()) : kInteresting[Below(std::size(kInteresting))];
            return size;
        case 4:  // flip one bit
            // Unlike the byte change above, this always alters the input.
            data[Below(size)] ^= std::uint8_t(1u << Below(8));
            return size;
        case 5: {  // copy a piece over another place, or into it
            const std::size_t from = Below(size);
            const std::size_t count = 1 + Below(std::min<std::size_t>(size - from, 64));
            // A copy is needed because Insert shifts data, and with it the source, before it reads
            // the piece.
            std::vector<std::uint8_t> piece(data + from, data + from + count);
            if (Below(2)) {
                // Keeps the whole piece inside the input: with size 100 and count 64, the place is
                // 0 to 36.
                const std::size_t to = Below(size - count + 1);
                std::memcpy(data + to, piece.data(), count);
                return size;
            }
            return Insert(data, size, maxSize, Below(size + 1), piece.data(), count);
        }
        case 6:
        case 7:
            return ChangeNumber(data, size, maxSize);
        default: {  // put in a word, or write it over what is there
            // The test for an empty list comes first, as Below(0) would divide by zero.
            const bool own = !words_.empty() && Below(2);
            const std::string word = own ? words_[Below(words_.size())] : kBuiltinWords[Below(std::size(kBuiltinWords))];
            const auto* bytes = reinterpret_cast<const std::uint8_t*>(word.data());
            // A word longer than the input cannot overwrite it and is inserted instead.
            if (Below(2) && word.size() <= size) {
                std::memcpy(data + Below(size - word.size() + 1), bytes, word.size());
                return size;
            }
            return Insert(data, size, maxSize, Below(size + 1), bytes, word.size());
        }
    }
}

// Sets problem only on failure, so pass it in empty: an empty result alone may also mean a file of
// nothing but comments. One bad line discards the words read before it.
std::vector<std::string> ReadDictionary(const std::string& path, std::string& problem) {
    std::ifstream in(path);
    if (!in) {
        problem = "cannot open " + path;
        return {};
    }
    std::vector<std::string> words;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        const std::size_t open = line.find('"');
        const std::size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#') continue;
        // The word runs from the first quote to the last, so a name before it and anything after
        // it are ignored, and quotes inside need no escape.
        const std::size_t close = line.rfind('"');
        if (open == std::string::npos || close == open) {
            problem = path + ":" + std::to_string(number) + ": expected a \"word\"";
            return {};
        }
        std::string word;
        for (std::size_t i = open + 1; i < close; ++i) {
            if (line[i] != '\\' || i + 1 >= close) {
                word += line[i];
            } else if (line[i + 1] == 'x' && i + 3 < close) {
                unsigned value = 0;
                const char* hex = line.data() + i + 2;
                // Both characters must be used up: \x4g stops after the 4 and is refused.
                if (std::from_chars(hex, hex + 2, value, 16).ptr != hex + 2) {
                    problem = path + ":" + std::to_string(number) + ": \\x needs two hex digits";
                    return {};
                }
                word += char(value);
                // Together with the loop's own step this passes the four characters of an escape
                // such as \x41, which gives A.
                i += 3;
            } else {
                // Any other escaped character stands for itself, so \n here is the letter n.
                word += line[++i];
            }
        }
        words.push_back(word);
    }
    return words;
}

}  // namespace tb::fuzz
