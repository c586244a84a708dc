// Every sound the game plays exists in the content tree, encoded as its name says.
#include "ContentTree.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using namespace contenttest;

namespace {

// Seconds of audio in an MP3 stream, by walking its frame headers (MPEG 1 and 2, layer III).
// -1 when a header is broken.
double mp3Seconds(const std::string& b) {
    // Bit rates in kbit/s by the header's 4-bit index, for MPEG 1 and 2. Index 0 names no fixed
    // rate and 15 is invalid, so both are rejected before the lookup, and the tables need no entry
    // for 15.
    static const int kRate1[] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
    static const int kRate2[] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
    static const int kHz1[] = {44100, 48000, 32000};
    double seconds = 0;
    std::size_t i = 0;
    // Up to three bytes left at the end are ignored; four or more must start with a frame header,
    // so a tag at the end gives -1. An empty stream gives 0.
    while (i + 4 <= b.size()) {
        const auto h1 = static_cast<uint8_t>(b[i]), h2 = static_cast<uint8_t>(b[i + 1]),
                   h3 = static_cast<uint8_t>(b[i + 2]);
        // A header starts with eleven set bits, and the layer bits must be 01, which stands for
        // layer III.
        if (h1 != 0xff || (h2 & 0xe0) != 0xe0 || ((h2 >> 1) & 3) != 1)
            return -1;
        const bool mpeg1 = (h2 >> 3) & 1;
        const int rateIdx = h3 >> 4, hzIdx = (h3 >> 2) & 3, pad = (h3 >> 1) & 1;
        if (rateIdx == 0 || rateIdx == 15 || hzIdx == 3)
            return -1;
        // MPEG 2 halves the sample rates: 22050, 24000 and 16000.
        const int hz = mpeg1 ? kHz1[hzIdx] : kHz1[hzIdx] / 2;
        const int kbps = mpeg1 ? kRate1[rateIdx] : kRate2[rateIdx];
        // The length includes the header, so adding it lands on the next one. At 128 kbit/s and
        // 44100 Hz it is 144 * 128000 / 44100 = 417 bytes, or 418 with padding, and lasts 1152 /
        // 44100 s, about 26 ms.
        const std::size_t len = (mpeg1 ? 144 : 72) * kbps * 1000 / hz + pad;
        seconds += (mpeg1 ? 1152.0 : 576.0) / hz;
        i += len;
    }
    return seconds;
}

// Both ends count: 0 to 8 means nine files.
struct Prefix {
    const char* prefix;
    int lo, hi;
};

// Every gSoundCreat prefix with every number the battle can draw.
constexpr Prefix kBattleSounds[] = {
    {"npcfire", 0, 8}, {"dead_", 0, 5},     {"hit_", 0, 4},       {"hitbox_", 0, 0},
    {"pop", 0, 2},     {"shangdan_", 0, 2}, {"baozha_", 0, 0},    {"addhp_", 0, 0},
    {"bgzsj_", 0, 0},  {"sod_fire_", 0, 8}, {"zhishengji", 1, 1}, {"bosszhishengji_", 0, 0},
};

// The files of the sound table (music 0, 1 and the effects).
constexpr const char* kSoundTable[] = {
    "sound/gamebg.mp3", "npcfire6.mp3",       "sound/sure2.ogg",      "sound/zhuangbei.ogg",
    "sound/gun_ak.ogg", "sound/xingxing.ogg", "sound/jinbi.ogg",      "sound/get_button.ogg",
    "sound/get_sm.ogg", "sound/get_back.ogg", "sound/starPickup.mp3", "shangdan_0.mp3",
    "npcfire1.mp3",     "npcfire2.mp3",       "npcfire3.mp3",         "npcfire4.mp3",
    "npcfire0.mp3",     "npcfire5.mp3",       "npcfire8.mp3",         "dead_0.mp3",
    "dead_3.mp3",       "dead_5.mp3",         "baozha_0.mp3",
};

bool exists(const std::string& name) {
    bool ok = false;
    readFile(contentRoot() + "/" + name, &ok);
    return ok;
}

} // namespace

TEST(SoundContent, EveryBattleSoundAndTableFileExists) {
    for (const Prefix& p : kBattleSounds) {
        for (int n = p.lo; n <= p.hi; ++n) {
            const std::string name = p.prefix + std::to_string(n) + ".mp3";
            // Without ".mp3" a name may have 27 characters: 27 + 4 + the closing zero fill the 32
            // bytes.
            EXPECT_LE(name.size() - 4, 27u) << name << " does not fit the 32-byte name buffer";
            EXPECT_TRUE(exists(name)) << "missing battle sound " << name;
        }
    }
    for (const char* name : kSoundTable)
        EXPECT_TRUE(exists(name)) << "missing sound-table file " << name;
}

TEST(SoundContent, ManifestFilesAreEncodedAsNamedWithoutTags) {
    const auto entries = readManifest("sound");
    // An unreadable manifest comes back empty, and the loop would then pass without checking a
    // file.
    ASSERT_GT(entries.size(), 40u);
    for (const auto& e : entries) {
        bool ok = false;
        const std::string bytes = readFile(contentRoot() + "/" + e.path, &ok);
        ASSERT_TRUE(ok) << "the manifest lists " << e.path << " but the tree lacks it";
        ASSERT_GT(bytes.size(), 1000u) << e.path;
        const bool music = e.kind == "music";
        if (e.path.ends_with(".ogg")) {
            EXPECT_EQ(bytes.substr(0, 4), "OggS") << e.path;
            EXPECT_NE(bytes.find("vorbis"), std::string::npos) << e.path;
        } else {
            ASSERT_TRUE(e.path.ends_with(".mp3")) << e.path;
            // A leading tag would also make mp3Seconds return -1, as the walk expects a frame at
            // byte 0; this line names the real cause first.
            EXPECT_NE(bytes.substr(0, 3), "ID3") << e.path << " carries an ID3 tag";
            const double s = mp3Seconds(bytes);
            ASSERT_GT(s, 0) << e.path << " has a broken MP3 frame";
            if (music) {
                EXPECT_GE(s, 8.0) << e.path << " is too short for a loop";
                EXPECT_LE(s, 40.0) << e.path;
            } else {
                EXPECT_LE(s, 5.0) << e.path << " is long for an effect";
            }
        }
    }
}
