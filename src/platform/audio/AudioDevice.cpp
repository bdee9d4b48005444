/*
 * Owns the process's one OpenAL device and context, and either plays through the speakers or mixes
 * silently as the game clock advances. All functions work on one shared state, which also lists
 * every source and buffer handed out, so closing the device can delete them together. Each
 * successful open gets a new generation number, by which holders of ids can tell that theirs
 * belong to an earlier device. On the silent device sound moves on only inside Advance, which
 * renders the due frames, feeds the tap and measures peaks.
 */
#include "platform/audio/AudioDevice.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/audio/AudioInternal.h"
#include "platform/core/Log.h"

namespace tb {
namespace {

constexpr int kMixFrequency = 44100;
constexpr int kRenderChunk = 4096;          // frames mixed per render call
// At the mix frequency this caps one Advance at 26,460,000 frames; time beyond it is dropped, not
// carried over.
constexpr double kLongestAdvance = 600.0;   // guards against a runaway clock

struct DeviceState {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    bool silent = false;
    AudioOutput requested = AudioOutput::Speakers;
    bool stereoAngles = false;
    uint32_t generation = 0;  // 0 while closed
    // Survives closing, so a reopened device never repeats the number of the one before it.
    uint32_t lastGeneration = 0;
    LPALCRENDERSAMPLESSOFT render = nullptr;
    double carry = 0;  // fraction of a frame not yet mixed
    int64_t mixed = 0;
    MixLevels levels;
    std::vector<float> scratch;
    std::vector<ALuint> sources;
    std::vector<ALuint> buffers;
    AudioDevice::MixTap tap;
    float masterVolume = 1;
    bool paused = false;
    bool failed = false;  // the last open found no output at all
};

// Kept for the whole process and never destroyed, so clips and sources that
// are released during static destruction still find it.
DeviceState& State() {
    static DeviceState* state = new DeviceState;
    return *state;
}

// On failure the state is untouched and the device stays open, so the caller must close it. On
// success the mix counters start afresh, while the master volume, which belongs to the context's
// listener, is applied again.
bool MakeCurrent(DeviceState& s, ALCdevice* device, const ALCint* attributes) {
    ALCcontext* context = alcCreateContext(device, attributes);
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        return false;
    }
    s.device = device;
    s.context = context;
    s.generation = ++s.lastGeneration;
    s.carry = 0;
    s.mixed = 0;
    s.levels = {};
    s.stereoAngles = alIsExtensionPresent("AL_EXT_STEREO_ANGLES") == AL_TRUE;
    alListenerf(AL_GAIN, s.masterVolume);
    return true;
}

// Passes the pause flag to a real device, if its driver has the extension; otherwise the call does
// nothing. A silent device needs no such call, because Advance stops rendering while paused.
void ApplyPause(DeviceState& s) {
    if (!s.device || s.silent || alcIsExtensionPresent(s.device, "ALC_SOFT_pause_device") != ALC_TRUE) return;
    const char* name = s.paused ? "alcDevicePauseSOFT" : "alcDeviceResumeSOFT";
    if (auto call = reinterpret_cast<void(ALC_APIENTRY*)(ALCdevice*)>(alcGetProcAddress(s.device, name)))
        call(s.device);
}

bool OpenSilent(DeviceState& s) {
    // Asked of a null device, since the loopback functions are needed before there is a device to
    // ask.
    if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") != ALC_TRUE) return false;
    auto openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(
        alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!openLoopback || !render) return false;
    ALCdevice* device = openLoopback(nullptr);
    if (!device) return false;
    // Stereo floats match the scratch buffer's two interleaved values per frame. HRTF is off so
    // that its filtering does not alter the left and right levels. The closing 0 ends the list.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,     ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY,            kMixFrequency,
                                 ALC_HRTF_SOFT,            ALC_FALSE,
                                 0};
    if (!MakeCurrent(s, device, attributes)) {
        alcCloseDevice(device);
        return false;
    }
    s.silent = true;
    s.render = render;
    s.scratch.assign(2 * kRenderChunk, 0.0f);
    return true;
}

bool OpenSpeakers(DeviceState& s) {
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) return false;
    if (!MakeCurrent(s, device, nullptr)) {
        alcCloseDevice(device);
        return false;
    }
    s.silent = false;
    s.render = nullptr;
    return true;
}

// Requested output, master volume, pause flag and tap are kept for the next open. Safe to call
// when already closed.
void CloseDevice(DeviceState& s) {
    if (!s.device) return;
    // Sources let go of their buffers and are deleted first, because OpenAL refuses to delete a
    // buffer still attached to a source.
    for (ALuint source : s.sources) {
        alSourceStop(source);
        alSourcei(source, AL_BUFFER, 0);
    }
    if (!s.sources.empty()) alDeleteSources(static_cast<ALsizei>(s.sources.size()), s.sources.data());
    if (!s.buffers.empty()) alDeleteBuffers(static_cast<ALsizei>(s.buffers.size()), s.buffers.data());
    s.sources.clear();
    s.buffers.clear();
    // The context must stop being current before it is destroyed, and be gone before its device
    // closes.
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(s.context);
    alcCloseDevice(s.device);
    s.device = nullptr;
    s.context = nullptr;
    s.silent = false;
    s.render = nullptr;
    s.generation = 0;
    s.carry = 0;
    s.levels = {};
}

// The whole frames due for `seconds`, the fraction left over carried to the next call.
int64_t TakeFrames(DeviceState& s, double seconds) {
    // At 1/64 s a call is due 689.0625 frames: it returns 689 and carries 0.0625, so the sixteenth
    // such call returns 690 and no time is lost.
    const double frames = seconds * kMixFrequency + s.carry;
    const int64_t whole = static_cast<int64_t>(std::floor(frames));
    s.carry = frames - static_cast<double>(whole);
    return whole;
}

}  // namespace

bool AudioDevice::Open(AudioOutput output) {
    DeviceState& s = State();
    // Close the device at exit, after which sources and clips still being
    // released find it closed and leave it alone.
    static const bool closesAtExit = [] { return std::atexit([] { CloseDevice(State()); }) == 0; }();
    (void)closesAtExit;
    // Compares with what was asked for, not what was obtained: after speakers fell back to the
    // silent mix, asking for speakers again keeps that mix.
    if (s.device && s.requested == output) return true;
    CloseDevice(s);
    s.requested = output;
    s.failed = false;
    if (output == AudioOutput::Speakers) {
        if (OpenSpeakers(s)) {
            ApplyPause(s);
            Log::Info("Audio: playing on " + DeviceName());
            return true;
        }
        Log::Info("Audio: no sound device, mixing silently");
    }
    s.failed = !OpenSilent(s);
    // Without OpenAL Soft's loopback (a browser's OpenAL over Web Audio) there is
    // no mix on the game clock: the speakers, which a page keeps silent until the
    // player's first touch anyway, are the next best.
    if (s.failed && output == AudioOutput::Silent && OpenSpeakers(s)) {
        s.failed = false;
        ApplyPause(s);
        Log::Info("Audio: no silent mix here, playing on " + DeviceName());
        return true;
    }
    if (s.failed) Log::Error("Audio: no output could be opened, the game stays silent");
    return !s.failed;
}

void AudioDevice::Close() { CloseDevice(State()); }

bool AudioDevice::IsOpen() { return State().device != nullptr; }

bool AudioDevice::IsSilent() { return State().device && State().silent; }

std::string AudioDevice::DeviceName() {
    const DeviceState& s = State();
    if (!s.device) return "";
    if (s.silent) return "silent mix";
    const ALCchar* name = alcGetString(s.device, ALC_DEVICE_SPECIFIER);
    return name ? name : "";
}

void AudioDevice::Advance(double seconds) {
    DeviceState& s = State();
    // Written as a negated comparison so that NaN is turned away too.
    if (!s.device || !s.silent || !(seconds > 0)) return;
    seconds = std::min(seconds, kLongestAdvance);
    if (s.paused) {
        s.levels = {};
        if (!s.tap) return;
        // The sources hold still, but a listener of the mix hears the pause.
        int64_t remaining = TakeFrames(s, seconds);
        std::fill(s.scratch.begin(), s.scratch.end(), 0.0f);
        for (; remaining > 0; remaining -= kRenderChunk)
            s.tap(s.scratch.data(), static_cast<int>(std::min<int64_t>(remaining, kRenderChunk)));
        return;
    }
    // 10,000 due frames are rendered as 4096, 4096 and 1808, never more than the scratch buffer
    // holds.
    int64_t remaining = TakeFrames(s, seconds);
    MixLevels levels;
    while (remaining > 0) {
        const int chunk = static_cast<int>(std::min<int64_t>(remaining, kRenderChunk));
        s.render(s.device, s.scratch.data(), chunk);
        if (s.tap) s.tap(s.scratch.data(), chunk);
        for (int i = 0; i < chunk; ++i) {
            levels.left = std::max(levels.left, std::fabs(s.scratch[2 * i]));
            levels.right = std::max(levels.right, std::fabs(s.scratch[2 * i + 1]));
        }
        remaining -= chunk;
        s.mixed += chunk;
    }
    // Peaks cover this call alone; one too short for a whole frame leaves both at zero.
    s.levels = levels;
}

int AudioDevice::MixFrequency() { return kMixFrequency; }

int64_t AudioDevice::MixedFrames() { return State().silent ? State().mixed : 0; }

MixLevels AudioDevice::LastMixLevels() { return State().levels; }

void AudioDevice::SetMixTap(MixTap tap) { State().tap = std::move(tap); }

float AudioDevice::MasterVolume() { return State().masterVolume; }

void AudioDevice::SetMasterVolume(float volume) {
    DeviceState& s = State();
    // NaN is handled apart because clamp would let it through. With no device open the value is
    // only stored, and the next open applies it.
    s.masterVolume = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    if (s.device) alListenerf(AL_GAIN, s.masterVolume);
}

bool AudioDevice::Paused() { return State().paused; }

void AudioDevice::SetPaused(bool paused) {
    DeviceState& s = State();
    if (s.paused == paused) return;
    s.paused = paused;
    ApplyPause(s);
}

namespace audio_detail {

// Opens the last requested output on first need and returns its generation, or 0 if there is none.
uint32_t EnsureOpen() {
    DeviceState& s = State();
    // After a failed open, sounds stay silent until the game opens a device
    // again, rather than trying (and logging) at every sound.
    if (!s.device && !s.failed) AudioDevice::Open(s.requested);
    return s.generation;
}

uint32_t Generation() { return State().generation; }

bool HasStereoAngles() { return State().stereoAngles; }

ALuint NewSource() {
    DeviceState& s = State();
    if (!s.device) return 0;
    // Clears any earlier error, so the check below reports only on this creation.
    alGetError();
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) return 0;
    s.sources.push_back(source);
    return source;
}

// Ignores ids not in the list, such as those of a closed device. A new device may reuse the same
// numbers, though, so callers should compare generations first.
void DeleteSource(ALuint source) {
    DeviceState& s = State();
    auto it = std::find(s.sources.begin(), s.sources.end(), source);
    if (it == s.sources.end()) return;
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, 0);
    alDeleteSources(1, &source);
    *it = s.sources.back();
    // The last entry has taken the removed one's place, so the list's order is not kept.
    s.sources.pop_back();
}

ALuint NewBuffer() {
    DeviceState& s = State();
    if (!s.device) return 0;
    alGetError();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    if (alGetError() != AL_NO_ERROR) return 0;
    s.buffers.push_back(buffer);
    return buffer;
}

// The buffer must no longer be attached to any source, or OpenAL keeps it although it leaves the
// list here.
void DeleteBuffer(ALuint buffer) {
    DeviceState& s = State();
    auto it = std::find(s.buffers.begin(), s.buffers.end(), buffer);
    if (it == s.buffers.end()) return;
    alDeleteBuffers(1, &buffer);
    *it = s.buffers.back();
    s.buffers.pop_back();
}

}  // namespace audio_detail
}  // namespace tb
