/*
 * Formats printf-style messages and hands them to a replaceable sink or, without one, to stderr,
 * with a set of keys that holds back repeats.
 */
#include "engine/Log.h"

#include <cstdarg>
#include <cstdio>
#include <unordered_set>

namespace eng {

namespace {
std::function<void(const std::string&)>& sink() {
    static std::function<void(const std::string&)> s;
    return s;
}
std::unordered_set<std::string>& seen() {
    static std::unordered_set<std::string> keys;
    return keys;
}

void emit(const char* format, va_list args) {
    char buffer[1024];
    // Longer messages are cut to 1023 characters plus the terminating zero.
    std::vsnprintf(buffer, sizeof buffer, format, args);
    if (sink()) {
        sink()(buffer);
    } else {
        std::fprintf(stderr, "bulwark: %s\n", buffer);
    }
}
} // namespace

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    emit(format, args);
    va_end(args);
}

void logOnce(const std::string& key, const char* format, ...) {
    // insert() reports false for a key already present, so a repeat returns before any formatting.
    if (!seen().insert(key).second) {
        return;
    }
    va_list args;
    va_start(args, format);
    emit(format, args);
    va_end(args);
}

void setLogSink(std::function<void(const std::string&)> s) {
    sink() = std::move(s);
}

void resetLogOnce() {
    seen().clear();
}

} // namespace eng
