#pragma once
// The parts of the content generator. Each writes its assets under `out` (the content tree)
// and the lines of its manifest; all output is deterministic.
#include <string>

namespace content {

struct GenContext {
    std::string out;       ///< content tree being written, e.g. build/test/content
    std::string sourceDir; ///< the repository's content/ folder (story text, recipes)
    bool contactSheets = false;
};

void generateArt(const GenContext& ctx);    ///< pictures, atlases, fonts, digit strips, particles
void generateSounds(const GenContext& ctx); ///< effects and music, .mp3 and .ogg
void generateStory(const GenContext& ctx);  ///< chengjiulingqu/Key_font.xml
void generateAnimations(const GenContext& ctx); ///< npc%d.sprite and their images

} // namespace content
