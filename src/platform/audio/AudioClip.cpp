/*
 * Holds 16-bit samples and lends them to the sound device as an AL buffer. The factories pass
 * through the constructor, which checks the format and leaves the clip empty if it is unusable.
 * DeviceBuffer uploads on first use and remembers the id with the device generation it belongs to,
 * so a reopened device gets a fresh upload from data_.
 */
#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioInternal.h"
#include "platform/core/Log.h"

namespace tb {

AudioClip::AudioClip(std::string name, std::vector<int16_t> samples, int channels, int frequency)
    : name_(std::move(name)) {
    // Channels are tested before the remainder, so it never divides by zero. A rejected clip keeps
    // frequency_ 0, which makes samples() and length() return 0.
    if ((channels != 1 && channels != 2) || frequency <= 0 || samples.size() % channels != 0) {
        Log::Error("Audio clip \"" + name_ + "\" has unusable sample data (" +
                   std::to_string(channels) + " channels, " + std::to_string(frequency) +
                   " Hz, " + std::to_string(samples.size()) + " samples)");
        return;
    }
    data_ = std::move(samples);
    channels_ = channels;
    frequency_ = frequency;
}

AudioClip::~AudioClip() {
    // An id from an earlier generation went with its device, and its number may now belong to
    // another clip's buffer.
    if (buffer_ && bufferGeneration_ == audio_detail::Generation()) audio_detail::DeleteBuffer(buffer_);
}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, std::vector<int16_t> samples,
                                             int channels, int frequency) {
    return std::make_shared<AudioClip>(std::move(name), std::move(samples), channels, frequency);
}

std::shared_ptr<AudioClip> AudioClip::FromFloat(std::string name, const std::vector<float>& samples,
                                                int channels, int frequency) {
    std::vector<int16_t> pcm(samples.size());
    for (size_t i = 0; i < samples.size(); ++i) {
        // NaN is replaced first because clamp would let it through to lround.
        const float v = std::isnan(samples[i]) ? 0.0f : std::clamp(samples[i], -1.0f, 1.0f);
        pcm[i] = static_cast<int16_t>(std::lround(v * 32767.0f));
    }
    return Create(std::move(name), std::move(pcm), channels, frequency);
}

float AudioClip::length() const {
    return frequency_ > 0 ? static_cast<float>(samples()) / static_cast<float>(frequency_) : 0.0f;
}

unsigned AudioClip::DeviceBuffer() const {
    if (data_.empty()) return 0;
    const uint32_t generation = audio_detail::EnsureOpen();
    if (generation == 0) return 0;
    if (buffer_ && bufferGeneration_ == generation) return buffer_;
    buffer_ = audio_detail::NewBuffer();
    bufferGeneration_ = generation;
    if (!buffer_) {
        Log::Error("Audio clip \"" + name_ + "\" could not be loaded on the sound device");
        return 0;
    }
    // Clears any older error, so the check below sees just the upload's result.
    alGetError();
    alBufferData(buffer_, channels_ == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, data_.data(),
                 static_cast<ALsizei>(data_.size() * sizeof(int16_t)), frequency_);
    if (alGetError() != AL_NO_ERROR) {
        Log::Error("Audio clip \"" + name_ + "\" could not be loaded on the sound device");
        audio_detail::DeleteBuffer(buffer_);
        buffer_ = 0;
    }
    return buffer_;
}

}  // namespace tb
