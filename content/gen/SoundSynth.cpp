/*
 * Parses recipe files and loudness plans and renders a recipe to mono samples. A recipe's layers
 * or its score are broken into triggers; each trigger runs an oscillator through optional
 * formants, filters and drive, shapes it with an envelope and adds it to one mix buffer of
 * doubles. renderSound then scales that buffer to a loudness or a peak and converts it to floats.
 * Random values come from generators seeded from the file name, and no call changes shared state,
 * so recipes can be rendered in any order and on several threads with the same result.
 */
#include "SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace content {

namespace {

constexpr double kPi = 3.14159265358979323846;

// xorshift32: a fixed, portable noise source.
struct Rng {
    uint32_t s;
    // Xorshift maps 0 to 0 for ever, so a zero seed is replaced by a nonzero constant.
    explicit Rng(uint32_t seed) : s(seed ? seed : 0x9e3779b9u) {}
    uint32_t next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return s;
    }
    // Takes the upper 24 bits and divides by 2^24, so the largest result is 16777215/16777216,
    // just below 1.
    double uniform() { return (next() >> 8) * (1.0 / 16777216.0); } // [0, 1)
    double bipolar() { return uniform() * 2.0 - 1.0; }
};

// FNV-1a of the name, used as the seed of a sound. Adding or reordering recipes therefore leaves
// the noise and jitter of the others unchanged, while renaming a file changes its own.
uint32_t hashName(const std::string& s) {
    uint32_t h = 2166136261u;
    for (unsigned char c : s)
        h = (h ^ c) * 16777619u;
    return h;
}

// Topology-preserving state-variable filter, stable for any cutoff below Nyquist.
struct Svf {
    // State of the two integrators, carried from one sample to the next. Each signal needs its own
    // filter object, fed in sample order.
    double ic1 = 0, ic2 = 0;
    void run(double v0, double fc, double q, double rate, double& low, double& high) {
        double band;
        run(v0, fc, q, rate, low, band, high);
    }
    // Computes low, band and high outputs from one input sample. The coefficients are worked out
    // anew on every call, which lets the caller move the cutoff from sample to sample. At the
    // centre frequency the band output has a gain of q.
    void run(double v0, double fc, double q, double rate, double& low, double& band, double& high) {
        // The tangent below grows without bound towards half the sample rate, so the cutoff stops
        // at 0.45 of the rate: 9922.5 Hz at 22050 Hz.
        fc = std::clamp(fc, 10.0, rate * 0.45);
        const double g = std::tan(kPi * fc / rate);
        const double k = 1.0 / q;
        const double a1 = 1.0 / (1.0 + g * (g + k));
        const double a2 = g * a1;
        const double a3 = g * a2;
        const double v3 = v0 - ic2;
        const double v1 = a1 * ic1 + a2 * v3;
        const double v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2 * v1 - ic1;
        ic2 = 2 * v2 - ic2;
        low = v2;
        band = v1;
        high = v0 - k * v1 - v2;
    }
};

// Returns one sample of a waveform. The phase counts cycles, not radians, and only its fraction
// matters; the three noise waves ignore it and draw from rng instead. The caller keeps brown
// between calls, as it is the running value of the brown noise.
double oscillator(const std::string& wave, double phase, Rng& rng, double& brown) {
    const double ph = phase - std::floor(phase);
    if (wave == "sine")
        return std::sin(2 * kPi * ph);
    if (wave == "square")
        return ph < 0.5 ? 1.0 : -1.0;
    if (wave == "saw")
        return 2.0 * ph - 1.0;
    // Rises from -1 at phase 0 to 1 at 0.5 and falls back: 0.25 and 0.75 both give 0.
    if (wave == "tri")
        return ph < 0.5 ? 4.0 * ph - 1.0 : 3.0 - 4.0 * ph;
    if (wave == "noise")
        return rng.bipolar();
    if (wave == "brown") {
        // A leaky sum of random steps: the factor 0.995 pulls it back to zero so that it does not
        // drift off, and the clamp bounds it.
        brown = std::clamp(brown * 0.995 + rng.bipolar() * 0.12, -1.0, 1.0);
        return brown * 2.5;
    }
    // About 2 samples in 100 are nonzero, which makes some 440 clicks a second at 22050 Hz.
    if (wave == "crackle")
        return rng.uniform() < 0.02 ? rng.bipolar() * 3.0 : 0.0;
    throw std::runtime_error("unknown waveform '" + wave + "'");
}

// Adds one trigger of `layer` at `onset` seconds, with per-trigger random variation.
void renderTrigger(const SoundLayer& L, double onset, double freqScale, double ampScale,
                   uint32_t seed, int rate, bool loop, std::vector<double>& mix) {
    const double amp = L.get("amp", 0.5) * ampScale;
    const double attack = L.get("attack", 0.002);
    const double hold = L.get("hold", 0.0);
    const double decay = L.get("decay", 0.1);
    // Seven decay times bring the envelope down to exp(-7), about 0.001 of its top. With the
    // defaults the trigger lasts 0.002 + 0 + 0.7 = 0.702 s.
    const double len = L.get("len", attack + hold + decay * 7.0);
    const double f0 = L.get("freq", 440) * freqScale;
    // The target is scaled like the start, so pitch jitter and notes shift the whole glide and
    // keep its ratio.
    const double f1 = L.get("to", L.get("freq", 440)) * freqScale;
    // The lower bound keeps the division by sweep defined when a recipe gives 0.
    const double sweep = std::max(1e-4, L.get("sweep", len));
    const double vib = L.get("vib", 0), vibDepth = L.get("vibdepth", 0);
    const double am = L.get("am", 0), amDepth = L.get("amdepth", 0);
    const double lp0 = L.get("lp", 0), lp1 = L.get("lpto", L.get("lp", 0));
    const double hp = L.get("hp", 0);
    const double q = L.get("q", 0.707);
    const double drive = L.get("drive", 0);
    // Formants: centre frequencies gliding like the pitch, weights falling with height.
    const double formant[3][2] = {{L.get("f1", 0), L.get("f1to", L.get("f1", 0))},
                                  {L.get("f2", 0), L.get("f2to", L.get("f2", 0))},
                                  {L.get("f3", 0), L.get("f3to", L.get("f3", 0))}};
    constexpr double kFormantGain[3] = {1.0, 0.6, 0.3};
    const double formantQ = L.get("fq", 7);
    const int total = static_cast<int>(mix.size());
    const int n = static_cast<int>(len * rate);
    const int start = static_cast<int>(std::lround(onset * rate));
    Rng rng(seed);
    double brown = 0, phase = 0;
    Svf lpf, hpf, formantFilter[3];
    for (int i = 0; i < n; ++i) {
        int at = start + i;
        // Wraps events past the end to the start of the buffer, as often as needed. Adding total
        // before the second modulo keeps the index from going negative.
        if (loop)
            at = ((at % total) + total) % total;
        else if (at >= total)
            break;
        if (at < 0)
            continue;
        const double t = static_cast<double>(i) / rate;
        // Glide position, from 0 to 1 over the sweep time and then held at 1. Pitch, formant
        // centres and the low-pass cutoff all follow it.
        const double k = std::min(1.0, t / sweep);
        // Moves by equal ratios in equal times, as pitch is heard: from 440 to 880 Hz the halfway
        // point is 622 Hz, not 660. This needs a nonzero start frequency.
        double f = f0 * std::pow(f1 / f0, k);
        // The depth is in semitones up and down, since twelve of them double the frequency.
        if (vib > 0)
            f *= std::pow(2.0, vibDepth / 12.0 * std::sin(2 * kPi * vib * t));
        // The phase is summed step by step rather than computed as f * t, which would make the
        // wave jump whenever the frequency changes.
        phase += f / rate;
        double s = oscillator(L.wave, phase, rng, brown);
        // f1 switches the formants on; without it f2 and f3 have no effect. The sum of the
        // resonances replaces the raw wave.
        if (formant[0][0] > 0) {
            double shaped = 0;
            for (int f = 0; f < 3; ++f) {
                if (formant[f][0] <= 0)
                    continue;
                double low, band, high;
                const double fc = formant[f][0] * std::pow(formant[f][1] / formant[f][0], k);
                formantFilter[f].run(s, fc, formantQ, rate, low, band, high);
                shaped += band * kFormantGain[f];
            }
            s = shaped;
        }
        if (lp0 > 0) {
            double low, high;
            lpf.run(s, lp0 * std::pow(lp1 / lp0, k), q, rate, low, high);
            s = low;
        }
        if (hp > 0) {
            double low, high;
            hpf.run(s, hp, 0.707, rate, low, high);
            s = high;
        }
        // Dividing by tanh(1 + drive) keeps an input of 1 at 1, so more drive adds distortion and
        // raises quiet parts without raising full-scale peaks.
        if (drive > 0)
            s = std::tanh(s * (1.0 + drive)) / std::tanh(1.0 + drive);
        double env;
        // With attack 0 this branch is never taken, so there is no division by zero. With decay 0
        // the level stays at 1 until the closing fade.
        if (t < attack)
            env = t / attack;
        else if (t < attack + hold)
            env = 1.0;
        else
            env = decay > 0 ? std::exp(-(t - attack - hold) / decay) : 1.0;
        const double tail = len - t; // short fade so that a cut layer does not click
        if (tail < 0.004)
            env *= tail / 0.004;
        // Starts at full level and dips to 1 - amDepth once per cycle, so a depth of 1 reaches
        // silence.
        if (am > 0)
            env *= 1.0 - amDepth * 0.5 * (1.0 - std::cos(2 * kPi * am * t));
        mix[at] += s * env * amp;
    }
}

// Lists the onsets of a layer, then renders a trigger for each. Notes take precedence over
// scatter, and scatter over repeat; the keys of the kinds not chosen are ignored.
void renderLayer(const SoundLayer& L, uint32_t seed, int rate, bool loop, double length,
                 std::vector<double>& mix) {
    Rng rng(seed);
    const double start = L.get("start", 0);
    const double pitchJit = L.get("pitchjit", 0), ampJit = L.get("ampjit", 0);
    const double jitter = L.get("jitter", 0);
    std::vector<std::pair<double, double>> onsets; // (time, frequency scale)
    if (!L.notes.empty()) {
        const double step = L.get("step", 0.1);
        const double f = L.get("freq", 440);
        // renderTrigger multiplies freq by this scale, so dividing by freq makes the note sound at
        // its own pitch: note 880 with freq 440 gives scale 2. The fallback of 440 must stay equal
        // to the one there.
        for (std::size_t i = 0; i < L.notes.size(); ++i)
            onsets.emplace_back(start + step * static_cast<double>(i), L.notes[i] / f);
    } else if (L.p.count("scatter")) {
        const int count = static_cast<int>(L.get("scatter", 0));
        // Spreads the triggers at random between start and the end of the sound.
        for (int i = 0; i < count; ++i)
            onsets.emplace_back(start + rng.uniform() * (length - start), 1.0);
    } else {
        const int repeat = std::max(1, static_cast<int>(L.get("repeat", 1)));
        const double every = L.get("every", 0.1);
        for (int i = 0; i < repeat; ++i)
            onsets.emplace_back(start + every * i, 1.0);
    }
    for (std::size_t i = 0; i < onsets.size(); ++i) {
        // The order of the draws from rng is part of the sound: adding, removing or moving one
        // changes the later values. Timing jitter draws only when it is set, while the pitch and
        // amplitude draws are made even with zero jitter.
        const double t = onsets[i].first + (jitter > 0 ? rng.bipolar() * jitter : 0.0);
        const double fs = onsets[i].second * std::pow(2.0, rng.bipolar() * pitchJit / 12.0);
        // Amplitude jitter only makes a trigger quieter, down to 1 - ampjit.
        const double as = 1.0 - ampJit * rng.uniform();
        // A trigger jittered to before time 0 starts at 0, in loops too. Each one gets its own
        // seed, so repeated noise hits do not sound identical.
        renderTrigger(L, std::max(0.0, t), fs, as, rng.next(), rate, loop, mix);
    }
}

// The band: kick, snare, hat, bass, arpeggio, pad and a lead, all from the layer synth.
void renderMusic(const SoundRecipe& r, std::vector<double>& mix) {
    const MusicRecipe& m = r.music;
    // Length of a sixteenth step in seconds: 0.125 at 120 beats per minute.
    const double stepLen = 60.0 / m.tempo / 4.0;
    const uint32_t seed = hashName(r.file);
    // Takes the layer by value, so setting its pitch leaves the instrument below unchanged. In
    // these instruments "to" is a ratio of the note, unlike in a recipe layer, where it is in Hz:
    // the kick at 110 falls to 0.3 * 110 = 33 Hz.
    auto play = [&](SoundLayer L, double t, double freq) {
        L.p["freq"] = freq;
        if (L.p.count("to"))
            L.p["to"] = L.p["to"] * freq;
        // Mixing the onset in milliseconds into the seed varies the noise from hit to hit but not
        // from run to run. Looping is always on here, so notes ringing past the last bar continue
        // under the first.
        renderTrigger(L, t, 1.0, 1.0, seed ^ hashName(L.wave) ^ static_cast<uint32_t>(t * 1000),
                      r.rate, true, mix);
    };
    SoundLayer kick{"sine", {{"amp", 0.9}, {"decay", 0.12}, {"to", 0.3}, {"sweep", 0.08}}, {}};
    SoundLayer snare{"noise", {{"amp", 0.35}, {"decay", 0.07}, {"lp", 6000}, {"hp", 900}}, {}};
    SoundLayer snareBody{"tri", {{"amp", 0.3}, {"decay", 0.05}}, {}};
    SoundLayer hat{"noise", {{"amp", 0.12}, {"decay", 0.025}, {"hp", 6000}}, {}};
    SoundLayer bass{"saw", {{"amp", 0.32}, {"decay", 0.22}, {"lp", 700}, {"lpto", 250}}, {}};
    SoundLayer arp{"square", {{"amp", 0.08}, {"decay", 0.09}, {"lp", 2600}}, {}};
    SoundLayer pad{"saw", {{"amp", 0.05}, {"attack", 0.3}, {"decay", 4.0}, {"lp", 1100}}, {}};
    SoundLayer lead{"square",
                    {{"amp", 0.13},
                     {"attack", 0.01},
                     {"decay", 0.5},
                     {"lp", 3000},
                     {"vib", 5.5},
                     {"vibdepth", 0.15}},
                    {}};
    const int steps = m.bars * 16;
    for (int s = 0; s < steps; ++s) {
        const int bar = s / 16, pos = s % 16;
        const double t = s * stepLen;
        // With fewer chords than bars the progression repeats. The list must not be empty, which
        // readSoundRecipes checks.
        const auto& chord = m.chords[bar % m.chords.size()];
        auto hit = [&](const std::string& pattern) {
            // Steps beyond the end of a short pattern are silent.
            return pos < static_cast<int>(pattern.size()) && pattern[pos] == 'x';
        };
        if (m.drums.count("kick") && hit(m.drums.at("kick")))
            play(kick, t, 110);
        if (m.drums.count("snare") && hit(m.drums.at("snare"))) {
            // Noise ignores the pitch; the 1 only keeps the frequency ratio in renderTrigger
            // defined.
            play(snare, t, 1);
            play(snareBody, t, 190);
        }
        if (m.drums.count("hat") && hit(m.drums.at("hat")))
            play(hat, t, 1);
        // Two octaves below the chord's root: an A chord (440 Hz) gives a bass note of 110 Hz.
        if (hit(m.bass))
            play(bass, t, chord[0] / 4.0);
        // Moves to the next chord tone every two steps and plays steps 4 to 7 and 12 to 15 an
        // octave higher. With a triad, step 6 takes tone 3 % 3 = 0, the root, doubled.
        if (hit(m.arp))
            play(arp, t, chord[(pos / 2) % chord.size()] * (pos % 8 < 4 ? 1.0 : 2.0));
        if (pos == 0) {
            for (double f : chord) {
                SoundLayer pv = pad;
                pv.p["len"] = 16 * stepLen;
                play(pv, t, f / 2.0);
                play(pv, t + 0.003, f / 2.0 * 1.004); // slight detune for width
            }
        }
    }
    double t = 0;
    const double loopLen = steps * stepLen;
    // The melody repeats until the loop is full. The small margin absorbs rounding in the summed
    // step lengths, which could otherwise start one more note right at the end.
    while (t < loopLen - 1e-9) {
        for (const auto& [freq, len] : m.melody) {
            if (t >= loopLen - 1e-9)
                break;
            if (freq > 0) {
                SoundLayer L = lead;
                // Stopping at 95 % of the note's time leaves a short gap, so repeated notes stay
                // distinct.
                L.p["len"] = len * stepLen * 0.95;
                play(L, t, freq);
            }
            t += len * stepLen;
        }
        // Without notes t would never advance and the loop would not end.
        if (m.melody.empty())
            break;
    }
}

// RMS of the loudest 50 ms window (hops of 5 ms), by running sums of squares.
template <class Sample> double loudestWindowRms(const std::vector<Sample>& s, int rate) {
    const std::size_t n = s.size();
    if (n == 0 || rate <= 0)
        return 0;
    // At 22050 Hz the window is 1102 samples and the hop 110. A sound shorter than 50 ms is
    // measured over its whole length.
    const std::size_t win = std::clamp<std::size_t>(static_cast<std::size_t>(rate / 20), 1, n);
    const std::size_t hop = std::max<std::size_t>(1, win / 10);
    // sums[i] holds the sum of the first i squares, so a window's energy is one subtraction,
    // whatever its length.
    std::vector<double> sums(n + 1, 0.0);
    for (std::size_t i = 0; i < n; ++i)
        sums[i + 1] = sums[i] + static_cast<double>(s[i]) * static_cast<double>(s[i]);
    double loudest = 0;
    for (std::size_t at = 0; at + win <= n; at += hop)
        loudest = std::max(loudest, sums[at + win] - sums[at]);
    return std::sqrt(loudest / static_cast<double>(win));
}

// Above the knee, peaks bend smoothly towards the ceiling instead of being cut.
double softLimit(double v, double ceiling) {
    // The curve leaves the knee with slope 1, so the join is smooth, and approaches the ceiling.
    // With ceiling 0.85 the knee is 0.595 and the room 0.255: an input of 1.0 comes out at about
    // 0.83, and 0.5 passes unchanged.
    const double knee = 0.7 * ceiling, room = ceiling - knee, a = std::fabs(v);
    if (a <= knee)
        return v;
    return std::copysign(knee + room * std::tanh((a - knee) / room), v);
}

std::string trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos)
        return "";
    return s.substr(b, s.find_last_not_of(" \t\r") - b + 1);
}

std::vector<std::string> split(const std::string& s) {
    std::istringstream in(s);
    std::vector<std::string> out;
    std::string w;
    while (in >> w)
        out.push_back(w);
    return out;
}

// "Am", "F", "C7", "Dm", "E" ... as frequencies of octave 4, root first.
std::vector<double> chordFrequencies(const std::string& name) {
    // Splits the name into root letter, optional accidental and chord kind: "Bbm7" gives root "Bb"
    // and kind "m7".
    std::size_t i = 1;
    std::string root = name.substr(0, 1);
    if (name.size() > 1 && (name[1] == '#' || name[1] == 'b'))
        root += name[i++];
    const std::string kind = name.substr(i);
    const double f = noteFrequency(root + "4");
    std::vector<int> semis;
    if (kind.empty())
        semis = {0, 4, 7};
    else if (kind == "m")
        semis = {0, 3, 7};
    else if (kind == "7")
        semis = {0, 4, 7, 10};
    else if (kind == "m7")
        semis = {0, 3, 7, 10};
    else if (kind == "sus")
        semis = {0, 5, 7};
    else
        throw std::runtime_error("unknown chord '" + name + "'");
    std::vector<double> out;
    for (int s : semis)
        out.push_back(f * std::pow(2.0, s / 12.0));
    return out;
}

} // namespace

double noteFrequency(const std::string& name) {
    static const int base[7] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G from C
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G')
        throw std::runtime_error("bad note name '" + name + "'");
    // An accidental may push this to -1 or 12; the sum below carries it into the neighbouring
    // octave, so "Cb4" equals "B3".
    int semi = base[name[0] - 'A'];
    std::size_t i = 1;
    if (name[i] == '#') {
        ++semi;
        ++i;
    } else if (name[i] == 'b') {
        --semi;
        ++i;
    }
    // Only digits may follow, so a missing or negative octave is rejected before stoi sees it.
    if (i >= name.size() || name.find_first_not_of("0123456789", i) != std::string::npos)
        throw std::runtime_error("bad note name '" + name + "'");
    const int octave = std::stoi(name.substr(i));
    // MIDI note number, with A4 at (4 + 1) * 12 + 9 = 69, which gives 440 Hz.
    const int midi = (octave + 1) * 12 + semi;
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// Reads line by line: a header in brackets opens a recipe, and the lines after it add to that last
// recipe. A line is taken in turn as a header, a music line, a "key = values" line of the score,
// or else a layer.
std::vector<SoundRecipe> readSoundRecipes(const std::string& path) {
    std::ifstream in(path);
    if (!in)
        throw std::runtime_error("cannot open the sound recipes " + path);
    std::vector<SoundRecipe> out;
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        ++lineNo;
        // A comment starts with '#' at the start of a line or after a blank ("G#5" is a note).
        std::size_t hashPos = raw.find('#');
        // In "notes=G#5 # high" the first '#' follows a letter and is skipped; the second follows
        // a blank and cuts the line.
        while (hashPos != std::string::npos && hashPos > 0 && raw[hashPos - 1] != ' ' &&
               raw[hashPos - 1] != '\t')
            hashPos = raw.find('#', hashPos + 1);
        const std::string s = trim(hashPos == std::string::npos ? raw : raw.substr(0, hashPos));
        if (s.empty())
            continue;
        const std::string where = path + ":" + std::to_string(lineNo) + ": ";
        try {
            auto words = split(s);
            if (words[0].front() == '[') {
                const auto close = s.find(']');
                if (close == std::string::npos)
                    throw std::runtime_error("missing ']'");
                SoundRecipe r;
                // Cut from the line rather than from its words, so a file name may contain blanks.
                r.file = s.substr(1, close - 1);
                for (const auto& w : split(s.substr(close + 1))) {
                    const auto eq = w.find('=');
                    const std::string k = w.substr(0, eq);
                    // "loop" stands alone, so a setting may lack '='. For a numeric one the empty
                    // value makes stod or stoi throw.
                    const std::string v = eq == std::string::npos ? "" : w.substr(eq + 1);
                    if (k == "length")
                        r.length = std::stod(v);
                    else if (k == "loop")
                        r.loop = true;
                    else if (k == "peak")
                        r.peak = std::stod(v);
                    else if (k == "rate")
                        r.rate = std::stoi(v);
                    else if (k == "class")
                        r.kind = v;
                    else
                        throw std::runtime_error("unknown sound setting '" + k + "'");
                }
                out.push_back(r);
                continue;
            }
            if (out.empty())
                throw std::runtime_error("a layer before the first [file] header");
            SoundRecipe& r = out.back();
            if (words[0] == "music") {
                r.isMusic = true;
                r.loop = true;
                for (std::size_t i = 1; i < words.size(); ++i) {
                    const auto eq = words[i].find('=');
                    const std::string k = words[i].substr(0, eq);
                    const std::string v = words[i].substr(eq + 1);
                    if (k == "tempo")
                        r.music.tempo = std::stod(v);
                    else if (k == "bars")
                        r.music.bars = std::stoi(v);
                    else
                        throw std::runtime_error("unknown music setting '" + k + "'");
                }
                // Replaces any length from the header so that the buffer matches what renderMusic
                // plays: 8 bars at tempo 120 make 16 s.
                r.length = r.music.bars * 16 * 60.0 / r.music.tempo / 4.0;
                continue;
            }
            // Blanks around '=' tell a score line from a layer, whose parameters are written
            // key=value in one word.
            if (words.size() >= 3 && words[1] == "=") {
                const std::string& k = words[0];
                std::vector<std::string> rest(words.begin() + 2, words.end());
                if (k == "chords") {
                    // Chords and melody notes are appended, so they can run over several lines; a
                    // repeated drum, bass or arp line replaces the earlier one.
                    for (const auto& c : rest)
                        r.music.chords.push_back(chordFrequencies(c));
                } else if (k == "kick" || k == "snare" || k == "hat") {
                    r.music.drums[k] = rest[0];
                } else if (k == "bass") {
                    r.music.bass = rest[0];
                } else if (k == "arp") {
                    r.music.arp = rest[0];
                } else if (k == "melody") {
                    for (const auto& n : rest) {
                        const auto colon = n.find(':');
                        const std::string note = n.substr(0, colon);
                        // "A4:4" lasts four steps and "A4" one; "-" is a rest, stored as frequency
                        // 0.
                        const int len =
                            colon == std::string::npos ? 1 : std::stoi(n.substr(colon + 1));
                        r.music.melody.emplace_back(note == "-" ? 0.0 : noteFrequency(note), len);
                    }
                } else {
                    throw std::runtime_error("unknown music line '" + k + "'");
                }
                continue;
            }
            SoundLayer L;
            L.wave = words[0];
            for (std::size_t i = 1; i < words.size(); ++i) {
                const auto eq = words[i].find('=');
                if (eq == std::string::npos)
                    throw std::runtime_error("expected key=value, got '" + words[i] + "'");
                const std::string k = words[i].substr(0, eq);
                const std::string v = words[i].substr(eq + 1);
                if (k == "notes") {
                    std::stringstream ns(v);
                    std::string n;
                    while (std::getline(ns, n, ','))
                        L.notes.push_back(noteFrequency(n));
                } else {
                    L.p[k] = std::stod(v);
                }
            }
            double brown = 0;
            Rng probe(1);
            oscillator(L.wave, 0, probe, brown); // rejects an unknown waveform here
            r.layers.push_back(L);
        } catch (const std::exception& e) {
            // Puts file and line before errors from the helpers and from stod, which do not know
            // them.
            throw std::runtime_error(where + e.what());
        }
    }
    // Checked only after the whole file, because chords and layers come on lines after their
    // header.
    for (const auto& r : out) {
        if (r.isMusic && (r.music.chords.empty() || r.music.bars < 1))
            throw std::runtime_error(path + ": music " + r.file + " needs chords and bars");
        if (!r.isMusic && r.layers.empty())
            throw std::runtime_error(path + ": " + r.file + " has no layers");
    }
    return out;
}

double soundLoudness(const std::vector<float>& samples, int rate) {
    const double rms = loudestWindowRms(samples, rate);
    // The threshold avoids the logarithm of 0 and meets the floor exactly, as 1e-10 is -200 dB. A
    // full-scale sine measures about -3 dBFS.
    return rms > 1e-10 ? 20 * std::log10(rms) : -200;
}

std::map<std::string, double> readLoudnessPlan(const std::string& path) {
    std::ifstream in(path);
    if (!in)
        throw std::runtime_error("cannot open the loudness plan " + path);
    std::map<std::string, double> plan;
    std::string raw;
    for (int lineNo = 1; std::getline(in, raw); ++lineNo) {
        // Unlike in the recipes, a '#' anywhere starts a comment here.
        const auto words = split(trim(raw.substr(0, raw.find('#'))));
        if (words.empty())
            continue;
        const std::string where = path + ":" + std::to_string(lineNo) + ": ";
        std::size_t used = 0;
        double db = 0;
        try {
            db = words.size() == 2 ? std::stod(words[1], &used) : 0;
        } catch (const std::exception&) {
            used = 0;
        }
        // Comparing used with the word's length rejects trailing text: in "-18dB" stod reads only
        // 3 of 5 characters. The word count is tested first, so words[1] is not touched on a
        // one-word line. Level 0 is refused because renderSound takes it as no loudness given.
        if (words.size() != 2 || used != words[1].size() || db >= 0 || db < -60)
            throw std::runtime_error(where + "expected '<class> <dBFS from -60 to 0>'");
        if (!plan.emplace(words[0], db).second)
            throw std::runtime_error(where + "class '" + words[0] + "' is planned twice");
    }
    return plan;
}

std::vector<float> renderSound(const SoundRecipe& r) {
    // At least one sample, since wrapping a loop takes indices modulo this length.
    const int total = std::max(1, static_cast<int>(std::lround(r.length * r.rate)));
    std::vector<double> mix(total, 0.0);
    const uint32_t seed = hashName(r.file);
    if (r.isMusic)
        renderMusic(r, mix);
    // The seed depends on the layer's position, so layers of the same wave differ, and inserting a
    // layer changes the noise of those after it. Layers in a music recipe are added on top of the
    // band.
    for (std::size_t i = 0; i < r.layers.size(); ++i)
        renderLayer(r.layers[i], seed + 7919u * static_cast<uint32_t>(i + 1), r.rate, r.loop,
                    r.length, mix);
    const bool toLoudness = r.loudness < 0;
    double gain;
    if (toLoudness) {
        // For -20 dBFS the target is 0.1; a mix whose loudest window has RMS 0.25 gets gain 0.4.
        // The floor avoids dividing by zero for a silent mix, which stays silent.
        gain = std::pow(10.0, r.loudness / 20) / std::max(1e-9, loudestWindowRms(mix, r.rate));
    } else {
        double peak = 1e-9;
        for (double v : mix)
            peak = std::max(peak, std::fabs(v));
        gain = r.peak / peak;
    }
    std::vector<float> out(total);
    // A loop is not faded, as its last sample must lead straight into its first. Then the test
    // below never holds, so there is no division by a zero fade.
    const int fade = r.loop ? 0 : std::min(total, r.rate / 200); // 5 ms, against a final click
    for (int i = 0; i < total; ++i) {
        double v = mix[i] * gain;
        // Limiting comes after the gain is fixed, so a sound with strong peaks can end up a little
        // quieter than its planned level.
        if (toLoudness)
            v = softLimit(v, r.peak);
        if (i >= total - fade)
            v *= static_cast<double>(total - i) / fade;
        out[i] = static_cast<float>(std::clamp(v, -1.0, 1.0));
    }
    return out;
}

} // namespace content
