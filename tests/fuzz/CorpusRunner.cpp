// The corpus runner: plays a fuzz target's inputs without libFuzzer, for the test
// tree (GCC, no coverage feedback) and for replaying an input a fuzzer kept.
//
//   <Reader>Fuzz [-runs=N] [-seed=S] [-max_len=L] [-dict=FILE] FILE_OR_FOLDER...
//
// Every file named, and every file of every folder named (in name order), is read
// once; then N inputs follow, each a corpus input edited by ByteMutator (or by the
// target's own mutator), in a series fixed by S. The flags mean what they mean to
// libFuzzer, so one command line serves both builds. An edited input that crashes
// is first written to crash-<run> in the working folder, to be replayed by name.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#if defined(__has_include)
#if __has_include(<sanitizer/common_interface_defs.h>)
#include <sanitizer/common_interface_defs.h>
#define TB_HAVE_DEATH_CALLBACK 1
#endif
#endif

#include "ByteMutator.h"
#include "FuzzTarget.h"

// A target may leave these out.
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" __attribute__((weak)) std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size,
                                                                     std::size_t maxSize, unsigned int seed);

#if defined(__SANITIZE_ADDRESS__)
// libFuzzer's default limit: an input that makes a reader ask for more than 2 GB
// at once is a finding, not a machine to page out.
extern "C" const char* __asan_default_options() { return "max_allocation_size_mb=2048"; }
#endif

namespace {

tb::fuzz::ByteMutator* gMutator = nullptr;

// The input now running and where it goes if it crashes: both ready before the
// run, because a crash handler must not allocate.
const std::vector<std::uint8_t>* gInput = nullptr;
std::size_t gInputSize = 0;
char gCrashPath[64] = "";
bool gSaved = false;

void SaveCrashingInput() {
    if (gSaved || !gInput || gCrashPath[0] == '\0') return;
    gSaved = true;
    const int fd = open(gCrashPath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return;
    for (std::size_t done = 0; done < gInputSize;) {
        const ssize_t n = write(fd, gInput->data() + done, gInputSize - done);
        if (n <= 0) break;
        done += std::size_t(n);
    }
    close(fd);
    const char note[] = "fuzz: the crashing input is in ";
    [[maybe_unused]] ssize_t ignored = write(2, note, sizeof note - 1);
    ignored = write(2, gCrashPath, std::strlen(gCrashPath));
    ignored = write(2, "\n", 1);
}

void OnAbort(int) {
    SaveCrashingInput();
    signal(SIGABRT, SIG_DFL);
    raise(SIGABRT);
}

bool ReadFile(const std::filesystem::path& path, std::vector<std::uint8_t>& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool ParseCount(std::string_view text, std::uint64_t& value) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

int Usage(const char* problem) {
    std::fprintf(stderr, "fuzz: %s\nusage: <Reader>Fuzz [-runs=N] [-seed=S] [-max_len=L] [-dict=FILE] FILE_OR_FOLDER...\n",
                 problem);
    return 2;
}

}  // namespace

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize) {
    return gMutator->Mutate(data, size, maxSize);
}

int main(int argc, char** argv) {
    if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
    std::uint64_t runs = 0;
    std::uint64_t seed = 1;
    std::uint64_t maxLen = 4096;
    std::vector<std::string> words;
    std::vector<std::filesystem::path> files;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        auto flag = [&](std::string_view name, std::uint64_t& value) {
            if (arg.substr(0, name.size()) != name) return false;
            if (!ParseCount(arg.substr(name.size()), value)) std::exit(Usage("a flag needs a whole number"));
            return true;
        };
        if (flag("-runs=", runs) || flag("-seed=", seed) || flag("-max_len=", maxLen)) continue;
        if (arg.substr(0, 6) == "-dict=") {
            std::string problem;
            const auto more = tb::fuzz::ReadDictionary(std::string(arg.substr(6)), problem);
            if (!problem.empty()) return Usage(problem.c_str());
            words.insert(words.end(), more.begin(), more.end());
            continue;
        }
        if (!arg.empty() && arg.front() == '-') return Usage("unknown flag");
        std::error_code error;
        if (std::filesystem::is_directory(argv[i], error)) {
            std::vector<std::filesystem::path> inside;
            for (const auto& entry : std::filesystem::directory_iterator(argv[i], error)) {
                if (entry.is_regular_file()) inside.push_back(entry.path());
            }
            std::sort(inside.begin(), inside.end());
            files.insert(files.end(), inside.begin(), inside.end());
        } else {
            files.emplace_back(argv[i]);
        }
    }
    if (files.empty()) return Usage("no input files");

    signal(SIGABRT, OnAbort);
#if defined(TB_HAVE_DEATH_CALLBACK)
    __sanitizer_set_death_callback(SaveCrashingInput);
#endif

    // The corpus as it is: a crash here names its own file.
    std::vector<std::vector<std::uint8_t>> corpus;
    for (const auto& path : files) {
        std::vector<std::uint8_t> bytes;
        if (!ReadFile(path, bytes)) {
            std::fprintf(stderr, "fuzz: cannot read %s\n", path.c_str());
            return 1;
        }
        std::fprintf(stderr, "fuzz: %s\n", path.c_str());
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
        corpus.push_back(std::move(bytes));
    }

    tb::fuzz::ByteMutator mutator(seed);
    mutator.AddWords(words);
    gMutator = &mutator;
    std::vector<std::uint8_t> input(std::size_t(std::max<std::uint64_t>(maxLen, 1)));
    gInput = &input;
    for (std::uint64_t run = 0; run < runs; ++run) {
        const auto& base = corpus[mutator.Below(corpus.size())];
        std::size_t size = std::min(base.size(), input.size());
        std::copy_n(base.begin(), size, input.begin());
        // Now and then the head of one input on the tail of another.
        if (corpus.size() > 1 && mutator.Below(8) == 0) {
            const auto& other = corpus[mutator.Below(corpus.size())];
            const std::size_t cut = mutator.Below(size + 1);
            const std::size_t from = mutator.Below(other.size() + 1);
            const std::size_t tail = std::min(other.size() - from, input.size() - cut);
            std::copy_n(other.begin() + std::ptrdiff_t(from), tail, input.begin() + std::ptrdiff_t(cut));
            size = cut + tail;
        }
        size = LLVMFuzzerCustomMutator
                   ? LLVMFuzzerCustomMutator(input.data(), size, input.size(), unsigned(mutator.Next()))
                   : mutator.Mutate(input.data(), size, input.size());
        gInputSize = size;
        std::snprintf(gCrashPath, sizeof gCrashPath, "crash-%llu", static_cast<unsigned long long>(run));
        LLVMFuzzerTestOneInput(input.data(), size);
    }
    gCrashPath[0] = '\0';
    std::fprintf(stderr, "fuzz: %zu corpus inputs and %llu edited inputs of seed %llu read without a fault\n",
                 corpus.size(), static_cast<unsigned long long>(runs), static_cast<unsigned long long>(seed));
    return 0;
}
