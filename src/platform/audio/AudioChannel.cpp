/*
 * Drives OpenAL sources for one channel: a main source that is made on demand and reused, and a
 * separate source for each one-shot. Source ids are valid only for the device generation they were
 * made in, so methods test Current() before touching them, and stale ids are forgotten, not
 * deleted. Settings live in the members and are pushed to the sources when they change; Voice
 * applies them again to a new source, so they outlast a lost device or a Release. Finished
 * one-shots keep their sources until the next Play or PlayOneShot reaps them, or Stop or Release
 * deletes them.
 */
#include "platform/audio/AudioChannel.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/audio/AudioInternal.h"

namespace tb {
namespace {

constexpr float kHighestPitch = 3.0f;

// NaN needs its own answer because std::clamp would hand it straight back: a NaN volume becomes 0,
// a NaN pitch 1.
float Clamped(float v, float lo, float hi, float ifNan) {
    return std::isnan(v) ? ifNan : std::clamp(v, lo, hi);
}

ALint State(ALuint source) {
    // Stays at stopped if the query fails and writes nothing.
    ALint state = AL_STOPPED;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state;
}

}  // namespace

AudioChannel::~AudioChannel() { Release(); }

// Generation 0 means that the channel holds no ids.
bool AudioChannel::Current() const {
    return generation_ != 0 && generation_ == audio_detail::Generation();
}

void AudioChannel::DropIds() {
    source_ = 0;
    attached_ = 0;
    generation_ = 0;
    oneShots_.clear();
}

unsigned AudioChannel::Voice() {
    // Old ids must go first, or a number from a closed device could be taken for a source of the
    // new one.
    if (!Current()) DropIds();
    if (source_) return source_;
    const uint32_t generation = audio_detail::EnsureOpen();
    if (generation == 0) return 0;
    source_ = audio_detail::NewSource();
    if (!source_) return 0;
    generation_ = generation;
    // A new source starts with OpenAL's defaults, so settings made while there was no source take
    // effect here.
    Apply(source_, 1.0f, clip_.get());
    alSourcei(source_, AL_LOOPING, loop_ ? AL_TRUE : AL_FALSE);
    return source_;
}

// Every source is heard beside the listener, not placed in the world: its pan
// turns it about the listener (mono clips) or narrows its two channels towards
// one side (stereo clips), and distance never softens it.
void AudioChannel::Apply(unsigned source, float volumeScale, const AudioClip* clip) const {
    alSourcef(source, AL_GAIN, mute_ ? 0.0f : volume_ * volumeScale);
    alSourcef(source, AL_PITCH, pitch_);
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
    // Pan -1..1 becomes an angle of -90..90 degrees on a unit circle: 0 gives (0, 0, -1), straight
    // ahead, and 1 gives (1, 0, 0), to the right.
    const float angle = pan_ * std::numbers::pi_v<float> / 2;
    alSource3f(source, AL_POSITION, std::sin(angle), 0.0f, -std::cos(angle));
    if (clip && clip->channels() == 2 && audio_detail::HasStereoAngles()) {
        const float side = std::numbers::pi_v<float> / 2;
        const float wide = std::numbers::pi_v<float> / 6;
        const float toward = pan_ >= 0 ? -side : side;
        const float t = std::fabs(pan_);
        // Angles run counter-clockwise, so left is positive. Pan 0 leaves the channels at 30 and
        // -30 degrees, 0.5 moves them to -30 and -60, and 1 brings both to -90, full right.
        const ALfloat angles[2] = {wide + (toward - wide) * t, -wide + (toward + wide) * t};
        alSourcefv(source, AL_STEREO_ANGLES, angles);
    }
}

void AudioChannel::ReapOneShots() {
    if (!Current()) {
        oneShots_.clear();
        return;
    }
    std::erase_if(oneShots_, [](const OneShot& shot) {
        // A paused one-shot is not stopped, so it survives and can be resumed.
        if (State(shot.source) != AL_STOPPED) return false;
        audio_detail::DeleteSource(shot.source);
        return true;
    });
}

void AudioChannel::SetClip(std::shared_ptr<AudioClip> clip) {
    if (clip == clip_) return;
    if (Current() && source_) {
        // OpenAL refuses to change the buffer of a playing or paused source, so the stop comes
        // first. One-shots play on.
        alSourceStop(source_);
        alSourcei(source_, AL_BUFFER, 0);
        attached_ = 0;
    }
    startTime_ = 0;
    clip_ = std::move(clip);
    // The stereo angles depend on the clip's channel count, so the new clip needs them set again.
    if (Current() && source_) Apply(source_, 1.0f, clip_.get());
}

void AudioChannel::SetVolume(float volume) {
    volume_ = Clamped(volume, 0.0f, 1.0f, 0.0f);
    if (!Current()) return;
    if (source_) alSourcef(source_, AL_GAIN, mute_ ? 0.0f : volume_);
    // A one-shot keeps its own scale: volume 0.5 with scale 0.5 gives a gain of 0.25.
    for (const OneShot& shot : oneShots_)
        alSourcef(shot.source, AL_GAIN, mute_ ? 0.0f : volume_ * shot.volumeScale);
}

void AudioChannel::SetMute(bool mute) {
    mute_ = mute;
    // volume_ is not altered by muting, so unmuting brings the old loudness back.
    SetVolume(volume_);
}

void AudioChannel::SetPitch(float pitch) {
    pitch_ = Clamped(pitch, 0.0f, kHighestPitch, 1.0f);
    if (!Current()) return;
    if (source_) alSourcef(source_, AL_PITCH, pitch_);
    for (const OneShot& shot : oneShots_) alSourcef(shot.source, AL_PITCH, pitch_);
}

void AudioChannel::SetLoop(bool loop) {
    loop_ = loop;
    if (Current() && source_) alSourcei(source_, AL_LOOPING, loop_ ? AL_TRUE : AL_FALSE);
}

void AudioChannel::SetPanStereo(float pan) {
    pan_ = Clamped(pan, -1.0f, 1.0f, 0.0f);
    if (!Current()) return;
    if (source_) Apply(source_, 1.0f, clip_.get());
    for (const OneShot& shot : oneShots_) Apply(shot.source, shot.volumeScale, shot.clip.get());
}

void AudioChannel::Play() {
    ReapOneShots();
    if (!clip_ || clip_->empty()) return;
    const ALuint source = Voice();
    if (!source) return;
    const ALuint buffer = clip_->DeviceBuffer();
    if (!buffer) return;
    // Makes a playing or paused source start over instead of resuming, and allows the buffer to be
    // changed.
    alSourceStop(source);
    if (attached_ != buffer) {
        alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
        attached_ = buffer;
    }
    // An offset set on a stopped source takes effect at the next alSourcePlay. It is used once;
    // the early returns above leave it for a later try.
    if (startTime_ > 0) alSourcef(source, AL_SEC_OFFSET, startTime_);
    startTime_ = 0;
    alSourcePlay(source);
}

void AudioChannel::Stop() {
    startTime_ = 0;
    if (!Current()) {
        DropIds();
        return;
    }
    // The main source is kept with its buffer for the next Play, while one-shot sources are
    // deleted.
    if (source_) alSourceStop(source_);
    for (const OneShot& shot : oneShots_) audio_detail::DeleteSource(shot.source);
    oneShots_.clear();
}

void AudioChannel::Pause() {
    if (!Current()) return;
    if (source_ && State(source_) == AL_PLAYING) alSourcePause(source_);
    for (const OneShot& shot : oneShots_)
        if (State(shot.source) == AL_PLAYING) alSourcePause(shot.source);
}

void AudioChannel::UnPause() {
    if (!Current()) return;
    // The state test matters: alSourcePlay on a stopped source would start it again from the
    // beginning.
    if (source_ && State(source_) == AL_PAUSED) alSourcePlay(source_);
    for (const OneShot& shot : oneShots_)
        if (State(shot.source) == AL_PAUSED) alSourcePlay(shot.source);
}

bool AudioChannel::isPlaying() const {
    if (!Current()) return false;
    if (source_ && State(source_) == AL_PLAYING) return true;
    return std::any_of(oneShots_.begin(), oneShots_.end(),
                       [](const OneShot& shot) { return State(shot.source) == AL_PLAYING; });
}

bool AudioChannel::isPaused() const {
    if (!Current()) return false;
    if (source_ && State(source_) == AL_PAUSED) return true;
    return std::any_of(oneShots_.begin(), oneShots_.end(),
                       [](const OneShot& shot) { return State(shot.source) == AL_PAUSED; });
}

float AudioChannel::time() const {
    if (Current() && source_) {
        const ALint state = State(source_);
        if (state == AL_PLAYING || state == AL_PAUSED) {
            ALfloat offset = 0;
            alGetSourcef(source_, AL_SEC_OFFSET, &offset);
            return offset;
        }
    }
    // After a clip has played through this is 0, since Play cleared it.
    return startTime_;
}

void AudioChannel::SetTime(float seconds) {
    if (!clip_ || clip_->empty()) return;
    // The last sample frame is the furthest position, as an offset at or past the end is not
    // playable: 1 second at 1000 Hz gives 0.999.
    const float last = clip_->length() - 1.0f / static_cast<float>(clip_->frequency());
    const float t = Clamped(seconds, 0.0f, std::max(0.0f, last), 0.0f);
    if (Current() && source_) {
        const ALint state = State(source_);
        if (state == AL_PLAYING || state == AL_PAUSED) {
            alSourcef(source_, AL_SEC_OFFSET, t);
            return;
        }
    }
    startTime_ = t;
}

void AudioChannel::PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale) {
    ReapOneShots();
    if (!clip || clip->empty()) return;
    // Must come before generation_ is renewed below, or leftover ids would pass as current.
    if (!Current()) DropIds();
    const uint32_t generation = audio_detail::EnsureOpen();
    if (generation == 0) return;
    const ALuint buffer = clip->DeviceBuffer();
    if (!buffer) return;
    OneShot shot;
    shot.source = audio_detail::NewSource();
    if (!shot.source) return;
    generation_ = generation;
    shot.volumeScale = Clamped(volumeScale, 0.0f, 1.0f, 0.0f);
    Apply(shot.source, shot.volumeScale, clip.get());
    alSourcei(shot.source, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcePlay(shot.source);
    // Holds the clip for as long as the one-shot is listed, even if the caller lets go of it.
    shot.clip = std::move(clip);
    oneShots_.push_back(std::move(shot));
}

void AudioChannel::Release() {
    // Ids from an earlier generation are only dropped, since deleting them could hit sources that
    // now belong to another channel.
    if (Current()) {
        for (const OneShot& shot : oneShots_) audio_detail::DeleteSource(shot.source);
        if (source_) audio_detail::DeleteSource(source_);
    }
    DropIds();
    startTime_ = 0;
}

}  // namespace tb
