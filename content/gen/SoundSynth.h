#pragma once
// A small deterministic synthesiser: sounds are sums of enveloped, filtered layers, and music is
// a chord progression played by a fixed band. Recipes come from content/sound/*.txt.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace content {

/// One voice of an effect: a waveform under an envelope, triggered once or many times.
struct SoundLayer {
    std::string wave = "sine";       ///< sine, square, saw, tri, noise, brown, crackle
    std::map<std::string, double> p; ///< numeric parameters (amp, start, attack, decay, freq ...)
    std::vector<double> notes;       ///< frequencies (Hz) played one after another, `step` apart
    // Formants f1 f2 f3 (gliding to f1to f2to f3to) make a voice: the wave passes through three
    // resonances, as a throat shapes a vowel.
    double get(const std::string& key, double fallback) const {
        auto it = p.find(key);
        return it == p.end() ? fallback : it->second;
    }
};

/// Parameters of the band that plays a music recipe.
struct MusicRecipe {
    double tempo = 120;                         ///< beats per minute, four 16th steps a beat
    int bars = 8;                               ///< length of the loop in bars of 16 steps
    std::vector<std::vector<double>> chords;    ///< per bar: the chord's frequencies, root first
    std::map<std::string, std::string> drums;   ///< "kick", "snare", "hat": 16 chars of x and .
    std::string bass, arp;                      ///< 16-step patterns
    std::vector<std::pair<double, int>> melody; ///< (frequency or 0 for a rest, steps)
};

/// A sound file to make: its name, encoding (by extension), length and content.
struct SoundRecipe {
    std::string file;    ///< path in the content tree, e.g. "sound/jinbi.ogg"
    double length = 1;   ///< seconds
    bool loop = false;   ///< events past the end wrap to the start, for seamless loops
    double peak = 0.85;  ///< without a loudness: the loudest sample; with one: the ceiling
    int rate = 22050;    ///< sample rate, Hz
    std::string kind;    ///< the loudness class ("gun", "ui" ...), a key of the loudness plan
    double loudness = 0; ///< when below 0: dBFS of the loudest 50 ms, see soundLoudness
    std::vector<SoundLayer> layers;
    bool isMusic = false;
    MusicRecipe music;
};

/// Parses a recipe file; throws std::runtime_error naming file and line on a fault.
std::vector<SoundRecipe> readSoundRecipes(const std::string& path);

/// Frequency of a note name such as "A4", "C#5", "Bb3"; throws on a bad name.
double noteFrequency(const std::string& name);

/// Silence the generator adds after every sound that does not loop. The mixer's loader of MP3
/// effects drops the last fragment it decodes (1024 frames, 23 ms at 44.1 kHz): what it drops
/// must be silence.
constexpr double kEffectTailSeconds = 0.03;

/// The loudness plan: dBFS of the loudest 50 ms of every sound of a class, by class name.
/// Lines "<class> <dBFS>"; throws std::runtime_error naming file and line on a fault.
std::map<std::string, double> readLoudnessPlan(const std::string& path);

/// How loud samples are heard: the RMS of their loudest 50 ms window, in dBFS (-200 when
/// silent). The generator scales to it and the content tests measure it.
double soundLoudness(const std::vector<float>& samples, int rate);

/// Renders a recipe to mono samples in [-1, 1]; the same recipe always gives the same samples.
/// With a loudness the mix is scaled to it and peaks above `peak` are softly limited;
/// otherwise it is scaled so that its loudest sample is `peak`.
std::vector<float> renderSound(const SoundRecipe& recipe);

} // namespace content
