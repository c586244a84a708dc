#pragma once
// What the kill harness checks of the stored settings: the coins, the stars of every level,
// the progress keys, the guns owned and their levels, and the achievement rewards claimed,
// as one line of text ("coins=1000 stars=3,0,… progress=… guns=… claimed=…").

#include <functional>
#include <string>

namespace bulwark::test {

/// The line of the values that `read(key, default)` answers for the checked keys.
std::string saveTuple(const std::function<int(const std::string&)>& read);

/// The checked values of a settings file's text: the tuple, or "" with `error` set when the
/// text is not one whole settings document (XML with one <settings version="1"> element
/// holding only <int>/<bool> entries with a key and a value each, no key twice).
std::string saveTupleOfFile(const std::string& text, std::string& error);

} // namespace bulwark::test

namespace bulwark::test {

/// True when tuple `later` is not behind `earlier` in what play only ever adds to: the
/// progress, the guns owned and their levels, the rewards claimed, and the stars of every
/// level but the last (whose every completion is stored). Coins may go either way.
bool notBehind(const std::string& later, const std::string& earlier);

} // namespace bulwark::test
