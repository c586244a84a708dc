#pragma once
// The game played over content with one file damaged (deleted, emptied or cut), each case in a
// child process of its own, so that a crash is the case's outcome and not the caller's end.
// Shared by the damaged-content test (a table of files) and bench/sweep (every file).

#include <string>
#include <vector>

namespace bulwark::test {

/// How the file of a case is damaged: gone, empty, or cut to its first half.
enum class Damage { Deleted, Emptied, Truncated };

/// One file of the content folder (a name relative to it) and its damage.
struct DamageCase {
    std::string file;
    Damage damage;
};

/// What became of the game playing a case.
struct DamageOutcome {
    bool survived = false;
    std::string how; ///< "survived", "signal 11", "exit 1", "timed out"
    std::string log; ///< the last lines the child wrote
};

/// "deleted", "emptied" or "cut".
const char* damageName(Damage d);

/// Every picture, atlas, animation, font and text dictionary of the content folder (names
/// relative to it, in order): the files the screens load to show something.
std::vector<std::string> damageableFiles(const std::string& contentDir);

/// Plays every screen headless (start-up and the front end, battles of every scene with
/// shots that hit, each boss, every effect, the battle's overlays, both results screens,
/// drawing each) on a copy of `contentDir` in which the case's file is damaged. The cases run
/// in child processes, `jobs` at a time, each ended after `timeoutSeconds`; the outcomes come
/// in the order of the cases.
std::vector<DamageOutcome> playWithDamagedContent(const std::string& contentDir,
                                                  const std::vector<DamageCase>& cases, int jobs,
                                                  int timeoutSeconds);

/// The play itself, in this process, on the content folder the Headless fixture finds.
void playEveryScreen();

} // namespace bulwark::test
