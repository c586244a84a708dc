/*
 * Turns a run's input into a text file and back. RecordingWriter is opened, fed events in frame
 * order and finished; it flushes after the header and after every event it writes, and remembers a
 * failed write until finish reports it. writeRecording drives the same writer over a complete
 * InputRecording, so both ways give one format. readRecording loads the whole file, then parses
 * the first line, date, settings, optional level and events in that fixed order, stopping at the
 * first error with a path and line number.
 */
#include "host/desktop/InputRecording.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

using Type = eng::InputEvent::Type;

struct KindName {
    Type type;
    const char* name;
};

// Serves both directions and also decides what is recorded: a type without a row is dropped by
// add. The names are part of the file format, so renaming one makes existing recordings fail with
// an unknown kind.
constexpr KindName kKinds[] = {
    {Type::TouchBegan, "down"},
    {Type::TouchMoved, "move"},
    {Type::TouchEnded, "up"},
    {Type::TouchCancelled, "cancel"},
    {Type::KeyBack, "back"},
    {Type::KeyMenu, "menu"},
    {Type::KeyEnter, "enter"},
    {Type::KeyLeft, "left"},
    {Type::KeyRight, "right"},
    {Type::EnterBackground, "background"},
    {Type::EnterForeground, "foreground"},
    {Type::Quit, "quit"},
};

const char* kindName(Type type) {
    for (const KindName& k : kKinds) {
        if (k.type == type) {
            return k.name;
        }
    }
    return nullptr;
}

std::optional<Type> kindOf(const std::string& name) {
    for (const KindName& k : kKinds) {
        if (name == k.name) {
            return k.type;
        }
    }
    return std::nullopt;
}

// The reader compares the whole first line, number included, so changing this text makes it refuse
// existing recordings.
constexpr const char* kMagic = "bulwark-recording 1";

// The years a device clock can show; anything else in a recording is damage, not a date.
constexpr int kFirstYear = 1970;
constexpr int kLastYear = 9999;

bool isReplayableDate(const DeviceDate& date) {
    return date.year >= kFirstYear && date.year <= kLastYear && isRealDate(date);
}

// The settings go in raw behind their byte count because they may hold newlines themselves: "x\ny"
// is written after "settings 3". The newline added after them is not counted, so empty settings
// give "settings 0" and a blank line.
std::string header(const DeviceDate& date, const std::string& settings, int levelScene,
                   int levelNumber) {
    std::ostringstream out;
    out << kMagic << "\ndate " << date.year << ' ' << date.month << ' ' << date.day << "\nsettings "
        << settings.size() << '\n'
        << settings << '\n';
    if (levelScene != 0) {
        out << "level " << levelScene << '-' << levelNumber << '\n';
    }
    return out.str();
}

// "level S-L" with scene 1 … 5 and level 1 … 8.
bool parseLevelLine(const std::string& line, int& scene, int& level) {
    int s = 0, l = 0, used = 0;
    // %n stores how many characters were matched, which catches trailing text: "level 2-3x"
    // matches 9 of its 10 characters and is refused. The outputs stay untouched on failure.
    if (std::sscanf(line.c_str(), "level %d-%d%n", &s, &l, &used) != 2 ||
        used != static_cast<int>(line.size()) || s < 1 || s > 5 || l < 1 || l > 8) {
        return false;
    }
    scene = s;
    level = l;
    return true;
}

// The type must have a row in kKinds, since kindName's null would go straight into %s; add checks
// this first.
std::string eventLine(const RecordedEvent& e) {
    char line[128];
    // %.9g gives back the same float when read.
    std::snprintf(line, sizeof line, "event %d %s %d %.9g %.9g\n", e.frame, kindName(e.type), e.id,
                  static_cast<double>(e.at.x), static_cast<double>(e.at.y));
    return line;
}

} // namespace

bool isRecordedInput(Type type) {
    return kindName(type) != nullptr;
}

// Closes a file that finish never reached. It gets no end line, so reading it back leaves frames
// at -1.
RecordingWriter::~RecordingWriter() {
    if (file_ != nullptr) {
        std::fclose(file_);
    }
}

bool RecordingWriter::open(const std::string& path, const DeviceDate& date,
                           const std::string& settings, std::string& error, int levelScene,
                           int levelNumber) {
    file_ = std::fopen(path.c_str(), "wb");
    if (file_ == nullptr) {
        error = "cannot write the recording '" + path + "': " + std::strerror(errno);
        return false;
    }
    const std::string text = header(date, settings, levelScene, levelNumber);
    // Flushing here puts the header on its way before the first frame runs, and shows a full disk
    // at the start rather than at finish.
    ok_ = std::fwrite(text.data(), 1, text.size(), file_) == text.size() && std::fflush(file_) == 0;
    if (!ok_) {
        error = "cannot write the recording '" + path + "'";
    }
    return ok_;
}

void RecordingWriter::add(const RecordedEvent& event) {
    if (file_ == nullptr || !isRecordedInput(event.type)) {
        return;
    }
    const std::string line = eventLine(event);
    // Once a write has failed, ok_ stays false and later events are skipped, so nothing is
    // appended after a gap.
    ok_ = ok_ && std::fwrite(line.data(), 1, line.size(), file_) == line.size() &&
          std::fflush(file_) == 0;
}

bool RecordingWriter::finish(int frames) {
    if (file_ == nullptr) {
        return false;
    }
    ok_ = ok_ && std::fprintf(file_, "end %d\n", frames) > 0;
    // fclose stands first so that the file is closed even after an earlier failure; it can also
    // fail itself when buffered data cannot be written.
    ok_ = std::fclose(file_) == 0 && ok_;
    // Keeps the destructor from closing the file twice and makes isOpen answer false.
    file_ = nullptr;
    return ok_;
}

bool writeRecording(const std::string& path, const InputRecording& recording, std::string& error) {
    RecordingWriter writer;
    if (!writer.open(path, recording.date, recording.settings, error, recording.levelScene,
                     recording.levelNumber)) {
        return false;
    }
    // add reports nothing; a failed write shows up in finish below.
    for (const RecordedEvent& e : recording.events) {
        writer.add(e);
    }
    if (!writer.finish(recording.frames)) {
        error = "cannot write the recording '" + path + "'";
        return false;
    }
    return true;
}

std::optional<InputRecording> readRecording(const std::string& path, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot read the recording '" + path + "': " + std::strerror(errno);
        return std::nullopt;
    }
    // Binary mode keeps the bytes as written, so the settings count matches on platforms that
    // translate line ends.
    const std::string text((std::istreambuf_iterator<char>(file)),
                           std::istreambuf_iterator<char>());
    std::size_t pos = 0;
    int lineNumber = 0;
    // Also answers a last line that lacks its newline; pos then ends one past the text, which the
    // settings check below has to allow for.
    const auto nextLine = [&](std::string& line) {
        if (pos >= text.size()) {
            return false;
        }
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos) {
            end = text.size();
        }
        line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNumber;
        return true;
    };
    const auto fail = [&](const std::string& why) {
        error = path + ":" + std::to_string(std::max(lineNumber, 1)) + ": " + why;
        return std::nullopt;
    };
    InputRecording r;
    std::string line;
    if (!nextLine(line) || line != kMagic) {
        return fail("not a recording of this game (the first line is not '" + std::string(kMagic) +
                    "')");
    }
    {
        // At the end of the file nextLine leaves the previous text in line; the empty string makes
        // the parse fail instead of reading that again.
        std::istringstream in(nextLine(line) ? line : "");
        std::string word, rest;
        // A successful read into rest means extra words on the line, which is an error.
        if (!(in >> word >> r.date.year >> r.date.month >> r.date.day) || word != "date" ||
            (in >> rest) || !isReplayableDate(r.date)) {
            return fail("want 'date YEAR MONTH DAY', a real day of the years " +
                        std::to_string(kFirstYear) + " to " + std::to_string(kLastYear));
        }
    }
    {
        std::istringstream in(nextLine(line) ? line : "");
        std::string word, rest;
        long long size = -1;
        // The size is compared with the bytes left before it is used; min keeps the subtraction
        // from wrapping when pos is one past the end.
        if (!(in >> word >> size) || word != "settings" || (in >> rest) || size < 0 ||
            static_cast<unsigned long long>(size) > text.size() - std::min(pos, text.size())) {
            return fail("want 'settings N' followed by N bytes");
        }
        r.settings = text.substr(pos, static_cast<std::size_t>(size));
        pos += static_cast<std::size_t>(size);
        // Counts the lines inside the settings so that later errors name the right line.
        lineNumber += static_cast<int>(std::count(r.settings.begin(), r.settings.end(), '\n'));
        // The rest of the line after the settings must be empty; a wrong count usually shows up
        // here.
        if (!nextLine(line) || !line.empty()) {
            return fail("the settings bytes must end the line");
        }
    }
    {
        const std::size_t eventsStart = pos;
        const int eventsLine = lineNumber;
        if (nextLine(line) && line.rfind("level", 0) == 0) {
            if (!parseLevelLine(line, r.levelScene, r.levelNumber)) {
                return fail("want 'level S-L' with scene 1..5 and level 1..8");
            }
        } else {
            // Not a level line, so step back and let the event loop read it again.
            pos = eventsStart;
            lineNumber = eventsLine;
        }
    }
    while (nextLine(line)) {
        std::istringstream in(line);
        std::string word, kind, rest;
        in >> word;
        if (word == "end") {
            // The end may equal the last event's frame, because an event comes before its frame
            // runs: a quit on frame 12 that stops the run gives "end 12". "end 11" would be
            // refused.
            if (!(in >> r.frames) || (in >> rest) || r.frames < 0 ||
                (!r.events.empty() && r.frames < r.events.back().frame)) {
                return fail("want 'end FRAMES', no fewer than the last event's frame");
            }
            if (nextLine(line) && !line.empty()) {
                return fail("nothing may follow the end line");
            }
            return r;
        }
        RecordedEvent e;
        if (word != "event" || !(in >> e.frame >> kind >> e.id >> e.at.x >> e.at.y) ||
            (in >> rest)) {
            return fail("want 'event FRAME KIND ID X Y'");
        }
        const std::optional<Type> type = kindOf(kind);
        if (!type) {
            return fail("unknown event kind '" + kind + "'");
        }
        e.type = *type;
        // Equal frames are fine, as one frame can take several events. A step back is not:
        // ReplaySession::nextEventAt looks only at the next event, so after frame 5 an event on
        // frame 3 would never match and would block the rest.
        if (e.frame < 0 || (!r.events.empty() && e.frame < r.events.back().frame)) {
            return fail("events must come in frame order");
        }
        r.events.push_back(e);
    }
    return r; // a run that did not end cleanly: frames stays -1
}
