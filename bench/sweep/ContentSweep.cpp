// The damaged-content sweep: each picture, atlas, animation, font and text dictionary of the
// built content is deleted, emptied and cut in half, in turn, and the whole game is played
// headless over it (in a child process per case); prints one row per case and the cases that
// did not survive.
//
//   bulwark_content_sweep [--jobs N] [--timeout S] [NAME-PART ...]
//   (only the files whose name contains one of the NAME-PARTs, when given)

#include "tests/support/Headless.h"
#include "tests/sweep/DamagedContent.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

using namespace bulwark::test;

int main(int argc, char** argv) {
    int jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency() / 2));
    int timeout = 600;
    std::vector<std::string> parts;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if ((a == "--jobs" || a == "--timeout") && i + 1 < argc) {
            (a == "--jobs" ? jobs : timeout) = std::atoi(argv[++i]);
        } else if (!a.empty() && a[0] != '-') {
            parts.push_back(a);
        } else {
            std::fprintf(stderr, "usage: %s [--jobs N] [--timeout S] [NAME-PART ...]\n", argv[0]);
            return 2;
        }
    }
    const std::string content = Headless::contentDir();
    std::vector<DamageCase> cases;
    for (const std::string& file : damageableFiles(content)) {
        bool wanted = parts.empty();
        for (const std::string& part : parts) {
            wanted = wanted || file.find(part) != std::string::npos;
        }
        if (wanted) {
            for (Damage d : {Damage::Deleted, Damage::Emptied, Damage::Truncated}) {
                cases.push_back({file, d});
            }
        }
    }
    std::printf("%zu cases over %s, %d at a time\n", cases.size(), content.c_str(), jobs);
    std::fflush(stdout);
    std::vector<DamageOutcome> outcomes = playWithDamagedContent(content, cases, jobs, timeout);
    int failed = 0;
    for (size_t i = 0; i < cases.size(); ++i) {
        std::printf("| %-40s | %-7s | %-10s |\n", cases[i].file.c_str(),
                    damageName(cases[i].damage), outcomes[i].how.c_str());
        failed += outcomes[i].survived ? 0 : 1;
    }
    for (size_t i = 0; i < cases.size(); ++i) {
        if (!outcomes[i].survived) {
            std::printf("\n== %s %s: %s\n%s", cases[i].file.c_str(), damageName(cases[i].damage),
                        outcomes[i].how.c_str(), outcomes[i].log.c_str());
        }
    }
    std::printf("\n%zu cases, %d did not survive\n", cases.size(), failed);
    return failed == 0 ? 0 : 1;
}
