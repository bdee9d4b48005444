#pragma once
// What every fuzz target of the readers shares. A target is one
// LLVMFuzzerTestOneInput: the same source links clang's libFuzzer (-DTB_FUZZ=ON)
// or, in the test tree, the corpus runner (CorpusRunner.cpp), which plays the
// committed corpus and a fixed series of mutations of it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" {
// Reads one input; any crash, sanitizer report or broken promise is a finding.
int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
// Optional: runs once before the first input.
int LLVMFuzzerInitialize(int* argc, char*** argv);
// Optional: a target's own mutation of an input, for formats whose bytes are
// guarded (checksums) so that plain byte changes never get past the first check.
std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t maxSize, unsigned int seed);
// The fuzzer's plain byte mutation, for a custom mutator to build on.
std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize);
}

namespace tb::fuzz {

// A promise of the reader that the input broke: said on stderr, then abort(),
// which libFuzzer and the corpus runner both take as a crash and keep the input.
inline void Require(bool holds, const char* promise) {
    if (holds) return;
    std::fprintf(stderr, "fuzz: broken promise: %s\n", promise);
    std::abort();
}

}  // namespace tb::fuzz
