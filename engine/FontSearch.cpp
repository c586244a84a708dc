/*
 * Maps a font name to installed font files by matching words in the name and probing fixed path
 * lists on disk. findFontFile picks one face, fallbackFontFiles gathers every installed fallback,
 * and fontFilesFor joins the two without repeating the chosen face. Nothing is cached, so each
 * call probes the disk again.
 */
#include "engine/FontSearch.h"

#include <cctype>
#include <cstring>
#include <sys/stat.h>
#include <utility>

namespace eng {

namespace {

// This machine's faces first (a desktop has no /system/fonts), then a phone's.
const char* const kSans[] = {
    "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
    "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/system/fonts/Roboto-Regular.ttf",
    "/system/fonts/DroidSans.ttf",
};
// Array order is priority: firstExisting stops at the first installed entry.
const char* const kSansBold[] = {
    "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf",
    "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "/system/fonts/Roboto-Bold.ttf",
    "/system/fonts/DroidSans-Bold.ttf",
};
const char* const kSerif[] = {
    "/usr/share/fonts/truetype/liberation/LiberationSerif-Regular.ttf",
    "/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf",
    "/system/fonts/NotoSerif-Regular.ttf",
    "/system/fonts/DroidSerif-Regular.ttf",
};
const char* const kMono[] = {
    "/usr/share/fonts/truetype/liberation/LiberationMono-Regular.ttf",
    "/usr/share/fonts/truetype/liberation2/LiberationMono-Regular.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf",
    "/system/fonts/DroidSansMono.ttf",
    "/system/fonts/CutiveMono.ttf",
};
// Unlike the lists above, all installed entries are used, in this order.
const char* const kFallbacks[] = {
    "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf",
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
    "/usr/share/fonts/truetype/noto/NotoSansMono-Regular.ttf",
    "/system/fonts/Roboto-Regular.ttf",
    "/system/fonts/NotoSansCJK-Regular.ttc",
    "/system/fonts/DroidSansFallback.ttf",
};

// Follows symbolic links and rejects folders; whether the file can be opened isn't tested.
bool fileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

template <size_t N> std::string firstExisting(const char* const (&list)[N]) {
    for (const char* p : list) {
        if (fileExists(p)) {
            return p;
        }
    }
    return "";
}

std::string lower(std::string s) {
    for (char& c : s) {
        // tolower is undefined for negative values other than EOF, which a plain char above 0x7F
        // may be.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return s;
}

bool endsWith(const std::string& s, const char* suffix) {
    size_t n = std::strlen(suffix);
    // The length test comes first, since the subtraction would wrap for a string shorter than the
    // suffix.
    return s.size() >= n && s.compare(s.size() - n, n, suffix) == 0;
}

} // namespace

// The lowercase copy serves matching, while the disk is probed with the name as given, since paths
// can be case-sensitive. Test order matters: "DejaVu Sans Mono" must meet the mono test before the
// sans default.
std::string findFontFile(const std::string& name) {
    std::string n = lower(name);
    if (endsWith(n, ".ttf") || endsWith(n, ".otf") || endsWith(n, ".ttc")) {
        if (fileExists(name)) {
            return name;
        }
        // A packaged font that is missing falls back to the default face.
    }
    // Used for sans faces alone: "Courier Bold" gets the regular mono face. A missing
    // "fonts/Title-Bold.ttf" arrives here too and gets the bold sans.
    bool bold = n.find("bold") != std::string::npos;
    if (n.find("courier") != std::string::npos || n.find("mono") != std::string::npos) {
        return firstExisting(kMono);
    }
    // The "sans" exclusion keeps "MS Sans Serif" out of the serif list.
    if (n.find("times") != std::string::npos || n.find("georgia") != std::string::npos ||
        (n.find("serif") != std::string::npos && n.find("sans") == std::string::npos)) {
        return firstExisting(kSerif);
    }
    if (bold) {
        return firstExisting(kSansBold);
    }
    return firstExisting(kSans);
}

std::vector<std::string> fallbackFontFiles() {
    std::vector<std::string> out;
    for (const char* f : kFallbacks) {
        if (fileExists(f)) {
            out.emplace_back(f);
        }
    }
    return out;
}

std::vector<std::string> fontFilesFor(const std::string& name) {
    std::vector<std::string> files;
    const std::string primary = findFontFile(name);
    if (!primary.empty()) {
        files.push_back(primary);
    }
    for (std::string& f : fallbackFontFiles()) {
        // Liberation Sans can be both the primary and a fallback; comparing paths keeps it from
        // being listed twice. An empty primary equals no fallback.
        if (f != primary) {
            files.push_back(std::move(f));
        }
    }
    return files;
}

} // namespace eng
