#pragma once
// One attempt at a level, as the bot's table prints it.

#include <iosfwd>
#include <vector>

namespace bot {

struct LevelResult {
    int scene = 0; ///< 1 … 5, as the level select numbers them
    int level = 0; ///< 1 … 8
    bool won = false;
    bool stuck = false; ///< the attempt ran out of frames (a fault, not a defeat)
    long frames = 0;    ///< battle frames, from the battle's start to its result screen
    float health = 0;   ///< health left at the end, 0 … 1
    int stars = 0;      ///< 0 when lost
    int coins = 0;      ///< the balance after the result screen
    int attempt = 1;    ///< 1 for the first try
};

/// Prints the header of the table.
void printTableHeader(std::ostream& out);
/// Prints one row.
void printTableRow(std::ostream& out, const LevelResult& r);
/// Prints the totals of a whole run: levels won, won at the first try, total frames.
void printTableTotals(std::ostream& out, const std::vector<LevelResult>& attempts);

} // namespace bot
