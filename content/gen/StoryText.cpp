/*
 * Parses numbered text entries into a fixed-size vector and gives up on the whole file at the
 * first fault. One pass checks each line and stores it in the slot its number selects, so entries
 * may come in any order. A second pass then looks for gaps, so a returned vector has text in every
 * slot.
 */
#include "StoryText.h"

#include <fstream>
#include <stdexcept>

namespace content {

namespace {

std::string trim(const std::string& s) {
    // Carriage returns count as blanks, so lines ending in CRLF parse the same.
    const auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos)
        return "";
    const auto e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

} // namespace

std::vector<std::string> readStoryLines(const std::string& path) {
    std::ifstream in(path);
    if (!in)
        throw std::runtime_error("cannot open the story text " + path);
    std::vector<std::string> lines(kStoryLineCount);
    std::vector<bool> seen(kStoryLineCount, false);
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        ++lineNo;
        const std::string s = trim(raw);
        if (s.empty() || s[0] == '#')
            continue;
        const std::string where = path + ":" + std::to_string(lineNo) + ": ";
        // Only the first '=' splits: "player3 = a = b" yields the text "a = b".
        const auto eq = s.find('=');
        const std::string key = eq == std::string::npos ? s : trim(s.substr(0, eq));
        // Size 6 is the bare word "player", which would leave stoi no digits to convert.
        if (eq == std::string::npos || key.rfind("player", 0) != 0 || key.size() == 6 ||
            key.find_first_not_of("0123456789", 6) != std::string::npos)
            throw std::runtime_error(where + "expected 'playerN = text'");
        const int n = std::stoi(key.substr(6));
        if (n < 1 || n > kStoryLineCount)
            throw std::runtime_error(where + key + " is outside player1 ... player127");
        // Leading zeros are accepted, so player07 after player7 lands in slot 6 again and is
        // refused.
        if (seen[n - 1])
            throw std::runtime_error(where + key + " is given twice");
        const std::string text = trim(s.substr(eq + 1));
        if (text.empty())
            throw std::runtime_error(where + key + " has no text");
        seen[n - 1] = true;
        lines[n - 1] = text;
    }
    for (int i = 0; i < kStoryLineCount; ++i) {
        if (!seen[i])
            throw std::runtime_error(path + ": player" + std::to_string(i + 1) + " is missing");
    }
    return lines;
}

} // namespace content
