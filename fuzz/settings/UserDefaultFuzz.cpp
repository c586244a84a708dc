// Loads a settings file of any bytes. One that does not load whole must be kept aside byte for
// byte; whatever the store kept of it, it must survive a write and a reload.
#include "engine/Log.h"
#include "engine/UserDefault.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// One folder for the whole run, emptied after each input (the empty folder stays behind).
const fs::path& folder() {
    static const fs::path path = [] {
        std::string pattern = (fs::temp_directory_path() / "fuzz-settings-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            std::abort();
        eng::setLogSink([](const std::string&) {});
        return fs::path(pattern);
    }();
    return path;
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const fs::path path = folder() / "UserDefault.xml";
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    {
        eng::UserDefault store(path.string());
        // A file that did not load whole is kept aside byte for byte (its well-formed entries
        // may be in use and written back); one that did is still in place, untouched.
        bool aside = false;
        bool kept = false;
        for (const auto& entry : fs::directory_iterator(folder())) {
            if (entry.path().filename().string().find(".broken-") != std::string::npos) {
                aside = true;
                kept = kept || readFile(entry.path()) == bytes;
            }
        }
        if (aside ? !kept : readFile(path) != bytes)
            std::abort();
        // Whole, kept in part or started empty: the store writes, and reads back what it wrote.
        int before = store.getInteger("fuzz", 7);
        store.setInteger("fuzz", before + 1);
        store.flush();
        if (!store.waitForWriter())
            std::abort();
        eng::UserDefault reread(path.string());
        if (reread.getInteger("fuzz") != before + 1 || !fs::exists(path))
            std::abort();
    }
    for (const auto& entry : fs::directory_iterator(folder()))
        fs::remove(entry.path());
    return 0;
}
