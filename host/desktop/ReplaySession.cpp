#include "host/desktop/ReplaySession.h"

#include "app/DeviceDate.h"
#include "engine/UserDefault.h"
#include "host/desktop/GameStateHash.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

// GCC says so with a macro, clang with a feature test.
#if defined(__SANITIZE_ADDRESS__)
#define BULWARK_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BULWARK_ADDRESS_SANITIZER 1
#endif
#endif

#if BULWARK_ADDRESS_SANITIZER
#include <dlfcn.h>
#include <sanitizer/common_interface_defs.h>
#endif

namespace {

// ---- The temporary data folder on the ways out that skip the destructor ----------------------
// exit(), a fatal signal (a crash, abort() after an exception nobody caught, a signal sent) and
// a sanitizer's report all end the process without unwinding. The folder's name is kept in
// plain bytes and removed with system calls only, which a signal handler may make.

char g_folderToRemove[PATH_MAX] = "";

// Signals whose default action ends the process and that a handler can catch.
constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS,  SIGFPE,  SIGILL,  SIGTRAP, SIGSYS, SIGABRT,
                                 SIGQUIT, SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU};
struct sigaction g_previous[std::size(kFatalSignals)];
bool g_handlersInstalled = false;

bool isDotEntry(const char* name) {
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// Empties the open folder `dir`: files, and folders below down to a few levels. Passes again
// from the start while a pass found something (removing while listing may skip entries).
void removeContents(int dir, int depth) {
    char buffer[1024];
    for (int pass = 0; pass < 8; ++pass) {
        bool found = false;
        ::lseek(dir, 0, SEEK_SET);
        ssize_t n = 0;
        while ((n = ::getdents64(dir, buffer, sizeof buffer)) > 0) {
            for (ssize_t at = 0; at < n;) {
                const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
                at += entry->d_reclen;
                if (isDotEntry(entry->d_name)) {
                    continue;
                }
                found = true;
                if (::unlinkat(dir, entry->d_name, 0) == 0 || errno != EISDIR || depth >= 8) {
                    continue;
                }
                const int sub =
                    ::openat(dir, entry->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
                if (sub >= 0) {
                    removeContents(sub, depth + 1);
                    ::close(sub);
                }
                ::unlinkat(dir, entry->d_name, AT_REMOVEDIR);
            }
        }
        if (!found) {
            return;
        }
    }
}

extern "C" void removeFolderNow() {
    if (g_folderToRemove[0] == '\0') {
        return;
    }
    const int dir = ::open(g_folderToRemove, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dir >= 0) {
        removeContents(dir, 0);
        ::close(dir);
    }
    ::rmdir(g_folderToRemove);
    g_folderToRemove[0] = '\0';
}

// Removes the folder, then hands the signal on to what handled it before (the default action
// ends the process as the signal would have; a sanitizer's handler reports the fault).
extern "C" void onFatalSignal(int signal, siginfo_t* info, void* context) {
    const int savedErrno = errno;
    removeFolderNow();
    for (std::size_t i = 0; i < std::size(kFatalSignals); ++i) {
        if (kFatalSignals[i] != signal) {
            continue;
        }
        const struct sigaction& before = g_previous[i];
        ::sigaction(signal, &before, nullptr);
        if ((before.sa_flags & SA_SIGINFO) != 0) {
            before.sa_sigaction(signal, info, context);
        } else if (before.sa_handler == SIG_DFL) {
            ::raise(signal); // delivered with the default action once this handler returns
        } else if (before.sa_handler != SIG_IGN) {
            before.sa_handler(signal);
        }
    }
    errno = savedErrno;
}

void installFatalSignalHandlers() {
    struct sigaction action {};
    action.sa_sigaction = onFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < std::size(kFatalSignals); ++i) {
        ::sigaction(kFatalSignals[i], nullptr, &g_previous[i]);
        if ((g_previous[i].sa_flags & SA_SIGINFO) != 0 || g_previous[i].sa_handler != SIG_IGN) {
            ::sigaction(kFatalSignals[i], &action, nullptr);
        }
    }
    g_handlersInstalled = true;
}

void restoreFatalSignalHandlers() {
    if (!g_handlersInstalled) {
        return;
    }
    for (std::size_t i = 0; i < std::size(kFatalSignals); ++i) {
        ::sigaction(kFatalSignals[i], &g_previous[i], nullptr);
    }
    g_handlersInstalled = false;
}

// From now until disarmFolderRemoval, `folder` goes on every way out of the process (a name
// too long for the buffer only on the normal one).
void armFolderRemoval(const std::string& folder) {
    if (folder.size() >= sizeof g_folderToRemove) {
        return;
    }
    static const bool atExitRegistered = [] {
#if BULWARK_ADDRESS_SANITIZER
        __sanitizer_set_death_callback(removeFolderNow);
        // GCC's undefined-behaviour runtime is a library of its own with its own callback.
        if (void* ubsan = ::dlopen("libubsan.so.1", RTLD_LAZY | RTLD_NOLOAD)) {
            using SetCallback = void (*)(void (*)());
            if (auto set = reinterpret_cast<SetCallback>(
                    ::dlsym(ubsan, "__sanitizer_set_death_callback"))) {
                set(removeFolderNow);
            }
            ::dlclose(ubsan);
        }
#endif
        return std::atexit(removeFolderNow) == 0;
    }();
    (void)atExitRegistered;
    std::memcpy(g_folderToRemove, folder.c_str(), folder.size() + 1);
    installFatalSignalHandlers();
}

void disarmFolderRemoval() {
    restoreFatalSignalHandlers();
    g_folderToRemove[0] = '\0';
}

std::string readWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return in ? std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>())
              : std::string();
}

std::string withSlash(std::string folder) {
    if (!folder.empty() && folder.back() != '/') {
        folder += '/';
    }
    return folder;
}

} // namespace

ReplaySession::~ReplaySession() {
    if (!tempDataDir_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(tempDataDir_, ec);
        disarmFolderRemoval();
    }
}

bool ReplaySession::prepare(DesktopOptions& o, std::string& error) {
    if (o.replay.empty()) {
        if (!o.record.empty()) {
            // A day that changes during the recording would not change in its replay.
            setDeviceDateOverride(todayLocalDate());
        }
        return true;
    }
    replay_ = readRecording(o.replay, error);
    if (!replay_) {
        return false;
    }
    setDeviceDateOverride(replay_->date);
    o.levelScene = replay_->levelScene;
    o.levelNumber = replay_->levelNumber;
    if (o.dataDir.empty()) {
        std::error_code ec;
        std::string pattern =
            (std::filesystem::temp_directory_path(ec) / "bulwark-replay-XXXXXX").string();
        if (ec || mkdtemp(pattern.data()) == nullptr) {
            error = "cannot make a temporary data folder for the replay";
            return false;
        }
        tempDataDir_ = pattern;
        o.dataDir = tempDataDir_;
        armFolderRemoval(tempDataDir_);
    }
    // The run starts from the recorded settings, and from nothing else.
    const std::string file = withSlash(o.dataDir) + eng::UserDefault::kFileName;
    std::error_code ec;
    std::filesystem::create_directories(o.dataDir, ec);
    std::filesystem::remove(file + ".bak", ec);
    std::filesystem::remove(file, ec);
    if (!replay_->settings.empty()) {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << replay_->settings;
        if (!out.flush()) {
            error = "cannot write the recorded settings to '" + file + "'";
            return false;
        }
    }
    return true;
}

bool ReplaySession::startRecording(const DesktopOptions& o, const std::string& dataDir,
                                   std::string& error) {
    if (o.record.empty()) {
        return true;
    }
    const std::string file = withSlash(dataDir) + eng::UserDefault::kFileName;
    std::string settings = readWhole(file);
    if (settings.empty()) {
        settings = readWhole(file + ".bak"); // what the store would load
    }
    return recorder_.open(o.record, todayLocalDate(), settings, error, o.levelScene, o.levelNumber);
}

int ReplaySession::replayFrames(int requested) const {
    if (requested > 0 || !replay_) {
        return requested;
    }
    if (replay_->frames >= 0) {
        return replay_->frames;
    }
    // Without an end line the last event sets the length: one on frame 41 gives 42 frames, as
    // frames count from 0.
    return replay_->events.empty() ? 1 : replay_->events.back().frame + 1;
}

const RecordedEvent* ReplaySession::nextEventAt(int frame) {
    // Only the event at the cursor is compared, so the caller must drain each frame in turn; an
    // event left behind would block all later ones.
    if (!replay_ || next_ >= replay_->events.size() || replay_->events[next_].frame != frame) {
        return nullptr;
    }
    return &replay_->events[next_++];
}

bool ReplaySession::finish(int frames) {
    bool ok = true;
    if (recorder_.isOpen() && !recorder_.finish(frames)) {
        std::fprintf(stderr, "bulwark: the recording could not be written completely\n");
        ok = false;
    }
    std::printf("frames %d state %s\n", frames, gameStateHashText().c_str());
    std::fflush(stdout);
    clearDeviceDateOverride();
    return ok;
}
