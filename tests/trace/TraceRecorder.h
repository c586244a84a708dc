#pragma once
// What the player meets, frame by frame, as a text a golden file can hold: a hash of every
// frame's scene (node tree in draw order, pictures, places, fades, labels) and of the sounds it
// started, one line per window of frames, and readable event lines for what a reviewer must
// read: screen changes, music, host calls, and every stored key as the settings file holds it
// after each write.

#include <cstdint>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

namespace eng {
class Node;
}

namespace bulwark::test {

/// Records a run. attach() starts it at the next frame; it sees each frame the director steps
/// (through the director's frame observer) until detach(). One recorder attached at a time.
class TraceRecorder {
public:
    /// Frames per hashed window.
    static constexpr int kWindow = 60;

    TraceRecorder() = default;
    /// Detaches.
    ~TraceRecorder();
    TraceRecorder(const TraceRecorder&) = delete;
    TraceRecorder& operator=(const TraceRecorder&) = delete;

    /// Also records these host calls (vectors the host appends to; they must outlive the
    /// recorder's frames).
    void watchHost(const std::vector<int>* notifications, const std::vector<int>* quits);
    /// Writes a readable dump (tree and sounds) of frames first … last into out as they pass.
    void dumpFrames(long first, long last, std::ostream* out);
    /// The game has started (again), on a settings file with these bytes ("" for a fresh
    /// install): the next frame's lines are the stored keys' changes from them, and sounds are
    /// counted from the first call of the sound engine now running. Call it after each start.
    void gameStarted(const std::string& settingsBytes);
    /// Starts recording at the next frame (installs the frame observer).
    void attach();
    /// Stops: the last, partial window gets its line.
    void detach();

    /// Adds an event line at the current frame (a scenario's own step, e.g. "restart").
    void note(const std::string& what);
    /// Frames recorded so far.
    long frames() const { return frame_; }
    /// The trace: event and window lines in the order they happened.
    const std::vector<std::string>& lines() const { return lines_; }

    /// A readable dump of a subtree as the trace sees it (one line per node, indented).
    static std::string dumpTree(const eng::Node* root);

private:
    void onFrame();
    void readSettings();
    void recordSounds(std::uint64_t& digest, std::ostream* dump);
    void recordScreen();
    void recordHost();
    void closeWindow();
    void line(const std::string& text);

    bool attached_ = false;
    long frame_ = 0; // frames seen
    std::uint64_t window_ = 0;
    int inWindow_ = 0;
    std::vector<std::string> lines_;

    const std::vector<int>* sms_ = nullptr;
    const std::vector<int>* quits_ = nullptr;
    std::size_t smsSeen_ = 0, quitsSeen_ = 0;
    std::size_t soundsSeen_ = 0;
    const void* recorderSeen_ = nullptr;
    std::string screen_;

    const void* storeSeen_ = nullptr;
    std::uint64_t writesSeen_ = 0;
    std::uint64_t stampSeen_ = 0;
    std::map<std::string, std::string> stored_; // key -> value as the file holds it

    long dumpFirst_ = -1, dumpLast_ = -1;
    std::ostream* dump_ = nullptr;
};

/// Puts the C library's lrand48 back into the state of a new process (it is never seeded).
void resetRandom();

} // namespace bulwark::test
