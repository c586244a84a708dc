// Loads a settings file of any bytes. A file that loads must survive a write and a reload
// unchanged; one that does not must be kept aside byte for byte.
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
        if (fs::exists(path)) {
            // It loaded: add a key, write, and read everything back.
            int before = store.getInteger("fuzz", 7);
            store.setInteger("fuzz", before + 1);
            store.flush();
            if (!store.waitForWriter())
                std::abort();
            eng::UserDefault reread(path.string());
            if (reread.getInteger("fuzz") != before + 1 || !fs::exists(path))
                std::abort();
        } else {
            bool kept = false;
            for (const auto& entry : fs::directory_iterator(folder()))
                kept = kept || readFile(entry.path()) == bytes;
            if (!kept)
                std::abort();
        }
    }
    for (const auto& entry : fs::directory_iterator(folder()))
        fs::remove(entry.path());
    return 0;
}
