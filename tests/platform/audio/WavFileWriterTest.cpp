#include "platform/audio/WavFileWriter.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <vector>

#include "AudioTestClips.h"
#include "platform/audio/AudioChannel.h"
#include "platform/audio/AudioListener.h"

namespace tb {
namespace {

using testing_audio::Frames;
using testing_audio::Tone;

std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

uint32_t Read32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

int16_t Sample(const std::vector<uint8_t>& b, size_t index) {
    return int16_t(uint16_t(b[44 + 2 * index] | b[45 + 2 * index] << 8));
}

// The file is named only once it is whole; its header gives the exact length,
// and samples beyond full scale clip instead of wrapping round.
TEST(WavFileWriter, AWholeFileAppearsOnlyWhenClosed) {
    const std::string path = ::testing::TempDir() + "mix-" + std::to_string(::getpid()) + ".wav";
    WavFileWriter wav;
    ASSERT_TRUE(wav.Open(path, 44100));
    const float loud[] = {2.f, -2.f, 0.5f, std::numeric_limits<float>::quiet_NaN()};
    wav.Write(loud, 2);
    wav.WriteSilence(5000);
    EXPECT_FALSE(std::filesystem::exists(path));
    ASSERT_TRUE(wav.Close());
    EXPECT_FALSE(std::filesystem::exists(path + ".part"));

    const std::vector<uint8_t> b = ReadBytes(path);
    ASSERT_EQ(b.size(), 44u + 5002u * 4u);
    EXPECT_EQ(std::memcmp(b.data(), "RIFF", 4), 0);
    EXPECT_EQ(Read32(b, 4), b.size() - 8);
    EXPECT_EQ(Read32(b, 24), 44100u);
    EXPECT_EQ(Read32(b, 40), 5002u * 4u);
    EXPECT_EQ(Sample(b, 0), 32767);
    EXPECT_EQ(Sample(b, 1), -32767);
    EXPECT_EQ(Sample(b, 2), 16384);
    EXPECT_EQ(Sample(b, 3), 0);
    EXPECT_EQ(Sample(b, 4), 0);
    std::filesystem::remove(path);
}

// What a listener of the mix hears keeps to the game clock: every frame
// mixed, and a pause as silence of its own length.
TEST(WavFileWriter, TheMixTapHearsEveryFrameAndThePauseAsSilence) {
    AudioDevice::Close();
    ASSERT_TRUE(AudioDevice::Open(AudioOutput::Silent));
    std::vector<float> heard;
    AudioDevice::SetMixTap([&](const float* stereo, int frames) { heard.insert(heard.end(), stereo, stereo + 2 * frames); });
    AudioChannel channel;
    channel.SetClip(Tone(2.f));
    channel.Play();
    Frames(10);
    AudioListener::SetPause(true);
    Frames(10);
    AudioListener::SetPause(false);
    Frames(10);
    AudioDevice::SetMixTap(nullptr);

    const size_t frameOf = 44100 / 50;  // samples of one 0.02 s frame
    ASSERT_EQ(heard.size(), 2 * 30 * frameOf);
    auto peak = [&](size_t from, size_t to) {
        float p = 0;
        for (size_t i = 2 * from * frameOf; i < 2 * to * frameOf; ++i) p = std::max(p, std::fabs(heard[i]));
        return p;
    };
    EXPECT_GT(peak(0, 10), 0.1f);
    EXPECT_EQ(peak(10, 20), 0.f);
    EXPECT_GT(peak(20, 30), 0.1f);
    Frames(5);
    EXPECT_EQ(heard.size(), 2 * 30 * frameOf);  // a removed tap hears nothing more
}

}  // namespace
}  // namespace tb
