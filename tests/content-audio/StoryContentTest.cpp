// The story dictionary: every key the dialogue shows, each line short enough for the box and
// spoken by the character the episode table puts on stage.
#include "ContentTree.h"
#include "StoryText.h"
#include "engine/PropertyList.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

using namespace contenttest;

namespace {

// Speakers of lines 0 ... 125, episode by episode (H hero, G girl, B Black Dragon, A Angel,
// U the thug, - narration).
const std::string kSpeakers =
    std::string("-HGHGHGHGHGH") + "BHBH" + "-AHBHA-HAH" + "HGHGH" + "UHUH" + "UHUHUHU" + "HUHUH" +
    "BHBH" + "BHBH" + "HUH" + "AHA" + "AHAHAH" + "HBHB" + "BHB" + "HBHB" + "HBHB" + "BHB" + "BHBH" +
    "-GUGU" + "GUG" + "GUGU" + "GH" + "HGHGH" + "GBGBGB" + "BGBG" + "BGB" + "BGBG" + "-";

// The name each portrait's lines start with, as the opening captions write them.
char speakerOf(const std::string& line) {
    static const std::pair<const char*, char> kNames[] = {
        {"Soul:", 'H'}, {"Lin:", 'G'}, {"Black Dragon:", 'B'}, {"Angel:", 'A'}, {"Scar:", 'U'}};
    for (const auto& [name, code] : kNames) {
        if (line.rfind(name, 0) == 0)
            return code;
    }
    return '-';
}

std::vector<std::string> generatedLines() {
    bool ok = false;
    const std::string text = readFile(contentRoot() + "/chengjiulingqu/Key_font.xml", &ok);
    EXPECT_TRUE(ok) << "chengjiulingqu/Key_font.xml is missing from the content tree";
    const eng::ValueMap dict = eng::PropertyList::parseDictionary(text, "Key_font.xml");
    std::vector<std::string> lines;
    for (int i = 1; i <= content::kStoryLineCount; ++i) {
        const auto it = dict.find("player" + std::to_string(i));
        lines.push_back(it == dict.end() ? std::string() : it->second.asString());
    }
    return lines;
}

} // namespace

TEST(StoryContent, DictionaryHoldsEveryLineOfTheSourceText) {
    const auto lines = generatedLines();
    const auto source = content::readStoryLines(contentSource() + "/story/lines.txt");
    ASSERT_EQ(lines.size(), source.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_FALSE(lines[i].empty()) << "player" << i + 1 << " is missing or empty";
        EXPECT_EQ(lines[i], source[i]) << "player" << i + 1;
    }
}

TEST(StoryContent, LinesFitTheDialogueBox) {
    // The generator measures the wrapped rows with the label's font; this is the coarse
    // guard: three rows of about 30 characters, printable ASCII only.
    for (const auto& line : generatedLines()) {
        EXPECT_LE(line.size(), 84u) << line;
        for (char c : line)
            EXPECT_TRUE(c >= 32 && c < 127) << "unprintable byte in: " << line;
    }
}

TEST(StoryContent, EveryLineIsSpokenByTheCharacterOnStage) {
    ASSERT_EQ(kSpeakers.size(), 126u);
    const auto lines = generatedLines();
    for (std::size_t i = 0; i < kSpeakers.size(); ++i)
        EXPECT_EQ(speakerOf(lines[i]), kSpeakers[i]) << "line " << i << ": " << lines[i];
}

TEST(StoryContent, ReaderRejectsBrokenSourceText) {
    std::string all;
    for (int i = 1; i <= content::kStoryLineCount; ++i)
        all += "player" + std::to_string(i) + " = line " + std::to_string(i) + "\n";
    struct Case {
        std::string text, expect;
    } cases[] = {
        {all.substr(0, all.find("player5 =")) + all.substr(all.find("player6 =")),
         "player5 is missing"},
        {all + "player7 = again\n", "player7 is given twice"},
        {all + "player128 = extra\n", "player128 is outside"},
        {std::string(all).replace(all.find("player3 = line 3"), 16, "player3 ="),
         "player3 has no text"},
        {all + "hello\n", "expected 'playerN = text'"},
    };
    const auto path = std::filesystem::temp_directory_path() /
                      ("bulwark_story_test_" + std::to_string(getpid()) + ".txt");
    for (const Case& c : cases) {
        std::ofstream(path) << c.text;
        try {
            content::readStoryLines(path.string());
            ADD_FAILURE() << "no error, expected: " << c.expect;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.expect), std::string::npos) << e.what();
        }
    }
    std::ofstream(path) << all;
    EXPECT_EQ(content::readStoryLines(path.string())[126], "line 127");
    std::filesystem::remove(path);
}
