/*
 * Streams float stereo to disk as 16-bit PCM behind a header whose sizes are not known until the
 * end. Open writes a placeholder header, Write converts and appends while counting frames, and
 * Close goes back to fill in the real sizes before renaming the file. A failed write is remembered
 * in failed_ and makes Close discard the result.
 */
#include "platform/audio/WavFileWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/core/Log.h"

namespace tb {
namespace {

constexpr int kChannels = 2;
constexpr int kBytesPerFrame = kChannels * 2;
constexpr int kHeaderBytes = 44;
// The data chunk's size is a 32-bit field, and the RIFF size adds 36 to it.
constexpr int64_t kMostFrames = (int64_t(0xffffffffu) - 36) / kBytesPerFrame;

// Writes the low byte first and moves the caller's pointer on, so successive calls lay out fields
// in sequence.
void Put16(uint8_t*& at, uint16_t v) {
    *at++ = uint8_t(v & 0xff);
    *at++ = uint8_t(v >> 8);
}
void Put32(uint8_t*& at, uint32_t v) {
    Put16(at, uint16_t(v & 0xffff));
    Put16(at, uint16_t(v >> 16));
}

// The 44-byte header of a 16-bit stereo PCM file holding `frames` frames.
std::vector<uint8_t> Header(int frequency, int64_t frames) {
    std::vector<uint8_t> h(kHeaderBytes);
    uint8_t* at = h.data();
    const uint32_t bytes = uint32_t(frames * kBytesPerFrame);
    auto tag = [&at](const char* s) { at = std::copy(s, s + 4, at); };
    tag("RIFF");
    // The RIFF size leaves out its own tag and size field, so it is 44 - 8 = 36 plus the data. One
    // second at 44100 Hz has 176400 data bytes and stores 176436.
    Put32(at, 36 + bytes);
    tag("WAVE");
    tag("fmt ");
    Put32(at, 16);
    Put16(at, 1);  // PCM
    Put16(at, kChannels);
    Put32(at, uint32_t(frequency));
    Put32(at, uint32_t(frequency) * kBytesPerFrame);
    Put16(at, kBytesPerFrame);
    Put16(at, 16);
    tag("data");
    Put32(at, bytes);
    return h;
}

int16_t ToPcm(float v) {
    if (!(v == v)) return 0;  // NaN
    return int16_t(std::lround(std::clamp(v, -1.f, 1.f) * 32767.f));
}

}  // namespace

WavFileWriter::~WavFileWriter() {
    if (file_) Close();
}

bool WavFileWriter::Open(const std::string& path, int frequency) {
    // A file still in progress is finished under its own path before the members are reused.
    if (file_) Close();
    path_ = path;
    frequency_ = frequency;
    frames_ = 0;
    failed_ = full_ = false;
    file_ = std::fopen((path + ".part").c_str(), "wb");
    if (!file_) {
        Log::Error("Sound file cannot be written: " + path);
        return false;
    }
    // A header for no data until Close knows the length.
    const std::vector<uint8_t> header = Header(frequency, 0);
    failed_ = std::fwrite(header.data(), 1, header.size(), file_) != header.size();
    return true;
}

void WavFileWriter::Append(const int16_t* samples, size_t count) {
    // Little-endian on disk whatever the machine.
    std::vector<uint8_t> bytes(count * 2);
    uint8_t* at = bytes.data();
    for (size_t i = 0; i < count; ++i) Put16(at, uint16_t(samples[i]));
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) failed_ = true;
}

void WavFileWriter::Write(const float* stereo, int64_t frames) {
    if (!file_ || frames <= 0) return;
    if (frames_ + frames > kMostFrames) {
        if (!full_) Log::Warning("Sound file is full, the rest of the mix is left out: " + path_);
        full_ = true;
        // Cuts this write to the space left; once full that is 0, so later calls add nothing.
        frames = kMostFrames - frames_;
    }
    std::vector<int16_t> pcm(size_t(frames) * kChannels);
    for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = ToPcm(stereo[i]);
    Append(pcm.data(), pcm.size());
    frames_ += frames;
}

void WavFileWriter::WriteSilence(int64_t frames) {
    constexpr int64_t kChunk = 4096;
    static const std::vector<float> zeros(size_t(kChunk) * kChannels, 0.f);
    // 10000 frames go out as 4096, 4096 and 1808.
    for (; frames > 0; frames -= kChunk) Write(zeros.data(), std::min(frames, kChunk));
}

bool WavFileWriter::Close() {
    if (!file_) return false;
    const std::vector<uint8_t> header = Header(frequency_, frames_);
    // Overwrites the placeholder in place; both headers are 44 bytes, so the samples after it are
    // untouched.
    bool ok = !failed_ && std::fseek(file_, 0, SEEK_SET) == 0 &&
              std::fwrite(header.data(), 1, header.size(), file_) == header.size();
    // fclose comes first in the expression so the file is closed even after a failure. It also
    // flushes, so its own result counts.
    ok = std::fclose(file_) == 0 && ok;
    file_ = nullptr;
    const std::string part = path_ + ".part";
    if (ok) ok = std::rename(part.c_str(), path_.c_str()) == 0;
    if (!ok) {
        std::remove(part.c_str());
        Log::Error("Sound file could not be finished: " + path_);
    }
    return ok;
}

}  // namespace tb
