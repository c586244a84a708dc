#pragma once
// Reading of the story source text, shared by the generator and the content tests.
#include <string>
#include <vector>

namespace content {

/// Number of story lines, keys "player1" ... "player127".
inline constexpr int kStoryLineCount = 127;

/// Reads `path` ("playerN = text" lines, '#' comments) and returns the texts in key order,
/// index 0 = "player1". Throws std::runtime_error naming the file and the fault when a key is
/// missing, repeated, out of range or empty.
std::vector<std::string> readStoryLines(const std::string& path);

} // namespace content
