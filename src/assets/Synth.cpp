#include "assets/Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/audio/AudioClip.h"

namespace tb::synth {
namespace {

constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;
constexpr float kNyquistGuard = 0.45f * kSampleRate;  // partials above this are left out
constexpr float kSilent = 1e-5f;                      // a ringing partial this quiet has ended

// Rounds to the nearest sample, so 0.002 s (88.2 samples) becomes 88. Negative times give negative
// indices, which Cursor and Mix accept.
int64_t ToIndex(float seconds) { return static_cast<int64_t>(std::llround(double(seconds) * kSampleRate)); }

// The softened edge of a saw or square wave (PolyBLEP), which keeps high
// notes from sounding harsh.
float Blep(float t, float dt) {
    // `t` is the phase and `dt` the phase step of one sample. Just after the jump the result
    // climbs from -1 to 0, and just before it from 0 to 1. A saw, which subtracts this, thus meets
    // at 0 from both sides instead of leaping from 1 to -1. The two zones stay apart only while dt
    // is at most 0.5, which ToneLoop ensures.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}

float WaveAt(Wave wave, float phase, float dt) {
    switch (wave) {
        case Wave::Sine:
            return std::sin(kTwoPi * phase);
        case Wave::Triangle:
            // Starts at its peak: phase 0 gives 1, 0.25 gives 0 and 0.5 gives -1.
            return 4 * std::fabs(phase - 0.5f) - 1;
        case Wave::Square: {
            float v = phase < 0.5f ? 1.0f : -1.0f;
            // The square jumps twice a cycle: up at phase 0, softened here, and down at 0.5,
            // softened by the half-cycle shift on the next line.
            v += Blep(phase, dt);
            v -= Blep(std::fmod(phase + 0.5f, 1.0f), dt);
            return v;
        }
        case Wave::Saw:
            return 2 * phase - 1 - Blep(phase, dt);
    }
    return 0;
}

// State-variable filter (topology-preserving form): stable under fast sweeps.
class Svf {
public:
    void Tune(float hz, float q) {
        // The tangent below shoots up near half the sample rate, so the frequency is held under
        // it. Tune changes only the coefficients and leaves the filter's memory alone, so it can
        // be called in mid-sound.
        hz = std::clamp(hz, 20.0f, kNyquistGuard);
        const float g = std::tan(std::numbers::pi_v<float> * hz / kSampleRate);
        const float k = 1.0f / std::max(q, 0.05f);
        a1_ = 1.0f / (1.0f + g * (g + k));
        a2_ = g * a1_;
        a3_ = g * a2_;
        k_ = k;
    }
    float Run(float x, Filter kind) {
        // v1 is the band-pass and v2 the low-pass output; the high-pass is what remains of the
        // input. ic1_ and ic2_ carry the state to the next sample, so Run must be called once for
        // each sample, in order.
        const float v3 = x - ic2_;
        const float v1 = a1_ * ic1_ + a2_ * v3;
        const float v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
        ic1_ = 2 * v1 - ic1_;
        ic2_ = 2 * v2 - ic2_;
        switch (kind) {
            case Filter::LowPass:
                return v2;
            case Filter::BandPass:
                // Its gain at the centre frequency equals Q, so a higher resonance is also louder
                // there.
                return v1;
            case Filter::HighPass:
                return x - k_ * v1 - v2;
        }
        return v2;
    }

private:
    float ic1_ = 0, ic2_ = 0;
    float a1_ = 1, a2_ = 0, a3_ = 0, k_ = 1;
};

float WobbleAt(const std::vector<Wobble>& wobbles, float t) {
    // Wobbles multiply, and an empty list gives 1. A depth of 0.5 swings the factor between 0.5
    // and 1.5; depths up to 1 keep it from going negative.
    float v = 1;
    for (const Wobble& w : wobbles) v *= 1 + w.depth * std::sin(kTwoPi * (w.hz * t + w.phase));
    return v;
}

VoiceKey KeyAt(const std::vector<VoiceKey>& keys, float t) {
    // Needs at least one key, in time order. Times before the first key or after the last hold
    // that key's values. Two keys at the same time make a jump: the earlier one holds up to that
    // moment, and the next glide starts from the later one.
    if (t <= keys.front().time) return keys.front();
    for (size_t i = 1; i < keys.size(); ++i) {
        const VoiceKey& a = keys[i - 1];
        const VoiceKey& b = keys[i];
        if (t <= b.time) {
            const float u = b.time > a.time ? (t - a.time) / (b.time - a.time) : 1;
            auto mix = [u](float x, float y) { return x + (y - x) * u; };
            // Pitch glides by ratio, so it sounds even: halfway from 200 to 800 Hz is 400, not
            // 500. This needs pitches above zero. The other values mix linearly.
            return {t, a.hz * std::pow(b.hz / a.hz, u),
                    {mix(a.vowel.f1, b.vowel.f1), mix(a.vowel.f2, b.vowel.f2), mix(a.vowel.f3, b.vowel.f3)},
                    mix(a.voiced, b.voiced), mix(a.breath, b.breath)};
        }
    }
    return keys.back();
}

}  // namespace

// Walks the track from a start sample, wrapping in a looping track: one
// compare a sample instead of a division.
class Track::Cursor {
public:
    Cursor(Track& track, int64_t start)
        : data_(track.samples_.data()), n_(static_cast<int64_t>(track.samples_.size())), loop_(track.loop_) {
        if (loop_) {
            // The remainder keeps the sign of `start`, so a negative one is moved up by a length:
            // -100 in a 1000-sample loop becomes 900. A track holds at least one sample, so n_ is
            // not zero.
            start %= n_;
            if (start < 0) start += n_;
        }
        i_ = start;
    }
    void Add(float v) {
        // In a one-shot the index keeps counting outside the buffer and those values are dropped.
        // A voice may thus start before 0 or run past the end without checks of its own.
        if (i_ >= 0 && i_ < n_) data_[i_] += v;
        if (++i_ == n_ && loop_) i_ = 0;
    }

private:
    float* data_;
    int64_t n_;
    bool loop_;
    int64_t i_ = 0;
};

float NoteHz(float note) { return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f); }

float Noise::Next() {
    // A zero state would stay zero for ever, which is why the constructor replaces a zero seed.
    // The shifts and their order define the sequence, so changing them changes every sound made
    // from noise.
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<float>(state_) * (2.0f / 4294967296.0f) - 1.0f;
}

float Envelope::At(float t, float duration) const {
    if (t < 0 || t >= duration) return 0;
    float level = 1;
    // The fall is timed from the end of the attack. With decay 0.1 and sustain 0.2, the level 0.1
    // s after the attack is 0.2 + 0.8 * 0.37, about 0.49. With decay 0, sustain has no effect. The
    // release multiplies whatever level the note has reached.
    if (attack > 0 && t < attack) {
        level = t / attack;
    } else if (decay > 0) {
        level = sustain + (1 - sustain) * std::exp(-(t - attack) / decay);
    }
    if (release > 0) level *= std::min(1.0f, (duration - t) / release);
    return level;
}

// Ratios and decays picked by ear to suggest each instrument; the higher modes
// die away first, as on a real bar.
std::vector<Partial> MusicBox() { return {{1, 1, 0.9f}, {3.0f, 0.1f, 0.12f}, {5.4f, 0.05f, 0.05f}}; }
std::vector<Partial> Marimba() { return {{1, 1, 0.45f}, {3.93f, 0.25f, 0.07f}, {9.2f, 0.06f, 0.02f}}; }
std::vector<Partial> Celesta() {
    return {{1, 1, 1.1f}, {2, 0.2f, 0.35f}, {3, 0.08f, 0.15f}, {4.2f, 0.04f, 0.07f}};
}
std::vector<Partial> Glockenspiel() {
    return {{1, 1, 1.3f}, {2.76f, 0.3f, 0.35f}, {5.4f, 0.15f, 0.12f}, {8.93f, 0.06f, 0.05f}};
}
std::vector<Partial> Bell() {
    // The first mode, at half the note's frequency, rings an octave below it and has the longest
    // decay.
    return {{0.5f, 0.25f, 1.6f}, {1, 1, 1.2f}, {1.5f, 0.3f, 0.7f}, {2, 0.35f, 0.5f},
            {2.74f, 0.2f, 0.3f}, {4.07f, 0.1f, 0.15f}};
}

// Even a zero or negative length gets one sample, so the wrapping code can divide by the size.
Track::Track(float seconds, bool loop)
    : samples_(static_cast<size_t>(std::max<int64_t>(1, ToIndex(seconds)))), loop_(loop) {}

void Track::Add(int64_t index, float value) {
    const int64_t n = static_cast<int64_t>(samples_.size());
    if (loop_) {
        index %= n;
        if (index < 0) index += n;
    } else if (index < 0 || index >= n) {
        return;
    }
    samples_[static_cast<size_t>(index)] += value;
}

namespace {

// Walks an Envelope sample by sample: the same shape as Envelope::At, with
// the fall kept as a running product instead of an exponential per sample.
class EnvelopeWalk {
public:
    EnvelopeWalk(const Envelope& e, int64_t n)
        : n_(n),
          attack_(std::max<int64_t>(0, ToIndex(e.attack))),
          release_(std::max<int64_t>(0, ToIndex(e.release))),
          sustain_(e.sustain),
          decays_(e.decay > 0),
          fall_(e.decay > 0 ? std::exp(-1.0f / (e.decay * kSampleRate)) : 1.0f) {}
    // Call once for each sample from the note's start. The first sample after the attack is at
    // full level, because falling_ is multiplied only after use. The last sample of the release is
    // 1 / release_, one step above silence.
    float Next() {
        float level = 1;
        if (i_ < attack_) {
            level = static_cast<float>(i_) / static_cast<float>(attack_);
        } else if (decays_) {
            level = sustain_ + (1 - sustain_) * falling_;
            falling_ *= fall_;
        }
        if (n_ - i_ < release_) level *= static_cast<float>(n_ - i_) / static_cast<float>(release_);
        ++i_;
        return level;
    }

private:
    int64_t n_, attack_, release_;
    float sustain_;
    bool decays_;
    float fall_;
    float falling_ = 1;
    int64_t i_ = 0;
};

// One oscillator note, with the wave chosen at compile time so the loop has
// no switch in it.
template <Wave W, class Out>
void ToneLoop(const Tone& tone, int64_t n, bool bends, float glide, EnvelopeWalk& envelope, Out& out) {
    // Half a cycle a sample is the cap. It also means that one subtraction is enough to bring the
    // phase back below 1.
    float dt = std::min(tone.hz / kSampleRate, 0.5f);
    float phase = 0;
    for (int64_t i = 0; i < n; ++i) {
        // Pitch is worked out again every eighth sample, since the powers and sines are costly.
        // The phase carries on across a change, so the wave has no jump.
        if (bends && (i & 7) == 0) {
            const float t = static_cast<float>(i) / kSampleRate;
            float hz = tone.hz;
            // Halfway through a glide from 440 to 880 Hz the pitch is about 622. Once the glide
            // time has passed, the ratio stays at 1 and the note holds endHz.
            if (tone.endHz > 0) hz *= std::pow(tone.endHz / tone.hz, std::min(t / glide, 1.0f));
            if (tone.vibratoDepth > 0)
                hz *= std::pow(2.0f, tone.vibratoDepth / 12 * std::sin(kTwoPi * tone.vibratoHz * t));
            dt = std::min(hz / kSampleRate, 0.5f);
        }
        out.Add(tone.gain * envelope.Next() * WaveAt(W, phase, dt));
        phase += dt;
        if (phase >= 1) phase -= 1;
    }
}

}  // namespace

void Track::Play(float at, const Tone& tone) {
    const int64_t start = ToIndex(at);
    const int64_t n = ToIndex(tone.duration);
    const float glide = tone.glide > 0 ? tone.glide : tone.duration;
    const bool bends = tone.endHz > 0 || tone.vibratoDepth > 0;
    EnvelopeWalk envelope(tone.envelope, n);
    Cursor out(*this, start);
    if (tone.wave == Wave::Sine && !bends) {
        // A steady sine: a rotating phasor instead of a sine a sample.
        const double w = 2 * std::numbers::pi * tone.hz / kSampleRate;
        const double c = std::cos(w), s = std::sin(w);
        // (x, y) is the cosine and sine of the current angle, starting at angle 0, so the tone
        // begins at zero. Each step turns it by w; nx is kept apart because the new y still needs
        // the old x.
        double x = 1, y = 0;
        for (int64_t i = 0; i < n; ++i) {
            out.Add(tone.gain * envelope.Next() * static_cast<float>(y));
            const double nx = x * c - y * s;
            y = x * s + y * c;
            x = nx;
            if ((i & 1023) == 1023) {  // keep the phasor on the unit circle
                const double r = 1.0 / std::sqrt(x * x + y * y);
                x *= r;
                y *= r;
            }
        }
        return;
    }
    // A sine gets this far only when it glides or has vibrato.
    switch (tone.wave) {
        case Wave::Sine: ToneLoop<Wave::Sine>(tone, n, bends, glide, envelope, out); break;
        case Wave::Triangle: ToneLoop<Wave::Triangle>(tone, n, bends, glide, envelope, out); break;
        case Wave::Square: ToneLoop<Wave::Square>(tone, n, bends, glide, envelope, out); break;
        case Wave::Saw: ToneLoop<Wave::Saw>(tone, n, bends, glide, envelope, out); break;
    }
}

// Each partial is a damped resonator, y[n] = 2 r cos(w) y[n-1] - r^2 y[n-2],
// which rings as a decaying sine with two multiplies a sample. All partials of
// a bar run side by side, and the note ends once every one has died away.
void Track::Play(float at, const Mallet& mallet) {
    constexpr int kMaxPartials = 8;
    struct Mode {
        double a, b, y1, y2;
    };
    Mode modes[kMaxPartials];
    int count = 0;
    const int64_t n = ToIndex(mallet.duration);
    int64_t ringing = 0;
    for (const Partial& p : mallet.partials) {
        const double hz = double(mallet.hz) * p.ratio;
        const double level = double(mallet.gain) * p.gain;
        // Partials are dropped when the table is full, when they are too high or too quiet, or
        // when they have no decay. The level check also keeps the logarithm below positive.
        if (count == kMaxPartials || hz >= kNyquistGuard || p.decay <= 0 || level <= kSilent) continue;
        const double w = 2 * std::numbers::pi * hz / kSampleRate;
        const double r = std::exp(-1.0 / (double(p.decay) * kSampleRate));
        // These starting values make sample i equal level * r^i * sin(w * i): sample 0 is 0 and
        // sample 1 is level * r * sin(w).
        modes[count++] = {2 * r * std::cos(w), -r * r, 0.0, -level * std::sin(w) / r};
        // Time for the partial to fall to kSilent. A level of 0.5 with a decay of 0.9 s takes 0.9
        // * ln(50000), about 9.7 s.
        ringing = std::max(ringing, static_cast<int64_t>(double(p.decay) * std::log(level / kSilent) * kSampleRate));
    }
    const int64_t length = std::min(n, ringing);
    const int64_t attack = std::max<int64_t>(1, ToIndex(mallet.attack));
    // The fade counts back from the full duration, not from `length`, so a bar that has already
    // died away is not faded again.
    const int64_t fade = std::min<int64_t>(n, ToIndex(0.01f));
    Cursor out(*this, ToIndex(at));
    for (int64_t i = 0; i < length; ++i) {
        double v = 0;
        for (int k = 0; k < count; ++k) {
            Mode& m = modes[k];
            const double y = m.a * m.y1 + m.b * m.y2;
            m.y2 = m.y1;
            m.y1 = y;
            v += m.y2;
        }
        if (i < attack) v *= double(i) / double(attack);
        if (i >= n - fade) v *= double(n - i) / double(fade);
        out.Add(static_cast<float>(v));
    }
}

void Track::Play(float at, const Pluck& pluck) {
    const int64_t start = ToIndex(at);
    const int64_t n = ToIndex(pluck.duration);
    // Averaging two neighbours below delays the wave by half a sample, so half a sample is taken
    // off the line. For 220 Hz, 44100 / 220 - 0.5 is 199.95, which rounds to 200 and sounds at
    // 44100 / 200.5, about 219.95 Hz.
    const int period = std::max(2, static_cast<int>(std::lround(kSampleRate / pluck.hz - 0.5f)));
    std::vector<float> line(static_cast<size_t>(period));
    Noise noise(pluck.seed);
    // A duller pick starts the string with smoother noise.
    const float smooth = std::clamp(1.0f - pluck.brightness, 0.0f, 0.95f);
    float last = 0;
    for (float& v : line) {
        last = smooth * last + (1 - smooth) * noise.Next();
        v = last;
    }
    // The averaging loop does not smooth away a constant offset, so the mean is removed first.
    // Scaling by the peak then makes the loudest starting sample 1, whatever the seed or
    // brightness; the tiny starting peak avoids a division by zero.
    float mean = 0;
    for (float v : line) mean += v;
    mean /= static_cast<float>(period);
    float peak = 1e-6f;
    for (float& v : line) {
        v -= mean;
        peak = std::max(peak, std::fabs(v));
    }
    for (float& v : line) v /= peak;
    const int64_t fade = std::min<int64_t>(n, ToIndex(0.02f));
    const int64_t attack = ToIndex(0.001f);  // the pick's touch, so a note never starts with a click
    size_t idx = 0;
    Cursor out(*this, start);
    for (int64_t i = 0; i < n; ++i) {
        const size_t next = idx + 1 == line.size() ? 0 : idx + 1;
        const float sample = line[idx];
        // The old sample is played and its smoothed value waits one period for its next turn. High
        // frequencies therefore die first. `sustain` acts once a period, so at 220 Hz a value of
        // 0.996 alone leaves about 0.41 of the level after a second.
        line[idx] = pluck.sustain * 0.5f * (sample + line[next]);
        idx = next;
        float v = pluck.gain * sample;
        if (i < attack) v *= static_cast<float>(i) / static_cast<float>(attack);
        if (i >= n - fade) v *= static_cast<float>(n - i) / static_cast<float>(fade);
        out.Add(v);
    }
}

void Track::Play(float at, const NoiseBurst& burst) {
    const int64_t start = ToIndex(at);
    const int64_t n = ToIndex(burst.duration);
    if (n <= 0) return;
    std::vector<float> source(static_cast<size_t>(n));
    Noise noise(burst.seed);
    // The share of samples that carry a grain: 0.5 gives about 0.127 and 1 gives 0.002. Dividing
    // by the square root of this share keeps the average power about the same, so sparse crackle
    // is made of fewer but taller clicks.
    const float density = burst.grains > 0 ? 0.002f + 0.5f * std::pow(1 - burst.grains, 2.0f) : 1.0f;
    const float grainGain = 1.0f / std::sqrt(density);
    for (float& v : source) {
        const float x = noise.Next();
        v = burst.grains > 0 ? (0.5f * (noise.Next() + 1) < density ? x * grainGain : 0.0f) : x;
    }
    // A bed that fills a whole loop is filtered twice round, so the filter
    // comes back to the seam in the state it left it.
    const bool round = loop_ && n >= static_cast<int64_t>(samples_.size());
    Svf filter;
    // Pass 0 only runs the filter and adds nothing; pass 1 filters the same source again and is
    // heard. Other bursts go straight to pass 1. The envelope is made afresh inside the loop, so
    // it starts at the first heard sample.
    for (int pass = round ? 0 : 1; pass < 2; ++pass) {
        Cursor out(*this, start);
        EnvelopeWalk envelope(burst.envelope, n);
        float wobble = 1;
        for (int64_t i = 0; i < n; ++i) {
            if ((i & 7) == 0) {  // the slow changes, every eighth sample
                const float t = static_cast<float>(i) / kSampleRate;
                float hz = burst.cutoff;
                // The sweep moves by ratio: from 1000 to 4000 Hz, the halfway point is 2000.
                if (burst.endCutoff > 0) hz *= std::pow(burst.endCutoff / burst.cutoff, t / burst.duration);
                filter.Tune(hz * WobbleAt(burst.cutoffWobble, t), burst.resonance);
                wobble = WobbleAt(burst.gainWobble, t);
            }
            const float v = filter.Run(source[static_cast<size_t>(i)], burst.filter);
            if (pass == 1) out.Add(v * burst.gain * envelope.Next() * wobble);
        }
    }
}

// The sung tone is built from its harmonics, each as loud as the vowel's
// resonances make it at that frequency, so vowels glide without the buzz of a
// filtered pulse. Breath is noise through the first two resonances.
void Track::Play(float at, const Voice& voice) {
    if (voice.keys.empty()) return;
    const int64_t start = ToIndex(at);
    // The last key's time sets the length. No envelope is applied here, so a line ends softly only
    // if its keys bring `voiced` and `breath` down by then.
    const int64_t n = ToIndex(voice.keys.back().time);
    constexpr int kBlock = 32;
    constexpr int kMaxHarmonics = 48;
    float amps[kMaxHarmonics + 1] = {};
    float targets[kMaxHarmonics + 1] = {};
    double phase = 0;
    Noise noise(voice.seed);
    Svf breath1, breath2;
    VoiceKey key = voice.keys.front();
    int harmonics = 0;  // how many are sounding (or still fading)
    Cursor out(*this, start);
    for (int64_t i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / kSampleRate;
        // Key values and harmonic targets are refreshed every 32 samples, about 0.7 ms.
        if (i % kBlock == 0) {
            key = KeyAt(voice.keys, t);
            const float formants[3] = {key.vowel.f1, key.vowel.f2, key.vowel.f3};
            const float gains[3] = {1.0f, 0.6f, 0.25f};
            const float widths[3] = {90, 130, 200};
            int audible = 0;
            for (int k = 1; k <= kMaxHarmonics; ++k) {
                const float f = key.hz * static_cast<float>(k);
                float a = 0;
                if (f < 7000) {
                    audible = k;
                    for (int r = 0; r < 3; ++r) {
                        // Distance from the resonance in half-widths: 45 Hz off the first one
                        // halves its share. For vowel A at 250 Hz, the fourth harmonic sits right
                        // on 1000 Hz and gets about 1 / 4, the division by k making higher
                        // harmonics weaker.
                        const float d = (f - formants[r]) / (widths[r] * 0.5f);
                        a += gains[r] / (1 + d * d);
                    }
                    a /= static_cast<float>(k);
                }
                targets[k] = a * key.voiced;
            }
            // The count only grows. When a rising pitch pushes a harmonic past 7000 Hz, its target
            // becomes 0 and it must still be summed while it fades, or it would click.
            harmonics = std::max(harmonics, audible);
            breath1.Tune(key.vowel.f1, 4);
            breath2.Tune(key.vowel.f2, 6);
        }
        const float vibrato = std::pow(2.0f, voice.vibratoDepth / 12 * std::sin(kTwoPi * voice.vibratoHz * t));
        // Adding up phase, rather than multiplying pitch by time, keeps the wave continuous while
        // the pitch moves.
        phase += double(key.hz * vibrato) / kSampleRate;
        phase -= std::floor(phase);
        // sin(k x) for every k from one sine and one cosine (Chebyshev recursion).
        const double x = 2 * std::numbers::pi * phase;
        const double c2 = 2 * std::cos(x);
        double s0 = 0, s1 = std::sin(x);
        double sung = 0;
        for (int k = 1; k <= harmonics; ++k) {
            // Moves 2% of the way to the target each sample, settling over roughly 50 samples.
            // This smooths the steps between blocks and softens the line's start.
            amps[k] += (targets[k] - amps[k]) * 0.02f;
            sung += amps[k] * s1;
            const double s2 = c2 * s1 - s0;
            s0 = s1;
            s1 = s2;
        }
        const float hiss = noise.Next();
        // Both filters run even when `breath` is 0, so their state is current when the breath
        // comes in.
        const float breath = key.breath * (breath1.Run(hiss, Filter::BandPass) + 0.6f * breath2.Run(hiss, Filter::BandPass));
        out.Add(voice.gain * (static_cast<float>(sung) + breath));
    }
}

// In runs of plain array adds (which the compiler turns into vector code),
// split where a looping track wraps.
void Track::Mix(float at, const Track& other, float gain) {
    const int64_t n = static_cast<int64_t>(samples_.size());
    const int64_t m = static_cast<int64_t>(other.samples_.size());
    float* dst = samples_.data();
    const float* src = other.samples_.data();
    int64_t pos = ToIndex(at);
    int64_t j = 0;
    if (loop_) {
        pos %= n;
        if (pos < 0) pos += n;
    } else if (pos < 0) {
        // A one-shot mix that starts before 0 skips the part that would fall there: at -0.5 s, the
        // first 22050 samples of `other`.
        j = -pos;
        pos = 0;
    }
    while (j < m && pos < n) {
        const int64_t run = std::min(m - j, n - pos);
        for (int64_t k = 0; k < run; ++k) dst[pos + k] += gain * src[j + k];
        j += run;
        pos += run;
        // Back to the start for the next run. A source longer than the loop goes round again and
        // stacks on itself.
        if (loop_ && pos == n) pos = 0;
    }
}

void Track::LowPass(float hz) {
    // The share of the gap closed at each sample: about 0.13 for 1000 Hz.
    const float a = 1 - std::exp(-kTwoPi * hz / kSampleRate);
    float y = 0;
    // In a loop, pass 0 reads the samples without changing them, just to bring `y` to its value at
    // the seam. Pass 1 then writes. A one-shot starts from silence.
    for (int pass = loop_ ? 0 : 1; pass < 2; ++pass)
        for (float& v : samples_) {
            y += a * (v - y);
            if (pass == 1) v = y;
        }
}

void Track::HighPass(float hz) {
    const float a = 1 - std::exp(-kTwoPi * hz / kSampleRate);
    float low = 0;
    for (int pass = loop_ ? 0 : 1; pass < 2; ++pass)
        for (float& v : samples_) {
            low += a * (v - low);
            // What the low-pass follows is taken away, which also removes a constant offset.
            if (pass == 1) v -= low;
        }
}

float Track::Peak() const {
    float peak = 0;
    for (float v : samples_) peak = std::max(peak, std::fabs(v));
    return peak;
}

float Track::Loudness() const {
    constexpr size_t kWindow = kSampleRate / 50;
    const size_t n = samples_.size();
    double best = 0;
    double energy = 0;
    // A running window; a one-shot shorter than the window counts as a whole.
    for (size_t i = 0; i < n; ++i) {
        energy += double(samples_[i]) * samples_[i];
        // Drops the sample that has just left the 882-sample window. Rounding in this running sum
        // can leave it slightly below zero, hence the floor of 0 on the next line.
        if (i >= kWindow) energy -= double(samples_[i - kWindow]) * samples_[i - kWindow];
        best = std::max(best, std::max(0.0, energy));
    }
    return static_cast<float>(std::sqrt(best / double(std::min(n, kWindow))));
}

void Track::Level(float loudness, float peak) {
    const float now = Peak();
    const float loud = Loudness();
    if (now <= 0 || loud <= 0) return;
    // The smaller scale wins. With a peak of 0.5 and loudness of 0.1, asking for loudness 0.2 and
    // peak 0.8 gives min(1.6, 2) = 1.6, so the peak limit holds and the loudness reaches only
    // 0.16. Silent tracks returned above, so neither division is by zero.
    const float scale = std::min(peak / now, loudness / loud);
    for (float& v : samples_) v *= scale;
}

float Track::Rms() const {
    if (samples_.empty()) return 0;
    double energy = 0;
    for (float v : samples_) energy += double(v) * v;
    return static_cast<float>(std::sqrt(energy / double(samples_.size())));
}

void Track::Limit(float ceiling, float release) {
    const size_t n = samples_.size();
    if (n == 0 || ceiling <= 0) return;
    const size_t attack = std::min<size_t>(n, kSampleRate / 200);  // 5 ms
    const float rise = 1.0f / float(attack);
    const float recover = 1 - std::exp(-1.0f / (release * kSampleRate));
    std::vector<float> gain(n);
    for (size_t i = 0; i < n; ++i) {
        const float level = std::fabs(samples_[i]);
        gain[i] = level > ceiling ? ceiling / level : 1.0f;
    }
    // Ahead of a peak: never more than a straight 5 ms ramp above its gain.
    // A looping track's end ramps towards the peaks at its start, which lie
    // within the first 5 ms' reach.
    float next = 1;
    if (loop_)
        for (size_t i = attack; i-- > 0;) next = std::min(gain[i], next + rise);
    for (size_t i = n; i-- > 0;) {
        next = std::min(gain[i], next + rise);
        gain[i] = next;
    }
    // After it: an even glide back, never above what the ramps allow. A
    // looping track's start glides on from its end; five time constants of
    // the end are enough to know where that glide stands.
    float last = 1;
    if (loop_) {
        const size_t tail = std::min(n, size_t(5 * release * kSampleRate));
        for (size_t i = n - tail; i < n; ++i) last = std::min(gain[i], last + (1 - last) * recover);
    }
    for (size_t i = 0; i < n; ++i) {
        last = std::min(gain[i], last + (1 - last) * recover);
        samples_[i] *= last;
    }
}

void Track::LevelAverage(float rms, float peak) {
    const float now = Rms();
    if (now <= 0) return;
    for (float& v : samples_) v *= rms / now;
    // Limiting lowers the average a little: a ceiling 1 dB under `peak`
    // leaves room to make that up by scaling, so a second pass is seldom due.
    constexpr float kRoom = 1.12f;
    Limit(peak / kRoom);
    const float limited = Rms();
    if (limited <= 0) return;
    for (float& v : samples_) v *= rms / limited;
    if (Peak() > peak) Limit(peak);
}

std::shared_ptr<AudioClip> Track::ToClip(std::string name) const {
    std::vector<float> data = samples_;
    if (!loop_) {
        // Counts back from the end, so the last sample becomes exactly 0. A track shorter than 220
        // samples is faded over its whole length. Loops skip this, as a fade would leave a dip at
        // the seam.
        const size_t fade = std::min<size_t>(data.size(), 220);  // 5 ms
        for (size_t i = 0; i < fade; ++i) data[data.size() - 1 - i] *= static_cast<float>(i) / fade;
    }
    return AudioClip::FromFloat(std::move(name), data, 1, kSampleRate);
}

}  // namespace tb::synth
