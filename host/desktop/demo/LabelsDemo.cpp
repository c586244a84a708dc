// The three label kinds: a TrueType label that wraps (with a Chinese fallback glyph run), a
// bitmap-font label from a two-page .fnt written at run time, and a character-map counter.
#include "engine/Image.h"
#include "engine/LabelAtlas.h"
#include "engine/LabelBMFont.h"
#include "engine/LabelTTF.h"
#include "host/desktop/demo/ContentDemoArt.h"
#include "host/desktop/demo/Demo.h"

#include <cstdio>
#include <string>

namespace {

// The order matters: the index is the column in both images, and Counter's strip has to start at
// '0' and run upwards.
constexpr char kDigits[] = "0123456789";
constexpr char kLetters[] = "BMFONT:";

// Writes demo_font.fnt with its two pages (digits on page 0, capitals on page 1) and
// demo_digits.png (a strip of ten 12 x 16 cells); returns the folder.
std::string writeFonts() {
    std::string folder = demoAssetFolder();
    // Columns are 12 wide, so ten digits need 120 of the 128 texels and the seven glyphs of
    // kLetters need 84.
    eng::Image page0 = eng::Image::filled(128, 32, {0, 0, 0, 0});
    eng::Image page1 = eng::Image::filled(128, 32, {0, 0, 0, 0});
    eng::Image strip = eng::Image::filled(120, 16, {0, 0, 0, 0});
    // The counts here must agree with what is appended below: 18 chars are ten digits, seven from
    // kLetters and the blank; two pages match page0 and page1.
    std::string fnt = "info face=\"Demo Pixel\" size=14 bold=0 italic=0 padding=0,0,0,0\n"
                      "common lineHeight=18 base=15 scaleW=128 scaleH=32 pages=2 packed=0\n"
                      "page id=0 file=\"demo_font_0.png\"\n"
                      "page id=1 file=\"demo_font_1.png\"\n"
                      "chars count=18\n";
    // Describes a glyph drawn at scale 2, hence 10 x 14. The column step of 12 leaves two empty
    // texels between neighbours, and x must match the place where the glyph is drawn.
    auto glyphLine = [](char c, int col, int page) {
        char line[160];
        std::snprintf(line, sizeof line,
                      "char id=%d x=%d y=0 width=10 height=14 xoffset=1 yoffset=2 xadvance=12 "
                      "page=%d chnl=15\n",
                      c, col * 12, page);
        return std::string(line);
    };
    for (int i = 0; kDigits[i]; ++i) {
        drawDemoGlyph(page0, kDigits[i], i * 12, 0, 2, {255, 255, 255, 255});
        // Inset by one texel, so the 10 x 14 glyph sits centred in its 12 x 16 cell.
        drawDemoGlyph(strip, kDigits[i], i * 12 + 1, 1, 2, {255, 170, 40, 255});
        fnt += glyphLine(kDigits[i], i, 0);
    }
    for (int i = 0; kLetters[i]; ++i) {
        drawDemoGlyph(page1, kLetters[i], i * 12, 0, 2, {255, 255, 255, 255});
        fnt += glyphLine(kLetters[i], i, 1);
    }
    // The blank has no pixels and only moves the pen on by 8. The kerning pair is given by
    // character codes: an 'O' (79) right after a 'T' (84) moves 3 closer.
    fnt += "char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=8 page=0 chnl=15\n"
           "kernings count=1\n"
           "kerning first=84 second=79 amount=-3\n";
    // Saved under the bare names that the page lines use, in the same folder as the .fnt.
    page0.savePng(folder + "demo_font_0.png");
    page1.savePng(folder + "demo_font_1.png");
    strip.savePng(folder + "demo_digits.png");
    if (FILE* f = std::fopen((folder + "demo_font.fnt").c_str(), "wb")) {
        std::fwrite(fnt.data(), 1, fnt.size(), f);
        std::fclose(f);
    }
    return folder;
}

// Counts seconds on a character-map label.
class Counter : public eng::LabelAtlas {
public:
    // Until autorelease is called nothing else owns the object, so a failed init must delete it by
    // hand. The cell size 12 x 16 and first character '0' describe the strip made by writeFonts.
    static Counter* create(const std::string& strip) {
        auto* c = new Counter();
        if (!c->initWithString(" 0", strip, 12, 16, '0')) {
            delete c;
            return nullptr;
        }
        c->scheduleUpdate();
        c->autorelease();
        return c;
    }
    void update(float dt) override {
        seconds_ += dt;
        char text[16];
        // Pads to two characters and wraps at 100, so the text keeps its length: 7.9 seconds and
        // 107 seconds both show " 7".
        std::snprintf(text, sizeof text, "%2d", static_cast<int>(seconds_) % 100);
        setString(text);
    }

private:
    Counter() = default;
    float seconds_ = 0;
};

} // namespace

void buildLabelsDemo(eng::Node* cell, const eng::Size& size) {
    // Has to come first: the bitmap label and the counter below load the files it writes.
    std::string folder = writeFonts();

    // The box is 16 narrower than the cell and centred on it, leaving a margin of 8 on either
    // side.
    eng::LabelTTF* ttf = eng::LabelTTF::create(
        "TTF: Arial wraps at its box \xE2\x80\x94 it\xE2\x80\x99s \xE4\xB8\xAD\xE6\x96\x87",
        "Arial", 15, eng::Size(size.width - 16, 0.1f), eng::TextHAlignment::Center);
    if (ttf) {
        // Anchored at the middle of its top edge, so further wrapped lines grow downwards from
        // just under the cell's top.
        ttf->setAnchorPoint(eng::Vec2(0.5f, 1));
        ttf->setPosition(size.width / 2, size.height - 6);
        ttf->setColor({220, 230, 255});
        cell->addChild(ttf);
    }

    // Mixes letters and digits so that one label needs glyphs from both pages.
    eng::LabelBMFont* bm = eng::LabelBMFont::create("BMFONT 2026", folder + "demo_font.fnt");
    bm->setPosition(size.width / 2, size.height * 0.38f);
    bm->setColor({140, 220, 255});
    cell->addChild(bm);

    if (Counter* counter = Counter::create(folder + "demo_digits.png")) {
        // Two cells of 12 at scale 2 are 48 wide; taking off half of that, 24, centres the
        // counter.
        counter->setPosition(size.width / 2 - 24, 8);
        counter->setScale(2);
        cell->addChild(counter);
    }
}
