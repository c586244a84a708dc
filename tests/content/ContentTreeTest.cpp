// The generated content tree holds every art asset of content/manifest/art.txt with the
// stated size, cells and characters, and the generator writes the same bytes every run.
#include "ContentTreeSupport.h"

#include "engine/BMFont.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>

namespace fs = std::filesystem;
using namespace contenttest;

namespace {

std::string sourceDir() {
    return envDir("BULWARK_SOURCE_DIR", BULWARK_TEST_SOURCE_DIR);
}
std::string contentDir() {
    return envDir("BULWARK_BUILD_DIR", BULWARK_TEST_BUILD_DIR) + "/content";
}

std::string joined(const std::vector<std::string>& problems) {
    std::ostringstream s;
    for (const std::string& p : problems) {
        s << "\n  " << p;
    }
    return s.str();
}

std::string where(const ManifestEntry& e) {
    return "art.txt:" + std::to_string(e.line) + " " + e.name;
}

class ContentTree : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        manifest_ =
            new std::vector<ManifestEntry>(readManifest(sourceDir() + "/content/manifest/art.txt"));
        atlases_ = new std::map<std::string, AtlasFile>();
        for (const ManifestEntry& e : *manifest_) {
            if (e.kind == "atlas") {
                std::string error;
                if (auto a = readAtlas(contentDir() + "/" + e.name, &error)) {
                    (*atlases_)[e.name] = *a;
                }
            }
        }
    }
    static void TearDownTestSuite() {
        delete manifest_;
        delete atlases_;
        manifest_ = nullptr;
        atlases_ = nullptr;
    }
    static std::vector<ManifestEntry> of(const std::string& kind) {
        std::vector<ManifestEntry> out;
        for (const ManifestEntry& e : *manifest_) {
            if (e.kind == kind) {
                out.push_back(e);
            }
        }
        return out;
    }
    static std::vector<ManifestEntry>* manifest_;
    static std::map<std::string, AtlasFile>* atlases_;
};

std::vector<ManifestEntry>* ContentTree::manifest_ = nullptr;
std::map<std::string, AtlasFile>* ContentTree::atlases_ = nullptr;

TEST_F(ContentTree, ManifestIsWellFormed) {
    const std::set<std::string> kinds = {"atlas", "frame", "file", "digits", "font", "particle"};
    std::set<std::string> atlasNames;
    for (const ManifestEntry& e : of("atlas")) {
        atlasNames.insert(e.name);
    }
    std::set<std::string> seen;
    std::vector<std::string> problems;
    for (const ManifestEntry& e : *manifest_) {
        if (!kinds.count(e.kind)) {
            problems.push_back(where(e) + ": unknown kind " + e.kind);
        }
        std::string key = e.kind + " " + e.name + " " + (e.kind == "frame" ? e.container : "");
        if (!seen.insert(key).second) {
            problems.push_back(where(e) + ": listed twice");
        }
        bool sized = e.kind == "frame" || e.kind == "file" || e.kind == "digits";
        if (sized && !parseSize(e.size)) {
            problems.push_back(where(e) + ": size '" + e.size + "' is not WxH");
        }
        if (e.kind == "frame" && !atlasNames.count(e.container)) {
            problems.push_back(where(e) + ": atlas " + e.container + " is not listed");
        }
    }
    EXPECT_TRUE(problems.empty()) << joined(problems);
    EXPECT_GT(of("frame").size(), 300u);
}

TEST_F(ContentTree, AtlasesAreFormat2WithTheirTexture) {
    std::vector<std::string> problems;
    for (const ManifestEntry& e : of("atlas")) {
        auto it = atlases_->find(e.name);
        if (it == atlases_->end()) {
            std::string error;
            readAtlas(contentDir() + "/" + e.name, &error);
            problems.push_back(where(e) + ": " + error);
            continue;
        }
        const AtlasFile& a = it->second;
        if (a.format != 2) {
            problems.push_back(where(e) + ": format " + std::to_string(a.format));
        }
        std::string texture = (fs::path(e.name).parent_path() / a.texture).generic_string();
        if (texture != e.container) {
            problems.push_back(where(e) + ": names texture " + texture + ", expected " +
                               e.container);
        }
        auto size = imageSize(contentDir() + "/" + e.container);
        if (!size) {
            problems.push_back(where(e) + ": texture " + e.container + " missing or not an image");
            continue;
        }
        for (const auto& [name, f] : a.frames) {
            if (f.x < 0 || f.y < 0 || f.x + f.w > size->first || f.y + f.h > size->second) {
                problems.push_back(where(e) + ": frame " + name + " lies outside the texture");
            }
        }
    }
    EXPECT_TRUE(problems.empty()) << joined(problems);
}

TEST_F(ContentTree, EveryFrameExistsWithItsSize) {
    std::vector<std::string> problems;
    for (const ManifestEntry& e : of("frame")) {
        auto atlas = atlases_->find(e.container);
        if (atlas == atlases_->end()) {
            continue; // reported by AtlasesAreFormat2WithTheirTexture
        }
        auto f = atlas->second.frames.find(e.name);
        if (f == atlas->second.frames.end()) {
            problems.push_back(where(e) + ": no such frame in " + e.container);
            continue;
        }
        auto want = parseSize(e.size);
        if (want &&
            (f->second.w != want->first || f->second.h != want->second || f->second.rotated)) {
            problems.push_back(where(e) + ": frame is " + std::to_string(f->second.w) + "x" +
                               std::to_string(f->second.h) + (f->second.rotated ? " rotated" : "") +
                               ", expected " + e.size);
        }
    }
    EXPECT_TRUE(problems.empty()) << joined(problems);
}

TEST_F(ContentTree, AtlasesHoldNoUnlistedFrames) {
    std::set<std::pair<std::string, std::string>> listed;
    for (const ManifestEntry& e : of("frame")) {
        listed.emplace(e.container, e.name);
    }
    std::vector<std::string> problems;
    for (const auto& [atlas, file] : *atlases_) {
        for (const auto& [name, f] : file.frames) {
            if (!listed.count({atlas, name})) {
                problems.push_back(atlas + ": frame " + name + " is not in the manifest");
            }
        }
    }
    EXPECT_TRUE(problems.empty()) << joined(problems);
}

TEST_F(ContentTree, EveryFileExistsWithItsSize) {
    std::vector<std::string> problems;
    for (const ManifestEntry& e : of("file")) {
        auto size = imageSize(contentDir() + "/" + e.name);
        auto want = parseSize(e.size);
        if (!size) {
            problems.push_back(where(e) + ": missing or not a PNG/JPEG");
        } else if (want && *size != *want) {
            problems.push_back(where(e) + ": is " + std::to_string(size->first) + "x" +
                               std::to_string(size->second) + ", expected " + e.size);
        }
        bool jpeg = e.name.size() > 4 && e.name.substr(e.name.size() - 4) == ".jpg";
        auto data = readFile(contentDir() + "/" + e.name);
        if (data && data->size() > 2 && jpeg != (static_cast<unsigned char>((*data)[0]) == 0xFF)) {
            problems.push_back(where(e) + ": content does not match the extension");
        }
    }
    EXPECT_TRUE(problems.empty()) << joined(problems);
}

TEST_F(ContentTree, DigitStripsHaveTenCells) {
    std::vector<std::string> problems;
    for (const ManifestEntry& e : of("digits")) {
        auto size = imageSize(contentDir() + "/" + e.name);
        auto cell = parseSize(e.size);
        if (!size || !cell) {
            problems.push_back(where(e) + ": missing");
        } else if (size->first != 10 * cell->first || size->second != cell->second) {
            problems.push_back(where(e) + ": strip is " + std::to_string(size->first) + "x" +
                               std::to_string(size->second) + ", expected ten cells of " + e.size);
        }
    }
    EXPECT_TRUE(problems.empty()) << joined(problems);
}

TEST_F(ContentTree, FontsCoverTheirCharacters) {
    std::vector<std::string> problems;
    for (const ManifestEntry& e : of("font")) {
        auto text = readFile(contentDir() + "/" + e.name);
        std::string error;
        std::optional<eng::BMFont> font;
        if (text) {
            font = eng::BMFont::parse(*text, &error);
        }
        if (!font) {
            problems.push_back(where(e) + ": unreadable " + error);
            continue;
        }
        ASSERT_EQ(e.size, "ascii") << where(e);
        for (char32_t c = 32; c <= 126; ++c) {
            if (!font->glyph(c)) {
                problems.push_back(where(e) + ": no glyph for '" + std::string(1, char(c)) + "'");
            }
        }
        if (font->pages.size() != 1) {
            problems.push_back(where(e) + ": expected one page");
            continue;
        }
        std::string page =
            (fs::path(contentDir()) / fs::path(e.name).parent_path() / font->pages[0]).string();
        auto size = imageSize(page);
        if (!size || size->first != font->scaleW || size->second != font->scaleH) {
            problems.push_back(where(e) + ": page " + font->pages[0] +
                               " missing or not scaleW x scaleH");
            continue;
        }
        for (const auto& [code, g] : font->glyphs) {
            if (g.x < 0 || g.y < 0 || g.x + g.width > size->first ||
                g.y + g.height > size->second) {
                problems.push_back(where(e) + ": glyph " + std::to_string(code) +
                                   " outside its page");
            }
        }
        // Digits share one advance so that counters do not jitter as they change.
        int advance = font->glyph('0') ? font->glyph('0')->xadvance : 0;
        for (char c = '1'; c <= '9'; ++c) {
            if (font->glyph(c) && font->glyph(c)->xadvance != advance) {
                problems.push_back(where(e) + ": digit " + std::string(1, c) + " advance differs");
            }
        }
    }
    EXPECT_TRUE(problems.empty()) << joined(problems);
}

TEST_F(ContentTree, ParticlesAreFiniteAndNameTheirTexture) {
    std::vector<std::string> problems;
    for (const ManifestEntry& e : of("particle")) {
        tinyxml2::XMLDocument doc;
        if (doc.LoadFile((contentDir() + "/" + e.name).c_str()) != tinyxml2::XML_SUCCESS) {
            problems.push_back(where(e) + ": missing or malformed");
            continue;
        }
        std::map<std::string, std::string> values;
        const auto* dict = doc.FirstChildElement("plist")->FirstChildElement("dict");
        for (const auto* k = dict->FirstChildElement("key"); k; k = k->NextSiblingElement("key")) {
            const auto* v = k->NextSiblingElement();
            values[k->GetText()] = v && v->GetText() ? v->GetText() : "";
        }
        for (const char* key : {"maxParticles", "particleLifespan", "duration", "speed",
                                "startParticleSize", "startColorAlpha", "textureFileName"}) {
            if (!values.count(key)) {
                problems.push_back(where(e) + ": no " + key);
            }
        }
        // A self-removing effect must end: a negative duration means "forever".
        if (values.count("duration") && std::atof(values["duration"].c_str()) <= 0) {
            problems.push_back(where(e) + ": duration is not positive");
        }
        fs::path texture = fs::path(e.name).parent_path() / values["textureFileName"];
        if (texture.generic_string() != e.container ||
            !imageSize(contentDir() + "/" + e.container)) {
            problems.push_back(where(e) + ": texture " + texture.generic_string() + " vs " +
                               e.container);
        }
    }
    EXPECT_TRUE(problems.empty()) << joined(problems);
}

// --- the generator itself

struct TempDir {
    fs::path path;
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "bulwark-content-XXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

int runGenerator(const std::string& args) {
    std::string cmd = std::string("\"") + BULWARK_CONTENT_GEN + "\" " + args + " 2>/dev/null";
    int rc = std::system(cmd.c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

std::map<std::string, std::string> treeOf(const fs::path& root) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.is_regular_file()) {
            files[fs::relative(entry.path(), root).generic_string()] =
                *readFile(entry.path().string());
        }
    }
    return files;
}

TEST(ContentGenerator, ArtIsByteIdenticalTwice) {
    TempDir a, b;
    ASSERT_EQ(
        runGenerator((a.path / "content").string() + " " + sourceDir() + "/content --only art"), 0);
    ASSERT_EQ(runGenerator((b.path / "content").string() + " " + sourceDir() +
                           "/content --only art --serial"),
              0);
    auto first = treeOf(a.path / "content");
    auto second = treeOf(b.path / "content");
    ASSERT_GT(first.size(), 40u);
    std::vector<std::string> problems;
    for (const auto& [name, bytes] : first) {
        auto it = second.find(name);
        if (it == second.end()) {
            problems.push_back(name + ": only in the first run");
        } else if (it->second != bytes) {
            problems.push_back(name + ": differs between runs");
        }
    }
    for (const auto& [name, bytes] : second) {
        if (!first.count(name)) {
            problems.push_back(name + ": only in the second run");
        }
    }
    EXPECT_TRUE(problems.empty()) << joined(problems);
}

TEST(ContentGenerator, RejectsBadArguments) {
    TempDir t;
    std::string out = (t.path / "out").string();
    struct Case {
        std::string args;
        int code;
    } cases[] = {
        {"", 2},
        {out, 2},
        {out + " " + sourceDir() + "/content --only art,paint", 2},
        {out + " " + sourceDir() + "/content --bogus", 2},
        {out + " " + (t.path / "no-such-folder").string() + " --only art", 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(runGenerator(c.args), c.code) << "args: " << c.args;
    }
}

} // namespace
