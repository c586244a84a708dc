#pragma once

#include <functional>
#include <string>

namespace eng {

/// Writes one line to the engine log (stderr by default), printf-style.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

/// Like log(), but only the first time for a given key (e.g. a missing file's name).
void logOnce(const std::string& key, const char* format, ...) __attribute__((format(printf, 2, 3)));

/// Replaces where log lines go (tests capture them); an empty function restores stderr.
void setLogSink(std::function<void(const std::string&)> sink);

/// Forgets the keys of logOnce() (tests).
void resetLogOnce();

} // namespace eng
