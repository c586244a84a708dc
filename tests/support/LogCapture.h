#pragma once

#include "engine/Log.h"

#include <string>
#include <vector>

namespace bulwark::test {

/// Collects the engine's log lines while alive (and clears the log-once memory first, so
/// one-time messages show again); puts back the default sink when it goes.
struct LogCapture {
    std::vector<std::string> lines;
    LogCapture() {
        eng::resetLogOnce();
        eng::setLogSink([this](const std::string& line) { lines.push_back(line); });
    }
    ~LogCapture() { eng::setLogSink({}); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    /// Every line captured, each ending in a newline.
    std::string all() const {
        std::string s;
        for (const auto& l : lines) {
            s += l + "\n";
        }
        return s;
    }
};

} // namespace bulwark::test
