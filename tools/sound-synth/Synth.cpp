/*
 * Builds the music layers and effects as buffers of mono float samples from tones and filtered
 * noise, and writes such a buffer as a 16-bit WAV file. A recipe starts from Silence, mixes voices
 * in with AddTone and AddNoise, and ends in Normalised, so the gains within it are weights
 * relative to each other and the final peak sets the loudness. The three music layers read the
 * same Piece table through SectionAt and ChordAt and have the same length, which keeps them in
 * step. Random choices come from fixed seeds, so the order in which numbers are drawn is part of
 * the sound.
 */
#include "Synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <numbers>

namespace SoundSynth {

namespace {

constexpr double Pi = std::numbers::pi;

// A small seeded generator, so the noise of every sound is the same on every machine.
class Noise {
public:
    // A zero state would stay zero through every shift and xor below, so seed 0 is replaced by 1.
    explicit Noise(uint32_t seed) : state_(seed != 0 ? seed : 1u) {}
    // Advances a 32-bit xorshift state and maps it to -1..1, both ends included, in steps of
    // 0.0001: a remainder of 0 gives -1, 10000 gives 0 and 20000 gives 1.
    float Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(state_ % 20001u) / 10000.0f - 1.0f;
    }

private:
    uint32_t state_;
};

// Equal temperament: twelve semitones double the frequency, so 12 gives 880 Hz, -12 gives 220 Hz
// and 3 about 523 Hz.
double Note(int semitonesFromA4) {
    return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0);
}

std::vector<float> Silence(double seconds) {
    return std::vector<float>(static_cast<std::size_t>(seconds * SampleRate), 0.0f);
}

// Adds a tone from start for length seconds: frequency gliding from f0 to f1, an attack and an exponential decay,
// a mix of sine and its octave; wraps around the end when wrap is set (loops).
void AddTone(std::vector<float>& out, double start, double length, double f0, double f1, float gain, double attack,
             double decay, float octave = 0.0f, bool wrap = false) {
    // The start must not be negative, because only the upper end of the buffer is checked below.
    // Wrapping also needs a buffer that is not empty, as the position is taken modulo its size.
    const auto first = static_cast<int64_t>(start * SampleRate);
    const auto count = static_cast<int64_t>(length * SampleRate);
    const auto size = static_cast<int64_t>(out.size());
    // The phase is summed sample by sample because the frequency may glide; computing it as
    // frequency times elapsed time would bend the pitch beyond f1.
    double phase = 0.0;
    for (int64_t i = 0; i < count; ++i) {
        int64_t at = first + i;
        if (at >= size) {
            if (!wrap) {
                break;
            }
            at %= size;
        }
        const double t = static_cast<double>(i) / SampleRate;
        const double f = f0 + (f1 - f0) * (t / length);
        phase += 2.0 * Pi * f / SampleRate;
        // Three factors multiply: a linear attack, an exponential decay that already runs during
        // the attack, and a fade to zero over the last 10 ms that prevents a click at the cut. At
        // 5 ms before the end the fade factor is 0.5. The 1e-4 floors avoid a division by zero.
        const double envelope = std::min(1.0, t / std::max(attack, 1e-4)) * std::exp(-t / std::max(decay, 1e-4)) *
                                std::min(1.0, (length - t) / 0.01);
        const double sample = std::sin(phase) + octave * std::sin(2.0 * phase);
        // Adding rather than assigning lets voices overlap. The sum may pass 1.0 here, since
        // Normalised scales the finished mix.
        out[static_cast<std::size_t>(at)] += static_cast<float>(sample * envelope * gain);
    }
}

// Adds noise through a one-pole low-pass whose cutoff glides from c0 to c1 (Hz).
void AddNoise(std::vector<float>& out, Noise& noise, double start, double length, double c0, double c1, float gain,
              double attack, double decay, bool wrap = false) {
    const auto first = static_cast<int64_t>(start * SampleRate);
    const auto count = static_cast<int64_t>(length * SampleRate);
    const auto size = static_cast<int64_t>(out.size());
    // The filter memory starts at zero in each call, so one burst leaves nothing behind in the
    // next.
    double low = 0.0;
    for (int64_t i = 0; i < count; ++i) {
        int64_t at = first + i;
        if (at >= size) {
            if (!wrap) {
                break;
            }
            at %= size;
        }
        const double t = static_cast<double>(i) / SampleRate;
        const double cutoff = c0 + (c1 - c0) * (t / length);
        // Turns the cutoff into the filter's step size, between 0 and 1: a higher cutoff follows
        // the noise more closely and sounds brighter, a lower one smooths it.
        const double a = 1.0 - std::exp(-2.0 * Pi * cutoff / SampleRate);
        // Takes one number from the caller's generator per sample, so changing the length of a
        // burst also changes the noise of later bursts that share the generator.
        low += a * (noise.Next() - low);
        const double envelope = std::min(1.0, t / std::max(attack, 1e-4)) * std::exp(-t / std::max(decay, 1e-4)) *
                                std::min(1.0, (length - t) / 0.01);
        out[static_cast<std::size_t>(at)] += static_cast<float>(low * envelope * gain);
    }
}

// Scales the sound so its loudest sample is peak.
std::vector<float> Normalised(std::vector<float> samples, float peak) {
    float most = 0.0f;
    for (const float s : samples) {
        most = std::max(most, std::abs(s));
    }
    // A silent buffer stays as it is, which avoids dividing by zero. Quiet sounds are raised just
    // as loud ones are lowered.
    if (most > 0.0f) {
        for (float& s : samples) {
            s *= peak / most;
        }
    }
    return samples;
}

// ---- Music: 120 beats a minute, a piece of 48 bars (96 s) in six sections of eight bars, then it loops. ----
// The three layers share the sections' chords bar by bar, so they stay together whichever is heard.

constexpr double Beat = 0.5;
constexpr int BeatsPerBar = 4;
constexpr int BarsPerSection = 8;
constexpr int Sections = 6;
// 6 sections of 8 bars of 4 beats make 192 beats, and at half a second each the loop lasts 96 s.
constexpr int Beats = Sections * BarsPerSection * BeatsPerBar;
constexpr double LoopSeconds = Beat * Beats;

// Chords as semitones from A4 of their three tones.
constexpr std::array<int, 3> Am{0, 3, 7};
// Tones are listed as root, third, fifth, and the bass relies on that order: it takes index 0 as
// root and index 2 as fifth. Here -4, 0, 3 are F, A and C.
constexpr std::array<int, 3> F{-4, 0, 3};
constexpr std::array<int, 3> C{-9, -5, -2};
constexpr std::array<int, 3> G{-2, 2, 5};
constexpr std::array<int, 3> Em{-5, -2, 2};
constexpr std::array<int, 3> Dm{-7, -4, 0};

// What a section plays: four chords of two bars, how busy each layer is, and whether the tune sings.
struct Section {
    std::array<std::array<int, 3>, 4> chords;
    // Values between 0 and 1 play the bass line at a scaled gain but without the pick-up note,
    // which needs at least 1.
    float bass;    // 0: held tones only, 1: the full bass line
    bool melody;   // the base layer's tune
    bool sparse;   // the heat and speed layers thin out (the bridge)
    uint32_t seed; // the tune's own variation
};

// Intro, theme, second theme, theme varied, bridge, theme again with its ending turned back to the start.
constexpr std::array<Section, Sections> Piece = {{
    {{Am, F, C, G}, 0.0f, false, false, 11u},
    {{Am, F, C, G}, 1.0f, true, false, 23u},
    {{F, G, Em, Am}, 1.0f, true, false, 37u},
    {{Dm, G, C, Am}, 1.0f, true, false, 41u},
    {{F, Em, Dm, G}, 0.5f, false, true, 53u},
    {{Am, F, C, G}, 1.0f, true, false, 67u},
}};

// A section spans 32 beats, so beat 70 falls in section 2. The modulo brings beats past the end
// back to the start: 192 gives section 0.
const Section& SectionAt(int beat) {
    return Piece[static_cast<std::size_t>((beat / (BarsPerSection * BeatsPerBar)) % Sections)];
}

// Each chord holds for 8 beats. Beat 45 is beat 13 of section 1, and 13 / 8 selects its second
// chord, F. The reference points into the constant Piece table, so it stays valid.
const std::array<int, 3>& ChordAt(int beat) {
    const int inSection = beat % (BarsPerSection * BeatsPerBar);
    return SectionAt(beat).chords[static_cast<std::size_t>(inSection / (2 * BeatsPerBar))];
}

// The tune of a section: one note or rest per half beat, chord tones on the strong steps and neighbours between,
// moving by small steps; the same for every render.
void AddMelody(std::vector<float>& out, int firstBeat, const Section& section) {
    // A generator of its own per section keeps the tune of one section unchanged when another is
    // edited.
    Noise choice(section.seed);
    int degree = 1; // index into the chord, an octave above the pad
    const int steps = BarsPerSection * BeatsPerBar * 2;
    for (int step = 0; step < steps; ++step) {
        const int beat = firstBeat + step / 2;
        // One roll from 0 to 1 decides everything about the step: below 0.22 a rest, below 0.5 a
        // move down, below 0.78 a move up, otherwise the same degree. It also picks passing notes
        // and long notes, so shifting one threshold changes several traits. It is drawn before the
        // rest test, so rests use up a number too.
        const float roll = (choice.Next() + 1.0f) / 2.0f;
        // Rests breathe at the end of every two bars and now and then elsewhere.
        if ((step % 16) >= 14 || roll < 0.22f) {
            continue;
        }
        const auto& chord = ChordAt(beat);
        const bool strong = step % 2 == 0;
        // Degrees 3 and 4 are the chord's first two tones an octave higher. The clamp keeps the
        // tune within these five notes.
        degree = std::clamp(degree + (roll < 0.5f ? -1 : (roll < 0.78f ? 1 : 0)), 0, 4);
        // Over Am, degree 4 gives chord[1] = 3, plus 12 for the upper octave and 12 for the
        // register: 27 semitones above A4.
        int tone = chord[static_cast<std::size_t>(degree % 3)] + (degree >= 3 ? 12 : 0) + 12;
        if (!strong && roll > 0.9f) {
            tone += 2; // a passing note
        }
        const double length = strong && roll > 0.6f ? Beat : Beat / 2;
        // The extra quarter second lets a note ring into the next step instead of stopping at its
        // border.
        AddTone(out, firstBeat * Beat + step * Beat / 2, length + 0.25, Note(tone), Note(tone), 0.2f, 0.01, 0.35, 0.25f,
                true);
    }
}

std::vector<float> MusicBase() {
    std::vector<float> out = Silence(LoopSeconds);
    // Advances by one chord, two bars at a time, so the 192 beats give 24 rounds.
    for (int beat = 0; beat < Beats; beat += 2 * BeatsPerBar) {
        const Section& section = SectionAt(beat);
        const auto& chord = ChordAt(beat);
        for (const int tone : chord) {
            // The pad lasts 0.6 s beyond its chord, matching the 0.6 s attack of the next, so the
            // chords cross-fade. Wrapping carries the last tail into the start of the loop, which
            // hides the seam.
            AddTone(out, beat * Beat, 8 * Beat + 0.6, Note(tone - 12), Note(tone - 12), 0.18f, 0.6, 3.5, 0.3f, true);
        }
        if (section.bass > 0.0f) {
            // Root and fifth, with a pick-up into the next chord in the fuller sections.
            for (int b = 0; b < 8; b += 2) {
                // Plays on beats 0, 2, 4 and 6 of the chord, with the fifth on beat 4 and the root
                // elsewhere, two octaves down. Over Am that is -24, then -17 on beat 4.
                const int tone = (b == 4 ? chord[2] : chord[0]) - 24;
                AddTone(out, (beat + b) * Beat, 2 * Beat, Note(tone), Note(tone), 0.35f * section.bass, 0.01, 0.45,
                        0.2f, true);
            }
            if (section.bass >= 1.0f) {
                // Falls on the last half beat before the chord changes and uses the third of the
                // current chord.
                AddTone(out, (beat + 7.5) * Beat, Beat / 2, Note(chord[1] - 24), Note(chord[1] - 24), 0.25f, 0.01, 0.2,
                        0.2f, true);
            }
        } else {
            AddTone(out, beat * Beat, 8 * Beat, Note(chord[0] - 24), Note(chord[0] - 24), 0.3f, 0.3, 2.5, 0.2f, true);
        }
    }
    for (int section = 0; section < Sections; ++section) {
        const int first = section * BarsPerSection * BeatsPerBar;
        if (Piece[static_cast<std::size_t>(section)].melody) {
            AddMelody(out, first, Piece[static_cast<std::size_t>(section)]);
        }
    }
    // Scaling comes after all voices are mixed; doing it earlier would let later voices exceed the
    // peak.
    return Normalised(std::move(out), 0.45f);
}

std::vector<float> MusicHeat() {
    std::vector<float> out = Silence(LoopSeconds);
    // Each section arpeggiates its chords in its own order.
    constexpr std::array<std::array<int, 8>, 3> patterns = {
        {{0, 1, 2, 1, 0, 2, 1, 2}, {0, 2, 1, 2, 0, 1, 2, 1}, {2, 1, 0, 1, 2, 0, 1, 0}}};
    // Steps are half beats, two per beat, 384 in all.
    for (int step = 0; step < Beats * 2; ++step) {
        const int beat = step / 2;
        const Section& section = SectionAt(beat);
        // Dropping the odd steps leaves the notes that fall on the beat.
        if (section.sparse && step % 2 == 1) {
            continue;
        }
        // Three patterns serve six sections in turn, so sections 0 and 3 share the first one.
        const auto& pattern = patterns[static_cast<std::size_t>((beat / (BarsPerSection * BeatsPerBar)) % 3)];
        const auto& chord = ChordAt(beat);
        // The pattern repeats every bar of 8 steps. Step 67 is beat 33 in section 1: the second
        // pattern's entry 3 is 2, and Am's tone 7 plus 12 gives 19.
        const int tone = chord[static_cast<std::size_t>(pattern[static_cast<std::size_t>(step % 8)])] + 12;
        AddTone(out, step * Beat / 2, 0.4, Note(tone), Note(tone), 0.25f, 0.004, 0.12, 0.15f, true);
    }
    return Normalised(std::move(out), 0.35f);
}

std::vector<float> MusicSpeed() {
    std::vector<float> out = Silence(LoopSeconds);
    // All hits of this layer draw from this one generator, so adding or removing a hit alters the
    // noise of those after it.
    Noise noise(0x5eed01u);
    constexpr int SectionBeats = BarsPerSection * BeatsPerBar;
    for (int beat = 0; beat < Beats; ++beat) {
        const double at = beat * Beat;
        const Section& section = SectionAt(beat);
        const int inSection = beat % SectionBeats;
        // A fill of sixteenths over the last bar of each section leads into the next.
        if (inSection >= SectionBeats - BeatsPerBar && !section.sparse) {
            for (int q = 0; q < 4; ++q) {
                // The four hits lie an eighth of a second apart and grow from gain 0.3 to 0.6,
                // building towards the next section.
                AddNoise(out, noise, at + q * Beat / 4, 0.07, 4000.0, 2000.0, 0.3f + 0.1f * static_cast<float>(q),
                         0.002, 0.04, true);
            }
            // The fast fall in pitch with a short decay makes the tone sound like a drum.
            AddTone(out, at, 0.25, 140.0, 50.0, 0.7f, 0.002, 0.09, 0.0f, true);
            continue;
        }
        // A sparse section keeps the drum on even beats; others have it on every beat outside the
        // fill.
        if (!section.sparse || beat % 2 == 0) {
            AddTone(out, at, 0.25, 120.0, 45.0, 0.9f, 0.002, 0.09, 0.0f, true);
        }
        // Odd beats counted from zero are the second and fourth of the bar, where the backbeat
        // falls.
        if (beat % 2 == 1) {
            AddNoise(out, noise, at, 0.2, 3500.0, 1800.0, 0.6f, 0.002, 0.06, true);
        }
        AddNoise(out, noise, at + Beat / 2, 0.06, 9000.0, 9000.0, 0.25f, 0.001, 0.02, true);
        if (!section.sparse) {
            AddNoise(out, noise, at + Beat / 4, 0.03, 9000.0, 9000.0, 0.1f, 0.001, 0.01, true);
            AddNoise(out, noise, at + 3 * Beat / 4, 0.03, 9000.0, 9000.0, 0.1f, 0.001, 0.01, true);
        }
        // A driving off-beat stab on the chord's root: the layer's push while sped up.
        const double root = Note(ChordAt(beat)[0]);
        AddTone(out, at + Beat / 2, 0.2, root, root, 0.45f, 0.003, 0.08, 0.5f, true);
    }
    return Normalised(std::move(out), 0.9f);
}

// ---- Effects ----

std::vector<float> Destroy(double f0, uint32_t seed) {
    std::vector<float> out = Silence(0.35);
    Noise noise(seed);
    AddNoise(out, noise, 0.0, 0.3, 5000.0, 800.0, 0.8f, 0.001, 0.07);
    // The tone falls one octave while the noise above it darkens, both within 0.3 s of the 0.35 s
    // buffer.
    AddTone(out, 0.0, 0.3, f0, f0 / 2.0, 0.6f, 0.002, 0.09, 0.2f);
    return Normalised(std::move(out), 0.8f);
}

std::vector<float> SpecialDestroy(double f) {
    std::vector<float> out = Silence(1.0);
    AddTone(out, 0.0, 1.0, f, f, 0.5f, 0.002, 0.35);
    // Multiples that are not whole numbers give a metallic, bell-like ring. The higher partials
    // are quieter and die sooner, as in a struck object.
    AddTone(out, 0.0, 1.0, f * 2.76, f * 2.76, 0.25f, 0.002, 0.2);
    AddTone(out, 0.0, 1.0, f * 5.4, f * 5.4, 0.12f, 0.002, 0.1);
    // A fifth above the base, entering 0.06 s late so it is heard as an answer to the strike.
    AddTone(out, 0.06, 0.9, f * 1.5, f * 1.5, 0.3f, 0.002, 0.3);
    return Normalised(std::move(out), 0.85f);
}

// Starts one tone every step seconds; a step of 0 sounds them together as a chord. The buffer ends
// exactly with the last tone: five tones at 0.08 with a tail of 0.4 make 0.8 s, and the last
// starts at 0.32 and lasts 0.48.
std::vector<float> Arpeggio(const std::vector<int>& tones, double step, double decay, float gain, double tail) {
    std::vector<float> out = Silence(step * static_cast<double>(tones.size()) + tail);
    for (std::size_t i = 0; i < tones.size(); ++i) {
        const double f = Note(tones[i]);
        AddTone(out, static_cast<double>(i) * step, step + tail, f, f, gain, 0.003, decay, 0.25f);
    }
    return Normalised(std::move(out), 0.8f);
}

std::vector<float> Sweep(double length, double f0, double f1, double decay, float peak) {
    std::vector<float> out = Silence(length);
    AddTone(out, 0.0, length, f0, f1, 0.6f, 0.004, decay, 0.3f);
    return Normalised(std::move(out), peak);
}

std::vector<float> Click(double f) {
    std::vector<float> out = Silence(0.05);
    AddTone(out, 0.0, 0.05, f, f * 0.8, 0.6f, 0.0005, 0.008);
    return Normalised(std::move(out), 0.6f);
}

std::vector<float> Deny() {
    std::vector<float> out = Silence(0.3);
    AddTone(out, 0.0, 0.11, 196.0, 185.0, 0.5f, 0.003, 0.08, 0.6f);
    // Starts 0.03 s after the first tone ends and lies lower, so two separate falling notes are
    // heard.
    AddTone(out, 0.14, 0.14, 175.0, 165.0, 0.5f, 0.003, 0.08, 0.6f);
    return Normalised(std::move(out), 0.6f);
}

std::vector<float> MergeStart() {
    std::vector<float> out = Silence(0.8);
    Noise noise(0x3e76e5u);
    // The slow attack makes the noise swell until 0.5 s while its cutoff opens, then it fades.
    AddNoise(out, noise, 0.0, 0.8, 300.0, 4000.0, 0.6f, 0.5, 0.6);
    AddTone(out, 0.0, 0.8, 220.0, 660.0, 0.3f, 0.4, 0.8, 0.2f);
    return Normalised(std::move(out), 0.7f);
}

std::vector<float> Shimmer(uint32_t seed, double length) {
    std::vector<float> out = Silence(length);
    Noise noise(seed);
    for (int i = 0; i < 14; ++i) {
        // Spreads the starts over the first 60% of the sound, and each tone lasts to the end of
        // the buffer. The start is drawn before the pitch; swapping the two draws would change the
        // result.
        const double at = (noise.Next() * 0.5 + 0.5) * (length * 0.6);
        // Maps the noise to 12..36 semitones, one to three octaves above A4.
        const int tone = 12 + static_cast<int>((noise.Next() * 0.5 + 0.5) * 24.0);
        AddTone(out, at, length - at, Note(tone), Note(tone), 0.2f, 0.005, 0.3);
    }
    return Normalised(std::move(out), 0.7f);
}

std::vector<float> HoldToOpen(double base) {
    std::vector<float> out = Silence(2.0);
    AddTone(out, 0.0, 2.0, base, base * 2.0, 0.4f, 0.3, 4.0, 0.3f);
    // Both voices double their frequency over the two seconds, so this one stays a fifth above the
    // other throughout.
    AddTone(out, 0.0, 2.0, base * 1.5, base * 3.0, 0.2f, 0.6, 4.0);
    return Normalised(std::move(out), 0.6f);
}

} // namespace

std::vector<Sound> AllSounds() {
    std::vector<Sound> sounds;
    sounds.push_back({"Music/music_base_01.wav", MusicBase()});
    sounds.push_back({"Music/music_heat_01.wav", MusicHeat()});
    sounds.push_back({"Music/music_speed_01.wav", MusicSpeed()});
    constexpr std::array<double, 4> destroyPitches = {320.0, 360.0, 290.0, 400.0};
    for (std::size_t i = 0; i < destroyPitches.size(); ++i) {
        // The index gives names 01 to 04 and a different noise seed for each; the fixed leading
        // zero suits up to nine variants.
        sounds.push_back({"Effects/destroy_0" + std::to_string(i + 1) + ".wav",
                          Destroy(destroyPitches[i], 0xd00du + static_cast<uint32_t>(i))});
    }
    sounds.push_back({"Effects/special_destroy_01.wav", SpecialDestroy(880.0)});
    sounds.push_back({"Effects/special_destroy_02.wav", SpecialDestroy(1046.5)});
    sounds.push_back({"Effects/spawn_01.wav", Sweep(0.18, 300.0, 900.0, 0.08, 0.6f)});
    sounds.push_back({"Effects/merge_start_01.wav", MergeStart()});
    // A step of 0 turns this arpeggio into a chord struck at once, 0.7 s long.
    sounds.push_back({"Effects/merge_finished_01.wav", Arpeggio({0, 4, 7, 12}, 0.0, 0.35, 0.4f, 0.7)});
    sounds.push_back({"Effects/level_change_01.wav", Arpeggio({0, 4, 7, 12, 16}, 0.08, 0.25, 0.4f, 0.4)});
    sounds.push_back({"Ui/click_01.wav", Click(1500.0)});
    sounds.push_back({"Ui/click_02.wav", Click(1750.0)});
    sounds.push_back({"Ui/deny.wav", Deny()});
    sounds.push_back({"Ui/open.wav", Sweep(0.14, 420.0, 840.0, 0.06, 0.5f)});
    sounds.push_back({"Ui/close.wav", Sweep(0.14, 840.0, 420.0, 0.06, 0.5f)});
    sounds.push_back({"Ui/open_overlay_01.wav", Arpeggio({3, 7, 10, 15}, 0.05, 0.3, 0.3f, 0.6)});
    sounds.push_back({"Ui/collect.wav", Arpeggio({26, 31}, 0.06, 0.08, 0.4f, 0.12)});
    sounds.push_back({"Ui/collect_big.wav", Arpeggio({26, 31, 34, 38}, 0.07, 0.12, 0.4f, 0.25)});
    sounds.push_back({"Reward/open_ceremony_01.wav", Shimmer(0xc0ffeeu, 1.4)});
    sounds.push_back({"Reward/open_ceremony_02.wav", Shimmer(0xbeef01u, 1.4)});
    sounds.push_back({"Reward/hold_to_open_01.wav", HoldToOpen(220.0)});
    sounds.push_back({"Reward/hold_to_open_02.wav", HoldToOpen(196.0)});
    sounds.push_back({"Reward/is_open_01.wav", Arpeggio({0, 4, 7, 12, 16, 19, 24}, 0.07, 0.4, 0.35f, 0.9)});
    // The same figure as the first variant, two semitones lower.
    sounds.push_back({"Reward/is_open_02.wav", Arpeggio({-2, 2, 5, 10, 14, 17, 22}, 0.07, 0.4, 0.35f, 0.9)});
    return sounds;
}

// Opening replaces an existing file but does not create folders, so the target folder has to exist
// or the result is false.
bool WriteWav(const std::filesystem::path& file, const std::vector<float>& samples) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) {
        return false;
    }
    // Writes the lowest byte first, as WAV requires, whatever the byte order of the machine.
    const auto put32 = [&out](uint32_t v) {
        const std::array<char, 4> b = {static_cast<char>(v & 0xff), static_cast<char>((v >> 8) & 0xff),
                                       static_cast<char>((v >> 16) & 0xff), static_cast<char>((v >> 24) & 0xff)};
        out.write(b.data(), 4);
    };
    const auto put16 = [&out](uint16_t v) {
        const std::array<char, 2> b = {static_cast<char>(v & 0xff), static_cast<char>((v >> 8) & 0xff)};
        out.write(b.data(), 2);
    };
    const auto dataBytes = static_cast<uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    // The size counts what follows this field: 4 bytes for WAVE, 24 for the format chunk and 8 for
    // the data chunk's header, plus the samples.
    put32(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    put32(16);
    // Format 1 is uncompressed PCM; the next value is the single channel.
    put16(1);
    put16(1);
    put32(SampleRate);
    // Bytes per second, then bytes per sample frame and bits per sample: these must agree with one
    // channel of 16 bits.
    put32(SampleRate * 2);
    put16(2);
    put16(16);
    out.write("data", 4);
    put32(dataBytes);
    for (const float s : samples) {
        // Without the clamp a sample beyond 1.0 would not fit into 16 bits and would wrap to the
        // opposite sign.
        const float clamped = std::clamp(s, -1.0f, 1.0f);
        // The cast through int16_t keeps the two's complement bits of negative samples: -0.5
        // rounds to -16384 and is stored as 0xC000.
        put16(static_cast<uint16_t>(static_cast<int16_t>(std::lround(clamped * 32767.0f))));
    }
    return static_cast<bool>(out);
}

} // namespace SoundSynth
