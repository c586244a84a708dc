#pragma once

#include "engine/Value.h"

#include <string>
#include <string_view>

namespace eng {

/// Reader of XML property lists (dict, array, string, integer, real, true, false; date and
/// data read as their text). Malformed input never crashes: it gives an empty result and
/// one log line.
class PropertyList {
public:
    /// Parses property-list text into its root value. Returns false and fills `error` (if
    /// given) with a line-numbered reason when the text is not a well-formed property list;
    /// `out` is then null.
    static bool parse(std::string_view text, Value& out, std::string* error = nullptr);

    /// Parses property-list text whose root is a dictionary. A malformed text, or a root of
    /// another kind, gives an empty dictionary and logs one line naming `name`.
    static ValueMap parseDictionary(std::string_view text, std::string_view name);

    /// Reads the dictionary file `filename` (found through the search paths). A missing or
    /// malformed file gives an empty dictionary and one log line.
    static ValueMap readDictionary(const std::string& filename);

    /// Writes a value as property-list text (the writer of our content and of tests).
    static std::string write(const Value& root);
};

} // namespace eng
