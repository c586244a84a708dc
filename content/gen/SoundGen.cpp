// Every sound file of the game, synthesised from the recipes in content/sound/, brought to the
// loudness its class has in content/sound/loudness.txt and encoded by the extension of its name.
#include "Modules.h"
#include "SoundEncode.h"
#include "SoundSynth.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace content {

namespace {

// File names of the sound manifest (first column of each line).
std::vector<std::string> manifestNames(const std::string& path) {
    // The name column is read as one word, so text after the first blank of a line never reaches
    // the checks in generateSounds. Blank lines and lines starting with '#' give no name.
    std::ifstream in(path);
    if (!in)
        throw std::runtime_error("cannot open the sound manifest " + path);
    std::vector<std::string> names;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string name;
        if (words >> name && name[0] != '#')
            names.push_back(name);
    }
    return names;
}

// FNV-1a hash of the file name, wrapping modulo 2^32. The Ogg stream serial thus depends on the
// name alone and stays the same from run to run, whichever worker encodes the file.
uint32_t serialFor(const std::string& name) {
    uint32_t h = 2166136261u;
    for (unsigned char c : name)
        h = (h ^ c) * 16777619u;
    return h;
}

void makeSound(const GenContext& ctx, const SoundRecipe& r) {
    std::vector<float> samples = renderSound(r);
    // The tail is added after renderSound has scaled and faded the sound, so it is pure silence:
    // 661 samples at 22050 Hz. A loop gets none, because silence there would be heard as a gap at
    // the seam.
    if (!r.loop)
        samples.resize(samples.size() + static_cast<std::size_t>(kEffectTailSeconds * r.rate), 0);
    const std::filesystem::path path = std::filesystem::path(ctx.out) / r.file;
    std::filesystem::create_directories(path.parent_path());
    const std::string ext = path.extension().string();
    // The condition groups as (isMusic or loop), so music and loops get 96 kbps and one-shot
    // effects 64.
    if (ext == ".mp3")
        writeMp3(path.string(), samples, r.rate, r.isMusic || r.loop ? 96 : 64);
    else if (ext == ".ogg")
        writeOgg(path.string(), samples, r.rate, serialFor(r.file));
    else
        throw std::runtime_error("sound " + r.file + ": unknown encoding '" + ext + "'");
}

} // namespace

// Loads and checks all recipes before the first worker starts, so a duplicate, an unknown class or
// a mismatch with the manifest stops the run before any sound is written.
void generateSounds(const GenContext& ctx) {
    std::vector<SoundRecipe> recipes = readSoundRecipes(ctx.sourceDir + "/sound/effects.txt");
    for (auto& r : readSoundRecipes(ctx.sourceDir + "/sound/music.txt"))
        recipes.push_back(std::move(r));

    const std::string planPath = ctx.sourceDir + "/sound/loudness.txt";
    const std::map<std::string, double> plan = readLoudnessPlan(planPath);
    std::set<std::string> have;
    for (auto& r : recipes) {
        // Two recipes with one name would write the same path, perhaps from two workers at once.
        if (!have.insert(r.file).second)
            throw std::runtime_error("content/sound: two recipes for " + r.file);
        const auto level = plan.find(r.kind);
        if (level == plan.end())
            throw std::runtime_error("sound " + r.file + ": class '" + r.kind + "' is not in " +
                                     planPath);
        // readLoudnessPlan rejects levels of 0 and above, so renderSound scales these recipes to a
        // loudness and uses their peak only as the limiter's ceiling.
        r.loudness = level->second;
    }
    const std::string manifest = ctx.sourceDir + "/manifest/sound.txt";
    std::set<std::string> wanted;
    for (const auto& name : manifestNames(manifest)) {
        wanted.insert(name);
        if (!have.count(name))
            throw std::runtime_error(manifest + " lists " + name +
                                     " but content/sound/ has no recipe for it");
    }
    // With the check above, this makes the set of recipes and the set of manifest names equal.
    for (const auto& name : have) {
        if (!wanted.count(name))
            throw std::runtime_error("content/sound/ makes " + name + ", which " + manifest +
                                     " does not list; add it there");
    }

    // Longest first, so that the music does not end up last on a busy worker.
    std::sort(recipes.begin(), recipes.end(),
              [](const SoundRecipe& a, const SoundRecipe& b) { return a.length > b.length; });
    // Shared index of the next recipe. The atomic increment hands each index to one worker only;
    // the recipes themselves are only read while the pool runs.
    std::atomic<std::size_t> next{0};
    std::mutex errorLock;
    std::string error;
    auto worker = [&] {
        for (std::size_t i = next++; i < recipes.size(); i = next++) {
            try {
                makeSound(ctx, recipes[i]);
            } catch (const std::exception& e) {
                // An exception leaving a thread function would end the program, so it is kept as
                // text. The first one wins, and the workers still go through the remaining
                // recipes.
                std::lock_guard<std::mutex> lock(errorLock);
                if (error.empty())
                    error = e.what();
            }
        }
    };
    // hardware_concurrency may return 0 when the count is unknown; the lower bound still gives one
    // worker.
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t)
        pool.emplace_back(worker);
    for (auto& t : pool)
        t.join();
    // Read without the lock, which is fine only because all workers have been joined.
    if (!error.empty())
        throw std::runtime_error(error);
}

} // namespace content
