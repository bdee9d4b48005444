#pragma once
// AudioClip: a sound held in memory as 16-bit PCM, shared by every source that
// plays it (std::shared_ptr). Its sound-device copy is made on first play.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tb {

class AudioClip {
public:
    // `samples` are interleaved frames of `channels` (1 or 2) at `frequency`
    // frames per second. Bad values (other channel counts, a frequency of 0, a
    // sample count that is not whole frames) give an empty clip and an error.
    AudioClip(std::string name, std::vector<int16_t> samples, int channels, int frequency);
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    static std::shared_ptr<AudioClip> Create(std::string name, std::vector<int16_t> samples,
                                             int channels, int frequency);
    // Converts samples in -1..1 (clamped) to 16-bit PCM.
    static std::shared_ptr<AudioClip> FromFloat(std::string name, const std::vector<float>& samples,
                                                int channels, int frequency);

    const std::string& name() const { return name_; }
    int channels() const { return channels_; }
    int frequency() const { return frequency_; }
    // Sample frames per channel.
    int samples() const { return frequency_ > 0 ? static_cast<int>(data_.size()) / channels_ : 0; }
    // Length in seconds when played at pitch 1.
    float length() const;
    bool empty() const { return data_.empty(); }
    // Interleaved PCM.
    const std::vector<int16_t>& data() const { return data_; }

    // The device's copy (an AL buffer id), made on first use; 0 when there is no
    // device or the clip is empty. For the audio library's own use.
    unsigned DeviceBuffer() const;

private:
    std::string name_;
    std::vector<int16_t> data_;
    int channels_ = 1;
    int frequency_ = 0;
    mutable unsigned buffer_ = 0;
    mutable uint32_t bufferGeneration_ = 0;
};

}  // namespace tb
