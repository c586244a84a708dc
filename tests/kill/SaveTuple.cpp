/*
 * Boils the stored settings down to one line of numbers in a fixed order and compares two such
 * lines. Both a live store, through a reader function, and the text of a settings file end up in
 * the same formatter, so equal values give equal strings and callers can compare with ==. For the
 * ordering check the line is split back into numbers, and places in that list carry the meaning.
 * Adding, removing or moving a value in the formatter therefore shifts the index that the
 * comparison leaves out.
 */
#include "tests/kill/SaveTuple.h"

#include "app/ProgressKeys.h"

#include <tinyxml2.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

namespace bulwark::test {

std::string saveTuple(const std::function<int(const std::string&)>& read) {
    std::string out = "coins=" + std::to_string(read("g_GameMoney"));
    out += " stars=";
    for (int s = 0; s < 5; ++s) {
        for (int k = 0; k < 8; ++k) {
            out += std::to_string(read(starKey(s, k))) + (s == 4 && k == 7 ? "" : ",");
        }
    }
    out += " progress=" + std::to_string(read(sceneCountKey()));
    for (int s = 0; s < 5; ++s) {
        out += "," + std::to_string(read(sceneProgressKey(s)));
    }
    out += " guns=";
    for (int g = 0; g < 10; ++g) {
        const std::string n = std::to_string(g);
        out += std::to_string(read("qiang_type" + n + "_level_KQ")) + ":" +
               std::to_string(read("qiang_type" + n + "_level")) + (g == 9 ? "" : ",");
    }
    out += " claimed=";
    // The claims are written with no separator, so each must be a single digit for numbersOf to
    // take them apart again.
    for (int i = 0; i < 23; ++i) {
        out += std::to_string(read("m_bpJudgeHold" + std::to_string(i)));
    }
    return out;
}

std::string saveTupleOfFile(const std::string& text, std::string& error) {
    tinyxml2::XMLDocument doc;
    if (doc.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) {
        error = std::string("not XML: ") + doc.ErrorStr();
        return "";
    }
    const tinyxml2::XMLElement* root = doc.RootElement();
    // RootElement gives the first top-level element, so a second one after it has to be ruled out
    // separately.
    if (root == nullptr || std::strcmp(root->Name(), "settings") != 0 ||
        root->NextSiblingElement() != nullptr || root->Attribute("version") == nullptr ||
        std::strcmp(root->Attribute("version"), "1") != 0) {
        error = "no single <settings version=\"1\"> element";
        return "";
    }
    std::map<std::string, int> values;
    for (const tinyxml2::XMLElement* e = root->FirstChildElement(); e != nullptr;
         e = e->NextSiblingElement()) {
        const char* key = e->Attribute("key");
        const char* value = e->Attribute("value");
        const bool isBool = std::strcmp(e->Name(), "bool") == 0;
        // Every entry is checked, also those whose keys the tuple does not use, so damage anywhere
        // in the file is noticed.
        if ((!isBool && std::strcmp(e->Name(), "int") != 0) || key == nullptr || value == nullptr) {
            error = std::string("a bad entry <") + e->Name() + ">";
            return "";
        }
        const int v = isBool ? (std::strcmp(value, "true") == 0 ? 1 : 0)
                             : static_cast<int>(std::strtol(value, nullptr, 10));
        // emplace keeps the first value and reports false for a repeated key.
        if (!values.emplace(key, v).second) {
            error = std::string("the key ") + key + " stored twice";
            return "";
        }
    }
    // A key the file does not hold counts as 0, so a document with few entries still gives a tuple
    // of full length.
    return saveTuple([&](const std::string& key) {
        auto it = values.find(key);
        return it == values.end() ? 0 : it->second;
    });
}

} // namespace bulwark::test

namespace bulwark::test {

namespace {

/// The numbers of a tuple in order; the claims count one digit each. The coins come first.
std::vector<long> numbersOf(const std::string& tuple) {
    // A full tuple gives 90 numbers: coins at 0, stars at 1 to 40, progress at 41 to 46, guns at
    // 47 to 66 and claims at 67 to 89.
    std::vector<long> out;
    const std::size_t claimed = tuple.find("claimed=");
    for (std::size_t i = 0; i < tuple.size() && i < claimed;) {
        if (std::isdigit(static_cast<unsigned char>(tuple[i])) || tuple[i] == '-') {
            char* end = nullptr;
            out.push_back(std::strtol(tuple.c_str() + i, &end, 10));
            i = static_cast<std::size_t>(end - tuple.c_str());
        } else {
            ++i;
        }
    }
    if (claimed != std::string::npos) {
        for (std::size_t i = claimed + 8; i < tuple.size(); ++i) {
            out.push_back(tuple[i] - '0');
        }
    }
    return out;
}

} // namespace

bool notBehind(const std::string& later, const std::string& earlier) {
    const std::vector<long> a = numbersOf(later), b = numbersOf(earlier);
    // Different lengths mean one side is empty or incomplete. Only an empty earlier tuple, from
    // before the first save, lets the later one pass.
    if (a.size() != b.size()) {
        return b.empty();
    }
    // The last star is s = 4, k = 7 in saveTuple, so its place is 1 + 4 * 8 + 7 = 40.
    constexpr std::size_t kLastLevelStars = 40; // index 0 is the coins
    for (std::size_t i = 1; i < a.size(); ++i) {
        if (i != kLastLevelStars && a[i] < b[i]) {
            return false;
        }
    }
    return true;
}

} // namespace bulwark::test
