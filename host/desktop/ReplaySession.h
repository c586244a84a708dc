#pragma once

#include "host/desktop/Flags.h"
#include "host/desktop/InputRecording.h"

#include <optional>
#include <string>

/// What a run with --record or --replay carries through the runner: the recording played
/// back, the one being written, and the temporary data folder of a replay without --data-dir.
class ReplaySession {
public:
    ReplaySession() = default;
    /// Removes the temporary data folder, if one was made. Until then the folder also goes when
    /// the process ends another way: exit(), a fatal signal it can catch (after which the
    /// signal goes on to its earlier handler or default action), a sanitizer's report.
    ~ReplaySession();
    ReplaySession(const ReplaySession&) = delete;
    ReplaySession& operator=(const ReplaySession&) = delete;

    /// Before the files are set up: reads the --replay recording, fixes the device date to the
    /// recording's (or, when only recording, to today's) and puts the recorded settings into
    /// the data folder: a new temporary one (in TMPDIR, else /tmp) unless options name one. False
    /// with a reason when the recording is unreadable or the folder cannot be prepared.
    bool prepare(DesktopOptions& options, std::string& error);
    /// After the data folder is known, before the game starts: opens the --record file with
    /// the date and the settings the run starts from. False with a reason on failure.
    bool startRecording(const DesktopOptions& options, const std::string& dataDir,
                        std::string& error);

    bool replaying() const { return replay_.has_value(); }
    bool recording() const { return recorder_.isOpen(); }
    /// Frames the replay runs: `requested` when given, else the recording's length.
    int replayFrames(int requested) const;
    /// Events of the replay not yet handed out that fall on frame `frame`, one at a time.
    const RecordedEvent* nextEventAt(int frame);
    /// Records one dispatched event (when recording).
    void record(const RecordedEvent& event) { recorder_.add(event); }
    /// After the last frame, before teardown: ends the recording and prints the run's frames
    /// and game state hash to stdout. False when the recording could not be written.
    bool finish(int frames);

private:
    std::optional<InputRecording> replay_;
    std::size_t next_ = 0;
    RecordingWriter recorder_;
    std::string tempDataDir_;
};
