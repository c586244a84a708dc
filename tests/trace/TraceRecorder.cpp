#include "tests/trace/TraceRecorder.h"

#include "engine/AudioRecorder.h"
#include "engine/Director.h"
#include "engine/LabelAtlas.h"
#include "engine/LabelBMFont.h"
#include "engine/LabelTTF.h"
#include "engine/Layer.h"
#include "engine/MenuItem.h"
#include "engine/MotionStreak.h"
#include "engine/ParticleSystem.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/UserDefault.h"
#include "spx/SPX_Data.h"
#include "spx/SPX_Sprite.h"

#include <cxxabi.h>
#include <sys/stat.h>
#include <tinyxml2.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <typeindex>
#include <unordered_map>

namespace bulwark::test {

namespace {

TraceRecorder* g_attached = nullptr;

// A 64-bit running hash of integers and strings.
class Mix {
public:
    void add(std::uint64_t v) {
        h_ ^= v + 0x9E3779B97F4A7C15ull + (h_ << 6) + (h_ >> 2);
        h_ *= 0xFF51AFD7ED558CCDull;
        h_ ^= h_ >> 33;
    }
    void add(std::string_view s) {
        add(s.size());
        std::uint64_t word = 0;
        for (std::size_t i = 0; i < s.size(); ++i) {
            word = (word << 8) | static_cast<unsigned char>(s[i]);
            if (i % 8 == 7) {
                add(word);
                word = 0;
            }
        }
        add(word);
    }
    std::uint64_t value() const { return h_; }

private:
    std::uint64_t h_ = 0xCBF29CE484222325ull;
};

std::string hex(std::uint64_t v) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(v));
    return text;
}

// Floats count only when they move by a step: positions and angles by 1/64, scales and anchors
// by 1/256, so the last bits of a computation never show.
std::int64_t quantise(float v, float steps) {
    if (!std::isfinite(v)) {
        return std::isnan(v) ? INT64_MIN : (v > 0 ? INT64_MAX : INT64_MIN + 1);
    }
    return std::llround(static_cast<double>(v) * steps);
}

struct TypeName {
    std::string name;
    std::uint64_t hash = 0;
};

const TypeName& typeName(const std::type_info& type) {
    static std::unordered_map<std::type_index, TypeName> names;
    auto [at, added] = names.try_emplace(std::type_index(type));
    if (added) {
        int status = 0;
        char* readable = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
        at->second.name = status == 0 && readable ? readable : type.name();
        std::free(readable);
        if (at->second.name.rfind("eng::", 0) == 0) {
            at->second.name.erase(0, 5);
        }
        Mix m;
        m.add(at->second.name);
        at->second.hash = m.value();
    }
    return at->second;
}

// A file as the content names it, without the folder the build put the content in.
std::string_view contentName(std::string_view path) {
    const std::size_t at = path.rfind("/content/");
    return at == std::string_view::npos ? path : path.substr(at + 9);
}

// Everything of a node the trace looks at, with its floats quantised.
struct Facts {
    const TypeName* type = nullptr;
    int tag = 0, z = 0;
    bool visible = true;
    std::int64_t geometry[11] = {}; // x y ax ay sx sy rotation w h ignoreAnchor cascade
    int opacity = 255;
    int colour = 0;
    bool isSprite = false;
    std::string_view picture;
    std::int64_t rect[4] = {};
    int spriteFlags = 0; // rotated, flip x, flip y, blend mode
    bool hasText = false;
    std::string_view text;
    std::string_view charMap; // a character-map label's picture
    std::uint64_t glyphs = 0; // and the cells its characters are drawn from
    bool isSpx = false;
    std::string_view spxFile;
    int spx[3] = {};         // action, item, transform
    int menu = -1;           // enabled, selected; -1 for a node that is no menu item
    std::uint64_t trail = 0; // a particle system's or a motion streak's picture and points
    const eng::Node* node = nullptr;
};

// A particle system: its picture, whether it emits, its particles; a motion streak: its
// picture and the points of its trail.
std::uint64_t trailOf(const eng::Node& n) {
    Mix m;
    if (const auto* particles = dynamic_cast<const eng::ParticleSystem*>(&n)) {
        if (const eng::Texture2D* t = particles->getTexture()) {
            m.add(contentName(t->getPath()));
        }
        m.add(static_cast<std::uint64_t>(particles->isActive()) << 32 |
              particles->getParticleCount());
    } else if (const auto* streak = dynamic_cast<const eng::MotionStreak*>(&n)) {
        if (const eng::Texture2D* t = streak->getTexture()) {
            m.add(contentName(t->getPath()));
        }
        for (std::size_t i = 0; i < streak->getPointCount(); ++i) {
            const eng::Vec2 p = streak->getPoint(i);
            m.add(static_cast<std::uint64_t>(quantise(p.x, 64)) << 32 |
                  static_cast<std::uint32_t>(quantise(p.y, 64)));
        }
    } else {
        return 0;
    }
    return m.value();
}

Facts factsOf(const eng::Node& n) {
    Facts f;
    f.node = &n;
    f.trail = trailOf(n);
    f.type = &typeName(typeid(n));
    f.tag = n.getTag();
    f.z = n.getZOrder();
    f.visible = n.isVisible();
    const eng::Vec2& p = n.getPosition();
    const eng::Vec2& a = n.getAnchorPoint();
    const eng::Size& s = n.getContentSize();
    const std::int64_t g[11] = {quantise(p.x, 64),
                                quantise(p.y, 64),
                                quantise(a.x, 256),
                                quantise(a.y, 256),
                                quantise(n.getScaleX(), 256),
                                quantise(n.getScaleY(), 256),
                                quantise(n.getRotation(), 64),
                                quantise(s.width, 64),
                                quantise(s.height, 64),
                                n.isIgnoreAnchorPointForPosition(),
                                n.isCascadeOpacityEnabled() * 2 + n.isCascadeColorEnabled()};
    std::copy(std::begin(g), std::end(g), f.geometry);
    f.opacity = n.getOpacity();
    const eng::Color3B& c = n.getColor();
    f.colour = (c.r << 16) | (c.g << 8) | c.b;
    if (const auto* sprite = dynamic_cast<const eng::Sprite*>(&n)) {
        f.isSprite = true;
        if (const eng::Texture2D* texture = sprite->getTexture()) {
            f.picture = contentName(texture->getPath());
        }
        const eng::Rect& r = sprite->getTextureRect();
        const std::int64_t rect[4] = {quantise(r.origin.x, 64), quantise(r.origin.y, 64),
                                      quantise(r.size.width, 64), quantise(r.size.height, 64)};
        std::copy(std::begin(rect), std::end(rect), f.rect);
        f.spriteFlags = sprite->isTextureRectRotated() | sprite->isFlipX() << 1 |
                        sprite->isFlipY() << 2 | static_cast<int>(sprite->getBlendMode()) << 3;
    }
    if (const auto* label = dynamic_cast<const eng::LabelTTF*>(&n)) {
        f.hasText = true;
        f.text = label->getString();
    } else if (const auto* bm = dynamic_cast<const eng::LabelBMFont*>(&n)) {
        f.hasText = true;
        f.text = bm->getString();
    } else if (const auto* atlas = dynamic_cast<const eng::LabelAtlas*>(&n)) {
        f.hasText = true;
        f.text = atlas->getString();
        if (const eng::Texture2D* map = atlas->getTexture()) {
            f.charMap = contentName(map->getPath());
        }
        Mix cells;
        for (char c : f.text) {
            const eng::Rect r = atlas->cellFor(c);
            cells.add(static_cast<std::uint64_t>(quantise(r.origin.x, 1)) << 32 |
                      static_cast<std::uint32_t>(quantise(r.origin.y, 1)));
        }
        f.glyphs = cells.value();
    }
    if (const auto* spx = dynamic_cast<const SPX_Sprite*>(&n)) {
        f.isSpx = true;
        if (const SPX_Data* data = spx->GetData()) {
            f.spxFile = contentName(data->GetFileName());
        }
        f.spx[0] = spx->GetActionIndex();
        f.spx[1] = spx->GetSequenceIndex();
        f.spx[2] = spx->GetTransform();
    }
    if (const auto* item = dynamic_cast<const eng::MenuItem*>(&n)) {
        f.menu = item->isEnabled() * 2 + item->isSelected();
    }
    return f;
}

void hashFacts(Mix& m, int depth, const Facts& f) {
    m.add(static_cast<std::uint64_t>(depth));
    m.add(f.type->hash);
    m.add(static_cast<std::uint64_t>(static_cast<std::uint32_t>(f.tag)) << 32 |
          static_cast<std::uint32_t>(f.z));
    m.add(f.visible);
    if (!f.visible) {
        return;
    }
    for (std::int64_t g : f.geometry) {
        m.add(static_cast<std::uint64_t>(g));
    }
    m.add(static_cast<std::uint64_t>(f.opacity) << 32 | static_cast<std::uint32_t>(f.colour));
    if (f.isSprite) {
        m.add(f.picture);
        for (std::int64_t r : f.rect) {
            m.add(static_cast<std::uint64_t>(r));
        }
        m.add(static_cast<std::uint64_t>(f.spriteFlags));
    }
    if (f.hasText) {
        m.add(f.text);
        m.add(f.charMap);
        m.add(f.glyphs);
    }
    if (f.isSpx) {
        m.add(f.spxFile);
        m.add(static_cast<std::uint64_t>(f.spx[0]) << 40 |
              static_cast<std::uint64_t>(f.spx[1]) << 8 | static_cast<std::uint64_t>(f.spx[2]));
    }
    m.add(static_cast<std::uint64_t>(f.menu + 1));
    m.add(f.trail);
}

std::string steps(std::int64_t v, double per) {
    std::ostringstream out;
    out << static_cast<double>(v) / per;
    return out.str();
}

void printFacts(std::ostream& out, int depth, const Facts& f) {
    out << std::string(static_cast<std::size_t>(depth) * 2, ' ') << f.type->name;
    if (f.tag != eng::Node::kInvalidTag) {
        out << " tag " << f.tag;
    }
    out << " z " << f.z;
    if (!f.visible) {
        out << " hidden\n";
        return;
    }
    const std::int64_t* g = f.geometry;
    out << " at " << steps(g[0], 64) << "," << steps(g[1], 64) << " anchor " << steps(g[2], 256)
        << "," << steps(g[3], 256) << " scale " << steps(g[4], 256) << "," << steps(g[5], 256)
        << " turn " << steps(g[6], 64) << " size " << steps(g[7], 64) << "x" << steps(g[8], 64);
    if (g[9] != 0) {
        out << " corner-at-position";
    }
    if (g[10] != 0) {
        out << " cascade " << g[10];
    }
    char colour[8];
    std::snprintf(colour, sizeof colour, "%06x", f.colour);
    out << " opacity " << f.opacity << " colour " << colour;
    if (f.isSprite) {
        out << " picture '" << f.picture << "' rect " << steps(f.rect[0], 64) << ","
            << steps(f.rect[1], 64) << " " << steps(f.rect[2], 64) << "x" << steps(f.rect[3], 64)
            << " flags " << f.spriteFlags;
    }
    if (f.hasText) {
        out << " text \"" << f.text << "\"";
    }
    if (!f.charMap.empty()) {
        char glyphs[17];
        std::snprintf(glyphs, sizeof glyphs, "%016llx", static_cast<unsigned long long>(f.glyphs));
        out << " map '" << f.charMap << "' cells " << glyphs;
    }
    if (f.isSpx) {
        out << " animation '" << f.spxFile << "' action " << f.spx[0] << " item " << f.spx[1]
            << " transform " << f.spx[2];
    }
    if (f.menu >= 0) {
        out << ((f.menu & 2) ? " enabled" : " disabled") << ((f.menu & 1) ? " selected" : "");
    }
    if (const auto* particles = dynamic_cast<const eng::ParticleSystem*>(f.node)) {
        out << " particles " << particles->getParticleCount()
            << (particles->isActive() ? " emitting" : "");
    } else if (const auto* streak = dynamic_cast<const eng::MotionStreak*>(f.node)) {
        out << " trail of " << streak->getPointCount() << " points";
    }
    out << "\n";
}

// Visits the tree in draw order (a node, then its children by z and arrival); the subtree of
// a hidden node is not seen.
template <class Visit> void walk(const eng::Node* node, int depth, Visit& visit) {
    const Facts f = factsOf(*node);
    visit(depth, f);
    if (!f.visible) {
        return;
    }
    for (const eng::Node* child : node->getChildren()) {
        walk(child, depth + 1, visit);
    }
}

std::uint64_t hashTree(const eng::Node* root) {
    Mix m;
    auto visit = [&m](int depth, const Facts& f) { hashFacts(m, depth, f); };
    walk(root, 0, visit);
    return m.value();
}

bool isMusicCall(eng::AudioCall::Op op) {
    using Op = eng::AudioCall::Op;
    return op == Op::PlayMusic || op == Op::StopMusic || op == Op::RewindMusic ||
           op == Op::PauseMusic || op == Op::ResumeMusic || op == Op::Mute;
}

std::string readWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string decodeKey(const char* key) {
    std::string out;
    for (const char* p = key; *p != 0; ++p) {
        if (*p == '%' && p[1] != 0 && p[2] != 0) {
            out += static_cast<char>(std::strtol(std::string(p + 1, 2).c_str(), nullptr, 16));
            p += 2;
        } else {
            out += *p;
        }
    }
    return out;
}

} // namespace

void resetRandom() {
    unsigned short zero[3] = {0, 0, 0};
    seed48(zero);
}

TraceRecorder::~TraceRecorder() {
    detach();
}

void TraceRecorder::watchHost(const std::vector<int>* notifications,
                              const std::vector<int>* quits) {
    sms_ = notifications;
    quits_ = quits;
    smsSeen_ = sms_ ? sms_->size() : 0;
    quitsSeen_ = quits_ ? quits_->size() : 0;
}

void TraceRecorder::dumpFrames(long first, long last, std::ostream* out) {
    dumpFirst_ = first;
    dumpLast_ = last;
    dump_ = out;
}

void TraceRecorder::attach() {
    if (g_attached != nullptr) {
        throw std::logic_error("only one trace recorder may be attached");
    }
    g_attached = this;
    attached_ = true;
    eng::Director::getInstance()->setFrameObserver([this] { onFrame(); });
}

void TraceRecorder::detach() {
    if (!attached_) {
        return;
    }
    eng::Director::getInstance()->setFrameObserver({});
    if (inWindow_ > 0) {
        closeWindow();
    }
    attached_ = false;
    g_attached = nullptr;
}

void TraceRecorder::note(const std::string& what) {
    line(what);
}

void TraceRecorder::line(const std::string& text) {
    lines_.push_back("f " + std::to_string(frame_) + " " + text);
}

void TraceRecorder::onFrame() {
    const bool dumping = dump_ != nullptr && frame_ >= dumpFirst_ && frame_ <= dumpLast_;
    std::uint64_t digest = 0;
    std::ostringstream sounds;
    recordSounds(digest, dumping ? &sounds : nullptr);
    recordScreen();
    recordHost();
    readSettings();
    const eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    Mix frame;
    frame.add(digest);
    frame.add(scene ? hashTree(scene) : 0);
    if (dumping) {
        *dump_ << "=== frame " << frame_ << "\n" << sounds.str() << (scene ? dumpTree(scene) : "");
    }
    Mix w;
    w.add(window_);
    w.add(frame.value());
    window_ = w.value();
    ++frame_;
    if (++inWindow_ == kWindow) {
        closeWindow();
    }
}

void TraceRecorder::closeWindow() {
    lines_.push_back("w " + std::to_string(frame_ - inWindow_) + " " + hex(window_));
    window_ = 0;
    inWindow_ = 0;
}

void TraceRecorder::recordSounds(std::uint64_t& digest, std::ostream* dump) {
    eng::AudioRecorder* sounds = eng::AudioRecorder::shared();
    if (sounds != recorderSeen_) {
        recorderSeen_ = sounds;
        soundsSeen_ = 0;
    }
    if (sounds == nullptr) {
        return;
    }
    const std::vector<eng::AudioCall>& calls = sounds->calls();
    if (calls.size() < soundsSeen_) {
        soundsSeen_ = 0;
    }
    Mix m;
    for (; soundsSeen_ < calls.size(); ++soundsSeen_) {
        eng::AudioCall call = calls[soundsSeen_];
        call.file = std::string(contentName(call.file));
        m.add(static_cast<std::uint64_t>(call.op));
        m.add(call.file);
        m.add(static_cast<std::uint64_t>(call.found) << 40 |
              static_cast<std::uint64_t>(call.flag) << 32 | call.handle);
        m.add(static_cast<std::uint64_t>(quantise(call.volume, 256)));
        if (isMusicCall(call.op)) {
            line("sound " + eng::toString(call));
        }
        if (dump != nullptr) {
            *dump << "sound " << eng::toString(call) << "\n";
        }
    }
    digest = m.value();
}

namespace {
// The screen as its layers name it: a scene's layers, and those of a scene inside it.
void describeScreen(const eng::Node* scene, std::string& out) {
    out += typeName(typeid(*scene)).name + ":";
    for (const eng::Node* child : scene->getChildren()) {
        if (dynamic_cast<const eng::Scene*>(child) != nullptr) {
            out += " [";
            describeScreen(child, out);
            out += "]";
        } else if (dynamic_cast<const eng::Layer*>(child) != nullptr) {
            out += " " + typeName(typeid(*child)).name;
        }
    }
}
} // namespace

void TraceRecorder::recordScreen() {
    const eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    std::string screen;
    if (scene != nullptr) {
        describeScreen(scene, screen);
    } else {
        screen = "none";
    }
    if (screen != screen_) {
        screen_ = screen;
        line("screen " + screen);
    }
}

void TraceRecorder::recordHost() {
    if (sms_ != nullptr) {
        for (; smsSeen_ < sms_->size(); ++smsSeen_) {
            line("host setSMS " + std::to_string((*sms_)[smsSeen_]));
        }
    }
    if (quits_ != nullptr) {
        for (; quitsSeen_ < quits_->size(); ++quitsSeen_) {
            line("host QuitGame " + std::to_string((*quits_)[quitsSeen_]));
        }
    }
}

namespace {
// The keys and values of a settings file's bytes; false when they do not parse.
bool parseSettings(const std::string& bytes, std::map<std::string, std::string>& out) {
    out.clear();
    tinyxml2::XMLDocument doc;
    if (doc.Parse(bytes.data(), bytes.size()) != tinyxml2::XML_SUCCESS ||
        doc.RootElement() == nullptr) {
        return false;
    }
    for (const tinyxml2::XMLElement* e = doc.RootElement()->FirstChildElement(); e != nullptr;
         e = e->NextSiblingElement()) {
        const char* key = e->Attribute("key");
        const char* value = e->Attribute("value");
        out[decodeKey(key ? key : "")] = value ? value : "";
    }
    return true;
}
} // namespace

void TraceRecorder::gameStarted(const std::string& settingsBytes) {
    if (settingsBytes.empty() || !parseSettings(settingsBytes, stored_)) {
        stored_.clear();
    }
    storeSeen_ = nullptr;
    // A new engine may sit where the old one was: its calls count from its first.
    recorderSeen_ = eng::AudioRecorder::shared();
    soundsSeen_ = 0;
}

void TraceRecorder::readSettings() {
    eng::UserDefault* store = eng::UserDefault::getInstance();
    store->waitForWriter();
    struct stat info {};
    const bool exists = ::stat(store->filePath().c_str(), &info) == 0;
    const std::uint64_t stamp = exists ? static_cast<std::uint64_t>(info.st_ino) * 1000003u ^
                                             static_cast<std::uint64_t>(info.st_mtim.tv_nsec) ^
                                             static_cast<std::uint64_t>(info.st_size) << 40
                                       : 0;
    if (store == storeSeen_ && store->writeCount() == writesSeen_ && stamp == stampSeen_) {
        return;
    }
    storeSeen_ = store;
    writesSeen_ = store->writeCount();
    stampSeen_ = stamp;
    std::map<std::string, std::string> now;
    if (exists && !parseSettings(readWholeFile(store->filePath()), now)) {
        line("settings file does not parse");
        return;
    }
    for (const auto& [key, value] : now) {
        auto was = stored_.find(key);
        if (was == stored_.end()) {
            line("key " + key + " - -> " + value);
        } else if (was->second != value) {
            line("key " + key + " " + was->second + " -> " + value);
        }
    }
    for (const auto& [key, value] : stored_) {
        if (now.count(key) == 0) {
            line("key " + key + " " + value + " -> -");
        }
    }
    stored_ = std::move(now);
}

std::string TraceRecorder::dumpTree(const eng::Node* root) {
    std::ostringstream out;
    auto visit = [&out](int depth, const Facts& f) { printFacts(out, depth, f); };
    walk(root, 0, visit);
    return out.str();
}

} // namespace bulwark::test
