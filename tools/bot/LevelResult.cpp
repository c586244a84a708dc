/*
 * Formats attempts as a fixed-width text table and sums up a whole run in one closing line.
 */
#include "tools/bot/LevelResult.h"

#include <cstdio>
#include <ostream>
#include <set>

namespace bot {

void printTableHeader(std::ostream& out) {
    out << "level  try  result  frames   health  stars  coins\n";
}

void printTableRow(std::ostream& out, const LevelResult& r) {
    char line[128];
    // A win is tested before stuck, so an attempt with both flags set prints as won.
    std::snprintf(line, sizeof line, "%d-%d    %-3d  %-6s  %-7ld  %5.2f   %d      %d\n", r.scene,
                  r.level, r.attempt, r.won ? "won" : (r.stuck ? "stuck" : "lost"), r.frames,
                  static_cast<double>(r.health), r.stars, r.coins);
    out << line;
}

void printTableTotals(std::ostream& out, const std::vector<LevelResult>& attempts) {
    std::set<int> won, firstTry;
    long frames = 0;
    for (const LevelResult& r : attempts) {
        frames += r.frames;
        if (r.won) {
            // Scene and level form one number, 3-4 giving 34, so a level won in several attempts
            // counts once in the set.
            won.insert(r.scene * 10 + r.level);
            if (r.attempt == 1) {
                firstTry.insert(r.scene * 10 + r.level);
            }
        }
    }
    out << "levels won: " << won.size() << ", at the first try: " << firstTry.size()
        << ", attempts: " << attempts.size() << ", battle frames: " << frames << "\n";
}

} // namespace bot
