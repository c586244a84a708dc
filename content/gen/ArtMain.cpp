// generateArt: runs every art job on a small pool of threads.
#include "ArtJobs.h"
#include "Modules.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace content::art {

void LooseFiles::add(const std::string& relPath, Canvas canvas) {
    std::string path = env_.root + "/" + relPath;
    // The length test keeps size() - 4 from wrapping on short names. The match is case-sensitive,
    // so "a.JPG" is written as PNG.
    if (relPath.size() > 4 && relPath.compare(relPath.size() - 4, 4, ".jpg") == 0) {
        writeJpeg(path, canvas, 90);
    } else {
        writePng(path, canvas);
    }
    if (!env_.sheets.empty()) {
        files_.emplace_back(relPath, std::move(canvas));
    }
}

void LooseFiles::finish() {
    if (env_.sheets.empty() || files_.empty()) {
        return;
    }
    // These pointers lead into files_, which must not grow until the sheet is written.
    std::vector<std::pair<std::string, const Canvas*>> items;
    for (const auto& [name, canvas] : files_) {
        items.emplace_back(name, &canvas);
    }
    writeContactSheet(env_.sheets + "/files_" + title_ + ".png", "files: " + title_, items);
}

} // namespace content::art

namespace content {

void generateArt(const GenContext& ctx) {
    using namespace art;
    ArtEnv env;
    env.root = ctx.out;
    if (ctx.contactSheets) {
        env.sheets = (std::filesystem::path(ctx.out).parent_path() / "contact-sheets").string();
        std::filesystem::create_directories(env.sheets);
    }
    std::vector<ArtJob> jobs;
    addBattleJobs(jobs);
    addFrontEndJobs(jobs);
    addSceneJobs(jobs);
    addTypeJobs(jobs);

    std::atomic<size_t> next{0};
    std::mutex errorMutex;
    std::string firstError;
    auto worker = [&] {
        // The atomic increment hands each index to one thread only; a thread stops at its first
        // index past the end. A failing job is caught here, since an exception leaving a thread
        // would end the program, and the remaining jobs still run.
        for (size_t i = next++; i < jobs.size(); i = next++) {
            try {
                jobs[i].run(env);
            } catch (const std::exception& e) {
                std::lock_guard lock(errorMutex);
                if (firstError.empty()) {
                    firstError = jobs[i].name + ": " + e.what();
                }
            }
        }
    };
    // hardware_concurrency may report 0 when unknown, which becomes 2 threads; 64 cores become 8.
    unsigned n = std::clamp(std::thread::hardware_concurrency(), 2u, 8u);
    std::vector<std::thread> pool;
    for (unsigned i = 0; i < n; ++i) {
        pool.emplace_back(worker);
    }
    for (std::thread& t : pool) {
        t.join();
    }
    // All workers have been joined, so firstError is read without the lock.
    if (!firstError.empty()) {
        throw std::runtime_error(firstError);
    }
}

} // namespace content
