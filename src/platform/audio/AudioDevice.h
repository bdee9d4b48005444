#pragma once
// AudioDevice: the one sound output of the process.
//
// Speakers opens the system's default device; when there is none (a machine
// with no sound card, CI) it falls back to the silent device. Silent is a
// loopback device that mixes every source exactly as speakers would and throws
// the result away; the frame loop advances it by the game's frame time, so a
// source's state (playing, its time, when it ends) follows the game clock and
// a fixed-dt run is deterministic. Headless runs and tests open it directly.
//
// Sections: opening and closing; the silent device's clock; listening to the
// silent mix; master volume and pause.
#include <cstdint>
#include <functional>
#include <string>

namespace tb {

enum class AudioOutput {
    Speakers,  // the default device, or the silent one when it cannot be opened
    Silent,    // mix and discard, advanced by the game clock
};

// Peak levels of the mix made by the last Advance (0 = silence, 1 = full scale).
struct MixLevels {
    float left = 0;
    float right = 0;
};

class AudioDevice {
public:
    AudioDevice() = delete;

    // ---- Opening and closing ----
    // Opens the output; a sound that is used before this opens Speakers on its
    // own. Opening again with another kind closes the first device: sources and
    // clips stay valid, but what was playing stops. False (and an error on the
    // log) when no output at all could be opened; sources then stay silent.
    static bool Open(AudioOutput output);
    // Closes the device. Safe with live sources and clips: they rebuild their
    // sound objects when they are next used.
    static void Close();
    static bool IsOpen();
    // True while the output is the silent device.
    static bool IsSilent();
    // The name of the open device ("" when closed).
    static std::string DeviceName();

    // ---- The silent device's clock ----
    // Mixes `seconds` of sound on the silent device and discards it. Fractions
    // of a sample frame are carried to the next call, so many short steps add
    // up to exactly the same time as one long one. Nothing happens on speakers.
    static void Advance(double seconds);
    // Sample frames per second of the mix.
    static int MixFrequency();
    // Sample frames mixed on the silent device since it was opened.
    static int64_t MixedFrames();
    // Peak levels of the last Advance (silent device only).
    static MixLevels LastMixLevels();

    // ---- Listening to the silent mix ----
    // Hands every frame the silent device mixes to `tap`, in order, as
    // interleaved left/right floats at MixFrequency(): what speakers would
    // have played. Time held by a pause comes as silence, so the frames keep
    // to the game clock. Kept across reopening; an empty function removes it.
    using MixTap = std::function<void(const float* stereo, int frames)>;
    static void SetMixTap(MixTap tap);

    // ---- Master volume and pause ----
    // Scales every source; clamped to 0..1; kept across reopening.
    static float MasterVolume();
    static void SetMasterVolume(float volume);
    // Holds all sound where it is (the silent device stops advancing too);
    // sources keep their state, and go on when the pause is lifted.
    static bool Paused();
    static void SetPaused(bool paused);
};

}  // namespace tb
