// Recipes of the music: four short loops in major keys, each a few bars whose
// last notes ring over into the first (the tracks wrap), so they repeat
// without a seam. Notes are numbered as MIDI does (60 = middle C); times are in
// beats from the start of the loop.
#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "assets/SoundRecipes.h"

namespace tb::sound_recipes {

using namespace synth;

namespace {

struct Note {
    float beat;
    float beats;
    int note;
    float velocity = 1;
};

struct Chord {
    float beat;
    float beats;
    std::vector<int> notes;
};

// A loop being written. Notes of the same instrument, pitch and length sound
// the same, so each is made once and mixed in wherever it recurs, at its
// velocity: a tune of forty notes then costs a dozen.
class Score {
public:
    Score(float bpm, int bars) : spb_(60.0f / bpm), track_(static_cast<float>(bars) * 4 * spb_, true) {}
    float At(float beat) const { return beat * spb_; }
    Track& track() { return track_; }

    void Mallets(const std::vector<Note>& notes, const std::vector<Partial>& partials, float gain, float ring) {
        const int instrument = nextInstrument_++;
        for (const Note& n : notes) {
            const float duration = std::max(ring, At(n.beats));
            const Track& sound = Rendered(instrument, n.note, duration, [&] {
                Mallet m;
                m.hz = NoteHz(static_cast<float>(n.note));
                m.duration = duration;
                m.gain = gain;
                m.partials = partials;
                return m;
            });
            track_.Mix(At(n.beat), sound, n.velocity);
        }
    }

    // Soft sustained chords: two slightly detuned triangles a note, swelling in
    // and ringing a little into the next chord.
    void Pad(const std::vector<Chord>& chords, float gain) {
        const int instrument = nextInstrument_++;
        for (const Chord& c : chords)
            for (int note : c.notes) {
                const float duration = At(c.beats) + 0.3f;
                const Track& sound = Rendered(instrument, note, duration, [&] {
                    std::vector<Tone> tones;
                    for (float detune : {-0.07f, 0.07f}) {
                        Tone t;
                        t.wave = Wave::Triangle;
                        t.hz = NoteHz(static_cast<float>(note) + detune);
                        t.duration = duration;
                        t.gain = gain;
                        t.envelope.attack = 0.25f;
                        t.envelope.release = 0.4f;
                        tones.push_back(t);
                    }
                    return tones;
                });
                track_.Mix(At(c.beat), sound);
            }
    }

    // A round, soft bass: a sine with a little of its octave.
    void Bass(const std::vector<Note>& notes, float gain) {
        const int instrument = nextInstrument_++;
        for (const Note& n : notes) {
            const float duration = At(n.beats);
            const Track& sound = Rendered(instrument, n.note, duration, [&] {
                std::vector<Tone> tones;
                for (const auto& [octave, level] : {std::pair{1.0f, 1.0f}, {2.0f, 0.2f}}) {
                    Tone t;
                    t.hz = NoteHz(static_cast<float>(n.note)) * octave;
                    t.duration = duration;
                    t.gain = gain * level;
                    t.envelope.attack = 0.01f;
                    t.envelope.decay = 0.5f;
                    t.envelope.sustain = 0.3f;
                    t.envelope.release = 0.08f;
                    tones.push_back(t);
                }
                return tones;
            });
            track_.Mix(At(n.beat), sound, n.velocity);
        }
    }

    void Plucks(const std::vector<Note>& notes, float gain, float brightness, float ring) {
        const int instrument = nextInstrument_++;
        for (const Note& n : notes) {
            const float duration = std::max(ring, At(n.beats));
            const Track& sound = Rendered(instrument, n.note, duration, [&] {
                Pluck p;
                p.hz = NoteHz(static_cast<float>(n.note));
                p.duration = duration;
                p.gain = gain;
                p.brightness = brightness;
                p.seed = 500 + static_cast<uint32_t>(n.note);
                return p;
            });
            track_.Mix(At(n.beat), sound, n.velocity);
        }
    }

    // A soft kick: a sine thump that drops in pitch.
    void Kick(float beat, float gain) {
        const Track& sound = Rendered(kKick, 0, 0.18f, [] {
            Tone t;
            t.hz = 130;
            t.endHz = 48;
            t.glide = 0.08f;
            t.duration = 0.18f;
            t.gain = 1;
            t.envelope.attack = 0.002f;
            t.envelope.decay = 0.07f;
            return t;
        });
        track_.Mix(At(beat), sound, gain);
    }

    void Shaker(float beat, float gain, uint32_t seed) {
        NoiseBurst n;
        n.duration = 0.05f;
        n.gain = gain;
        n.filter = Filter::HighPass;
        n.cutoff = 6500;
        n.resonance = 0.7f;
        n.envelope.attack = 0.004f;
        n.envelope.decay = 0.014f;
        n.seed = seed;
        track_.Play(At(beat), n);
    }

private:
    static constexpr int kKick = -1;

    template <class Make>
    const Track& Rendered(int instrument, int note, float duration, Make make) {
        const auto key = std::tuple{instrument, note, static_cast<int>(std::lround(duration * kSampleRate))};
        auto it = notes_.find(key);
        if (it == notes_.end()) {
            Track sound(duration);
            const auto voices = make();
            if constexpr (std::is_same_v<std::decay_t<decltype(voices)>, std::vector<Tone>>) {
                for (const Tone& t : voices) sound.Play(0, t);
            } else {
                sound.Play(0, voices);
            }
            it = notes_.emplace(key, std::move(sound)).first;
        }
        return it->second;
    }

    float spb_;
    Track track_;
    int nextInstrument_ = 0;
    std::map<std::tuple<int, int, int>, Track> notes_;
};

// Every note of a list of bars laid out bar after bar: bars[i] holds (beat in
// the bar, length, note) triples.
std::vector<Note> Bars(const std::vector<std::vector<Note>>& bars) {
    std::vector<Note> out;
    for (size_t i = 0; i < bars.size(); ++i)
        for (Note n : bars[i]) {
            n.beat += 4.0f * static_cast<float>(i);
            out.push_back(n);
        }
    return out;
}

std::vector<Chord> WholeBars(const std::vector<std::vector<int>>& chords) {
    std::vector<Chord> out;
    for (size_t i = 0; i < chords.size(); ++i) out.push_back({4.0f * static_cast<float>(i), 4, chords[i]});
    return out;
}

}  // namespace

// The main menu: a music box over a soft pad, C major, I vi IV V I vi ii V.
Track MenuMusic() {
    Score s(120, 8);
    const std::vector<std::vector<int>> chords = {{60, 64, 67}, {57, 60, 64}, {57, 60, 65}, {55, 59, 62},
                                                  {60, 64, 67}, {57, 60, 64}, {57, 62, 65}, {55, 59, 62}};
    const int roots[8] = {48, 45, 41, 43, 48, 45, 38, 43};
    s.Mallets(Bars({{{0, 1, 76}, {1, 1, 79}, {2, 1, 76}, {3, 1, 72}},
                    {{0, 1, 72}, {1, 1, 76}, {2, 2, 81}},
                    {{0, 1, 81}, {1, 0.5f, 79}, {1.5f, 0.5f, 77}, {2, 1, 76}, {3, 1, 77}},
                    {{0, 1, 74}, {1, 1, 71}, {2, 1, 74}, {3, 1, 79}},
                    {{0, 1, 76}, {1, 1, 79}, {2, 1, 84}, {3, 1, 79}},
                    {{0, 1, 81}, {1, 0.5f, 79}, {1.5f, 0.5f, 76}, {2, 2, 72}},
                    {{0, 1, 74}, {1, 1, 77}, {2, 1, 81}, {3, 1, 77}},
                    {{0, 2, 79}, {2, 1, 77}, {3, 1, 74}}}),
              MusicBox(), 0.5f, 1.6f);
    s.Pad(WholeBars(chords), 0.035f);
    std::vector<Note> bass;
    std::vector<Note> ticks;
    for (int bar = 0; bar < 8; ++bar) {
        const float b = 4.0f * static_cast<float>(bar);
        bass.push_back({b, 2, roots[bar]});
        bass.push_back({b + 2, 2, roots[bar] + 7});
        const auto& c = chords[size_t(bar)];
        for (int i = 0; i < 4; ++i) ticks.push_back({b + 0.5f + static_cast<float>(i), 0.5f, c[size_t(i % 3)] + 12, 0.8f});
    }
    s.Bass(bass, 0.22f);
    s.Mallets(ticks, Celesta(), 0.09f, 0.6f);
    return s.track();
}

// The play scene: a bouncy marimba tune with plucked bass, a soft kick and a
// shaker, F major, I IV V I vi ii V V.
Track PlayMusic() {
    Score s(128, 8);
    const std::vector<std::vector<int>> chords = {{65, 69, 72}, {65, 70, 74}, {64, 67, 72}, {65, 69, 72},
                                                  {65, 69, 74}, {67, 70, 74}, {64, 67, 72}, {64, 67, 70}};
    const int roots[8] = {41, 46, 48, 41, 50, 43, 48, 48};
    s.Mallets(Bars({{{0, .5f, 72}, {.5f, .5f, 77}, {1, .5f, 81}, {1.5f, .5f, 77}, {2, 1, 79}, {3, 1, 77}},
                    {{0, .5f, 74}, {.5f, .5f, 77}, {1, 1, 82}, {2, .5f, 81}, {2.5f, .5f, 79}, {3, 1, 77}},
                    {{0, .5f, 76}, {.5f, .5f, 79}, {1, .5f, 84}, {1.5f, .5f, 79}, {2, 1, 76}, {3, .5f, 74}, {3.5f, .5f, 72}},
                    {{0, 1.5f, 77}, {1.5f, .5f, 72}, {2, .5f, 74}, {2.5f, .5f, 76}, {3, 1, 77}},
                    {{0, .5f, 81}, {.5f, .5f, 77}, {1, .5f, 74}, {1.5f, .5f, 77}, {2, 1, 81}, {3, 1, 79}},
                    {{0, .5f, 82}, {.5f, .5f, 79}, {1, .5f, 74}, {1.5f, .5f, 79}, {2, 1, 82}, {3, 1, 81}},
                    {{0, 1, 79}, {1, .5f, 76}, {1.5f, .5f, 72}, {2, 1, 76}, {3, 1, 79}},
                    {{0, .5f, 84}, {.5f, .5f, 82}, {1, .5f, 81}, {1.5f, .5f, 79}, {2, 1, 76}, {3, 1, 74}}}),
              Marimba(), 0.5f, 0.5f);
    std::vector<Note> bass;
    std::vector<Note> stabs;
    for (int bar = 0; bar < 8; ++bar) {
        const float b = 4.0f * static_cast<float>(bar);
        const int r = roots[bar];
        bass.push_back({b, 1, r});
        bass.push_back({b + 1, 1, r + 7, 0.8f});
        bass.push_back({b + 2, 1, r + 12, 0.9f});
        bass.push_back({b + 3, 1, r + 7, 0.8f});
        for (float off : {1.5f, 3.5f})
            for (int note : chords[size_t(bar)]) stabs.push_back({b + off, 0.5f, note - 12, 0.7f});
        s.Kick(b, 0.35f);
        s.Kick(b + 2, 0.3f);
        for (int e = 0; e < 8; ++e)
            s.Shaker(b + 0.5f * static_cast<float>(e), e % 2 ? 0.09f : 0.05f, 700 + uint32_t(bar * 8 + e));
    }
    s.Plucks(bass, 0.4f, 0.3f, 0.45f);
    s.Mallets(stabs, Marimba(), 0.12f, 0.3f);
    return s.track();
}

// The loading screen: a calm celesta rocking over a pad, G major, I vi IV V.
Track LoadingMusic() {
    Score s(96, 4);
    const std::vector<std::vector<int>> arps = {{67, 71, 74, 79}, {64, 67, 71, 76}, {64, 67, 72, 76}, {66, 69, 74, 78}};
    const std::vector<std::vector<int>> chords = {{55, 59, 62}, {52, 55, 59}, {52, 55, 60}, {54, 57, 62}};
    const int roots[4] = {43, 40, 48, 38};
    const int pattern[8] = {0, 1, 2, 3, 2, 1, 2, 1};
    std::vector<Note> rocking;
    std::vector<Note> bass;
    for (int bar = 0; bar < 4; ++bar) {
        const float b = 4.0f * static_cast<float>(bar);
        for (int e = 0; e < 8; ++e)
            rocking.push_back({b + 0.5f * static_cast<float>(e), 0.5f, arps[size_t(bar)][size_t(pattern[e])],
                               e == 0 ? 1.0f : 0.75f});
        bass.push_back({b, 4, roots[bar]});
    }
    s.Mallets(rocking, Celesta(), 0.3f, 1.0f);
    s.Mallets(Bars({{{0, 2, 83}, {2, 2, 81}}, {{0, 4, 79}}, {{0, 2, 76}, {2, 2, 79}}, {{0, 2, 78}, {2, 2, 81}}}),
              Glockenspiel(), 0.22f, 2.0f);
    s.Pad(WholeBars(chords), 0.03f);
    s.Bass(bass, 0.18f);
    return s.track();
}

// A toy rising from the brew: harp sweeps and bells over a shimmering pad,
// D major, I IV vi V.
Track AppearanceTune() {
    Score s(120, 4);
    const std::vector<std::vector<int>> chords = {{62, 66, 69}, {62, 67, 71}, {62, 66, 71}, {61, 64, 69}};
    const std::vector<std::vector<int>> triads = {{50, 54, 57}, {55, 59, 62}, {47, 50, 54}, {45, 49, 52}};
    std::vector<Note> harp;
    for (int bar = 0; bar < 4; ++bar) {
        const float b = 4.0f * static_cast<float>(bar);
        for (int i = 0; i < 8; ++i) {
            const auto& triad = triads[size_t(bar)];
            const int note = triad[size_t(i % 3)] + 12 * (i / 3) + 12;
            harp.push_back({b + 0.25f * static_cast<float>(i), 0.25f, note, 0.6f + 0.05f * static_cast<float>(i)});
        }
        NoiseBurst shimmer;
        shimmer.duration = s.At(4);
        shimmer.gain = 0.05f;
        shimmer.filter = Filter::HighPass;
        shimmer.cutoff = 7000;
        shimmer.resonance = 0.7f;
        shimmer.envelope.attack = s.At(2);
        shimmer.envelope.release = s.At(2);
        shimmer.gainWobble = {{20, 0.6f, 0}};
        shimmer.seed = 900 + uint32_t(bar);
        s.track().Play(s.At(b), shimmer);
    }
    s.Plucks(harp, 0.3f, 0.7f, 1.2f);
    s.Mallets(Bars({{{0, 1, 86}, {1, 1, 90}, {2, 2, 93}},
                    {{0, 2, 91}, {2, 2, 95}},
                    {{0, 2, 90}, {2, 2, 86}},
                    {{0, 2, 88}, {2, 2, 85}}}),
              Bell(), 0.3f, 2.0f);
    s.Pad(WholeBars(chords), 0.03f);
    return s.track();
}

}  // namespace tb::sound_recipes
