// The generated content tree holds every art asset of content/manifest/art.txt with the
// stated size, cells and characters, and the generator writes the same bytes every run.
#include "ContentTreeSupport.h"

#include "engine/BMFont.h"
#include "engine/Image.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <array>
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
// The generated assets lie under the build folder, whereas the manifest that describes them is
// read from the source folder.
std::string contentDir() {
    return envDir("BULWARK_BUILD_DIR", BULWARK_TEST_BUILD_DIR) + "/content";
}

// Puts each problem on its own indented line for a failure message. The tests collect problems and
// check once at the end, so one run shows them together.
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

// Loads the manifest and the atlases once for the whole suite. The tests only read this shared
// data, so they do not depend on each other's order.
class ContentTree : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        manifest_ =
            new std::vector<ManifestEntry>(readManifest(sourceDir() + "/content/manifest/art.txt"));
        atlases_ = new std::map<std::string, AtlasFile>();
        for (const ManifestEntry& e : *manifest_) {
            if (e.kind == "atlas") {
                std::string error;
                // An atlas that cannot be read is left out of the map and its message is dropped
                // here. AtlasesAreFormat2WithTheirTexture notices the gap and reads the file again
                // to report why.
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
    // Copies the rows of one kind in manifest order. Callers loop over the returned temporary
    // directly, which the range-based for keeps alive until the loop ends.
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
    // Collected in a pass of its own, so the check of a frame's container does not depend on where
    // its atlas stands in the manifest.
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
        // Two atlases may hold frames of the same name, so the container is part of a frame's
        // identity. For the other kinds, the kind and name alone must be unique.
        std::string key = e.kind + " " + e.name + " " + (e.kind == "frame" ? e.container : "");
        if (!seen.insert(key).second) {
            problems.push_back(where(e) + ": listed twice");
        }
        // Only these kinds must state their size as WxH; a font row, for example, names a
        // character set there instead.
        bool sized = e.kind == "frame" || e.kind == "file" || e.kind == "digits";
        if (sized && !parseSize(e.size)) {
            problems.push_back(where(e) + ": size '" + e.size + "' is not WxH");
        }
        if (e.kind == "frame" && !atlasNames.count(e.container)) {
            problems.push_back(where(e) + ": atlas " + e.container + " is not listed");
        }
    }
    EXPECT_TRUE(problems.empty()) << joined(problems);
    // Guards against a cut-down manifest. The other tests loop over its rows and would pass
    // without checking anything if there were none.
    EXPECT_GT(of("frame").size(), 300u);
}

TEST_F(ContentTree, AtlasesAreFormat2WithTheirTexture) {
    std::vector<std::string> problems;
    for (const ManifestEntry& e : of("atlas")) {
        auto it = atlases_->find(e.name);
        if (it == atlases_->end()) {
            // SetUpTestSuite kept no message, so the atlas is read a second time just to obtain
            // one.
            std::string error;
            readAtlas(contentDir() + "/" + e.name, &error);
            problems.push_back(where(e) + ": " + error);
            continue;
        }
        const AtlasFile& a = it->second;
        if (a.format != 2) {
            problems.push_back(where(e) + ": format " + std::to_string(a.format));
        }
        // The plist names its texture relative to its own folder, the manifest relative to the
        // content root. A plist a/b.plist that names c.png gives a/c.png, the form the manifest
        // uses.
        std::string texture = (fs::path(e.name).parent_path() / a.texture).generic_string();
        if (texture != e.container) {
            problems.push_back(where(e) + ": names texture " + texture + ", expected " +
                               e.container);
        }
        // Measures the texture the manifest expects, not the one the plist names, so the frame
        // bounds are still checked after a name mismatch.
        auto size = imageSize(contentDir() + "/" + e.container);
        if (!size) {
            problems.push_back(where(e) + ": texture " + e.container + " missing or not an image");
            continue;
        }
        for (const auto& [name, f] : a.frames) {
            // A frame may touch the right and lower edges: x 100 and width 28 fit a texture 128
            // wide.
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
        // A size that does not parse leaves nothing to compare; ManifestIsWellFormed reports that
        // row.
        auto want = parseSize(e.size);
        // A rotated frame is a problem even when its width and height match.
        if (want &&
            (f->second.w != want->first || f->second.h != want->second || f->second.rotated)) {
            problems.push_back(where(e) + ": frame is " + std::to_string(f->second.w) + "x" +
                               std::to_string(f->second.h) + (f->second.rotated ? " rotated" : "") +
                               ", expected " + e.size);
        }
    }
    EXPECT_TRUE(problems.empty()) << joined(problems);
}

// The counterpart of EveryFrameExistsWithItsSize: that test finds listed frames that are absent,
// this one finds frames that are present but not listed.
TEST_F(ContentTree, AtlasesHoldNoUnlistedFrames) {
    // Pairs of atlas and frame name, so a frame listed for one atlas does not excuse the same name
    // in another.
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

// Dimensions and file type are checked separately, so one file can be reported for both.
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
        // The comparison is exact: only a lower-case .jpg ending counts as JPEG.
        bool jpeg = e.name.size() > 4 && e.name.substr(e.name.size() - 4) == ".jpg";
        auto data = readFile(contentDir() + "/" + e.name);
        // A JPEG begins with byte 0xFF and a PNG with 0x89. Comparing the two truth values catches
        // both a PNG named .jpg and a JPEG under another extension. An absent file was already
        // reported above.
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
            // The ten digits stand side by side in one row, so cells of 11x16 need a strip of
            // exactly 110x16.
            problems.push_back(where(e) + ": missing");
        } else if (size->first != 10 * cell->first || size->second != cell->second) {
            problems.push_back(where(e) + ": strip is " + std::to_string(size->first) + "x" +
                               std::to_string(size->second) + ", expected ten cells of " + e.size);
        }
    }
    EXPECT_TRUE(problems.empty()) << joined(problems);
}

// Digit groups the armory puts into its label plates (centred the way the digit node
// centres them on its position) stay inside the plate at their widest, and the offer tab,
// centred on the current-price plate's top edge, rises above it far enough for its caption.
TEST_F(ContentTree, PlatesHoldTheirDigitGroups) {
    struct Case {
        const char* plate;
        int x, y;         ///< the digit node in the plate's space
        int cellW, cellH; ///< digit cell
        int digits;       ///< most digits shown
    };
    const Case cases[] = {
        {"jiage.png", 70, 5, 11, 16, 5},   {"xianjia.png", 70, 34, 11, 16, 5},
        {"xianjia.png", 70, 9, 11, 16, 5}, {"dengji.png", 45, 7, 9, 11, 2},
        {"shuliang.png", 42, 4, 9, 11, 3}, {"shuxinglan.png", 76, 5, 9, 11, 2},
    };
    // Throws if this atlas could not be read, which fails the test at once.
    const auto& frames = atlases_->at("chengjiulingqu/ccmainlayer.plist").frames;
    std::vector<std::string> problems;
    for (const Case& c : cases) {
        auto f = frames.find(c.plate);
        if (f == frames.end()) {
            problems.push_back(std::string(c.plate) + ": missing");
            continue;
        }
        // Half the group's width, rounded down by the integer division: five cells of 11 give 55 /
        // 2 = 27.
        const int start = c.cellW * c.digits / 2;
        // The last digit's cell begins at x + start and the earlier ones step left from it. For
        // jiage.png that is 70 + 27 - 44 = 53 on the left and 70 + 27 + 11 = 108 on the right, so
        // the plate must be at least 108 wide.
        const int left = c.x + start - c.cellW * (c.digits - 1), right = c.x + start + c.cellW;
        if (left < 0 || right > f->second.w || c.y < 0 || c.y + c.cellH > f->second.h) {
            std::ostringstream s;
            s << c.digits << " digits in " << c.plate << " (" << f->second.w << "x" << f->second.h
              << ") span x " << left << " … " << right << ", y " << c.y << " … " << c.y + c.cellH;
            problems.push_back(s.str());
        }
    }
    auto tab = frames.find("yuanjia.png"), now = frames.find("xianjia.png");
    if (tab == frames.end() || now == frames.end()) {
        problems.push_back("yuanjia.png or xianjia.png missing");
    } else if ((192 + tab->second.h / 2.0) - (167 + now->second.h / 2.0) < 16) {
        problems.push_back("yuanjia.png at (454, 192) rises less than 16 px above xianjia.png");
    }
    EXPECT_TRUE(problems.empty()) << joined(problems);
}

// Pictures the screens place at fixed points with a given anchor lie inside the 800 x 480
// screen (a frame of any atlas, else a file of that name).
TEST_F(ContentTree, PlacedPicturesStayOnScreen) {
    struct Case {
        const char* name;
        double x, y, ax, ay; ///< position and anchor
    };
    const Case cases[] = {
        {"ui_htf_bg.png", 5, 475, 0, 1},
        {"ui_gun_bg.png", 0, 70, 0, 0},
        {"ui_block.png", 750, 135, 0.5, 0.5},
        {"ui_lei.png", 790, 5, 1, 0},
        {"uip_pause.png", 790, 475, 1, 1},
        {"ui_kx.png", 800, 240, 1, 0.5},
        {"ui_dun.png", 600, 5, 0.5, 0},
        {"libao1.png", 400, 420, 0.5, 0.5},
        {"boss_hp_down.png", 500, 400, 0, 0},
        {"pause_in.png", 300, 170, 0.5, 0.5},
        {"pause_back.png", 650, 170, 0.5, 0.5},
        {"LevelLayer_back.png", 40, 448, 0.5, 0.5},
        {"chengjiuback.png", 67, 440, 0.5, 0.5},
        {"shangchengback.png", 25, 454, 0.5, 0.5},
        {"jizhan.png", 703, 42, 0.5, 0.5},
        {"kaishi.png", 470, 153, 0.5, 0.5},
        {"chengjiumenu.png", 630, 30, 0.5, 0.5},
        {"shezhimenu.png", 700, 30, 0.5, 0.5},
        {"xuanguanjiantou0.png", 764, 360, 0.5, 0.5},
        {"backfont.png", 400, 25, 0.5, 0.5},
        {"chengjiulingqu/movegame.png", 700, 130, 0, 0},
        {"chengjiulingqu/rate.png", 740, 0, 0, 0},
        {"chengjiulingqu/meiri_bg.png", 400, 240, 0.5, 0.5},
        {"overlayerdi.png", 400, 240, 0.5, 0.5},
    };
    std::vector<std::string> problems;
    for (const Case& c : cases) {
        std::optional<std::pair<int, int>> size;
        // The search does not stop at the first hit, so if several atlases hold the name, the last
        // one in path order gives the size.
        for (const auto& [atlas, file] : *atlases_) {
            if (auto f = file.frames.find(c.name); f != file.frames.end()) {
                size = std::make_pair(f->second.w, f->second.h);
            }
        }
        if (!size) {
            size = imageSize(contentDir() + "/" + c.name);
        }
        if (!size) {
            problems.push_back(std::string(c.name) + ": missing");
            continue;
        }
        // The anchor is the fraction of the picture that lies left of and below its position, with
        // y counted upwards. The centred ui_block.png at x 750 may be up to 100 wide: it then
        // spans 700 to 800, and reaching the edge exactly is allowed.
        const double left = c.x - c.ax * size->first, bottom = c.y - c.ay * size->second;
        if (left < 0 || left + size->first > 800 || bottom < 0 || bottom + size->second > 480) {
            std::ostringstream s;
            s << c.name << " spans x " << left << " … " << left + size->first << ", y " << bottom
              << " … " << bottom + size->second;
            problems.push_back(s.str());
        }
    }
    EXPECT_TRUE(problems.empty()) << joined(problems);
}

// Buttons and captions the screens place side by side (centred on their points) do not
// overlap, so every one of them stays tappable and legible.
TEST_F(ContentTree, NeighbouringButtonsDoNotOverlap) {
    // A picture's position, its anchor as fractions of its size, and the scale it is drawn at.
    struct Placed {
        const char* name;
        double x, y, ax, ay, scale;
    };
    const std::pair<Placed, Placed> cases[] = {
        {{"zongjiezhe.png", 633, 350, 0.5, 0.5, 1}, {"tiqianjiesuo.png", 725, 350, 0.5, 0.5, 1.05}},
        {{"ui_block.png", 750, 135, 0.5, 0.5, 1}, {"ui_kx.png", 800, 240, 1, 0.5, 1}},
        {{"ui_block.png", 750, 135, 0.5, 0.5, 1}, {"ui_lei.png", 790, 5, 1, 0, 1}},
        {{"ui_dun.png", 600, 5, 0.5, 0, 1}, {"ui_lei.png", 790, 5, 1, 0, 1}},
        {{"pause_in.png", 300, 170, 0.5, 0.5, 1}, {"pause_back.png", 650, 170, 0.5, 0.5, 1}},
        {{"chongxinlai.png", 310, 100, 0.5, 0.5, 1}, {"xiayiguan.png", 490, 100, 0.5, 0.5, 1}},
        {{"helpmenu.png", 560, 30, 0.5, 0.5, 1}, {"chengjiumenu.png", 630, 30, 0.5, 0.5, 1}},
        {{"chengjiumenu.png", 630, 30, 0.5, 0.5, 1}, {"shezhimenu.png", 700, 30, 0.5, 0.5, 1}},
        {{"shezhimenu.png", 700, 30, 0.5, 0.5, 1}, {"chengjiulingqu/rate.png", 740, 0, 0, 0, 1}},
    };
    // Gives left, bottom, right and top on the screen, in that order, or nothing when the picture
    // is in no atlas and not a readable file. The overlap test below relies on these indices.
    auto box = [&](const Placed& p) -> std::optional<std::array<double, 4>> {
        std::optional<std::pair<int, int>> size;
        for (const auto& [atlas, file] : *atlases_) {
            if (auto f = file.frames.find(p.name); f != file.frames.end()) {
                size = std::make_pair(f->second.w, f->second.h);
            }
        }
        if (!size) {
            size = imageSize(contentDir() + "/" + p.name);
        }
        if (!size) {
            return std::nullopt;
        }
        // The scale is applied before the anchor, so the box grows around the anchor point. A
        // picture 80 wide at scale 1.05 is 84 wide and, centred at x 725, spans 683 to 767.
        const double w = size->first * p.scale, h = size->second * p.scale;
        return std::array<double, 4>{p.x - p.ax * w, p.y - p.ay * h, p.x + (1 - p.ax) * w,
                                     p.y + (1 - p.ay) * h};
    };
    std::vector<std::string> problems;
    for (const auto& [a, b] : cases) {
        auto ra = box(a), rb = box(b);
        if (!ra || !rb) {
            // Two boxes overlap when each begins before the other ends on both axes. The
            // comparisons are strict, so boxes that share an edge pass: helpmenu.png and
            // chengjiumenu.png, centred 70 px apart at the same height, may have half widths that
            // add up to 70.
            problems.push_back(std::string(a.name) + " or " + b.name + ": missing");
        } else if ((*ra)[0] < (*rb)[2] && (*rb)[0] < (*ra)[2] && (*ra)[1] < (*rb)[3] &&
                   (*rb)[1] < (*ra)[3]) {
            problems.push_back(std::string(a.name) + " overlaps " + b.name);
        }
    }
    EXPECT_TRUE(problems.empty()) << joined(problems);
}

// The achievement list frame lies under the screen's two scroll arrows (60 x 36 at (400, 446)
// and (400, 24)): no caption of the frame may sit there.
TEST_F(ContentTree, AchievementFrameLeavesTheArrowsClear) {
    eng::Image frame;
    // Stops the test when the picture cannot be loaded, since the pixel reads below need it.
    ASSERT_TRUE(eng::Image::loadFile(contentDir() + "/chengjiulingqu/chengjiudi.png", frame));
    std::vector<std::string> problems;
    // The arrows' rows in the opaque bands (the top arrow also overlaps the window's rim).
    const std::pair<int, int> rows[] = {{436, 464}, {6, 42}};
    for (const auto& [low, high] : rows) {
        // One corner pixel of the area sets the expected colour, so the band has to be a single
        // flat colour here; a gradient would be counted as marks.
        const eng::Color4B band = frame.pixelAtDesign(370, low);
        int marked = 0;
        for (int y = low; y <= high; ++y) {
            // The arrow is 60 wide and centred at x 400, hence 370 to 430. Both ends are included.
            for (int x = 370; x <= 430; ++x) {
                // The comparison adds 1 for a pixel that differs from the band and 0 for one that
                // matches.
                marked += !(frame.pixelAtDesign(x, y) == band);
            }
        }
        if (marked > 0) {
            problems.push_back(std::to_string(marked) + " marked pixels under the arrow at y " +
                               std::to_string(low) + " … " + std::to_string(high));
        }
    }
    EXPECT_TRUE(problems.empty()) << joined(problems);
}

// Pictures the screens hang on other pictures at fixed offsets from the parent's lower left
// corner (the parent centred on its position): the child's size decides whether its caption
// ends up off the 800 x 480 screen.
TEST_F(ContentTree, AttachedCaptionsStayOnScreen) {
    struct Case {
        const char* parent;
        double px, py; ///< parent's centre on the screen
        const char* child;
        double cx, cy; ///< child's centre in the parent's space
    };
    const Case cases[] = {
        {"qiang1.png", 335, 242, "usp.png", -74, 158},
        {"qiang2.png", 335, 242, "desert-eagle.png", -74, 158},
        {"qiang3.png", 335, 242, "m3.png", -74, 158},
        {"qiang4.png", 335, 242, "m870.png", -74, 158},
        {"qiang5.png", 335, 242, "mp7.png", -74, 158},
        {"qiang6.png", 335, 242, "ump45.png", -74, 158},
        {"qiang7.png", 335, 242, "ak47s.png", -74, 158},
        {"qiang8.png", 335, 242, "m1.png", -74, 158},
        {"yaobao.png", 269, 242, "name_yaobao.png", -95, 164},
        {"dunpai.png", 269, 242, "name_dun.png", -95, 164},
        {"fangdanyi.png", 269, 242, "name_at2.png", -95, 164},
        {"danjia.png", 269, 242, "name_danjia.png", -144, 151},
        {"yaobao.png", 269, 242, "5ge.png", 169, 72},
        {"gril.png", 334, 164, "lajiqiangjianjiekuang.png", 317, 326},
    };
    // As in PlatesHoldTheirDigitGroups, a missing atlas throws here. Both pictures of a case have
    // to come from this one atlas.
    const auto& frames = atlases_->at("chengjiulingqu/ccmainlayer.plist").frames;
    std::vector<std::string> problems;
    for (const Case& c : cases) {
        auto parent = frames.find(c.parent);
        auto child = frames.find(c.child);
        if (parent == frames.end() || child == frames.end()) {
            problems.push_back(std::string(c.child) + " on " + c.parent + ": missing");
            continue;
        }
        // Subtracting half the parent's size moves from its centre to its lower left corner, where
        // the child's space begins. For usp.png on a parent 200 wide, the child's centre is at 335
        // - 100 - 74 = 161, so the child may be at most 322 wide before it leaves the screen on
        // the left.
        const double x = c.px - parent->second.w / 2.0 + c.cx;
        const double y = c.py - parent->second.h / 2.0 + c.cy;
        const double hw = child->second.w / 2.0, hh = child->second.h / 2.0;
        if (x - hw < 0 || x + hw > 800 || y - hh < 0 || y + hh > 480) {
            std::ostringstream s;
            s << c.child << " on " << c.parent << " spans x " << x - hw << " … " << x + hw << ", y "
              << y - hh << " … " << y + hh;
            problems.push_back(s.str());
        }
    }
    EXPECT_TRUE(problems.empty()) << joined(problems);
}

// Checks each font in stages: it must parse, have its glyphs, have one page of the right size, and
// keep the glyphs inside that page. A stage that fails in a way the next one cannot work with
// skips to the next font.
TEST_F(ContentTree, FontsCoverTheirCharacters) {
    std::vector<std::string> problems;
    for (const ManifestEntry& e : of("font")) {
        auto text = readFile(contentDir() + "/" + e.name);
        std::string error;
        std::optional<eng::BMFont> font;
        // A missing file leaves the font empty and the error text blank, so it is reported below
        // as unreadable without a reason.
        if (text) {
            font = eng::BMFont::parse(*text, &error);
        }
        if (!font) {
            problems.push_back(where(e) + ": unreadable " + error);
            continue;
        }
        // The glyph check below covers just this character set, so another value in the manifest
        // ends the test instead of passing unchecked.
        ASSERT_EQ(e.size, "ascii") << where(e);
        // The printable ASCII range, space to tilde: 95 characters.
        for (char32_t c = 32; c <= 126; ++c) {
            if (!font->glyph(c)) {
                problems.push_back(where(e) + ": no glyph for '" + std::string(1, char(c)) + "'");
            }
        }
        // The checks below use the first page only, so a font with no page or several cannot go
        // on.
        if (font->pages.size() != 1) {
            problems.push_back(where(e) + ": expected one page");
            continue;
        }
        // The font names its page relative to its own folder, as an atlas does with its texture.
        std::string page =
            (fs::path(contentDir()) / fs::path(e.name).parent_path() / font->pages[0]).string();
        auto size = imageSize(page);
        // Glyph positions refer to the page size the font declares, so an image of other
        // dimensions would shift what each glyph shows.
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
        // The digit 0 sets the reference. If it is absent the reference is 0, and the other digits
        // are reported too unless their advance is 0.
        for (char c = '1'; c <= '9'; ++c) {
            // A missing digit is passed over here, because the printable range check above has
            // already reported it.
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
            // Takes the element after the key, whatever its type. One without text is stored as an
            // empty string, so its key still counts as present below.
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
        // A missing textureFileName yields an empty name here, so the path cannot match the
        // container and the row is reported a second time.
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
    // The folder belongs to this object and is deleted with its contents at the end of the scope.
    // A test that stops early at a failed ASSERT cleans up too.
    fs::path path;
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "bulwark-content-XXXXXX").string();
        // mkdtemp replaces the six X characters in place with a unique suffix and creates the
        // folder, which is why the pattern has to be a writable string.
        path = mkdtemp(pattern.data());
    }
    ~TempDir() {
        std::error_code ec;
        // The overload with an error code does not report a failed removal by throwing, which
        // would end the program if it happened in a destructor.
        fs::remove_all(path, ec);
    }
};

// Runs the generator through the shell and returns its exit code. The program path is quoted, but
// args is inserted as it is, so one string can carry several arguments separated by spaces. Error
// output is discarded because RejectsBadArguments provokes it on purpose.
int runGenerator(const std::string& args) {
    std::string cmd = std::string("\"") + BULWARK_CONTENT_GEN + "\" " + args + " 2>/dev/null";
    int rc = std::system(cmd.c_str());
    // std::system returns a wait status, from which the exit code must be extracted. Anything but
    // a normal exit becomes -1, which matches no code the tests expect.
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

// Maps each regular file's path relative to the root to its full content. Relative names let trees
// under different temporary folders be compared. Folders are not recorded, so an empty one goes
// unnoticed.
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

// Generates the art twice into separate folders, the second time with --serial, so the bytes must
// agree between the two modes as well as between runs.
TEST(ContentGenerator, ArtIsByteIdenticalTwice) {
    TempDir a, b;
    // TempDir creates only the outer folder, so the generator has to create the content folder
    // itself.
    ASSERT_EQ(
        runGenerator((a.path / "content").string() + " " + sourceDir() + "/content --only art"), 0);
    ASSERT_EQ(runGenerator((b.path / "content").string() + " " + sourceDir() +
                           "/content --only art --serial"),
              0);
    auto first = treeOf(a.path / "content");
    auto second = treeOf(b.path / "content");
    // Two nearly empty trees would also be identical, so a minimum number of files is required
    // first.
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
    // The first loop compared the files both runs have; this one only needs to find names the
    // first run lacks.
    for (const auto& [name, bytes] : second) {
        if (!first.count(name)) {
            problems.push_back(name + ": only in the second run");
        }
    }
    EXPECT_TRUE(problems.empty()) << joined(problems);
}

// Exit code 2 stands for a faulty command line: no arguments, no source folder, an unknown name
// after --only, or an unknown option. A well-formed command whose source folder does not exist
// gives 1.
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
