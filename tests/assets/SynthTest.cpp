/*
 * Renders short sounds into a Track and measures the samples that come out. A test fills in a
 * voice such as Tone, Mallet or NoiseBurst, hands it to Track::Play with a start time in seconds
 * and reads the result through samples(). Pitch and timbre are judged with PowerAt and
 * ZeroCrossingHz, levels with Peak, Loudness and Rms. Sample positions are written out for 44100
 * samples a second, so 4410 stands for 0.1 s. Level, LevelAverage and Limit change the track
 * itself, so they are called after everything has been played into it.
 */
#include "assets/Synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "SoundAnalysis.h"
#include "platform/audio/AudioClip.h"

namespace tb::synth {
namespace {

using testing_sound::PowerAt;
using testing_sound::ZeroCrossingHz;

struct NoteCase {
    float note;
    float hz;
};

class NoteHzTest : public ::testing::TestWithParam<NoteCase> {};

TEST_P(NoteHzTest, EqualTemperamentFromConcertA) {
    EXPECT_NEAR(NoteHz(GetParam().note), GetParam().hz, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Notes, NoteHzTest,
                         ::testing::Values(NoteCase{69, 440.0f}, NoteCase{81, 880.0f}, NoteCase{57, 220.0f},
                                           NoteCase{60, 261.63f}, NoteCase{67, 392.0f}));

// ---- Every voice sounds at the pitch it is given ----

enum class VoiceKind { Sine, Triangle, Square, Saw, Mallet, Pluck };

struct PitchCase {
    VoiceKind kind;
    float hz;
};

class VoicePitchTest : public ::testing::TestWithParam<PitchCase> {};

// The first 16384 samples, about 0.37 s, resolve roughly 44100 / 16384 = 2.7 Hz. The tightest case
// is the 110 Hz pluck, whose neighbours 3% away lie only about 3.2 Hz off, so a much shorter
// window would blur them together.
TEST_P(VoicePitchTest, SoundsAtItsFrequency) {
    const auto c = GetParam();
    Track track(0.6f);
    switch (c.kind) {
        case VoiceKind::Sine:
        case VoiceKind::Triangle:
        case VoiceKind::Square:
        case VoiceKind::Saw: {
            Tone tone;
            tone.wave = c.kind == VoiceKind::Sine       ? Wave::Sine
                        : c.kind == VoiceKind::Triangle ? Wave::Triangle
                        : c.kind == VoiceKind::Square   ? Wave::Square
                                                        : Wave::Saw;
            tone.hz = c.hz;
            tone.duration = 0.5f;
            track.Play(0, tone);
            break;
        }
        case VoiceKind::Mallet: {
            Mallet mallet;
            mallet.hz = c.hz;
            // With a single partial at the base frequency the mallet is one decaying sinusoid,
            // which lets it join the zero-crossing check below.
            mallet.partials = {{1, 1, 2.0f}};
            mallet.duration = 0.5f;
            track.Play(0, mallet);
            break;
        }
        case VoiceKind::Pluck: {
            Pluck pluck;
            pluck.hz = c.hz;
            pluck.duration = 0.5f;
            pluck.brightness = 0;
            track.Play(0, pluck);
            break;
        }
    }
    const std::vector<float>& s = track.samples();
    // Strongest near its own frequency: a quarter-tone either side is weaker.
    const double at = PowerAt(s, 0, 16384, c.hz);
    EXPECT_GT(at, 4 * PowerAt(s, 0, 16384, c.hz * 1.03));
    EXPECT_GT(at, 4 * PowerAt(s, 0, 16384, c.hz / 1.03));
    // Counting crossings gives the pitch reliably only for a single sinusoid, since overtones can
    // add crossings of their own. The 22050 samples are the 0.5 s the voice lasts, without the
    // silent rest of the track; at 440 Hz the tolerance is 2.2 Hz.
    if (c.kind == VoiceKind::Sine || c.kind == VoiceKind::Mallet) {
        EXPECT_NEAR(ZeroCrossingHz(std::vector<float>(s.begin(), s.begin() + 22050)), c.hz, c.hz * 0.005);
    }
}

INSTANTIATE_TEST_SUITE_P(Voices, VoicePitchTest,
                         ::testing::Values(PitchCase{VoiceKind::Sine, 440}, PitchCase{VoiceKind::Sine, 1318.5f},
                                           PitchCase{VoiceKind::Triangle, 330}, PitchCase{VoiceKind::Square, 523.25f},
                                           PitchCase{VoiceKind::Saw, 220}, PitchCase{VoiceKind::Mallet, 784},
                                           PitchCase{VoiceKind::Mallet, 2093}, PitchCase{VoiceKind::Pluck, 110},
                                           PitchCase{VoiceKind::Pluck, 440}));

TEST(ToneTest, GlideEndsAtItsTarget) {
    Track track(0.5f);
    Tone tone;
    tone.hz = 300;
    tone.endHz = 600;
    tone.glide = 0.1f;
    tone.duration = 0.5f;
    track.Play(0, tone);
    const std::vector<float>& s = track.samples();
    // Measured from 0.2 s to 0.45 s: the 0.1 s glide is long over by then, and the end of the tone
    // at 0.5 s is kept out.
    EXPECT_NEAR(ZeroCrossingHz(std::vector<float>(s.begin() + 8820, s.begin() + 19845)), 600, 3);
}

// ---- Envelope ----

struct EnvelopeCase {
    float attack, decay, sustain, release;
    float t, duration;
    float level;
};

class EnvelopeTest : public ::testing::TestWithParam<EnvelopeCase> {};

TEST_P(EnvelopeTest, LevelAtATime) {
    const auto c = GetParam();
    const Envelope e{c.attack, c.decay, c.sustain, c.release};
    EXPECT_NEAR(e.At(c.t, c.duration), c.level, 1e-4f);
}

// Attack and release are straight ramps: 0.05 s into a 0.1 s attack gives 0.5, and so does 0.95 s
// of 1 s with a 0.1 s release. Decay is exponential towards the sustain, so one time constant
// leaves 1/e = 0.36788. A decay of 0 means the level holds at 1 instead of dropping to the
// sustain. The end is exclusive: at t equal to duration the level is already 0.
INSTANTIATE_TEST_SUITE_P(
    Shapes, EnvelopeTest,
    ::testing::Values(EnvelopeCase{0.1f, 0, 0, 0.1f, 0.05f, 1, 0.5f},           // halfway up
                      EnvelopeCase{0.1f, 0, 0, 0.1f, 0.5f, 1, 1.0f},            // held
                      EnvelopeCase{0.1f, 0, 0, 0.1f, 0.95f, 1, 0.5f},           // halfway through the fade
                      EnvelopeCase{0.0f, 0.2f, 0, 0, 0.2f, 1, 0.36788f},        // one time constant down
                      EnvelopeCase{0.0f, 0.01f, 0.3f, 0, 0.9f, 1, 0.3f},        // settled at the sustain
                      EnvelopeCase{0.0f, 0, 0, 0, 1.0f, 1, 0.0f},               // over
                      EnvelopeCase{0.0f, 0, 0, 0, -0.1f, 1, 0.0f}));            // not begun

// ---- The track ----

TEST(TrackTest, LoopingTrackRingsOnFromItsEndIntoItsStart) {
    Mallet bell;
    bell.hz = 880;
    bell.partials = {{1, 1, 1.0f}};
    bell.duration = 0.3f;
    Track loop(1.0f, true);
    Track once(1.0f, false);
    // The bell starts 0.1 s before the end and lasts 0.3 s, so 0.2 s of it has to wrap round in
    // the loop and is cut off in the one-shot.
    loop.Play(0.9f, bell);
    once.Play(0.9f, bell);
    auto peakOf = [](const Track& t, int from, int to) {
        float p = 0;
        for (int i = from; i < to; ++i) p = std::max(p, std::fabs(t.samples()[size_t(i)]));
        return p;
    };
    EXPECT_GT(peakOf(loop, 0, 4410), 0.3f);  // the tail sounds again at the start
    EXPECT_EQ(peakOf(once, 0, 4410), 0.0f);  // a one-shot just ends
    // Wrapping only adds the tail at the start; the last 0.1 s must be the same in both tracks.
    EXPECT_NEAR(peakOf(loop, 39690, 44100), peakOf(once, 39690, 44100), 1e-6f);
}

TEST(TrackTest, NoiseBedFillingALoopJoinsWithoutAStep) {
    Track loop(0.5f, true);
    NoiseBurst bed;
    bed.duration = 0.5f;
    bed.filter = Filter::LowPass;
    bed.cutoff = 300;
    // No attack or release: a fade would bring both ends to zero and make the seam look smooth
    // whatever the noise does there.
    bed.envelope = {0, 0, 0, 0};
    loop.Play(0, bed);
    const std::vector<float>& s = loop.samples();
    float largestStep = 0;
    for (size_t i = 1; i < s.size(); ++i) largestStep = std::max(largestStep, std::fabs(s[i] - s[i - 1]));
    // The jump from the last sample back to the first may be no larger than a step the noise makes
    // anyway inside the loop.
    EXPECT_LE(std::fabs(s.front() - s.back()), largestStep);
    // Guards the line above, which a silent track would pass as 0 <= 0.
    EXPECT_GT(largestStep, 0.0f);
}

TEST(TrackTest, SameSeedSameNoiseOtherSeedOtherNoise) {
    auto make = [](uint32_t seed) {
        Track t(0.2f);
        NoiseBurst n;
        n.seed = seed;
        n.grains = 0.5f;
        t.Play(0, n);
        // The lambda returns a copy of the samples, so they outlive the local track.
        return t.samples();
    };
    EXPECT_EQ(make(7), make(7));
    EXPECT_NE(make(7), make(8));
}

TEST(TrackTest, LevelMeetsLoudnessWithoutPassingThePeak) {
    Track steady(0.5f);
    Tone tone;
    tone.duration = 0.5f;
    tone.gain = 0.1f;
    steady.Play(0, tone);
    steady.Level(0.25f, 0.9f);
    EXPECT_NEAR(steady.Loudness(), 0.25f, 0.01f);
    EXPECT_LE(steady.Peak(), 0.9f + 1e-6f);

    Track spike(0.5f);
    spike.Add(1000, 0.05f);  // one click: reaching the loudness would need a peak of far more than 1
    // The peak bound wins over the loudness: the click is scaled by 0.9 / 0.05 = 18 and no
    // further.
    spike.Level(0.25f, 0.9f);
    EXPECT_NEAR(spike.Peak(), 0.9f, 1e-6f);

    Track silent(0.5f);
    // Silence has no level to scale from, so it must stay silent.
    silent.Level(0.25f, 0.9f);
    EXPECT_EQ(silent.Peak(), 0.0f);
}

// A quiet bed with one loud burst: the limiter holds the burst to the ceiling,
// glides in and out of it (no step in the gain), and leaves the bed far from
// it as it was. In a loop a burst at the very start is already met at the
// end, so the seam does not jump.
TEST(TrackTest, LimitTamesOnlyWhatPassesTheCeilingAndGlides) {
    for (bool loop : {false, true}) {
        SCOPED_TRACE(loop ? "loop" : "one-shot");
        Track track(1.0f, loop);
        Tone bed;
        bed.duration = 1.0f;
        bed.gain = 0.2f;
        bed.envelope = {0, 0, 0, 0};
        track.Play(0, bed);
        // Copying the bed keeps its pitch and flat envelope, so the two differ only in length and
        // gain.
        Tone burst = bed;
        burst.duration = 0.05f;
        burst.gain = 0.8f;
        const float at = loop ? 0.0f : 0.5f;
        track.Play(at, burst);
        // This has to be a copy, because Limit rewrites the samples in place.
        const std::vector<float> before = track.samples();
        track.Limit(0.5f);
        const std::vector<float>& after = track.samples();
        EXPECT_LE(track.Peak(), 0.5f + 1e-6f);
        // In the loop this is about sample 35280. In the one-shot 1.3 s runs past the end and
        // wraps to about sample 13230, or 0.3 s. Both lie 0.2 s ahead of where the burst next
        // sounds.
        const size_t far = size_t((at + 0.8f) * kSampleRate) % before.size();  // 0.75 s after the burst ends
        EXPECT_NEAR(after[far], before[far], 1e-3f);
        // The gain changes by at most a 5 ms ramp's step a sample, round the
        // seam too; samples near zero tell nothing, so each is compared with
        // the last one that does.
        const size_t n = before.size();
        float largestStep = 0;
        size_t last = 0;
        // A negative value marks that no gain has been measured yet.
        float lastGain = -1;
        // The loop is walked twice so that the step from its last sample to its first is measured
        // as well.
        for (size_t k = 0; k < (loop ? 2 * n : n); ++k) {
            if (std::fabs(before[k % n]) < 0.05f) continue;
            const float gain = after[k % n] / before[k % n];
            // Dividing by the distance spreads a change over the skipped samples, so a gap near a
            // zero crossing does not count as a jump.
            if (lastGain >= 0) largestStep = std::max(largestStep, std::fabs(gain - lastGain) / float(k - last));
            last = k;
            lastGain = gain;
        }
        // kSampleRate / 200 is 5 ms, or 220.5 samples, so a full ramp moves about 0.0045 a sample;
        // the factor 1.5 allows up to about 0.0068.
        EXPECT_LT(largestStep, 1.5f / (kSampleRate / 200.0f));
    }
}

TEST(TrackTest, LevelAverageMeetsTheRmsUnderThePeak) {
    Track music(2.0f, true);
    Mallet note;
    note.hz = 440;
    note.partials = {{1, 1, 1.0f}};
    note.duration = 0.4f;
    // Eight notes of 0.4 s start 0.25 s apart, so neighbours overlap and the last, begun at 1.75
    // s, rings 0.15 s into the start of the loop.
    for (float t = 0; t < 2.0f; t += 0.25f) music.Play(t, note);
    music.LevelAverage(0.3f, 0.9f);
    EXPECT_NEAR(music.Rms(), 0.3f, 0.01f);
    EXPECT_LE(music.Peak(), 0.9f + 1e-6f);
}

TEST(TrackTest, OneShotClipFadesOutButALoopKeepsItsEnd) {
    Tone tone;
    tone.duration = 1.0f;
    tone.envelope = {0, 0, 0, 0};
    // A square wave under a flat envelope stays loud to its end, so the zero expected below has to
    // come from the fade that ToClip applies to a one-shot.
    tone.wave = Wave::Square;
    Track once(1.0f);
    Track loop(1.0f, true);
    once.Play(0, tone);
    loop.Play(0, tone);
    const auto a = once.ToClip("once");
    const auto b = loop.ToClip("loop");
    EXPECT_EQ(a->data().back(), 0);
    EXPECT_NE(b->data()[b->data().size() - 2], 0);
    EXPECT_EQ(a->name(), "once");
    EXPECT_EQ(a->frequency(), kSampleRate);
    EXPECT_FLOAT_EQ(a->length(), 1.0f);
}

// ---- The singing voice ----

TEST(VoiceTest, VowelsPutTheirEnergyWhereTheirResonancesAre) {
    auto sing = [](Formants vowel) {
        Voice v;
        v.keys = {{0, 300, vowel, 1, 0}, {0.5f, 300, vowel, 1, 0}};
        // Without vibrato the harmonics stay on exact multiples of 300 Hz, where the power is
        // read.
        v.vibratoDepth = 0;
        Track t(0.5f);
        t.Play(0, v);
        return t.samples();
    };
    const auto a = sing(kVowelA);
    const auto i = sing(kVowelI);
    // 900 and 3000 Hz are harmonics of 300 Hz: near A's first and I's second resonance.
    EXPECT_GT(PowerAt(a, 4410, 8192, 900), 4 * PowerAt(i, 4410, 8192, 900));
    // Testing both directions rules out that one vowel is simply louder than the other.
    EXPECT_GT(PowerAt(i, 4410, 8192, 3000), 4 * PowerAt(a, 4410, 8192, 3000));
}

TEST(VoiceTest, LineFollowsItsPitchKeys) {
    Voice v;
    v.keys = {{0, 200, kVowelU, 1, 0}, {0.2f, 200, kVowelU, 1, 0}, {0.3f, 400, kVowelU, 1, 0},
              {0.5f, 400, kVowelU, 1, 0}};
    v.vibratoDepth = 0;
    Track t(0.5f);
    t.Play(0, v);
    const auto& s = t.samples();
    // Sung at 200 Hz, every multiple of 200 sounds; at 400 Hz, the odd ones fall silent.
    for (double hz : {200.0, 600.0}) {
        // The first window ends at 8192 samples, 0.19 s, before the rise begins at 0.2 s. The
        // second runs from 0.31 s to 0.49 s, after the rise ends at 0.3 s and before the last key.
        // The absolute floor keeps the ratio from passing on near silence.
        EXPECT_GT(PowerAt(s, 0, 8192, hz), 1e-4) << hz;
        EXPECT_GT(PowerAt(s, 0, 8192, hz), 100 * PowerAt(s, 13600, 8192, hz)) << hz;
    }
    // Shows that the voice still sounds in the second window, so 200 and 600 Hz faded because the
    // pitch moved, not because the line stopped.
    EXPECT_GT(PowerAt(s, 13600, 8192, 400), 1e-4);
}

}  // namespace
}  // namespace tb::synth
