// Feeds arbitrary bytes to the property-list reader and to the atlas and particle readers
// that work on its result, and to the decoder of embedded particle images. Any crash, leak or
// undefined behaviour is a finding.
#include "engine/Log.h"
#include "engine/ParticleSystem.h"
#include "engine/PropertyList.h"
#include "engine/SpriteFrameCache.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

// Touches every value so that the sanitizers see each conversion.
size_t walk(const eng::Value& v, int depth) {
    size_t n =
        v.asString().size() + static_cast<size_t>(v.asInt() & 1) + static_cast<size_t>(v.asBool());
    (void)v.asDouble();
    for (const eng::Value& item : v.asArray()) {
        n += walk(item, depth + 1);
    }
    for (const auto& [key, item] : v.asDict()) {
        n += key.size() + walk(item, depth + 1);
    }
    return n;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] {
        eng::setLogSink([](const std::string&) {});
        return true;
    }();
    (void)quiet;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    eng::ValueMap dict = eng::PropertyList::parseDictionary(text, "fuzz.plist");
    eng::Value root(dict);
    walk(root, 0);
    std::string error;
    if (auto atlas = eng::parseAtlas(dict, "dir/fuzz.plist", &error)) {
        for (const auto& f : atlas->frames) {
            (void)f.name.size();
        }
    }
    (void)eng::ParticleConfig::fromDictionary(dict, &error);
    (void)eng::decodeTextureImageData(text, &error);
    (void)eng::PropertyList::write(root);
    return 0;
}
