// bulwark_content_gen: writes the game's whole content tree.
//
//   bulwark_content_gen OUT_DIR SOURCE_DIR [--contact-sheets] [--only PARTS] [--serial]
//
// OUT_DIR is created if needed; SOURCE_DIR is the repository's content/ folder. PARTS is a
// comma-separated subset of art, sounds, story, animations (default: all). The parts run
// on threads of their own unless --serial is given; each writes only its own files, so
// the result is the same either way.
#include "Modules.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// Reads the command line, resolves the two folders and runs the chosen content parts from one
// table, each on its own thread or one after another with --serial. Arguments are checked before
// anything is created, and a bad command line exits with 2. The parts share one read-only context
// and put their errors into a list guarded by a mutex, so one failing part does not stop the
// others. After all threads have joined, the errors are printed and the exit code is 1 if there
// were some.
struct Part {
    const char* name;
    void (*run)(const content::GenContext&);
};

// Names accepted by --only are checked against this table, and --serial runs the parts in this
// order. The usage text repeats the names and must be changed along with it.
constexpr Part kParts[] = {
    {"art", content::generateArt},
    {"sounds", content::generateSounds},
    {"story", content::generateStory},
    {"animations", content::generateAnimations},
};

int usage(const char* why) {
    std::fprintf(stderr,
                 "bulwark_content_gen: %s\n"
                 "usage: bulwark_content_gen OUT_DIR SOURCE_DIR [--contact-sheets] "
                 "[--only art,sounds,story,animations] [--serial]\n",
                 why);
    return 2;
}

// Empty pieces are kept: "art," gives "art" and "", because start may equal the size once more.
// main then rejects the empty name as unknown. An empty list gives no names at all.
std::vector<std::string> split(const std::string& list) {
    std::vector<std::string> names;
    size_t start = 0;
    while (!list.empty() && start <= list.size()) {
        size_t end = list.find(',', start);
        if (end == std::string::npos) {
            end = list.size();
        }
        names.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    return names;
}

// Compares whole names, so a part is not matched by a longer name that contains it.
bool listed(const std::string& list, const char* name) {
    for (const std::string& n : split(list)) {
        if (n == name) {
            return true;
        }
    }
    return false;
}

} // namespace

int main(int argc, char** argv) {
    content::GenContext ctx;
    std::vector<std::string> positional;
    std::string only;
    bool serial = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--contact-sheets") == 0) {
            ctx.contactSheets = true;
        } else if (std::strcmp(argv[i], "--serial") == 0) {
            serial = true;
        } else if (std::strcmp(argv[i], "--only") == 0) {
            if (i + 1 >= argc) {
                return usage("--only needs a list of parts");
            }
            // Steps over the value so that it is not taken for a folder. Whatever follows is used,
            // so "--only --serial" fails later as an unknown part.
            only = argv[++i];
        } else if (argv[i][0] == '-' && argv[i][1] == '-') {
            // Only a double dash marks an option; an argument with a single dash counts as a
            // folder.
            return usage((std::string("unknown option ") + argv[i]).c_str());
        } else {
            positional.push_back(argv[i]);
        }
    }
    if (positional.size() != 2) {
        return usage("expected OUT_DIR and SOURCE_DIR");
    }
    // Without --only, or with an empty list, this loop does nothing and all parts run.
    for (const std::string& name : split(only)) {
        bool known = false;
        for (const Part& part : kParts) {
            known = known || name == part.name;
        }
        if (!known) {
            return usage(("unknown part '" + name + "'").c_str());
        }
    }

    std::error_code ec;
    // A folder that already exists is not an error here, so a second run can write into the same
    // tree.
    std::filesystem::create_directories(positional[0], ec);
    if (ec) {
        std::fprintf(stderr, "bulwark_content_gen: cannot create %s: %s\n", positional[0].c_str(),
                     ec.message().c_str());
        return 1;
    }
    // Absolute paths keep the parts independent of the working directory. Normalising only tidies
    // the text and does not resolve symbolic links.
    ctx.out = std::filesystem::absolute(positional[0]).lexically_normal().string();
    ctx.sourceDir = std::filesystem::absolute(positional[1]).lexically_normal().string();
    if (!std::filesystem::is_directory(ctx.sourceDir)) {
        std::fprintf(stderr, "bulwark_content_gen: source folder %s does not exist\n",
                     ctx.sourceDir.c_str());
        return 1;
    }

    std::mutex failuresMutex;
    std::vector<std::string> failures;
    // The catch has to be inside, because an exception that leaves a thread's function ends the
    // whole program. A failed part returns early and prints no "done" line.
    auto runPart = [&](const Part& part) {
        auto start = std::chrono::steady_clock::now();
        try {
            part.run(ctx);
        } catch (const std::exception& e) {
            std::lock_guard lock(failuresMutex);
            failures.push_back(std::string(part.name) + ": " + e.what());
            return;
        }
        auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::steady_clock::now() - start)
                      .count();
        std::lock_guard lock(failuresMutex);
        std::fprintf(stderr, "bulwark_content_gen: %s done in %lld ms\n", part.name,
                     static_cast<long long>(ms));
    };

    std::vector<std::thread> threads;
    for (const Part& part : kParts) {
        if (!only.empty() && !listed(only, part.name)) {
            continue;
        }
        if (serial) {
            runPart(part);
        } else {
            // The thread copies the lambda, but its captures still refer to main's variables, so
            // every thread must be joined before main returns.
            threads.emplace_back(runPart, std::cref(part));
        }
    }
    for (std::thread& t : threads) {
        t.join();
    }
    // After the joins no other thread is left, so the list can be read without the lock.
    if (!failures.empty()) {
        for (const std::string& f : failures) {
            std::fprintf(stderr, "bulwark_content_gen: failed: %s\n", f.c_str());
        }
        return 1;
    }
    return 0;
}
