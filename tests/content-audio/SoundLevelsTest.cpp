// What a listener meets in every generated sound file, decoded as the mixer decodes it: no
// silence before a sound, no sound cut off, loops that join without a step, and the loudness
// its class has in the plan (content/sound/loudness.txt). The measures are tried first on
// small samples that show each fault.
#include "ContentTree.h"
#include "SoundMeasure.h"
#include "SoundSynth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

using namespace contenttest;

namespace {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;
constexpr double kMaxLeadMs = 5;           // a shot must not sound late
constexpr double kLoudnessTolerance = 1.5; // dB around the class's plan
constexpr double kCeilingDb = -0.5;        // no sample may come closer to full scale

// `seconds` of a 220 Hz sine at 0.5 that fades with time constant `decay` (0: steady), after
// `lead` seconds of silence.
std::vector<float> tone(double seconds, double decay, double lead = 0, double freq = 220) {
    std::vector<float> s(static_cast<std::size_t>((lead + seconds) * kRate), 0.0f);
    for (std::size_t i = static_cast<std::size_t>(lead * kRate); i < s.size(); ++i) {
        const double t = static_cast<double>(i) / kRate - lead;
        const double env = decay > 0 ? std::exp(-t / decay) : 1.0;
        s[i] = static_cast<float>(0.5 * env * std::sin(2 * kPi * freq * t));
    }
    return s;
}

std::vector<float> operator+(std::vector<float> a, const std::vector<float>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

} // namespace

TEST(SoundMeasure, FindsLeadingSilenceCutsAndSteppedLoops) {
    struct Case {
        const char* what;
        std::vector<float> samples;
        bool loop;
        double leadMs; // expected, ±1 ms
        bool cut;
        bool stepAtJoin;
    };
    const std::vector<float> silence(kRate / 20, 0.0f); // 50 ms
    const Case cases[] = {
        {"a decaying tone", tone(1.0, 0.08), false, 0, false, false},
        {"encoder delay before it", tone(1.0, 0.08, 0.05), false, 50, false, false},
        {"a tone cut at full level", tone(0.3, 0), false, 0, true, false},
        {"a tone cut, then silence", tone(0.3, 0.2) + silence, false, 0, true, false},
        {"a gap between two decays", tone(0.45, 0.05) + tone(0.3, 0.05), false, 0, false, false},
        {"a cut between two sounds", tone(0.2, 0.2) + silence + tone(0.3, 0.05), false, 0, true,
         false},
        {"a loop of whole periods", tone(1.0, 0), true, 0, false, false},
        {"a loop ending mid-wave", tone(1.0 + 0.3 / 220, 0), true, 0, false, true},
        {"a loop that restarts from silence", silence + tone(1.0, 0), true, 50, true, false},
    };
    for (const Case& c : cases) {
        const SoundLevels m = measureSound(c.samples, kRate, c.loop);
        EXPECT_NEAR(m.leadMs, c.leadMs, 1.0) << c.what;
        EXPECT_EQ(m.cutAt >= 0, c.cut) << c.what << ": cut at " << m.cutAt;
        if (c.loop) {
            EXPECT_EQ(m.seamStep > 2 * m.nearStep, c.stepAtJoin)
                << c.what << ": step " << m.seamStep << " beside steps up to " << m.nearStep;
        }
    }
}

namespace {

// A generated file with what its recipe says about it and what it measures.
struct Measured {
    content::SoundRecipe recipe;
    DecodedSound decoded;
    SoundLevels levels;
};

// Every sound of the manifest, decoded and measured once for all the tests below.
const std::vector<Measured>& measuredSounds() {
    static const std::vector<Measured> all = [] {
        std::map<std::string, content::SoundRecipe> recipes;
        for (const char* book : {"/sound/effects.txt", "/sound/music.txt"})
            for (auto& r : content::readSoundRecipes(contentSource() + book))
                recipes[r.file] = r;
        std::vector<Measured> out;
        for (const auto& e : readManifest("sound")) {
            Measured m;
            m.recipe = recipes.at(e.path);
            m.decoded = decodeSound(contentRoot() + "/" + e.path);
            m.levels = measureSound(m.decoded.samples, m.decoded.rate, m.recipe.loop);
            out.push_back(std::move(m));
        }
        return out;
    }();
    return all;
}

} // namespace

TEST(SoundLevels, EveryFileDecodesToExactlyItsSamples) {
    ASSERT_GT(measuredSounds().size(), 40u);
    for (const Measured& m : measuredSounds()) {
        const content::SoundRecipe& r = m.recipe;
        ASSERT_TRUE(m.decoded.error.empty()) << r.file << ": " << m.decoded.error;
        EXPECT_EQ(m.decoded.rate, r.rate) << r.file;
        // Encoder delay or padding would show as extra samples (silence before a shot, a
        // pause at the join of a loop).
        const long expected =
            std::lround(r.length * r.rate) +
            (r.loop ? 0 : static_cast<long>(content::kEffectTailSeconds * r.rate));
        EXPECT_EQ(static_cast<long>(m.decoded.samples.size()), expected) << r.file;
    }
}

TEST(SoundLevels, SoundsStartAtOnceAndFadeOutInsteadOfStopping) {
    for (const Measured& m : measuredSounds()) {
        const SoundLevels& l = m.levels;
        const std::string& file = m.recipe.file;
        EXPECT_LE(l.leadMs, kMaxLeadMs) << file << " is silent at first";
        EXPECT_LT(l.cutAt, 0) << file << " stops abruptly at " << l.cutAt << " s";
        if (m.recipe.loop)
            continue;
        // What the mixer may drop of an effect's end is silence.
        const std::vector<float>& s = m.decoded.samples;
        const auto tail = static_cast<std::size_t>(0.025 * m.decoded.rate);
        const std::vector<float> end(s.end() - static_cast<std::ptrdiff_t>(tail), s.end());
        EXPECT_LT(content::soundLoudness(end, m.decoded.rate), l.loudDb - 40)
            << file << " still sounds in its last 25 ms";
    }
}

TEST(SoundLevels, LoopsJoinWithoutAStep) {
    int loops = 0;
    for (const Measured& m : measuredSounds()) {
        if (!m.recipe.loop)
            continue;
        ++loops;
        EXPECT_LE(m.levels.seamStep, 1.5 * m.levels.nearStep + 0.002)
            << m.recipe.file << " steps at its join; steps beside it are at most "
            << m.levels.nearStep;
    }
    EXPECT_GE(loops, 2); // both music tracks
}

TEST(SoundLevels, EveryFileIsAsLoudAsItsClassAndNeverClips) {
    const auto plan = content::readLoudnessPlan(contentSource() + "/sound/loudness.txt");
    for (const Measured& m : measuredSounds()) {
        const std::string& file = m.recipe.file;
        ASSERT_TRUE(plan.count(m.recipe.kind)) << file << ": class '" << m.recipe.kind << "'";
        EXPECT_NEAR(m.levels.loudDb, plan.at(m.recipe.kind), kLoudnessTolerance)
            << file << " (" << m.recipe.kind << ")";
        EXPECT_LE(m.levels.peakDb, kCeilingDb) << file;
        EXPECT_EQ(m.levels.clipped, 0) << file;
    }
}

TEST(SoundLevels, PlanPutsShotsAboveTheInterfaceAndMusicUnderEveryEffect) {
    const auto plan = content::readLoudnessPlan(contentSource() + "/sound/loudness.txt");
    for (const char* loud : {"gun", "blast"})
        EXPECT_GE(plan.at(loud) - plan.at("ui"), 6.0) << loud;
    for (const auto& [kind, db] : plan)
        EXPECT_TRUE(kind == "music" || db > plan.at("music")) << kind << " is under the music";
}
