#pragma once

#include <string>
#include <vector>

namespace eng {

/// The installed font file a family name or a font path maps to: "Arial" and the other sans
/// names to a sans face, serif and mono names to a serif / mono face, bold names to a bold
/// one, a path ending in .ttf/.otf/.ttc to itself when it exists. The faces are searched on
/// this machine (Liberation, then DejaVu) and on a phone (/system/fonts: Roboto, Noto, Droid).
/// "" when nothing usable is installed.
std::string findFontFile(const std::string& name);

/// The installed fonts to try, in order, for characters a chosen font lacks (wide coverage:
/// DejaVu, Droid Sans Fallback, Noto CJK; Roboto and Noto on a phone).
std::vector<std::string> fallbackFontFiles();

/// The font files a text in font `name` is drawn from, in the order they are tried: the file
/// findFontFile names (when there is one), then the fallbacks other than it.
std::vector<std::string> fontFilesFor(const std::string& name);

} // namespace eng
