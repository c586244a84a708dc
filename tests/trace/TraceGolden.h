#pragma once
// A scenario's trace checked against its golden file (tests/trace/golden/NAME.trace), or
// written there when BULWARK_UPDATE_TRACES=1 (scripts/update-traces). On a difference the
// check names the first differing window and event line, writes the run's whole trace and
// the readable dump of every frame of that window into the build tree's trace-out/ folder,
// and fails.

#include "tests/trace/TraceRecorder.h"

#include <functional>
#include <string>

namespace bulwark::test {

/// True when goldens are being written, not checked.
bool updatingTraces();
/// The golden folder of the source tree (ends in '/').
std::string goldenDir();
/// The folder failures and dumps are written to (ends in '/'; made on demand).
std::string traceOutDir();

/// A scenario: plays the game from a fresh start, with the recorder attached over what it
/// plays. It must run the same each time it is called in a process.
using Scenario = std::function<void(TraceRecorder&)>;

/// Plays the scenario and checks (or writes) golden/NAME.trace with gtest assertions.
/// BULWARK_TRACE_DUMP=FIRST-LAST also writes the dump of those frames (e.g. on the commit a
/// golden came from, to compare with a failure's dump).
void checkTrace(const std::string& name, const Scenario& play);

/// Reads a whole file ("" when it cannot be read).
std::string readFile(const std::string& path);
/// Writes a whole file; false on failure.
bool writeFile(const std::string& path, const std::string& bytes);

} // namespace bulwark::test
