#include "host/desktop/ReplaySession.h"

#include "app/DeviceDate.h"
#include "engine/UserDefault.h"
#include "host/desktop/GameStateHash.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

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
        char pattern[] = "/tmp/bulwark-replay-XXXXXX";
        if (mkdtemp(pattern) == nullptr) {
            error = "cannot make a temporary data folder for the replay";
            return false;
        }
        tempDataDir_ = pattern;
        o.dataDir = tempDataDir_;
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
    return replay_->events.empty() ? 1 : replay_->events.back().frame + 1;
}

const RecordedEvent* ReplaySession::nextEventAt(int frame) {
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
