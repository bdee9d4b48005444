#pragma once
// Small clips and a frame clock shared by the audio tests. Every test runs on
// the silent device, advanced by hand like the frame loop does.
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"

namespace tb::testing_audio {

constexpr double kFrame = 0.02;  // one frame of a 50 fps fixed clock

// A soft 440 Hz tone of `seconds` at 44.1 kHz; a stereo tone sounds only on
// `stereoSide` (0 left, 1 right) when that is given.
inline std::shared_ptr<AudioClip> Tone(float seconds, int channels = 1, int stereoSide = -1,
                                       std::string name = "tone") {
    const int frames = static_cast<int>(std::lround(seconds * 44100.0f));
    std::vector<float> data(static_cast<size_t>(frames * channels));
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c) {
            const bool on = stereoSide < 0 || stereoSide == c;
            data[size_t(i * channels + c)] =
                on ? 0.5f * std::sin(2 * std::numbers::pi_v<float> * 440.0f * float(i) / 44100.0f) : 0.0f;
        }
    return AudioClip::FromFloat(std::move(name), data, channels, 44100);
}

// Runs `frames` frames of the clock.
inline void Frames(int frames, double dt = kFrame) {
    for (int i = 0; i < frames; ++i) AudioDevice::Advance(dt);
}

}  // namespace tb::testing_audio
