// Recipes of the short effects: every one is made of a few voices placed in
// time. Pitches of the musical ones stay in major keys, so that the sounds sit
// happily over the music.
#include <cmath>
#include <utility>
#include <vector>

#include "assets/SoundRecipes.h"

namespace tb::sound_recipes {

using namespace synth;

namespace {

Envelope Struck(float decay, float attack = 0.001f) {
    Envelope e;
    e.attack = attack;
    e.decay = decay;
    return e;
}

// A flat level for a voice that fills a whole loop.
Envelope Flat() {
    Envelope e;
    e.attack = 0;
    e.release = 0;
    return e;
}

Tone Blip(float hz, float endHz, float glide, float duration, float decay, float gain,
          Wave wave = Wave::Sine) {
    Tone t;
    t.wave = wave;
    t.hz = hz;
    t.endHz = endHz;
    t.glide = glide;
    t.duration = duration;
    t.gain = gain;
    t.envelope = Struck(decay);
    return t;
}

NoiseBurst Hiss(float duration, float gain, Filter filter, float cutoff, float q, float decay, uint32_t seed,
                float attack = 0.001f) {
    NoiseBurst n;
    n.duration = duration;
    n.gain = gain;
    n.filter = filter;
    n.cutoff = cutoff;
    n.resonance = q;
    n.envelope = Struck(decay, attack);
    n.seed = seed;
    return n;
}

Mallet Bar(float hz, float gain, std::vector<Partial> partials, float duration = 1.5f) {
    Mallet m;
    m.hz = hz;
    m.gain = gain;
    m.partials = std::move(partials);
    m.duration = duration;
    return m;
}

// A hollow plastic knock: inharmonic modes that die within a few hundredths.
Mallet Clack(float hz, float gain) {
    return Bar(hz, gain, {{1, 1, 0.035f}, {2.32f, 0.6f, 0.02f}, {4.1f, 0.3f, 0.01f}}, 0.2f);
}

// A bubble rising in liquid: a short sine whose pitch climbs.
Tone BubbleBlip(float hz, float gain) { return Blip(hz, hz * 1.7f, 0.05f, 0.09f, 0.025f, gain); }

Tone Boing(float hz, float endHz, float duration, float wobbleHz, float depth, float gain) {
    Tone b = Blip(hz, endHz, duration, duration, duration * 0.45f, gain);
    b.vibratoHz = wobbleHz;
    b.vibratoDepth = depth;
    b.envelope.attack = 0.01f;
    return b;
}

}  // namespace

// ---- Taps, clicks and interface sounds ----

Track Click() {
    Track t(0.06f);
    t.Play(0, Hiss(0.02f, 0.5f, Filter::HighPass, 3000, 0.7f, 0.002f, 11));
    t.Play(0, Blip(2400, 1900, 0.02f, 0.05f, 0.006f, 0.6f));
    return t;
}

Track PointerDown() {
    Track t(0.1f);
    t.Play(0, Blip(540, 380, 0.05f, 0.09f, 0.03f, 0.8f));
    t.Play(0, Blip(1080, 760, 0.05f, 0.05f, 0.01f, 0.15f, Wave::Triangle));
    return t;
}

Track PointerUp() {
    Track t(0.12f);
    t.Play(0, Blip(620, 930, 0.05f, 0.11f, 0.035f, 0.8f));
    t.Play(0, Blip(1240, 1860, 0.05f, 0.05f, 0.01f, 0.12f, Wave::Triangle));
    return t;
}

Track ClickSound() {
    Track t(0.2f);
    t.Play(0, Blip(900, 1500, 0.03f, 0.08f, 0.02f, 0.7f));
    t.Play(0.02f, Bar(NoteHz(79), 0.35f, Marimba(), 0.18f));
    return t;
}

Track ItemSelected() {
    Track t(0.7f);
    t.Play(0, Bar(NoteHz(84), 0.5f, Glockenspiel(), 0.6f));      // C
    t.Play(0.07f, Bar(NoteHz(91), 0.55f, Glockenspiel(), 0.63f));  // G above
    t.Play(0, Blip(NoteHz(60), NoteHz(60), 0, 0.25f, 0.08f, 0.25f));
    return t;
}

Track ObjectSelection() {
    Track t(0.28f);
    t.Play(0, Blip(350, 650, 0.12f, 0.26f, 0.08f, 0.8f));
    t.Play(0, Blip(700, 1300, 0.12f, 0.2f, 0.05f, 0.15f, Wave::Triangle));
    return t;
}

// A kind "not that one": two soft notes stepping down, never a buzzer.
Track Wrong() {
    Track t(0.6f);
    Tone first = Blip(NoteHz(64), 0, 0, 0.16f, 0.1f, 0.6f, Wave::Triangle);
    Tone second = Blip(NoteHz(60), NoteHz(59), 0.3f, 0.34f, 0.14f, 0.6f, Wave::Triangle);
    second.vibratoHz = 6;
    second.vibratoDepth = 0.2f;
    t.Play(0, first);
    t.Play(0.18f, second);
    t.LowPass(2500);
    return t;
}

// A finger snap: a sharp band of noise with a small knock under it.
Track Chutki() {
    Track t(0.12f);
    t.Play(0, Hiss(0.08f, 1.0f, Filter::BandPass, 2300, 3, 0.012f, 21, 0.0005f));
    t.Play(0, Hiss(0.03f, 0.4f, Filter::HighPass, 5000, 0.7f, 0.004f, 22, 0.0005f));
    t.Play(0, Blip(190, 150, 0.02f, 0.04f, 0.012f, 0.4f));
    return t;
}

// A swoosh that rises, with a soft tone climbing under it.
Track GalleryTransition() {
    Track t(0.55f);
    NoiseBurst swoosh = Hiss(0.5f, 1.2f, Filter::BandPass, 350, 1.6f, 0.0f, 31);
    swoosh.endCutoff = 3800;
    swoosh.envelope.attack = 0.2f;
    swoosh.envelope.release = 0.28f;
    t.Play(0, swoosh);
    Tone rise = Blip(420, 840, 0.45f, 0.48f, 0, 0.12f);
    rise.envelope.attack = 0.15f;
    rise.envelope.release = 0.25f;
    t.Play(0, rise);
    return t;
}

// ---- The cauldron ----

// Three coins, each a two-note "bling" a little higher than the last.
Track Coins() {
    Track t(0.9f);
    const float notes[3][2] = {{83, 88}, {85, 90}, {88, 93}};  // B-E, C#-F#, E-A (E major)
    for (int i = 0; i < 3; ++i) {
        const float at = 0.1f * static_cast<float>(i);
        const float gain = 1.0f - 0.15f * static_cast<float>(i);
        Tone low = Blip(NoteHz(notes[i][0]), 0, 0, 0.06f, 0, 0.12f * gain, Wave::Square);
        Tone high = Blip(NoteHz(notes[i][1]), 0, 0, 0.45f, 0.12f, 0.12f * gain, Wave::Square);
        t.Play(at, low);
        t.Play(at + 0.06f, high);
        t.Play(at + 0.06f, Bar(NoteHz(notes[i][1]), 0.35f * gain, Glockenspiel(), 0.5f));
    }
    t.LowPass(9000);
    return t;
}

// A stream of liquid: a wide hiss that sways, with glugs of air in it. Loops.
Track Pouring() {
    Track t(2.0f, true);
    NoiseBurst stream = Hiss(2.0f, 0.9f, Filter::BandPass, 900, 0.8f, 0, 41);
    stream.envelope = Flat();
    stream.cutoffWobble = {{1.5f, 0.3f, 0}, {3.5f, 0.15f, 0.3f}};
    stream.gainWobble = {{2.0f, 0.2f, 0}, {5.0f, 0.12f, 0.6f}};
    t.Play(0, stream);
    NoiseBurst body = Hiss(2.0f, 0.6f, Filter::LowPass, 280, 0.7f, 0, 42);
    body.envelope = Flat();
    body.gainWobble = {{3.0f, 0.3f, 0.2f}};
    t.Play(0, body);
    Noise place(43);
    for (int i = 0; i < 9; ++i)
        t.Play(0.22f * static_cast<float>(i) + place.Uniform(0, 0.08f), BubbleBlip(place.Uniform(260, 420), 0.25f));
    return t;
}

// Pressing into sand: a crunch of grains in a pressing rhythm. Loops.
Track SandPunch() {
    Track t(1.0f, true);
    NoiseBurst grains = Hiss(1.0f, 2.2f, Filter::BandPass, 2600, 0.9f, 0, 51);
    grains.envelope = Flat();
    grains.grains = 0.85f;
    grains.gainWobble = {{4.0f, 0.6f, 0}};
    t.Play(0, grains);
    NoiseBurst crush = Hiss(1.0f, 0.5f, Filter::LowPass, 500, 0.7f, 0, 52);
    crush.envelope = Flat();
    crush.gainWobble = {{4.0f, 0.5f, 0.1f}};
    t.Play(0, crush);
    return t;
}

// A cork coming off: a falling pop, then a little fizz.
Track CapRemoved() {
    Track t(0.4f);
    t.Play(0, Blip(950, 260, 0.045f, 0.1f, 0.03f, 0.9f));
    t.Play(0, Hiss(0.03f, 0.6f, Filter::BandPass, 1500, 2, 0.006f, 61));
    NoiseBurst fizz = Hiss(0.3f, 0.18f, Filter::HighPass, 4000, 0.7f, 0.08f, 62, 0.02f);
    fizz.grains = 0.6f;
    t.Play(0.04f, fizz);
    return t;
}

// A brew bubbling: bubbles of many sizes over a low simmer. Loops.
Track Bubbles() {
    Track t(4.0f, true);
    NoiseBurst simmer = Hiss(4.0f, 0.5f, Filter::LowPass, 200, 0.8f, 0, 71);
    simmer.envelope = Flat();
    simmer.gainWobble = {{3.0f, 0.4f, 0}, {1.25f, 0.3f, 0.5f}};
    t.Play(0, simmer);
    Noise place(72);
    for (int i = 0; i < 44; ++i) {
        const float at = place.Uniform(0, 4.0f);
        const float size = place.Uniform(0, 1);
        t.Play(at, BubbleBlip(240 + 520 * size * size, place.Uniform(0.18f, 0.45f)));
    }
    return t;
}

// A stick swirling through liquid: one slosh a second. Loops.
Track Mixing() {
    Track t(2.0f, true);
    NoiseBurst slosh = Hiss(2.0f, 1.0f, Filter::BandPass, 520, 1.3f, 0, 81);
    slosh.envelope = Flat();
    slosh.cutoffWobble = {{1.0f, 0.5f, 0}, {3.0f, 0.1f, 0.4f}};
    slosh.gainWobble = {{1.0f, 0.55f, 0.15f}, {2.0f, 0.15f, 0.7f}};
    t.Play(0, slosh);
    Noise place(82);
    for (int i = 0; i < 6; ++i)
        t.Play(0.33f * static_cast<float>(i) + place.Uniform(0, 0.1f), BubbleBlip(place.Uniform(300, 520), 0.18f));
    return t;
}

// Stirring done: a celesta climbing the major chord to its top.
Track MixingDone() {
    Track t(1.2f);
    const int notes[4] = {72, 76, 79, 84};  // C E G C
    for (int i = 0; i < 4; ++i)
        t.Play(0.075f * static_cast<float>(i), Bar(NoteHz(float(notes[i])), 0.5f, Celesta(), 0.9f));
    t.Play(0.3f, Bar(NoteHz(88), 0.25f, Glockenspiel(), 0.85f));
    return t;
}

// Stars falling in: three twinkles up the E major chord over a shimmer.
Track StarDrop() {
    Track t(0.9f);
    const int notes[3] = {88, 92, 95};  // E G# B
    for (int i = 0; i < 3; ++i)
        t.Play(0.08f * static_cast<float>(i), Bar(NoteHz(float(notes[i])), 0.5f, Glockenspiel(), 0.7f));
    NoiseBurst shimmer = Hiss(0.6f, 0.12f, Filter::HighPass, 7000, 0.7f, 0.2f, 91, 0.05f);
    shimmer.gainWobble = {{30, 0.6f, 0}};
    t.Play(0, shimmer);
    return t;
}

// Leaves and sticks dropping in: a rustle, two woody knocks, a plop.
Track WeatherDrop() {
    Track t(0.65f);
    NoiseBurst rustle = Hiss(0.35f, 0.9f, Filter::BandPass, 3000, 0.7f, 0.1f, 101, 0.02f);
    rustle.grains = 0.7f;
    t.Play(0, rustle);
    t.Play(0.05f, Bar(420, 0.45f, {{1, 1, 0.04f}, {2.7f, 0.4f, 0.02f}}, 0.15f));
    t.Play(0.14f, Bar(520, 0.3f, {{1, 1, 0.035f}, {2.7f, 0.4f, 0.02f}}, 0.15f));
    t.Play(0.22f, Blip(260, 620, 0.06f, 0.14f, 0.04f, 0.5f));
    return t;
}

// A flower floating down: a light plop and two soft chimes.
Track FlowerDrop() {
    Track t(0.7f);
    t.Play(0, Blip(420, 900, 0.05f, 0.12f, 0.04f, 0.6f));
    t.Play(0.07f, Bar(NoteHz(91), 0.3f, Celesta(), 0.6f));  // G
    t.Play(0.15f, Bar(NoteHz(98), 0.2f, Celesta(), 0.5f));  // D
    return t;
}

// Magic: a quick glockenspiel run up the pentatonic scale over a glittering hiss.
Track Sparkle() {
    Track t(1.3f);
    const int run[10] = {84, 86, 88, 91, 93, 96, 98, 100, 103, 105};
    for (int i = 0; i < 10; ++i) {
        const float gain = 0.45f - 0.025f * static_cast<float>(i);
        t.Play(0.035f * static_cast<float>(i), Bar(NoteHz(float(run[i])), gain, Glockenspiel(), 0.9f));
    }
    NoiseBurst glitter = Hiss(1.1f, 0.15f, Filter::HighPass, 6500, 0.7f, 0.35f, 111, 0.1f);
    glitter.gainWobble = {{23, 0.7f, 0}, {37, 0.4f, 0.3f}};
    t.Play(0, glitter);
    return t;
}

// ---- The toys ----

// A wind-up car: an engine that revs up and settles, then a "beep beep".
Track CarMoving() {
    Track t(1.35f);
    Tone engine;
    engine.wave = Wave::Saw;
    engine.hz = 70;
    engine.endHz = 135;
    engine.glide = 0.7f;
    engine.duration = 1.0f;
    engine.gain = 0.5f;
    engine.envelope.attack = 0.08f;
    engine.envelope.release = 0.3f;
    engine.vibratoHz = 17;
    engine.vibratoDepth = 0.5f;
    t.Play(0, engine);
    t.LowPass(900);
    Track horn(0.3f);
    horn.Play(0, Blip(NoteHz(81), 0, 0, 0.08f, 0, 0.2f, Wave::Square));
    horn.Play(0.12f, Blip(NoteHz(81), 0, 0, 0.1f, 0, 0.2f, Wave::Square));
    horn.LowPass(3500);
    t.Mix(1.0f, horn);
    return t;
}

// A toy blaster: two "pew"s that swoop down.
Track Gunfire() {
    Track t(0.45f);
    for (int i = 0; i < 2; ++i) {
        Tone pew = Blip(1800, 350, 0.17f, 0.2f, 0.1f, 0.3f, Wave::Square);
        t.Play(0.2f * static_cast<float>(i), pew);
    }
    t.LowPass(5000);
    return t;
}

// A jelly wobble: one springy "boing".
Track JellyShort() {
    Track t(0.4f);
    t.Play(0, Boing(260, 320, 0.38f, 9, 1.5f, 0.8f));
    t.Play(0, Boing(520, 640, 0.25f, 9, 1.5f, 0.1f));
    return t;
}

// The jelly settling: three boings that calm down, then a sparkle of success.
Track JellyFinal() {
    Track t(1.4f);
    t.Play(0, Boing(220, 300, 0.32f, 7, 2.0f, 0.8f));
    t.Play(0.28f, Boing(240, 300, 0.3f, 8, 1.2f, 0.6f));
    t.Play(0.52f, Boing(260, 310, 0.28f, 9, 0.6f, 0.45f));
    const int chord[3] = {84, 88, 91};  // C E G
    for (int i = 0; i < 3; ++i)
        t.Play(0.75f + 0.07f * static_cast<float>(i), Bar(NoteHz(float(chord[i])), 0.35f, Glockenspiel(), 0.6f));
    return t;
}

// One part falling off: a plastic clack that bounces to rest.
Track SingleToyBreak() {
    Track t(0.5f);
    const float bounces[4][2] = {{0, 1.0f}, {0.16f, 0.5f}, {0.27f, 0.27f}, {0.34f, 0.13f}};
    for (const auto& b : bounces) t.Play(b[0], Clack(900 + 80 * b[1], b[1] * 0.8f));
    t.Play(0, Hiss(0.02f, 0.3f, Filter::HighPass, 3000, 0.7f, 0.004f, 121));
    return t;
}

// The whole toy tumbling apart: many clacks of many sizes, thinning out.
Track AllToyBreak() {
    Track t(1.5f);
    Noise place(131);
    float at = 0;
    for (int i = 0; i < 16; ++i) {
        const float gain = 0.9f * std::exp(-static_cast<float>(i) / 9.0f);
        t.Play(at, Clack(place.Uniform(480, 1400), gain));
        at += 0.04f + 0.05f * place.Uniform(0, 1) + 0.004f * static_cast<float>(i);
    }
    NoiseBurst shuffle = Hiss(0.9f, 0.25f, Filter::BandPass, 2000, 0.8f, 0.3f, 132, 0.01f);
    shuffle.grains = 0.8f;
    t.Play(0, shuffle);
    return t;
}

// A toy plane flying by: the propeller's chop over a humming motor whose
// pitch rises as it comes and falls as it goes.
Track PropellerPlane() {
    Track t(1.7f);
    NoiseBurst chop = Hiss(1.6f, 0.9f, Filter::LowPass, 750, 0.9f, 0, 141);
    chop.envelope.attack = 0.4f;
    chop.envelope.release = 0.6f;
    chop.gainWobble = {{26, 0.75f, 0}};
    t.Play(0, chop);
    Tone motor;
    motor.wave = Wave::Triangle;
    motor.hz = 120;
    motor.endHz = 150;
    motor.glide = 0.8f;
    motor.duration = 0.8f;
    motor.gain = 0.35f;
    motor.envelope.attack = 0.4f;
    motor.envelope.release = 0.0f;
    t.Play(0, motor);
    Tone away = motor;
    away.hz = 150;
    away.endHz = 105;
    away.envelope.attack = 0;
    away.envelope.release = 0.6f;
    t.Play(0.8f, away);
    return t;
}

// A cube face turning: three quick ratchet clicks.
Track CubeMoving() {
    Track t(0.2f);
    for (int i = 0; i < 3; ++i) {
        const float at = 0.045f * static_cast<float>(i);
        t.Play(at, Clack(1500 + 150 * static_cast<float>(i), 0.6f));
        t.Play(at, Hiss(0.01f, 0.3f, Filter::HighPass, 4000, 0.7f, 0.002f, 151 + uint32_t(i)));
    }
    return t;
}

// A penguin sliding down a slide whistle and splashing in.
Track PenguinDive() {
    Track t(1.15f);
    Tone whistle = Blip(1400, 480, 0.45f, 0.48f, 0, 0.45f);
    whistle.envelope.attack = 0.02f;
    whistle.envelope.release = 0.05f;
    whistle.vibratoHz = 6;
    whistle.vibratoDepth = 0.3f;
    t.Play(0, whistle);
    NoiseBurst splash = Hiss(0.55f, 1.1f, Filter::BandPass, 1400, 0.9f, 0.13f, 161, 0.004f);
    splash.endCutoff = 450;
    t.Play(0.5f, splash);
    Noise place(162);
    for (int i = 0; i < 5; ++i) t.Play(0.56f + 0.07f * static_cast<float>(i), BubbleBlip(place.Uniform(300, 600), 0.2f));
    return t;
}

// A pop-it bubble: a tiny click, then a "pop" whose pitch drops.
Track Pop(int variant) {
    const float pitches[5] = {380, 460, 540, 640, 760};
    const float hz = pitches[variant % 5];
    Track t(0.12f);
    t.Play(0, Hiss(0.006f, 0.4f, Filter::HighPass, 2500, 0.7f, 0.0015f, 171 + uint32_t(variant), 0.0003f));
    t.Play(0, Blip(hz * 1.9f, hz, 0.02f, 0.1f, 0.03f + 0.004f * float(variant), 0.9f));
    t.Play(0, Hiss(0.03f, 0.3f, Filter::BandPass, hz * 3, 3, 0.008f, 181 + uint32_t(variant)));
    return t;
}

// A squishy toy squeezed: a wet, fluttering squelch with a soft groan.
Track Squish(int variant) {
    const float lengths[3] = {0.3f, 0.36f, 0.42f};
    const float lows[3] = {360, 300, 420};
    const float length = lengths[variant % 3];
    Track t(length + 0.02f);
    NoiseBurst squelch = Hiss(length, 1.1f, Filter::BandPass, lows[variant % 3], 3, length * 0.4f, 191 + uint32_t(variant), 0.02f);
    squelch.endCutoff = lows[variant % 3] * 3.2f;
    squelch.gainWobble = {{34.0f + 5 * float(variant), 0.6f, 0}};
    t.Play(0, squelch);
    Tone groan = Blip(150 + 20 * float(variant), 230 + 25 * float(variant), length, length, length * 0.35f, 0.35f);
    groan.vibratoHz = 12;
    groan.vibratoDepth = 0.8f;
    groan.envelope.attack = 0.02f;
    t.Play(0, groan);
    return t;
}

// A spinner's whir: a steady tone with a rippling bearing hiss. Loops; every
// part repeats a whole number of times a second, so the seam is smooth.
Track FidgetHum() {
    Track t(1.0f, true);
    for (const auto& [hz, gain] : {std::pair{180.0f, 0.5f}, {360.0f, 0.2f}, {543.0f, 0.08f}}) {
        Tone tone = Blip(hz, 0, 0, 1.0f, 0, gain, Wave::Triangle);
        tone.envelope = Flat();
        t.Play(0, tone);
    }
    NoiseBurst bearing = Hiss(1.0f, 0.4f, Filter::BandPass, 1200, 2, 0, 201);
    bearing.envelope = Flat();
    bearing.gainWobble = {{12, 0.35f, 0}};
    t.Play(0, bearing);
    t.LowPass(4000);
    return t;
}

}  // namespace tb::sound_recipes
