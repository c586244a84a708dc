/*
 * Forks the program under test with its standard output on a pipe, reads its reports line by line,
 * and kills it either at a drawn time or shortly after a chosen report. The reports become an
 * ordered list of events, saved or merely intended, which starts with the tuple the previous round
 * left. Once the child is reaped and the pipe drained, the settings file is turned into a tuple
 * and looked up in that list from the last save on. Rounds must run one after another on one
 * harness, since the random generator and the last tuple carry over.
 */
#include "tests/kill/KillHarness.h"

#include "tests/kill/SaveTuple.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

namespace bulwark::test {

namespace {

using Clock = std::chrono::steady_clock;

std::string readWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

/// Reads the child's report lines as they come.
class Lines {
public:
    explicit Lines(int fd) : fd_(fd) {}
    /// The next whole line, waiting until `deadline`; false at the deadline or the end.
    bool next(std::string& line, Clock::time_point deadline) {
        // A line already in the buffer is handed out before the end or the deadline is looked at,
        // so one read that brings three lines serves three calls without waiting. A last piece
        // with no newline is never returned, so a report cut off by the kill cannot pass for a
        // whole one.
        for (;;) {
            if (const std::size_t nl = buffer_.find('\n'); nl != std::string::npos) {
                line = buffer_.substr(0, nl);
                buffer_.erase(0, nl + 1);
                return true;
            }
            if (ended_) {
                return false;
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            // The time left is cut to whole milliseconds, so with under 1 ms to go this gives up
            // instead of calling poll with 0 over and over.
            if (left.count() <= 0) {
                return false;
            }
            pollfd p{fd_, POLLIN, 0};
            // A timeout or an interrupted wait goes round again, and the check above decides
            // whether time is left.
            if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) {
                continue;
            }
            char chunk[4096];
            const ssize_t n = ::read(fd_, chunk, sizeof chunk);
            if (n <= 0) {
                ended_ = true;
            } else {
                buffer_.append(chunk, static_cast<std::size_t>(n));
            }
        }
    }

private:
    int fd_;
    std::string buffer_;
    bool ended_ = false;
};

} // namespace

KillHarness::KillHarness(std::string childProgram, std::string dataDir, std::uint32_t seed)
    : child_(std::move(childProgram)), dataDir_(std::move(dataDir)), rng_(seed) {
    // Later code appends the file name directly, so the folder must end in a slash. The folder
    // name must not be empty, because back() needs a character.
    if (dataDir_.back() != '/') {
        dataDir_ += '/';
    }
}

KillRound KillHarness::runRound(int round, KillMoment moment, double maxSeconds,
                                const std::string& during, const std::string& childMode) {
    KillRound result;
    result.round = round;
    result.moment = moment;
    int fds[2];
    if (::pipe(fds) != 0) {
        result.problem = "no pipe";
        return result;
    }
    const std::string roundText = std::to_string(round);
    const pid_t pid = ::fork();
    // The child's standard output becomes the pipe. With no mode given, the first null pointer
    // ends the argument list early, so the game sees two arguments and not an empty third. _exit
    // leaves without running the parent's exit handlers in the copy.
    if (pid == 0) {
        ::dup2(fds[1], 1);
        ::close(fds[0]);
        ::close(fds[1]);
        ::execl(child_.c_str(), child_.c_str(), dataDir_.c_str(), roundText.c_str(),
                childMode.empty() ? static_cast<char*>(nullptr) : childMode.c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    // The parent's write end has to be closed by now, or reading would never reach the end of the
    // pipe after the child's death.
    Lines lines(fds[0]);

    // What the store held, in order: the file at the start, then what the game reported.
    struct Event {
        bool saved;
        std::string tuple;
    };
    // The first entry is empty until a round has left a sound file; notBehind accepts anything
    // after an empty tuple.
    std::vector<Event> events{{true, lastSaved_}};
    std::string tempDir;
    const auto take = [&](const std::string& line) {
        if (line.rfind("intent ", 0) == 0) {
            events.push_back({false, line.substr(7)});
        } else if (line.rfind("saved ", 0) == 0) {
            events.push_back({true, line.substr(6)});
            ++result.saves;
        } else if (line.rfind("action ", 0) == 0) {
            result.lastAction = line.substr(7);
        } else if (line.rfind("tmp ", 0) == 0) {
            tempDir = line.substr(4);
        }
    };

    const auto start = Clock::now();
    const auto limit = start + std::chrono::duration_cast<Clock::duration>(
                                   std::chrono::duration<double>(maxSeconds));
    std::string line;
    if (moment == KillMoment::Random) {
        std::uniform_real_distribution<double> at(0.0, maxSeconds);
        const auto when = start + std::chrono::duration_cast<Clock::duration>(
                                      std::chrono::duration<double>(at(rng_)));
        // Reports are collected while waiting, which also keeps the pipe from filling up and
        // blocking the game.
        while (lines.next(line, when)) {
            take(line);
        }
    } else {
        // A change of what is stored is followed by its save at once: the kill lands in the
        // middle of it, a little earlier or later.
        std::uniform_int_distribution<int> delayMicros(0, 3000);
        bool started = during.empty();
        while (lines.next(line, limit)) {
            take(line);
            started = started || line == "action " + during;
            // take() has already added this intent, so a size above 2 means at least one other
            // report came before it in this round. With "saved A" then "intent B" the size is 3
            // and the wait ends at B; a lone first intent makes it 2 and is passed over.
            if (started && line.rfind("intent ", 0) == 0 && events.size() > 2) {
                break;
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(rng_)));
    }
    result.killed = ::kill(pid, SIGKILL) == 0;
    int status = 0;
    ::waitpid(pid, &status, 0);
    // kill also succeeds on a child that has exited but was not yet waited for, so the wait status
    // has to confirm death by a signal.
    result.killed = result.killed && WIFSIGNALED(status);
    // Everything written before the death is still in the pipe.
    while (lines.next(line, Clock::now() + std::chrono::seconds(5))) {
        take(line);
    }
    ::close(fds[0]);
    // A process killed by SIGKILL cannot clean up after itself, so the folder it named is removed
    // here.
    if (!tempDir.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(tempDir, ec);
    }

    const std::string path = dataDir_ + "UserDefault.xml";
    std::size_t lastSave = 0;
    for (std::size_t i = 0; i < events.size(); ++i) {
        if (events[i].saved) {
            lastSave = i;
        }
    }
    if (!std::filesystem::exists(path)) {
        // A missing file is fine only while no save is known, neither from this round nor from an
        // earlier one.
        if (!events[lastSave].tuple.empty()) {
            result.problem = "the settings file is gone after a save was reported";
        }
        return result;
    }
    std::string error;
    const std::string onDisk = saveTupleOfFile(readWhole(path), error);
    if (onDisk.empty()) {
        result.problem = "the settings file does not parse: " + error;
        return result;
    }
    bool known = false;
    // With saved A, intent B, saved B, intent C the search starts at the second save, so the file
    // may hold B or C, but A is no longer a match.
    for (std::size_t i = lastSave; i < events.size() && !known; ++i) {
        known = events[i].tuple == onDisk;
    }
    if (!known) {
        // A save of the frame in flight can land before the game reported the state; it is
        // never behind the last reported save.
        if (!notBehind(onDisk, events[lastSave].tuple)) {
            result.problem = "the file went back behind the last reported save: " + onDisk +
                             "\n  last reported save: " + events[lastSave].tuple;
            return result;
        }
        result.unreported = true;
    }
    // Also the reported saves themselves: none may go behind the one before.
    for (std::size_t i = 0, previous = 0; i < events.size(); ++i) {
        if (events[i].saved && !events[i].tuple.empty()) {
            if (!notBehind(events[i].tuple, events[previous].tuple)) {
                result.problem = "a save went back behind the one before: " + events[i].tuple;
                return result;
            }
            previous = i;
        }
    }
    // Reached only when every check passed; a round with a problem leaves the older tuple as the
    // base for the next.
    lastSaved_ = onDisk;
    return result;
}

} // namespace bulwark::test
