#include "engine/UserDefault.h"

#include "engine/AtomicFile.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"

#include <tinyxml2.h>

#include <charconv>
#include <cstring>
#include <vector>

namespace eng {

namespace {

// Larger files are not ours: refuse them instead of reading them into memory.
constexpr size_t kMaxFileBytes = 16 * 1024 * 1024;

// The text goes through "%s" because it can contain paths and parser messages, whose percent signs
// must not be read as format directives.
void logLine(const std::string& text) {
    eng::log("UserDefault: %s", text.c_str());
}

// Keys are kept readable in the file; bytes XML cannot carry in an attribute (control
// characters, non-ASCII, which need not be valid UTF-8) and '%' itself become %XX.
std::string encodeKey(std::string_view key) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(key.size());
    // The byte has to be unsigned: as a negative char, a value from 0x80 up would fail the range
    // test and give a wrong index into kHex.
    for (unsigned char c : key) {
        if (c < 0x20 || c >= 0x7F || c == '%') {
            out += '%';
            // High half first: a newline (0x0A) becomes "%0A" and '%' (0x25) becomes "%25", so a
            // '%' in the output always starts an escape.
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// Answers -1 for anything but a hex digit. Lower case is accepted too, although encodeKey() writes
// upper case.
int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Reverses encodeKey(). On false, out holds the part decoded so far and must not be used.
bool decodeKey(std::string_view text, std::string& out) {
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // Two characters must follow the '%': "%4" has size 2, so 0 + 2 >= 2 rejects it, while
        // "%41" has size 3 and passes.
        if (i + 2 >= text.size())
            return false;
        int hi = hexDigit(text[i + 1]);
        int lo = hexDigit(text[i + 2]);
        if (hi < 0 || lo < 0)
            return false;
        out += static_cast<char>(hi * 16 + lo);
        // Skips the two digits; the loop's own increment skips the '%'.
        i += 2;
    }
    return true;
}

// Accepts nothing but a complete decimal int: "12 " stops before the end, "+5" and "" do not start
// a number, and a value outside int sets ec.
bool parseInt(const char* text, int& out) {
    const char* end = text + std::strlen(text);
    auto [ptr, ec] = std::from_chars(text, end, out);
    return ec == std::errc() && ptr == end && ptr != text;
}

std::unique_ptr<UserDefault> instance_; // the shared store

} // namespace

// ---- The file format ----------------------------------------------------------------------

namespace {

// The map iterates in key order, so equal contents give identical text. writerLoop() relies on
// this to detect that nothing changed.
template <typename Map> std::string serialize(const Map& values) {
    tinyxml2::XMLPrinter printer;
    printer.PushHeader(false, true);
    printer.OpenElement("settings");
    printer.PushAttribute("version", 1);
    for (const auto& [key, entry] : values) {
        printer.OpenElement(entry.isBool ? "bool" : "int");
        printer.PushAttribute("key", encodeKey(key).c_str());
        if (entry.isBool)
            printer.PushAttribute("value", entry.value != 0 ? "true" : "false");
        else
            printer.PushAttribute("value", entry.value);
        printer.CloseElement();
    }
    printer.CloseElement();
    // CStrSize() counts the terminating null, which must not end up in the file.
    return std::string(printer.CStr(), static_cast<size_t>(printer.CStrSize() - 1));
}

// Reads one <int> or <bool> element into key and entry; answers "" or why it is not well formed.
template <typename Entry>
std::string readEntry(const tinyxml2::XMLElement* element, std::string& key, Entry& entry) {
    entry = Entry{};
    const char* name = element->Name();
    if (std::strcmp(name, "bool") == 0)
        entry.isBool = true;
    else if (std::strcmp(name, "int") != 0)
        return std::string("unknown element <") + name + ">";
    const char* rawKey = element->Attribute("key");
    const char* rawValue = element->Attribute("value");
    if (rawKey == nullptr || rawValue == nullptr)
        return "an entry without key or value";
    if (!decodeKey(rawKey, key))
        return "a badly escaped key";
    if (entry.isBool) {
        if (std::strcmp(rawValue, "true") == 0)
            entry.value = 1;
        else if (std::strcmp(rawValue, "false") != 0)
            return "a bool that is neither true nor false";
    } else if (!parseInt(rawValue, entry.value)) {
        return "an integer that does not parse";
    }
    return {};
}

bool isSettingsRoot(const tinyxml2::XMLDocument& doc, std::string& reason) {
    const tinyxml2::XMLElement* root = doc.RootElement();
    if (root == nullptr || std::strcmp(root->Name(), "settings") != 0 ||
        root->NextSiblingElement() != nullptr) {
        reason = "no single <settings> element";
        return false;
    }
    const char* version = root->Attribute("version");
    if (version == nullptr || std::strcmp(version, "1") != 0) {
        reason = "unknown version";
        return false;
    }
    return true;
}

// Fills values from a document written by serialize(); answers "" or why the text is not one.
template <typename Map> std::string parse(const std::string& text, Map& values) {
    using Entry = typename Map::mapped_type;
    tinyxml2::XMLDocument doc;
    if (doc.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS)
        return std::string("not XML (") + doc.ErrorStr() + ")";
    std::string reason;
    if (!isSettingsRoot(doc, reason))
        return reason;
    values.clear();
    std::string key;
    for (const tinyxml2::XMLNode* node = doc.RootElement()->FirstChild(); node;
         node = node->NextSibling()) {
        if (node->ToComment() != nullptr)
            continue;
        const tinyxml2::XMLElement* element = node->ToElement();
        if (element == nullptr)
            return "unexpected text inside <settings>";
        Entry entry;
        reason = readEntry(element, key, entry);
        if (!reason.empty())
            return reason;
        if (!values.emplace(key, entry).second)
            return "a key stored twice";
    }
    return {};
}

// A key as the file spells it, for the log: control characters and non-ASCII bytes as %XX.
std::string printableKey(const char* raw) {
    if (raw == nullptr)
        return "an entry without a key";
    std::string out = "'";
    for (const char* c = raw; *c != '\0'; ++c)
        out += *c == '%' ? std::string("%") : encodeKey(std::string_view(c, 1));
    return out + "'";
}

/// The well-formed entries of a damaged document, and what was left out.
template <typename Map> struct Salvage {
    Map values;
    std::vector<std::string> dropped; ///< one item per entry left out, with its key and why
};

// Keeps the entry of `element` when it is well formed and its key is new.
template <typename Map> void keepEntry(const tinyxml2::XMLElement* element, Salvage<Map>& out) {
    typename Map::mapped_type entry;
    std::string key;
    std::string reason = readEntry(element, key, entry);
    if (reason.empty() && !out.values.emplace(key, entry).second)
        reason = "a key stored twice: the first is kept";
    if (!reason.empty())
        out.dropped.push_back(printableKey(element->Attribute("key")) + " (" + reason + ")");
}

// Where a <settings> document no longer parses (cut short, bytes overwritten), every
// "<int .../>" and "<bool .../>" tag that still reads on its own. A tag runs to the next '>'
// (values spell it &gt;), and the search goes on after it, so each byte is looked at once.
template <typename Map> void salvageTags(const std::string& text, Salvage<Map>& out) {
    for (size_t at = text.find('<'); at != std::string::npos; at = text.find('<', at + 1)) {
        const bool isEntry =
            text.compare(at, 5, "<int ") == 0 || text.compare(at, 6, "<bool ") == 0;
        if (!isEntry)
            continue;
        const size_t end = text.find('>', at);
        if (end == std::string::npos) {
            out.dropped.push_back("an entry cut off at the end");
            return;
        }
        tinyxml2::XMLDocument one;
        if (one.Parse(text.data() + at, end + 1 - at) == tinyxml2::XML_SUCCESS &&
            one.RootElement() != nullptr)
            keepEntry(one.RootElement(), out);
        else
            out.dropped.push_back("an unreadable entry at byte " + std::to_string(at));
        at = end;
    }
}

// The well-formed entries of a text that parse() refused. A document of another kind or
// version gives none: its entries may not mean what ours do.
template <typename Map> Salvage<Map> salvage(const std::string& text) {
    Salvage<Map> out;
    tinyxml2::XMLDocument doc;
    if (doc.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) {
        salvageTags(text, out);
        return out;
    }
    std::string reason;
    if (!isSettingsRoot(doc, reason))
        return out;
    for (const tinyxml2::XMLNode* node = doc.RootElement()->FirstChild(); node;
         node = node->NextSibling()) {
        if (const tinyxml2::XMLElement* element = node->ToElement())
            keepEntry(element, out);
        else if (node->ToComment() == nullptr)
            out.dropped.push_back("text inside <settings>");
    }
    return out;
}

// "keeping its 41 well-formed entries and dropping 'a' (why), …" for the log line.
template <typename Map> std::string salvageSummary(const Salvage<Map>& s) {
    constexpr size_t kNamed = 8; // a long list is cut: the file aside holds every byte
    std::string text = "keeping its " + std::to_string(s.values.size()) + " well-formed entr" +
                       (s.values.size() == 1 ? "y" : "ies");
    if (s.dropped.empty())
        return text;
    text += " and dropping ";
    for (size_t i = 0; i < s.dropped.size() && i < kNamed; ++i)
        text += (i == 0 ? "" : ", ") + s.dropped[i];
    if (s.dropped.size() > kNamed)
        text += " and " + std::to_string(s.dropped.size() - kNamed) + " more";
    return text;
}

} // namespace

// ---- The store ----------------------------------------------------------------------------

UserDefault* UserDefault::getInstance() {
    // There is no lock around this check and the creation, so the first call must not race with
    // another one.
    if (!instance_) {
        std::string folder = FileUtils::getInstance()->getWritablePath();
        if (folder.empty()) {
            logLine("no data folder was set (FileUtils::setWritablePath); using the current one");
            folder = "./";
        }
        // The name is appended without a separator, so the folder has to end with one, as the
        // fallback "./" does.
        instance_ = std::make_unique<UserDefault>(folder + kFileName);
    }
    return instance_.get();
}

// Blocks until the writer has finished, and invalidates the pointers getInstance() gave out. Does
// nothing when no store exists.
void UserDefault::destroyInstance() {
    instance_.reset();
}

// load() may start the writer thread, which uses the members at once; in the constructor body they
// are all initialized.
UserDefault::UserDefault(std::string filePath) : path_(std::move(filePath)) {
    load();
}

UserDefault::~UserDefault() {
    {
        // Setting the flag under the mutex keeps the writer from missing it between testing its
        // condition and going to sleep.
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_one();
    // No thread exists if nothing was ever posted. Joining here, before the members are destroyed,
    // keeps the writer from using dead state.
    if (writer_.joinable())
        writer_.join();
}

// Takes no lock: the writer works on its own snapshot and never touches values_.
int UserDefault::getInteger(const std::string& key, int defaultValue) const {
    auto it = values_.find(key);
    return it == values_.end() ? defaultValue : it->second.value;
}

bool UserDefault::getBool(const std::string& key, bool defaultValue) const {
    auto it = values_.find(key);
    return it == values_.end() ? defaultValue : it->second.value != 0;
}

bool UserDefault::hasKey(const std::string& key) const {
    return values_.count(key) != 0;
}

void UserDefault::setInteger(const std::string& key, int value) {
    set(key, {false, value});
}

void UserDefault::setBool(const std::string& key, bool value) {
    set(key, {true, value ? 1 : 0});
}

// The comparison includes the type, so setBool(key, true) over a stored integer 1 is a change,
// while storing the same bool again does not cause a write.
void UserDefault::set(const std::string& key, Entry entry) {
    auto [it, inserted] = values_.try_emplace(key, entry);
    if (!inserted) {
        if (it->second == entry)
            return;
        it->second = entry;
    }
    dirty_ = true;
}

void UserDefault::flush() {
    if (!dirty_) {
        // retry_ is set by the writer, hence the lock. It makes an unchanged store go out again
        // after a failed write.
        std::lock_guard lock(mutex_);
        if (!retry_)
            return;
    }
    // Cleared at the handover, not after the write; a later failure is remembered in retry_
    // instead.
    dirty_ = false;
    post(values_);
}

void UserDefault::post(Map snapshot) {
    std::optional<Map> replaced; // destroyed after the lock is released
    {
        std::lock_guard lock(mutex_);
        // A snapshot the writer has not taken yet is superseded: if A is being written and B
        // waits, posting C drops B.
        replaced = std::move(pending_);
        pending_ = std::move(snapshot);
        retry_ = false;
    }
    // The thread starts with the first snapshot. pending_ is already set, so the new thread finds
    // it without a notification.
    if (!writer_.joinable())
        writer_ = std::thread([this] { writerLoop(); });
    else
        wake_.notify_one();
}

bool UserDefault::waitForWriter() {
    std::unique_lock lock(mutex_);
    // Both conditions are needed: pending_ is empty while the writer is still busy with the
    // snapshot it took. With no writer started, this returns at once.
    idle_.wait(lock, [this] { return !pending_ && !busy_; });
    return lastWriteOk_;
}

std::uint64_t UserDefault::writeCount() const {
    std::lock_guard lock(mutex_);
    return writes_;
}

void UserDefault::writerLoop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return pending_.has_value() || stop_; });
        if (!pending_)
            return; // stopping, and every snapshot is written
        Map snapshot = std::move(*pending_);
        pending_.reset();
        busy_ = true;
        lock.unlock();

        std::string text = serialize(snapshot);
        bool ok = true;
        bool wrote = false;
        if (text != onDisk_) {
            AtomicWriteResult result = replaceFileAtomically(path_, text, path_ + ".bak");
            logWarnings(result);
            const std::string& error = result.error;
            if (error.empty()) {
                onDisk_ = std::move(text);
                wrote = true;
                if (failureLogged_)
                    logLine("settings written again to '" + path_ + "'");
                failureLogged_ = false;
            } else {
                ok = false;
                if (!failureLogged_)
                    logLine("settings not saved, '" + path_ + "' left as it was: " + error +
                            " (will retry at the next flush; further failures are not logged)");
                failureLogged_ = true;
            }
        }

        lock.lock();
        busy_ = false;
        lastWriteOk_ = ok;
        if (wrote)
            ++writes_;
        if (!ok)
            retry_ = true;
        if (!pending_)
            idle_.notify_all();
    }
}

// A trouble that stays (a folder in place of the backup) would come back with every save, many
// a second in battle: it is told once, and again only after a write that went through cleanly.
void UserDefault::logWarnings(const AtomicWriteResult& result) {
    if (result.warnings.empty()) {
        warningsLogged_ = warningsLogged_ && !result.error.empty();
        return;
    }
    if (warningsLogged_)
        return;
    for (const std::string& warning : result.warnings)
        logLine(warning + " (not logged again until a save goes through without it)");
    warningsLogged_ = true;
}

void UserDefault::load() {
    // Temporary files of a process killed mid-write; nothing else writes them now.
    removeStaleTempFiles(path_);
    removeStaleTempFiles(path_ + ".bak");
    std::string text;
    std::string reason;
    std::string mainText; // the bytes of a file that does not parse
    FileReadResult main = readRegularFile(path_, text, kMaxFileBytes);
    if (main.status == FileReadStatus::Ok) {
        reason = parse(text, values_);
        if (reason.empty()) {
            onDisk_ = serialize(values_);
            return;
        }
        main.status = FileReadStatus::Bad;
        mainText = std::move(text);
    } else {
        reason = main.reason;
    }

    std::string backup = path_ + ".bak";
    FileReadResult back = readRegularFile(backup, text, kMaxFileBytes);
    std::string backupReason = back.reason;
    Map restored;
    if (back.status == FileReadStatus::Ok) {
        backupReason = parse(text, restored);
        if (!backupReason.empty())
            back.status = FileReadStatus::Bad;
    }
    // Without a whole backup, the well-formed entries of the damaged files are kept (the
    // file's first; the backup's fill the keys it lacks): one bad entry loses that entry only.
    Salvage<Map> fromMain, fromBackup;
    if (back.status != FileReadStatus::Ok) {
        fromMain = salvage<Map>(mainText);
        fromBackup = salvage<Map>(text);
    }
    std::string using_ = "starting with no stored values";
    if (back.status == FileReadStatus::Ok)
        using_ = "using the backup '" + backup + "'";
    else if (!fromMain.values.empty())
        using_ = salvageSummary(fromMain);
    else if (!fromBackup.values.empty())
        using_ = "using the well-formed entries of the backup";

    if (main.status == FileReadStatus::Bad) {
        std::string aside = moveFileAside(path_);
        logLine("settings file '" + path_ + "' is " +
                (fromMain.values.empty() ? "unreadable" : "damaged") + " (" + reason + "); " +
                (aside.empty() ? "it could not be moved aside" : "kept as '" + aside + "'") + ", " +
                using_);
    } else if (back.status == FileReadStatus::Ok) {
        logLine("settings file '" + path_ + "' is missing; " + using_);
    }
    if (back.status == FileReadStatus::Bad) {
        std::string aside = moveFileAside(backup);
        logLine("backup '" + backup + "' is unreadable too (" + backupReason + "); " +
                (aside.empty() ? "it could not be moved aside" : "kept as '" + aside + "'") +
                (fromBackup.values.empty() ? "" : ", " + salvageSummary(fromBackup)));
    }
    if (back.status == FileReadStatus::Ok) {
        values_ = std::move(restored);
    } else {
        values_ = std::move(fromMain.values);
        values_.merge(fromBackup.values);
    }
    // Put the values used back in place at once, so that a crash before the next flush does
    // not leave the store without its file.
    if (!values_.empty())
        post(values_);
}

} // namespace eng
