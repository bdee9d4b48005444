#pragma once
// Synth: the small synthesiser behind the game's sounds. Every sound is made
// from numbers and a seed, so the same call gives the same samples every time.
//
// A Track is a mono buffer at 44.1 kHz that voices are played into at a time
// in seconds. A looping track wraps: what rings past its end sounds again at
// its start, and its filters run round the seam, so the loop has no click.
//
// Sections: pitch and noise; envelopes; voices (tones, struck bars, plucked
// strings, noise, a small singing voice); the track.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tb {
class AudioClip;
}

namespace tb::synth {

constexpr int kSampleRate = 44100;

// ---- Pitch and noise ----

// Frequency of a note numbered as MIDI does (60 = middle C, 69 = A at 440 Hz).
float NoteHz(float note);

// White noise that is the same sequence for the same seed.
class Noise {
public:
    explicit Noise(uint32_t seed) : state_(seed ? seed : 0x9E3779B9u) {}
    // -1..1
    float Next();
    float Uniform(float lo, float hi) { return lo + (hi - lo) * 0.5f * (Next() + 1.0f); }

private:
    uint32_t state_;
};

// ---- Envelopes ----

// Loudness over a note: a straight rise, an exponential fall towards a
// sustain level, and a short fade at the note's end so nothing clicks.
struct Envelope {
    float attack = 0.002f;  // seconds to full level
    float decay = 0.0f;     // time constant of the fall after the attack; 0 holds full level
    float sustain = 0.0f;   // level the fall settles at
    float release = 0.01f;  // seconds of fade before the note's end
    float At(float t, float duration) const;
};

// ---- Voices ----

enum class Wave { Sine, Triangle, Square, Saw };

// An oscillator note, optionally gliding from `hz` to `endHz`.
struct Tone {
    Wave wave = Wave::Sine;
    float hz = 440;
    float endHz = 0;  // 0: no glide
    float glide = 0;  // seconds the glide takes (exponential); 0: the whole note
    float duration = 0.2f;
    float gain = 0.5f;
    Envelope envelope;
    float vibratoHz = 0;
    float vibratoDepth = 0;  // semitones
};

// One ringing mode of a struck bar: frequency as a multiple of the note, level
// and decay time constant in seconds.
struct Partial {
    float ratio;
    float gain;
    float decay;
};

// A struck bar or tine (music box, marimba, celesta, glockenspiel, bell).
struct Mallet {
    float hz = 440;
    float duration = 1;  // cut off (with a fade) after this long
    float gain = 0.5f;
    std::vector<Partial> partials;
    float attack = 0.001f;
};
std::vector<Partial> MusicBox();
std::vector<Partial> Marimba();
std::vector<Partial> Celesta();
std::vector<Partial> Glockenspiel();
std::vector<Partial> Bell();

// A plucked string (Karplus-Strong): harp, pizzicato, toy guitar.
struct Pluck {
    float hz = 220;
    float duration = 1;
    float gain = 0.5f;
    float brightness = 0.5f;  // 0 dull .. 1 bright pick
    float sustain = 0.996f;   // energy kept per pass round the string
    uint32_t seed = 1;
};

enum class Filter { LowPass, BandPass, HighPass };

// A slow periodic change, as a level around 1 (gain) or a factor on a frequency.
struct Wobble {
    float hz = 0;
    float depth = 0;  // 0..1
    float phase = 0;  // 0..1 of a cycle
};

// Filtered noise: hiss, splash, rustle, sand. `grains` thins it into crackle.
struct NoiseBurst {
    float duration = 0.2f;
    float gain = 0.5f;
    Envelope envelope;
    Filter filter = Filter::BandPass;
    float cutoff = 1000;
    float endCutoff = 0;  // 0: no sweep; else an exponential sweep over the burst
    float resonance = 1;  // the filter's Q
    float grains = 0;     // 0 smooth .. 1 sparse crackle
    std::vector<Wobble> cutoffWobble;
    std::vector<Wobble> gainWobble;
    uint32_t seed = 1;
};

// Where a vowel's three resonances lie, in Hz.
struct Formants {
    float f1, f2, f3;
};
// A small child's vowels.
inline constexpr Formants kVowelA{1000, 1500, 3300};
inline constexpr Formants kVowelE{650, 2600, 3500};
inline constexpr Formants kVowelI{400, 3100, 3800};
inline constexpr Formants kVowelO{650, 1050, 3000};
inline constexpr Formants kVowelU{430, 1000, 2900};

// One moment of a sung or spoken line; values glide between keys.
struct VoiceKey {
    float time;
    float hz;  // voice pitch
    Formants vowel;
    float voiced = 1;  // level of the sung tone
    float breath = 0;  // level of the breathy noise (h, sh)
};

struct Voice {
    std::vector<VoiceKey> keys;  // in time order; the line ends at the last key
    float gain = 0.5f;
    float vibratoHz = 5.5f;
    float vibratoDepth = 0.25f;  // semitones
    uint32_t seed = 1;
};

// ---- The track ----

class Track {
public:
    explicit Track(float seconds, bool loop = false);

    int size() const { return static_cast<int>(samples_.size()); }
    float seconds() const { return static_cast<float>(samples_.size()) / kSampleRate; }
    bool loops() const { return loop_; }
    const std::vector<float>& samples() const { return samples_; }

    // Adds to one sample: wraps in a looping track, falls off the end otherwise.
    void Add(int64_t index, float value);

    // Plays a voice starting `at` seconds in.
    void Play(float at, const Tone& tone);
    void Play(float at, const Mallet& mallet);
    void Play(float at, const Pluck& pluck);
    void Play(float at, const NoiseBurst& noise);
    void Play(float at, const Voice& voice);
    // Adds another track, scaled, `at` seconds in.
    void Mix(float at, const Track& other, float gain = 1);

    // Whole-track filters (round the seam for a looping track).
    void LowPass(float hz);
    void HighPass(float hz);
    // Scales so the loudest 20 ms reach `loudness` (RMS), but no sample goes
    // beyond `peak`: clips of every kind then sound about equally loud.
    void Level(float loudness, float peak);
    // Scales so the track's RMS over its whole length is `rms`, turning down
    // only the moments that would then pass `peak` (see Limit): music is
    // heard by its average, not by its loudest note.
    void LevelAverage(float rms, float peak);
    // A peak limiter: the gain glides down over 5 ms ahead of every sample
    // louder than `ceiling` and back up over about `release` seconds, so a
    // loud note is tamed without a click and the rest keeps its level. A
    // looping track is limited round its seam.
    void Limit(float ceiling, float release = 0.12f);
    float Peak() const;
    // RMS over the whole track.
    float Rms() const;
    // RMS of the loudest 20 ms.
    float Loudness() const;

    // The finished clip; a one-shot fades out over its last milliseconds.
    std::shared_ptr<AudioClip> ToClip(std::string name) const;

private:
    class Cursor;
    std::vector<float> samples_;
    bool loop_;
};

}  // namespace tb::synth
