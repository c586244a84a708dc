/*
 * Locates the content folders through environment variables and reads files and manifests from
 * them. readManifest gets its folder from contentSource and its text from readFile, without asking
 * whether that worked. A manifest that cannot be opened therefore gives an empty list, so callers
 * should check the size.
 */
#include "ContentTree.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace contenttest {

namespace {

std::string env(const char* name, const char* fallback) {
    const char* v = std::getenv(name);
    // A variable set to an empty string counts as unset.
    return v && *v ? v : fallback;
}

} // namespace

std::string contentRoot() {
    return env("BULWARK_BUILD_DIR", ".") + "/content";
}

// The source folder is compiled in as well: the test environment may carry only the build
// folder.
std::string contentSource() {
    return env("BULWARK_SOURCE_DIR", BULWARK_TEST_SOURCE_DIR) + "/content";
}

std::string readFile(const std::string& path, bool* ok) {
    std::ifstream in(path, std::ios::binary);
    if (ok)
        *ok = static_cast<bool>(in);
    if (!in)
        return "";
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<ManifestEntry> readManifest(const std::string& area) {
    std::vector<ManifestEntry> out;
    std::istringstream in(readFile(contentSource() + "/manifest/" + area + ".txt"));
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        ManifestEntry e;
        if (!(words >> e.path) || e.path[0] == '#')
            continue;
        words >> e.kind;
        std::string w;
        while (words >> w) {
            const auto eq = w.find('=');
            // Splits at the first "=", so a=b=c stores b=c under a; a word without one is dropped.
            if (eq != std::string::npos)
                e.fields[w.substr(0, eq)] = w.substr(eq + 1);
        }
        out.push_back(e);
    }
    return out;
}

} // namespace contenttest
