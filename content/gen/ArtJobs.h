#pragma once
// The art generator's work list: each job draws and writes a group of files (one atlas, a
// set of backgrounds, the fonts …). Jobs share nothing but the read-only environment, so
// they run on a pool of threads and the output does not depend on their order.
#include "ArtFiles.h"

#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace content::art {

/// Where a job writes.
struct ArtEnv {
    std::string root;   ///< the content tree
    std::string sheets; ///< contact-sheet folder, or "" when none are wanted
};

/// One unit of work.
struct ArtJob {
    std::string name;
    std::function<void(const ArtEnv&)> run;
};

/// Loose picture files of a job (PNG or JPEG by extension), kept for its contact sheet.
class LooseFiles {
public:
    LooseFiles(const ArtEnv& env, std::string title) : env_(env), title_(std::move(title)) {}
    /// Writes `canvas` as `relPath` under the content root and keeps it for the sheet.
    void add(const std::string& relPath, Canvas canvas);
    /// Writes the contact sheet of everything added (when sheets are wanted).
    void finish();

private:
    const ArtEnv& env_;
    std::string title_;
    std::vector<std::pair<std::string, Canvas>> files_;
};

/// A numbered name: `fmt` with one %d filled in by i (names are short; a longer one is cut).
inline std::string num(const char* fmt, int i) {
    char buf[64];
    std::snprintf(buf, sizeof buf, fmt, i);
    return buf;
}

void addBattleJobs(std::vector<ArtJob>& jobs);   ///< gameList, gameTxList, battle files
void addFrontEndJobs(std::vector<ArtJob>& jobs); ///< chengjiulingqu/ atlases and files
void addSceneJobs(std::vector<ArtJob>& jobs);    ///< the .jpg backgrounds
void addTypeJobs(std::vector<ArtJob>& jobs);     ///< bitmap fonts, digit strips, particles

} // namespace content::art
