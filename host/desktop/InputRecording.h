#pragma once

#include "app/DeviceDate.h"
#include "engine/Geometry.h"
#include "engine/backend/InputEvent.h"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

/// One recorded input event: dispatched before frame `frame` (counted from 0) was run; touch
/// points in design space (origin bottom left, y up), so a recording plays at any window size.
struct RecordedEvent {
    int frame = 0;
    eng::InputEvent::Type type = eng::InputEvent::Type::TouchBegan;
    int id = 0;
    eng::Vec2 at;
    friend bool operator==(const RecordedEvent&, const RecordedEvent&) = default;
};

/// A run of the game as input: the device date and the stored settings it started from, the
/// battle it opened directly (if any), every event, and how many frames it lasted (-1 when the
/// run did not end cleanly).
///
/// The file is text: a "bulwark-recording 1" line, "date Y M D" (a real day of the years
/// 1970 … 9999, as a device clock shows them), "settings N" followed by the
/// N bytes of the settings file, "level S-L" when the run opened battle S-L at start (scene
/// and level from 1; older recordings lack the line and start at the game's start), then one
/// "event FRAME KIND ID X Y" line per event (KIND one of down, move, up, cancel, back, menu,
/// enter, left, right, background, foreground, quit), and "end FRAMES".
struct InputRecording {
    DeviceDate date;
    std::string settings; ///< the settings file's bytes at the start ("" = no file)
    int levelScene = 0;   ///< the battle opened at start: scene 1 … 5, level 1 … 8; 0 = none
    int levelNumber = 0;
    std::vector<RecordedEvent> events;
    int frames = -1;
};

/// Whether a platform event is game input that a recording keeps (touches, keys, background
/// and foreground, quit); window-only events (resize, fullscreen) are not.
bool isRecordedInput(eng::InputEvent::Type type);

/// Writes a recording as the run goes: the header at open, each event as it comes (flushed,
/// so that a run that dies keeps what it had), the end line at finish.
class RecordingWriter {
public:
    RecordingWriter() = default;
    ~RecordingWriter();
    RecordingWriter(const RecordingWriter&) = delete;
    RecordingWriter& operator=(const RecordingWriter&) = delete;

    /// Creates (replaces) the file and writes the header (with the battle the run opens, when
    /// levelScene is not 0); false with a reason on failure.
    bool open(const std::string& path, const DeviceDate& date, const std::string& settings,
              std::string& error, int levelScene = 0, int levelNumber = 0);
    bool isOpen() const { return file_ != nullptr; }
    void add(const RecordedEvent& event);
    /// Writes the end line and closes the file; false when a write failed along the way.
    bool finish(int frames);

private:
    std::FILE* file_ = nullptr;
    bool ok_ = true;
};

/// Writes a whole recording at once (scripted runs, tests); false with a reason on failure.
bool writeRecording(const std::string& path, const InputRecording& recording, std::string& error);

/// Reads a recording; nothing, with a one-line reason naming the line, when the file cannot be
/// read or is not a well-formed recording (events must come in frame order).
std::optional<InputRecording> readRecording(const std::string& path, std::string& error);
