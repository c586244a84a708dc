/*
 * Turns characters into pixels and finds a place on disk for files made at run time. drawDemoGlyph
 * looks a character up in kGlyphs and stamps its lit cells, enlarged, straight into the caller's
 * RGBA image. demoAssetFolder is independent of it and gives callers the folder under which they
 * save such images and the text files that name them. Neither keeps state between calls.
 */
#include "host/desktop/demo/ContentDemoArt.h"

#include "engine/FileUtils.h"

#include <filesystem>
#include <string_view>

namespace {

// 5 x 7 glyphs, one string of 35 '#'/'.' per character, rows from the top.
struct Glyph {
    char c;
    const char* rows;
};
constexpr Glyph kGlyphs[] = {
    {'0', ".###.#...##..###.#.###..##...#.###."}, {'1', "..#...##....#....#....#....#...###."},
    {'2', ".###.#...#....#...#...#...#...#####"}, {'3', "####.....#....#.###.....#....#####."},
    {'4', "...#...##..#.#.#..#.#####...#....#."}, {'5', "######....####.....#....##...#.###."},
    {'6', "..##..#...#....####.#...##...#.###."}, {'7', "#####....#...#...#...#....#....#..."},
    {'8', ".###.#...##...#.###.#...##...#.###."}, {'9', ".###.#...##...#.####....#...#..##.."},
    {'B', "####.#...##...#####.#...##...#####."}, {'M', "#...###.###.#.##.#.##...##...##...#"},
    {'F', "######....#....####.#....#....#...."}, {'O', ".###.#...##...##...##...##...#.###."},
    {'N', "#...###..##.#.##..###...##...##...#"}, {'T', "#####..#....#....#....#....#....#.."},
    {':', "......##...##.......##...##........"}, {' ', "..................................."},
};

} // namespace

std::string demoAssetFolder() {
    std::string base = eng::FileUtils::getInstance()->getWritablePath();
    if (base.empty()) {
        base = std::filesystem::temp_directory_path().string() + "/";
    }
    // Nothing is put between base and the name, so base must already end in a separator; that is
    // why the temporary path gets its own "/".
    std::string folder = base + "demo-assets/";
    std::error_code ec;
    // The error_code overload reports failure without throwing, and a folder that is already there
    // is fine. The path is returned either way.
    std::filesystem::create_directories(folder, ec);
    return folder;
}

bool drawDemoGlyph(eng::Image& img, char c, int x, int y, int scale, eng::Color4B col) {
    for (const Glyph& g : kGlyphs) {
        if (g.c != c) {
            continue;
        }
        std::string_view rows(g.rows);
        for (int gy = 0; gy < 7; ++gy) {
            for (int gx = 0; gx < 5; ++gx) {
                // Rows lie end to end, five characters each: gx 2 in row gy 3 is character 17.
                size_t i = static_cast<size_t>(gy * 5 + gx);
                if (i >= rows.size() || rows[i] != '#') {
                    continue;
                }
                // Only '#' cells are painted, so the background shows through the rest. At scale 2
                // a glyph covers 10 x 14 texels.
                for (int sy = 0; sy < scale; ++sy) {
                    for (int sx = 0; sx < scale; ++sx) {
                        int px = x + gx * scale + sx, py = y + gy * scale + sy;
                        // Clips texel by texel, so a glyph partly outside the image is cut off and
                        // never writes past the buffer.
                        if (px < 0 || py < 0 || px >= img.width || py >= img.height) {
                            continue;
                        }
                        // Widened to size_t before multiplying. The colour replaces the old texel,
                        // alpha included; nothing is blended.
                        uint8_t* p = &img.rgba[(static_cast<size_t>(py) * img.width + px) * 4];
                        p[0] = col.r;
                        p[1] = col.g;
                        p[2] = col.b;
                        p[3] = col.a;
                    }
                }
            }
        }
        return true;
    }
    return false;
}
