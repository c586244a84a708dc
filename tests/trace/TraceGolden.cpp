#include "tests/trace/TraceGolden.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

namespace bulwark::test {

namespace {

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) {
        out.push_back(l);
    }
    return out;
}

std::string joinLines(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) {
        out += l;
        out += '\n';
    }
    return out;
}

bool isWindow(const std::string& l) {
    return l.rfind("w ", 0) == 0;
}

// The frame a line is about: an event's frame, a window's first frame.
long frameOf(const std::string& l) {
    return l.size() > 2 ? std::atol(l.c_str() + 2) : -1;
}

// The first index where the lines of one kind differ, or -1.
long firstDifference(const std::vector<std::string>& a, const std::vector<std::string>& b,
                     bool windows, std::string* was, std::string* now) {
    std::vector<const std::string*> x, y;
    for (const std::string& l : a) {
        if (isWindow(l) == windows) {
            x.push_back(&l);
        }
    }
    for (const std::string& l : b) {
        if (isWindow(l) == windows) {
            y.push_back(&l);
        }
    }
    for (std::size_t i = 0; i < std::max(x.size(), y.size()); ++i) {
        const std::string* p = i < x.size() ? x[i] : nullptr;
        const std::string* q = i < y.size() ? y[i] : nullptr;
        if (p == nullptr || q == nullptr || *p != *q) {
            *was = p ? *p : "(nothing: the golden run ended)";
            *now = q ? *q : "(nothing: this run ended)";
            return static_cast<long>(i);
        }
    }
    return -1;
}

std::string record(const Scenario& play, long dumpFirst, long dumpLast, std::ostream* dump) {
    TraceRecorder trace;
    if (dump != nullptr) {
        trace.dumpFrames(dumpFirst, dumpLast, dump);
    }
    play(trace);
    trace.detach();
    return joinLines(trace.lines()) + "end " + std::to_string(trace.frames()) + "\n";
}

std::string dumpPath(const std::string& name, long first, long last) {
    return traceOutDir() + name + "-frames-" + std::to_string(first) + "-" + std::to_string(last) +
           ".txt";
}

// The dump of frames first … last of the running test's scenario, made by the test program
// run again on that test alone: a fresh process, as the scenario's first run had (the game
// keeps state of its own between runs in one process).
void dumpInFreshProcess(const std::string& test, long first, long last) {
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string range = std::to_string(first) + "-" + std::to_string(last);
    setenv("BULWARK_TRACE_DUMP", range.c_str(), 1);
    const std::string command = "'" + self + "' --gtest_filter='" + test + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) == -1) {
        ADD_FAILURE() << "could not run " << command;
    }
    unsetenv("BULWARK_TRACE_DUMP");
}

// The running gtest test as ctest names it.
std::string testName() {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return info ? std::string(info->test_suite_name()) + "." + info->name() : "";
}

} // namespace

bool updatingTraces() {
    const char* v = std::getenv("BULWARK_UPDATE_TRACES");
    return v != nullptr && *v != 0 && std::string(v) != "0";
}

std::string goldenDir() {
    return std::string(BULWARK_TEST_SOURCE_DIR) + "/tests/trace/golden/";
}

std::string traceOutDir() {
    const char* build = std::getenv("BULWARK_BUILD_DIR");
    const std::string dir = std::string(build ? build : BULWARK_TEST_BUILD_DIR) + "/trace-out/";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    return dir;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    return static_cast<bool>(out.flush());
}

void checkTrace(const std::string& name, const Scenario& play) {
    std::string text;
    if (const char* range = std::getenv("BULWARK_TRACE_DUMP"); range != nullptr && *range != 0) {
        const long first = std::atol(range);
        const char* dash = std::strchr(range, '-');
        const long last = dash ? std::atol(dash + 1) : first;
        const std::string path = dumpPath(name, first, last);
        std::ofstream out(path);
        text = record(play, first, last, &out);
        std::printf("trace: frames %ld-%ld of %s dumped to %s\n", first, last, name.c_str(),
                    path.c_str());
    } else {
        text = record(play, -1, -1, nullptr);
    }
    const std::string golden = goldenDir() + name + ".trace";
    if (updatingTraces()) {
        ASSERT_TRUE(writeFile(golden, text)) << "cannot write " << golden;
        return;
    }
    const std::string expected = readFile(golden);
    ASSERT_FALSE(expected.empty()) << golden << " is missing: run scripts/update-traces";
    if (text == expected) {
        return;
    }
    const std::string out = traceOutDir() + name + ".trace";
    writeFile(out, text);
    const std::vector<std::string> was = splitLines(expected), now = splitLines(text);
    std::ostringstream report;
    report << "the trace of " << name << " differs from " << golden << " (this run's: " << out
           << ")\n";
    std::string a, b;
    if (firstDifference(was, now, false, &a, &b) >= 0) {
        report << "first differing event line:\n  golden: " << a << "\n  now:    " << b << "\n";
    }
    if (firstDifference(was, now, true, &a, &b) >= 0) {
        const long first = frameOf(b.front() == 'w' ? b : a);
        const long last = first + TraceRecorder::kWindow - 1;
        report << "first differing window: frames " << first << "-" << last << "\n  golden: " << a
               << "\n  now:    " << b << "\n";
        if (std::getenv("BULWARK_TRACE_DUMP") == nullptr) {
            dumpInFreshProcess(testName(), first, last);
            report << "the frames of that window are dumped to " << dumpPath(name, first, last)
                   << "; the golden run's dump: scripts/update-traces --dump " << testName() << " "
                   << first << "-" << last << " on the golden's commit\n";
        }
    }
    ADD_FAILURE() << report.str();
}

} // namespace bulwark::test
