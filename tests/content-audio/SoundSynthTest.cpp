// The sound recipes' reader and the synthesiser (compiled in from content/gen/).
#include "SoundSynth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>

using content::noteFrequency;
using content::readSoundRecipes;
using content::renderSound;

namespace {

// The name comes from a hash of the text, so equal texts share one path. The caller removes the
// file.
std::string writeTemp(const std::string& text) {
    const auto path = std::filesystem::temp_directory_path() /
                      ("bulwark_recipe_" + std::to_string(std::hash<std::string>{}(text)) + ".txt");
    // The unnamed stream closes at the end of this statement, so the text is written out before
    // the caller opens the path.
    std::ofstream(path) << text;
    return path.string();
}

// A file's text and a piece of the error its reader must give.
struct FaultCase {
    const char* text;
    // Matched as a substring, so a case may leave out the file path and the rest of the message.
    const char* expect;
};

// Each case's text, read from a file by `read`, fails naming the fault.
template <class Read> void expectFaults(std::initializer_list<FaultCase> cases, Read read) {
    for (const FaultCase& c : cases) {
        const std::string path = writeTemp(c.text);
        // Stays empty when the reader does not throw; the search below then finds nothing and the
        // case fails.
        std::string error;
        try {
            read(path);
        } catch (const std::exception& e) {
            error = e.what();
        }
        std::filesystem::remove(path);
        EXPECT_NE(error.find(c.expect), std::string::npos) << c.text << " gave: " << error;
    }
}

} // namespace

TEST(SoundSynth, NoteNames) {
    EXPECT_DOUBLE_EQ(noteFrequency("A4"), 440.0);
    // C4 lies nine semitones below A4: 440 * 2^(-9/12) = 261.626.
    EXPECT_NEAR(noteFrequency("C4"), 261.626, 1e-3);
    EXPECT_DOUBLE_EQ(noteFrequency("A#4"), noteFrequency("Bb4"));
    EXPECT_NEAR(noteFrequency("A5"), 880.0, 1e-9);
    // In turn: a letter outside the scale, no octave, a stray character, lower case, and an
    // accidental after the octave.
    for (const char* bad : {"H4", "A", "Cx4", "c4", "A4b"})
        EXPECT_THROW(noteFrequency(bad), std::runtime_error) << bad;
}

TEST(SoundSynth, RecipeFaultsNameTheLine) {
    expectFaults(
        {
            {"# a comment\nsine amp=1\n", ":2: a layer before the first [file] header"},
            {"[a.mp3] length=1\nwobble amp=1\n", ":2: unknown waveform 'wobble'"},
            {"[a.mp3] length=1 speed=3\nsine\n", ":1: unknown sound setting 'speed'"},
            {"[a.mp3]\nsine amp\n", ":2: expected key=value"},
            {"[a.mp3]\nsine notes=C4,Q9\n", "bad note name 'Q9'"},
            {"[a.mp3]\n", "a.mp3 has no layers"},
        },
        readSoundRecipes);
}

TEST(SoundSynth, RenderIsRepeatableAndScaledToPeak) {
    const std::string path = writeTemp("[x.ogg] length=0.5 peak=0.5\n"
                                       "noise amp=0.9 decay=0.05 lp=3000 # G#5 is not a comment\n"
                                       "sine notes=C5,G#5 step=0.1 freq=440 decay=0.1\n");
    const auto recipes = readSoundRecipes(path);
    std::filesystem::remove(path);
    ASSERT_EQ(recipes.size(), 1u);
    ASSERT_EQ(recipes[0].layers.size(), 2u);
    // Two notes show that the # inside G#5 did not start a comment, while the one after a space on
    // the noise line did.
    EXPECT_EQ(recipes[0].layers[1].notes.size(), 2u);
    const auto a = renderSound(recipes[0]);
    const auto b = renderSound(recipes[0]);
    ASSERT_EQ(a.size(), static_cast<std::size_t>(0.5 * recipes[0].rate));
    // Exact equality although one layer is noise, so the noise must come out the same on each
    // render.
    EXPECT_EQ(a, b);
    float peak = 0;
    for (float v : a)
        peak = std::max(peak, std::fabs(v));
    EXPECT_NEAR(peak, 0.5f, 1e-4);
}

TEST(SoundSynth, LoopingSoundWrapsItsTailToTheStart) {
    // Both recipes use this same layer; only the word loop in the header differs.
    const std::string text = "sine amp=1 freq=200 start=0.9 attack=0.01 hold=0.3 decay=0 len=0.3\n";
    const std::string path =
        writeTemp("[l.mp3] length=1 loop\n" + text + "[c.mp3] length=1\n" + text);
    const auto recipes = readSoundRecipes(path);
    std::filesystem::remove(path);
    ASSERT_EQ(recipes.size(), 2u);
    const auto looped = renderSound(recipes[0]);
    const auto cut = renderSound(recipes[1]);
    // Sum of squares over [from, to), not divided by the count.
    auto energy = [](const std::vector<float>& s, std::size_t from, std::size_t to) {
        double e = 0;
        for (std::size_t i = from; i < to; ++i)
            e += s[i] * s[i];
        return e;
    };
    const std::size_t tenth = looped.size() / 10;
    EXPECT_GT(energy(looped, 0, tenth), 10.0); // 0.9 + 0.3 s wrapped into the first 0.2 s
    // Exactly zero, as the layer starts only at 0.9 s and nothing past the end may come back.
    EXPECT_EQ(energy(cut, 0, tenth), 0.0);
}

TEST(SoundSynth, RenderMeetsItsLoudnessAndKeepsPeaksUnderTheCeiling) {
    struct Case {
        const char* layer;
        double loudness;
    } cases[] = {
        {"sine amp=0.2 freq=440 decay=0.2\n", -30},
        {"sine amp=0.2 freq=440 decay=0.2\n", -12},
        // A spiky shot at a high loudness: its peaks must be limited, not clipped.
        {"noise amp=1 decay=0.01 drive=2\nsine amp=0.3 freq=90 decay=0.2\n", -8},
    };
    for (const Case& c : cases) {
        const std::string path = writeTemp(std::string("[x.mp3] length=1 class=k\n") + c.layer);
        auto recipes = readSoundRecipes(path);
        std::filesystem::remove(path);
        ASSERT_EQ(recipes.size(), 1u);
        EXPECT_EQ(recipes[0].kind, "k");
        // Set directly on the recipe, so no plan file is needed. The first two cases share a layer
        // but aim 18 dB apart, so the target must decide the level, not amp.
        recipes[0].loudness = c.loudness;
        const auto samples = renderSound(recipes[0]);
        EXPECT_NEAR(content::soundLoudness(samples, recipes[0].rate), c.loudness, 1.0) << c.layer;
        float peak = 0;
        for (float v : samples)
            peak = std::max(peak, std::fabs(v));
        // An upper bound only, as here the loudness sets the gain and the peak is just a limit.
        EXPECT_LE(peak, recipes[0].peak) << c.layer;
    }
}

TEST(SoundSynth, LoudnessPlanFaultsNameTheLine) {
    // In turn: a missing value, a word for a number, a level above 0, and a repeated class, which
    // is reported at its second line.
    expectFaults(
        {
            {"gun -9\nui\n", ":2: expected '<class> <dBFS from -60 to 0>'"},
            {"gun loud\n", ":1: expected"},
            {"gun 3\n", ":1: expected"},
            {"gun -9 # shots\ngun -8\n", ":2: class 'gun' is planned twice"},
        },
        content::readLoudnessPlan);
    // The comment line, the trailing comment and the blank line must add no entries.
    const std::string path = writeTemp("# class dBFS\ngun -9 # shots\n\nui -18\n");
    const auto plan = content::readLoudnessPlan(path);
    std::filesystem::remove(path);
    EXPECT_EQ(plan, (std::map<std::string, double>{{"gun", -9}, {"ui", -18}}));
}
