#pragma once
// The corpus runner's stand-in for libFuzzer's mutations: one to four small
// edits of an input, drawn from a seeded generator, so the same seed gives the
// same series of inputs on every machine. The edits are those that find faults
// in text readers: bytes and bits changed, inserted, erased, copied; numbers
// swapped for their edge values; words from a dictionary put in.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tb::fuzz {

class ByteMutator {
public:
    explicit ByteMutator(std::uint64_t seed) : state_(seed) {}

    // Adds words (libFuzzer's -dict files hold the same) to the built-in ones.
    void AddWords(const std::vector<std::string>& words);

    // Edits data[0 … size) in place, never past maxSize; returns the new size.
    std::size_t Mutate(std::uint8_t* data, std::size_t size, std::size_t maxSize);

    // The next draw of the generator (SplitMix64: small, and the same everywhere).
    std::uint64_t Next();
    // A draw in 0 … n − 1 (n ≥ 1).
    std::size_t Below(std::size_t n) { return std::size_t(Next() % n); }

private:
    std::size_t MutateOnce(std::uint8_t* data, std::size_t size, std::size_t maxSize);
    std::size_t Insert(std::uint8_t* data, std::size_t size, std::size_t maxSize, std::size_t at,
                       const std::uint8_t* bytes, std::size_t count);
    std::size_t ChangeNumber(std::uint8_t* data, std::size_t size, std::size_t maxSize);

    std::uint64_t state_;
    std::vector<std::string> words_;
};

// Reads a dictionary in libFuzzer's form: one "word" a line, optionally after
// name=, with \\, \" and \xNN escapes; # starts a comment. Empty on a bad file.
std::vector<std::string> ReadDictionary(const std::string& path, std::string& problem);

}  // namespace tb::fuzz
