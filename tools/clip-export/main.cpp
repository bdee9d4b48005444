// clip-export: writes every synthesised sound of the game as a WAV file into a
// folder, so a person can listen to them, and says how long making them took.
//
//   clip-export OUT_DIR
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "assets/SoundClips.h"

namespace {

// Writes the low byte first, as WAV requires, whatever the machine's own byte order: 0x1234
// becomes 34 12.
void Put16(std::string& out, uint16_t v) {
    out.push_back(char(v & 0xff));
    out.push_back(char(v >> 8));
}
void Put32(std::string& out, uint32_t v) {
    Put16(out, uint16_t(v & 0xffff));
    Put16(out, uint16_t(v >> 16));
}

// A plain 16-bit PCM WAV file.
bool WriteWav(const std::filesystem::path& path, const tb::AudioClip& clip) {
    const uint32_t bytes = uint32_t(clip.data().size() * 2);
    const uint16_t channels = uint16_t(clip.channels());
    std::string wav = "RIFF";
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
    // for the data chunk's header make 36, plus the samples.
    Put32(wav, 36 + bytes);
    wav += "WAVEfmt ";
    Put32(wav, 16);
    // Format 1 is uncompressed PCM.
    Put16(wav, 1);
    Put16(wav, channels);
    Put32(wav, uint32_t(clip.frequency()));
    // Bytes per second: two-channel sound at 44100 Hz gives 44100 * 2 * 2 = 176400.
    Put32(wav, uint32_t(clip.frequency()) * channels * 2);
    Put16(wav, uint16_t(channels * 2));
    Put16(wav, 16);
    wav += "data";
    Put32(wav, bytes);
    for (int16_t s : clip.data()) Put16(wav, uint16_t(s));
    std::ofstream out(path, std::ios::binary);
    out.write(wav.data(), std::streamsize(wav.size()));
    return bool(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: clip-export OUT_DIR\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::error_code error;
    // A folder that already exists is not an error, so a repeated run writes over its earlier
    // files.
    std::filesystem::create_directories(dir, error);
    if (error) {
        std::fprintf(stderr, "clip-export: cannot make %s: %s\n", dir.c_str(), error.message().c_str());
        return 1;
    }
    using Clock = std::chrono::steady_clock;
    std::map<std::string_view, double> makeMs;
    double seconds = 0;
    double took = 0;
    // Getting the clips has a loop of its own, so the time spent writing files stays out of the
    // figures.
    for (std::string_view name : tb::SoundClips::Names()) {
        const auto start = Clock::now();
        seconds += tb::SoundClips::Get(name)->length();
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        makeMs[name] = ms;
        took += ms;
    }

    int written = 0;
    for (std::string_view name : tb::SoundClips::Names()) {
        auto clip = tb::SoundClips::Get(name);
        const auto path = dir / (std::string(name) + ".wav");
        // The first file that fails ends the run with 1; files written before it stay in the
        // folder.
        if (!WriteWav(path, *clip)) {
            std::fprintf(stderr, "clip-export: cannot write %s\n", path.c_str());
            return 1;
        }
        std::printf("%-18s %6.2f s %7.1f ms%s\n", std::string(name).c_str(), clip->length(), makeMs[name],
                    tb::SoundClips::IsLoop(name) ? "  loop" : "");
        ++written;
    }
    std::printf("%d clips, %.1f s of sound, made in %.0f ms, written to %s\n", written, seconds, took,
                dir.c_str());
    return 0;
}
