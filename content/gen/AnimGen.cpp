// The sprite animations npc%d.sprite of the battle and their images npc%d.png.
#include "AnimParts.h"
#include "Modules.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace content {

void generateAnimations(const GenContext& ctx) {
    // An empty string stands for "no contact sheets". Otherwise they go beside the output folder:
    // an out of "gen/npc" gives "gen/contact-sheets".
    const std::string sheets =
        ctx.contactSheets
            ? (std::filesystem::path(ctx.out).parent_path() / "contact-sheets").string()
            : std::string();
    std::filesystem::create_directories(ctx.out);
    struct Job {
        std::function<anim::Sheet()> make;
        double sheetScale;
    };
    std::vector<Job> jobs;
    // The lambda copies cls, because it runs only after this loop has ended.
    for (int cls = 1; cls <= 4; ++cls)
        jobs.push_back({[cls] { return anim::soldierSheet(cls); }, 1.0});
    for (int kind = 11; kind <= 15; ++kind)
        jobs.push_back({[kind] { return anim::bossSheet(kind); }, 0.5});
    jobs.push_back({[] { return anim::coverSheet(); }, 0.6});
    jobs.push_back({[] { return anim::weaponSheet(); }, 0.8});
    for (int kind = 300; kind <= 304; ++kind)
        jobs.push_back({[kind] { return anim::projectileSheet(kind); }, 1.0});
    // Each sheet is built here and dropped after its write, so the sheets are not all held in
    // memory together.
    for (const Job& job : jobs)
        job.make().write(ctx.out, sheets, job.sheetScale);
}

} // namespace content
