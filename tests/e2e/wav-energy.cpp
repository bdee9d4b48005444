// wav-energy: how loud a 16-bit PCM WAV file is, window by window, for the
// whole-game checks of what the player hears.
//
//   wav-energy FILE.wav FROM TO          peak and RMS level of [FROM, TO) s
//   wav-energy FILE.wav --onset FROM TO  the first time in [FROM, TO) louder
//                                        than the silence level, or "none"
//   wav-energy FILE.wav --windows STEP   a table of every STEP seconds
//
// Levels are of full scale (1 = the loudest sample), over both channels.
// Exit code 2 for a bad command line or a file that is no such WAV.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Quieter than this is silence: about -60 dB, far under the game's softest
// sound and far over the rounding of a silent mix (exactly 0).
constexpr double kSilence = 0.001;

struct Wav {
    int frequency = 0;
    int channels = 0;
    std::vector<int16_t> samples;
    int64_t frames() const { return channels ? int64_t(samples.size()) / channels : 0; }
};

uint32_t Read32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t Read16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

bool Load(const char* path, Wav& wav, std::string& why) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.eof() && !in) return why = "cannot read it", false;
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) || std::memcmp(bytes.data() + 8, "WAVE", 4))
        return why = "not a RIFF WAVE file", false;
    bool haveFormat = false;
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const uint32_t size = Read32(&bytes[at + 4]);
        const uint8_t* body = &bytes[at + 8];
        if (size > bytes.size() - at - 8) return why = "a chunk runs past the end", false;
        if (!std::memcmp(&bytes[at], "fmt ", 4) && size >= 16) {
            if (Read16(body) != 1 || Read16(body + 14) != 16) return why = "not 16-bit PCM", false;
            wav.channels = Read16(body + 2);
            wav.frequency = int(Read32(body + 4));
            haveFormat = wav.channels > 0 && wav.frequency > 0;
        } else if (!std::memcmp(&bytes[at], "data", 4)) {
            if (!haveFormat) return why = "data before its format", false;
            wav.samples.resize(size / 2);
            for (size_t i = 0; i < wav.samples.size(); ++i) wav.samples[i] = int16_t(Read16(body + 2 * i));
            return true;
        }
        at += 8 + size + (size & 1);
    }
    return why = "no data chunk", false;
}

struct Level {
    double peak = 0, rms = 0;
};

int64_t FrameAt(const Wav& w, double seconds) {
    return std::clamp<int64_t>(int64_t(std::llround(seconds * w.frequency)), 0, w.frames());
}

Level Measure(const Wav& w, double from, double to) {
    const int64_t a = FrameAt(w, from), b = FrameAt(w, to);
    Level l;
    double sum = 0;
    for (int64_t i = a * w.channels; i < b * w.channels; ++i) {
        const double v = w.samples[size_t(i)] / 32767.0;
        l.peak = std::max(l.peak, std::fabs(v));
        sum += v * v;
    }
    if (b > a) l.rms = std::sqrt(sum / double((b - a) * w.channels));
    return l;
}

bool ToSeconds(const char* s, double& out) {
    char* end = nullptr;
    out = std::strtod(s, &end);
    return end != s && *end == 0 && std::isfinite(out) && out >= 0;
}

int Usage() {
    std::fprintf(stderr,
                 "usage: wav-energy FILE.wav FROM TO | FILE.wav --onset FROM TO | FILE.wav --windows STEP\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return Usage();
    Wav wav;
    std::string why;
    if (!Load(argv[1], wav, why)) {
        std::fprintf(stderr, "wav-energy: %s: %s\n", argv[1], why.c_str());
        return 2;
    }
    const double length = double(wav.frames()) / wav.frequency;
    double from = 0, to = 0, step = 0;
    if (argc == 4 && !std::strcmp(argv[2], "--windows") && ToSeconds(argv[3], step) && step > 0) {
        std::printf("%10s %10s %10s\n", "from", "peak", "rms");
        for (double t = 0; t < length; t += step) {
            const Level l = Measure(wav, t, t + step);
            std::printf("%10.3f %10.5f %10.5f\n", t, l.peak, l.rms);
        }
        return 0;
    }
    if (argc == 5 && !std::strcmp(argv[2], "--onset") && ToSeconds(argv[3], from) && ToSeconds(argv[4], to)) {
        const int64_t a = FrameAt(wav, from), b = FrameAt(wav, to);
        for (int64_t f = a; f < b; ++f)
            for (int c = 0; c < wav.channels; ++c)
                if (std::abs(wav.samples[size_t(f * wav.channels + c)]) / 32767.0 > kSilence) {
                    std::printf("%.6f\n", double(f) / wav.frequency);
                    return 0;
                }
        std::printf("none\n");
        return 0;
    }
    if (argc == 4 && ToSeconds(argv[2], from) && ToSeconds(argv[3], to) && to >= from) {
        if (to > length + 1e-9) {
            std::fprintf(stderr, "wav-energy: %s lasts %.3f s, not up to %.3f s\n", argv[1], length, to);
            return 2;
        }
        const Level l = Measure(wav, from, to);
        std::printf("peak %.5f rms %.5f\n", l.peak, l.rms);
        return 0;
    }
    return Usage();
}
