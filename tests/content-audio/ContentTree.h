#pragma once
// Where the tests find the generated content tree and the content sources, and the manifest
// reader they share.
#include <map>
#include <string>
#include <vector>

namespace contenttest {

/// The generated tree: $BULWARK_BUILD_DIR/content.
std::string contentRoot();
/// The repository's content/ folder: $BULWARK_SOURCE_DIR/content.
std::string contentSource();
/// Whole file, or "" (and `ok` false) when it cannot be read.
std::string readFile(const std::string& path, bool* ok = nullptr);

/// One manifest line: the asset's path, its kind and its key=value fields.
struct ManifestEntry {
    std::string path, kind;
    std::map<std::string, std::string> fields;
};

/// The lines of content/manifest/<area>.txt (comments and blank lines skipped).
std::vector<ManifestEntry> readManifest(const std::string& area);

} // namespace contenttest
