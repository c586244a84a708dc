// Front-end art: the chengjiulingqu/ atlases (ccmainlayer, jinbi, jiantou, chengjiu) and the
// front end's loose pictures.
#include "ArtJobs.h"
#include "ArtShapes.h"

#include <cmath>
#include <string>

namespace content::art {

namespace {

// Builds the text style for nearly all captions in these pictures. The outline grows with the
// letters but never falls below 1.5 px: size 40 gets about 4.4, while size 11 would get 1.2 and is
// raised to 1.5. Callers that want thin text set outline to 0 on the returned copy. An align of 0
// starts the text at x, 0.5 centres it and 1 ends it there.
TextStyle ts(double size, Rgb fill = pal::white, double align = 0.5) {
    TextStyle st;
    st.size = size;
    st.fill = fill;
    st.align = align;
    st.outline = std::max(1.5, size / 9);
    return st;
}

// Draws centred text through textIn, which takes a box, whereas text takes a point on the
// baseline. The box is usually a little narrower than the plate or ribbon behind it.
void label(cairo_t* cr, const std::string& s, double x, double y, double w, double h, double size,
           Rgb fill = pal::white) {
    textIn(cr, s, x, y, w, h, ts(size, fill));
}

// A dark plate with a light rim, used for labels (level, price …).
void plate(cairo_t* cr, double w, double h, Rgb c = pal::navy) {
    // The corner radius follows the height, so a 28 px plate gets 11.2, nearly half of its 25 px
    // inset height, and looks almost like a pill. The inset of 1.5 px leaves room for the rim
    // inside the frame.
    shape(cr, [&](cairo_t* k) { roundRect(k, 1.5, 1.5, w - 3, h - 3, h / 2.5); },
          {alpha(c, 0.92), 2, 1.5, 2, 0});
}

// Draws a ribbon with a V cut into both ends. The cut is 0.3 of the height deep and starts 3 px
// from the edge, so at 80 px high its tips lie 27 px inside each end. Captions must stay between
// the tips, which is why callers with that height start theirs at x 30. The band runs from y 3 to
// h - 6, so its middle sits slightly above the middle of the canvas.
void ribbonBanner(cairo_t* cr, double w, double h, Rgb c) {
    double n = h * 0.3;
    shape(cr,
          [&](cairo_t* k) {
              polygon(k, {3, 3, w - 3, 3, w - 3 - n, h / 2, w - 3, h - 6, 3, h - 6, 3 + n, h / 2});
          },
          {c, 2.5, 2.5, 3.5, 3});
}

// Fills a whole canvas with a ribbon and its caption, taking every size from the canvas. At 340 x
// 80 the coin has radius 22.4 around x 42 and ends at 64.4, so the caption beside it starts at 66.
// Its box then ends at 306, short of the right-hand cut at 313. Without a coin the caption uses 30
// to 310.
void popup(Canvas& c, const std::string& caption, Rgb color, bool withCoin) {
    cairo_t* cr = c.cr();
    double w = c.width(), h = c.height();
    ribbonBanner(cr, w, h, color);
    if (withCoin) {
        coin(cr, 42, h / 2 - 1, h * 0.28);
        label(cr, caption, 66, 4, w - 100, h - 12, h * 0.4);
    } else {
        label(cr, caption, 30, 4, w - 60, h - 12, h * 0.4);
    }
}

// The phase runs from 0 up to, but not including, 1, and the sine makes the sequence loop without
// a jump.
void arrowSide(cairo_t* cr, double w, double h, double phase) {
    // Chevron pointing right; the frames slide it and pulse its glow.
    double dx = std::sin(phase * 2 * M_PI) * 4;
    // The glow is strongest at phase 0 (alpha 0.5) and weakest at 0.5 (alpha 0.1). It is painted
    // before the chevron so that it stays behind it. The slide of at most 4 px keeps the chevron's
    // points between x 4 and w - 2, inside the frame.
    glow(cr, w / 2 + dx, h / 2, w * 0.45, alpha(pal::cyan, 0.3 + 0.2 * std::cos(phase * 2 * M_PI)));
    shape(cr,
          [&](cairo_t* k) {
              polygon(k, {8 + dx, 6, w - 6 + dx, h / 2, 8 + dx, h - 6, 8 + dx, h * 0.7,
                          w * 0.55 + dx, h / 2, 8 + dx, h * 0.3});
          },
          {pal::gold, 2.5, 2, 3, 0});
}

// Same idea as arrowSide, but moving vertically and without a glow. With four frames the offsets
// are 0, 3, 0 and -3 px, and since y grows downwards the arrow dips first and then rises. The
// points stay between y 1 and h - 3.
void arrowUp(cairo_t* cr, double w, double h, double phase) {
    double dy = std::sin(phase * 2 * M_PI) * 3;
    shape(cr,
          [&](cairo_t* k) {
              polygon(k, {w / 2, 4 + dy, w - 6, h - 6 + dy, w * 0.7, h - 6 + dy, w / 2,
                          h * 0.45 + dy, w * 0.3, h - 6 + dy, 6, h - 6 + dy});
          },
          {pal::gold, 2.5, 2, 3, 0});
}

// Title and condition of each achievement, painted into the pictures. The position is what links a
// row to its picture: row k - 1 becomes chengjiu<k>.png and its medal shows k. Inserting or moving
// a row therefore renumbers the pictures after it, and the row count must match the loop in
// addChengJiu.
const char* kAchievements[23][2] = {
    {"First Blood", "Defeat 1 enemy soldier"},
    {"Rookie", "Defeat 50 enemy soldiers"},
    {"Sharpshooter", "Defeat 100 enemy soldiers"},
    {"Veteran", "Defeat 200 enemy soldiers"},
    {"Marksman", "Defeat 500 enemy soldiers"},
    {"Hunter", "Defeat 800 enemy soldiers"},
    {"Hero", "Defeat 1000 enemy soldiers"},
    {"Legend", "Defeat 2000 enemy soldiers"},
    {"One-Man Army", "Defeat 5000 enemy soldiers"},
    {"Pistol Master", "Upgrade USP and Desert Eagle to level 10"},
    {"Arms Dealer", "Upgrade MP7, UMP45, AK47S and M1 to level 10"},
    {"Shotgun Master", "Upgrade M3 and M870 to level 10"},
    {"Assembled", "Own the Super Gun"},
    {"Field Medic", "Use 20 first-aid packs"},
    {"Demolisher", "Throw 20 grenades"},
    {"Air Commander", "Call 20 air strikes"},
    {"Giant Slayer", "Defeat 1 boss"},
    {"Boss Breaker", "Defeat 10 bosses"},
    {"Unstoppable", "Defeat 100 bosses"},
    {"Desert Storm", "Reach the last level of the Desert Outpost"},
    {"City Liberator", "Reach the last level of the Ruined City"},
    {"River Runner", "Reach the last level of the Jungle River"},
    {"Ice Breaker", "Reach the last level of the Snow Base"},
};

// Draws a numbered medal centred on (cx, cy) with radius r. The ribbon reaches 1.3 r above the
// centre, so the frame needs that much room: with r 20 at y 40 it starts at y 14.
void medal(cairo_t* cr, double cx, double cy, double r, int k) {
    // The two crossing strips end 0.4 r above the centre, well inside the disc, and are drawn
    // first so that the disc hides their lower ends.
    flat(
        cr,
        [&](cairo_t* c) {
            polygon(c, {cx - r * 0.6, cy - r * 1.3, cx - r * 0.1, cy - r * 1.3, cx + r * 0.1,
                        cy - r * 0.4, cx - r * 0.4, cy - r * 0.4});
            polygon(c, {cx + r * 0.6, cy - r * 1.3, cx + r * 0.1, cy - r * 1.3, cx - r * 0.1,
                        cy - r * 0.4, cx + r * 0.4, cy - r * 0.4});
        },
        pal::red, 2);
    shape(cr, [&](cairo_t* c) { ellipse(c, cx, cy, r, r); }, {pal::gold, 2.5, 2, 3, 0});
    label(cr, std::to_string(k), cx - r, cy - r, 2 * r, 2 * r, r * 0.95);
}

void addChengJiu(const ArtEnv& env) {
    Atlas A("chengjiulingqu/chengjiu.plist", "chengjiulingqu/chengjiu.png");
    // k counts from 1 because it is part of the frame name and the number on the medal; the table
    // is read at k - 1.
    for (int k = 1; k <= 23; ++k) {
        Canvas& c = A.frame(num("chengjiu%d.png", k), 540, 70);
        cairo_t* cr = c.cr();
        shape(cr, [](cairo_t* p) { roundRect(p, 2, 2, 536, 66, 12); },
              {alpha(pal::navy, 0.9), 2.5, 2, 3, 0});
        medal(cr, 38, 40, 20, k);
        text(cr, kAchievements[k - 1][0], 72, 30, ts(20, pal::gold, 0));
        TextStyle d = ts(15, hex(0xdfe8f0), 0);
        // The condition is small text, so it goes without the outline that ts gives it. This must
        // be set before the measuring loop, as must the font, so that the width measured belongs
        // to the style that is drawn.
        d.outline = 0;
        d.font = Font::BoldCondensed;
        // Shrinks the condition in half-point steps until it is at most 300 px wide. If a line
        // measured 315 px at size 15 and scaled evenly, it would be 304.5 at 14.5 and 294 at 14,
        // where the loop stops. Starting at x 72, the text ends by x 372 and leaves the right part
        // of the 540 px row free.
        while (textWidth(cr, kAchievements[k - 1][1], d) > 300) {
            d.size -= 0.5;
        }
        text(cr, kAchievements[k - 1][1], 72, 54, d);
    }
    {
        // Only an outline, with a transparent middle. It is 20 px wider and 10 px higher than an
        // achievement row, so it can surround one.
        Canvas& c = A.frame("chengjiutiao.png", 560, 80);
        cairo_t* cr = c.cr();
        roundRect(cr, 3, 3, 554, 74, 14);
        cairo_set_line_width(cr, 3);
        setColor(cr, alpha(pal::cyan, 0.85));
        cairo_stroke(cr);
    }
    buttonFace(A.frame("chengjiumenu11.png", 110, 46).cr(), 110, 46, "CLAIM", false, hex(0x2f7a3a));
    buttonFace(A.frame("chengjiumenu10.png", 110, 46).cr(), 110, 46, "CLAIM", true, pal::steelDark);
    buttonFace(A.frame("chengjiuback.png", 72, 52).cr(), 72, 52, "BACK", false, pal::navy, 16);
    {
        // The caption takes only x 26 to 196 of the 340 px ribbon; the space to its right is left
        // blank.
        Canvas& c = A.frame("chenggonghuode.png", 340, 60);
        cairo_t* cr = c.cr();
        ribbonBanner(cr, 340, 60, hex(0x2f7a3a));
        label(cr, "REWARD CLAIMED:", 26, 4, 170, 48, 20);
    }
    // Packing and writing happen here, after the last frame has been drawn, because the canvases
    // handed out by frame are only valid until then.
    A.write(env.root, env.sheets);
}

void addSmallAtlases(const ArtEnv& env) {
    Atlas J("chengjiulingqu/jinbi.plist", "chengjiulingqu/jinbi.png");
    // Six frames show half a turn of the coin, since a seventh would look like the first. The
    // widths are 1, 0.87, 0.5, 0.15, 0.5 and 0.87 of the full coin. The lower limit matters at i =
    // 3, where the cosine is practically zero: the coin would vanish, and a scale of zero is a
    // matrix cairo cannot work with.
    for (int i = 0; i < 6; ++i) {
        Canvas& c = J.frame(num("jinbi%d.png", i), 36, 36);
        cairo_t* cr = c.cr();
        double sx = std::max(0.15, std::fabs(std::cos(i * M_PI / 6)));
        // The origin is moved to the centre of the frame before scaling, so the coin narrows about
        // its own middle instead of sliding towards the left edge.
        cairo_save(cr);
        cairo_translate(cr, 18, 18);
        cairo_scale(cr, sx, 1);
        coin(cr, 0, 0, 15);
        cairo_restore(cr);
    }
    J.write(env.root, env.sheets);

    Atlas A("chengjiulingqu/jiantou.plist", "chengjiulingqu/jiantou.png");
    // The divisor is a double on purpose: with integers each phase would come out as 0 and the
    // frames would all be the same. Dividing by the number of frames also leaves out phase 1,
    // which would repeat frame 0.
    for (int i = 0; i < 5; ++i) {
        arrowSide(A.frame(num("xuanguanjiantou%d.png", i), 40, 60).cr(), 40, 60, i / 5.0);
    }
    for (int i = 0; i < 4; ++i) {
        arrowUp(A.frame(num("xuanqiangjiantou%d.png", i), 60, 36).cr(), 60, 36, i / 4.0);
    }
    A.write(env.root, env.sheets);
}

// Draws a level button for a scene from 0 to 4, or a grey one with a padlock for a negative scene.
// The scene indexes the colour table directly, so a new scene needs a colour here first.
void sceneButton(Canvas& c, int scene) {
    cairo_t* cr = c.cr();
    double w = c.width(), h = c.height();
    static const std::uint32_t colors[] = {0xb8863a, 0x6f7a85, 0x3f8a3a, 0x6aa6c8, 0x4a3a7a};
    Rgb base = scene < 0 ? hex(0x5a5e64) : hex(colors[scene]);
    shape(cr, [&](cairo_t* k) { roundRect(k, 3, 3, w - 6, h - 8, 14); }, {base, 2.5, 3, 4, 3});
    cairo_save(cr);
    roundRect(cr, 7, 7, w - 14, h - 16, 10);
    cairo_set_line_width(cr, 2);
    setColor(cr, scene < 0 ? hex(0x8a8e94) : pal::cyan);
    cairo_stroke(cr);
    cairo_restore(cr);
    // Badge behind the level number (drawn by the game at the top left).
    flat(
        cr, [](cairo_t* k) { ellipse(k, 47, 29, 23, 21); }, alpha(pal::navy, 0.85), 2);
    if (scene < 0) {
        padlock(cr, w - 34, h / 2 - 4, 34);
    } else {
        // The window is 50 x 56 px at the right edge. Scaled to 56 px high, the 800 x 480
        // background is 93.3 px wide, so 21.7 px are cut off on either side. On a 132 px button
        // the window starts at x 70 and the picture at x 48.3. The clip is set before the move
        // because its path is in button coordinates.
        cairo_save(cr);
        roundRect(cr, w - 62, 12, 50, 56, 8);
        cairo_clip(cr);
        // The middle of the scene's background, scaled to cover the window.
        cairo_translate(cr, w - 62 - (56 * 800 / 480.0 - 50) / 2, 12);
        drawLandscape(cr, scene, 56 * 800 / 480.0, 56);
        cairo_restore(cr);
        // The restore above has removed the clip, which would otherwise cut away the outer half of
        // this rim. The path has to be built again because cairo_clip uses it up.
        cairo_save(cr);
        roundRect(cr, w - 62, 12, 50, 56, 8);
        cairo_set_line_width(cr, 2);
        setColor(cr, pal::outline);
        cairo_stroke(cr);
        cairo_restore(cr);
    }
}

// Frame names count guns from 1 and drawGun counts them from 0. The gun gets a margin of 4 px on
// each side, so gun 3 in its 274 x 110 frame is drawn 266 x 102.
void gunPicture(Atlas& A, int n, int w, int h) {
    Canvas& c = A.frame(num("qiang%d.png", n), w, h);
    cairo_t* cr = c.cr();
    cairo_save(cr);
    cairo_translate(cr, 4, 4);
    drawGun(cr, n - 1, w - 8, h - 8);
    cairo_restore(cr);
}

// Draws the big shared atlas, one section per screen. Most painters take the size of their frame
// as separate numbers, so the size passed to frame and the one passed to the painter must be
// changed together. Frame names must be unique across all the sections.
void addCcMainLayer(const ArtEnv& env) {
    Atlas A("chengjiulingqu/ccmainlayer.plist", "chengjiulingqu/ccmainlayer.png");
    // --- level select
    buttonFace(A.frame("LevelLayer_back.png", 72, 52).cr(), 72, 52, "BACK", false, pal::navy, 16);
    // One card per scene, with the 800 x 480 landscape fitted into a 202 x 132 window. The scales
    // are 0.2525 across and 0.275 down, so the picture is stretched slightly in height. Clip and
    // scale are both undone before the rim is stroked, which keeps the rim 2.5 px wide and whole.
    for (int s = 0; s < 5; ++s) {
        Canvas& c = A.frame(num("guan%d.png", s + 1), 222, 188);
        cairo_t* cr = c.cr();
        shape(cr, [](cairo_t* k) { roundRect(k, 3, 3, 216, 180, 16); }, {pal::navy, 3, 2, 3, 3});
        cairo_save(cr);
        roundRect(cr, 10, 10, 202, 132, 10);
        cairo_clip(cr);
        cairo_translate(cr, 10, 10);
        cairo_scale(cr, 202 / 800.0, 132 / 480.0);
        drawLandscape(cr, s, 800, 480);
        cairo_restore(cr);
        cairo_save(cr);
        roundRect(cr, 10, 10, 202, 132, 10);
        cairo_set_line_width(cr, 2.5);
        setColor(cr, pal::cyan);
        cairo_stroke(cr);
        cairo_restore(cr);
        label(cr, std::to_string(s + 1) + ". " + sceneName(s), 10, 146, 202, 32, 19, pal::gold);
    }
    // These cards are just a dark disc with a padlock. The numbering starts at 7: this loop and
    // the one above draw no guan6.png.
    for (int i = 7; i <= 10; ++i) {
        Canvas& c = A.frame(num("guan%d.png", i), 100, 100);
        cairo_t* cr = c.cr();
        flat(
            cr, [](cairo_t* k) { ellipse(k, 50, 50, 46, 46); }, alpha(pal::black, 0.55), 0);
        padlock(cr, 50, 48, 62);
    }
    flat(
        A.frame("dian.png", 20, 20).cr(), [](cairo_t* k) { ellipse(k, 10, 10, 7, 7); },
        hex(0x8a9aa8), 2);
    {
        cairo_t* cr = A.frame("dian2.png", 20, 20).cr();
        glow(cr, 10, 10, 10, alpha(pal::cyan, 0.8));
        flat(
            cr, [](cairo_t* k) { ellipse(k, 10, 10, 7, 7); }, pal::cyan, 2);
    }
    // The last 1 in the name is fixed text, not part of the number: scene 0 gives guan11.png and
    // scene 4 gives guan51.png. That keeps the names apart from guan1 to guan5 and guan7 to guan10
    // above, as a repeated name is an error.
    for (int s = 0; s < 5; ++s) {
        sceneButton(A.frame(num("guan%d1.png", s + 1), 132, 88), s);
    }
    sceneButton(A.frame("huiguan.png", 132, 88), -1);
    star(A.frame("xingxing.png", 26, 26).cr(), 13, 13.5, 12, true);
    star(A.frame("xingxing2.png", 26, 26).cr(), 13, 13.5, 12, false);

    // --- armory
    buttonFace(A.frame("jizhan.png", 180, 64).cr(), 180, 64, "BATTLE!", false, hex(0x8a2a24));
    buttonFace(A.frame("goumai.png", 100, 52).cr(), 100, 52, "BUY", false, hex(0x2f7a3a));
    buttonFace(A.frame("goumai2.png", 100, 52).cr(), 100, 52, "BUY", true, hex(0x2f7a3a));
    buttonFace(A.frame("shengji.png", 100, 52).cr(), 100, 52, "UPGRADE", false, hex(0x7a5a1a), 17);
    buttonFace(A.frame("shengji2.png", 100, 52).cr(), 100, 52, "UPGRADE", true, hex(0x7a5a1a), 17);
    {
        Canvas& c = A.frame("shuxinglan.png", 220, 110);
        cairo_t* cr = c.cr();
        panel(cr, 0, 0, 220, 110, 12, 0.88);
        // The armory lays the bars (10 px high, from x 82) with their tops 11.5, 36 and 62 px
        // below the panel's top, and the magazine figure at the bottom.
        const char* rows[] = {"POWER", "RATE", "RANGE"};
        const double tops[] = {11.5, 36, 62};
        // Each dark trough is 1 px larger than the bar that lies in it. It starts at x 81 for a
        // bar from x 82 and is 12 px high for a bar of 10, and its 122 px width leaves room for a
        // bar of up to 120. The caption's baseline is 10 px below the bar's top, level with its
        // lower edge.
        for (int i = 0; i < 3; ++i) {
            text(cr, rows[i], 12, tops[i] + 10, ts(13, pal::gold, 0));
            cairo_rectangle(cr, 81, tops[i] - 1, 122, 12);
            setColor(cr, hex(0x0d131b, 0.9));
            cairo_fill(cr);
        }
        // The magazine figure stands 5 px above the panel's bottom at x 76, in digits half as
        // large again as their 9 x 11 cells: a dark window holds them clear of the rims.
        shape(cr, [](cairo_t* k) { roundRect(k, 70, 83, 58, 23, 5); },
              {hex(0x0d131b, 0.95), 1.5, 0, 0, 0});
        text(cr, "AMMO", 14, 101, ts(13, pal::gold, 0));
    }
    {
        Canvas& c = A.frame("heiqiang9.png", 230, 90);
        drawGun(c.cr(), 8, 230, 90, true);
    }
    // The title (at x 633) and the unlock button (at x 725, pulsing to 1.05) share a row: 100 and
    // 80 px wide they do not overlap.
    label(A.frame("zongjiezhe.png", 100, 32).cr(), "SUPER GUN", 2, 2, 96, 28, 20, pal::gold);
    {
        Canvas& c = A.frame("xiaokuang.png", 180, 80);
        cairo_t* cr = c.cr();
        shape(cr, [](cairo_t* k) { roundRect(k, 3, 3, 174, 74, 12); },
              {alpha(pal::navy, 0.9), 2.5, 2, 3, 0});
        cairo_save(cr);
        roundRect(cr, 7, 7, 166, 66, 9);
        cairo_set_line_width(cr, 2);
        setColor(cr, pal::cyan);
        cairo_stroke(cr);
        cairo_restore(cr);
    }
    padlock(A.frame("suo.png", 30, 36).cr(), 15, 18, 32);
    {
        Canvas& c = A.frame("dengji.png", 96, 28);
        plate(c.cr(), 96, 28);
        text(c.cr(), "LV", 10, 20, ts(15, pal::gold, 0));
    }
    {
        Canvas& c = A.frame("jiage.png", 150, 28);
        plate(c.cr(), 150, 28);
        text(c.cr(), "PRICE", 8, 19, ts(12, pal::gold, 0));
        coin(c.cr(), 136, 14, 9);
    }
    buttonFace(A.frame("tiqianjiesuo.png", 80, 40).cr(), 80, 40, "UNLOCK", false, hex(0x8a2a24),
               17);
    buttonFace(A.frame("tiqianjiesuo2.png", 80, 40).cr(), 80, 40, "UNLOCK", true, hex(0x8a2a24),
               17);
    {
        // An even dark tint over the full 800 x 480 screen. At alpha 0.72, 28 percent of whatever
        // lies below shows through.
        Canvas& c = A.frame("mengban.png", 800, 480);
        cairo_set_source_rgba(c.cr(), 0.02, 0.04, 0.08, 0.72);
        cairo_paint(c.cr());
    }
    {
        // A speech bubble: the panel stops at 124 px so that the last 6 px are free for the tail,
        // whose tip is at (14, 130). The tail starts at y 118, inside the panel, so no gap shows
        // between them.
        Canvas& c = A.frame("lajiqiangjianjiekuang.png", 320, 130);
        cairo_t* cr = c.cr();
        panel(cr, 0, 0, 320, 124, 16, 0.95);
        flat(
            cr,
            [](cairo_t* k) {
                polygon(k, {24, 118, 50, 118, 14, 130});
            },
            alpha(pal::navy, 0.95), 2);
        TextStyle st = ts(16, pal::white, 0);
        st.outline = 0;
        textWrapped(
            cr,
            "Collect all ten parts in battle to assemble the SUPER GUN - or unlock it right now!",
            16, 30, 288, 22, st);
        text(cr, "Tap to continue", 304, 112, ts(12, pal::cyan, 1));
    }
    popup(A.frame("goumaichenggong.png", 340, 80), "PURCHASE SUCCESSFUL!", hex(0x2f7a3a), false);
    popup(A.frame("shengjichenggong.png", 340, 80), "UPGRADE SUCCESSFUL!", hex(0x2f6fb8), false);
    // Grey numbered tiles for the ten parts. They have the same 52 x 52 size as the part pictures
    // sui1 to sui10 below, so one can take the place of the other without moving.
    for (int n = 1; n <= 10; ++n) {
        Canvas& c = A.frame(num("hui%d.png", n), 52, 52);
        cairo_t* cr = c.cr();
        shape(cr, [](cairo_t* k) { roundRect(k, 3, 3, 46, 46, 8); },
              {hex(0x3a4048, 0.9), 2.5, 0, 2, 0});
        label(cr, std::to_string(n), 3, 3, 46, 46, 20, hex(0x8a9098));
    }
    for (int n = 1; n <= 10; ++n) {
        Canvas& c = A.frame(num("sui%d.png", n), 52, 52);
        drawGunPiece(c.cr(), n - 1, 26, 26, 48);
    }
    for (int p = 1; p <= 10; ++p) {
        // Overlay p lights up when piece k with p(k) = p is collected (the armory's table), so it
        // shows that piece's own part.
        static const int pieceOfOverlay[10] = {6, 1, 7, 2, 8, 3, 4, 10, 9, 5};
        // For example overlay 1 shows piece 6, drawn with index 5, and overlay 8 shows piece 10,
        // drawn with index 9. The table holds each number from 1 to 10 once; a repeated number
        // would show one part twice and leave another out.
        Canvas& c = A.frame(num("qiangsui%d.png", p), 44, 30);
        cairo_t* cr = c.cr();
        glow(cr, 22, 15, 22, alpha(pal::yellow, 0.7));
        shape(cr, [](cairo_t* k) { roundRect(k, 4, 5, 36, 20, 6); }, {pal::gold, 2, 1.5, 2, 0});
        drawGunPiece(cr, pieceOfOverlay[p - 1] - 1, 22, 15, 30);
    }
    // Widths and heights of the pictures qiang1 to qiang8, read in pairs at n - 1: gun 4 is 304 x
    // 120. Both arrays need an entry for each n in the loop.
    const int gw[] = {224, 228, 274, 304, 258, 258, 292, 274};
    const int gh[] = {110, 110, 110, 120, 110, 110, 116, 116};
    for (int n = 1; n <= 8; ++n) {
        gunPicture(A, n, gw[n - 1], gh[n - 1]);
    }
    const char* plates[][2] = {{"usp.png", "USP"},     {"desert-eagle.png", "DESERT EAGLE"},
                               {"m3.png", "M3"},       {"m870.png", "M870"},
                               {"mp7.png", "MP7"},     {"ump45.png", "UMP45"},
                               {"ak47s.png", "AK47S"}, {"m1.png", "M1"}};
    for (auto& p : plates) {
        Canvas& c = A.frame(p[0], 170, 40);
        plate(c.cr(), 170, 40, hex(0x2a3a54));
        label(c.cr(), p[1], 8, 2, 154, 36, 22, pal::white);
    }
    // The armory hangs the item plates 95 px (the magazine's 144 px) left of their 200 px
    // (100 px) wide pictures at x 269, so they stay narrower to remain on the screen.
    const char* itemPlates[][2] = {{"name_yaobao.png", "FIRST AID"},
                                   {"name_dun.png", "SHIELD"},
                                   {"name_at2.png", "BODY ARMOUR"},
                                   {"name_danjia.png", "MAGAZINE"}};
    for (auto& p : itemPlates) {
        // If picture and plate are both placed by their centres, a 200 px picture at x 269 starts
        // at 169 and its plate is centred at 74. A 140 px plate then begins at x 4, whereas the
        // 170 px of the gun plates would begin at -11.
        Canvas& c = A.frame(p[0], 140, 40);
        plate(c.cr(), 140, 40, hex(0x2a3a54));
        label(c.cr(), p[1], 7, 2, 126, 36, 20, pal::white);
    }
    // --- offers and items
    {
        Canvas& c = A.frame("xiaoxiaokuang.png", 108, 64);
        shape(c.cr(), [](cairo_t* k) { roundRect(k, 3, 3, 102, 58, 10); },
              {alpha(pal::navy, 0.9), 2.5, 2, 3, 0});
        roundRect(c.cr(), 7, 7, 94, 50, 7);
        cairo_set_line_width(c.cr(), 2);
        setColor(c.cr(), pal::cyan);
        cairo_stroke(c.cr());
    }
    // Red sale frames with an open middle. Their sizes equal those of xiaoxiaokuang.png (108 x 64)
    // and xiaokuang.png (180 x 80), so they can be laid exactly over them.
    for (auto [name, w, h] :
         {std::tuple{"tehuixiaokuang.png", 108, 64}, std::tuple{"tehuidakuang.png", 180, 80}}) {
        Canvas& c = A.frame(name, w, h);
        cairo_t* cr = c.cr();
        roundRect(cr, 3, 3, w - 6, h - 6, 10);
        cairo_set_line_width(cr, 5);
        setColor(cr, pal::red);
        cairo_stroke(cr);
        // w is copied into the lambda under its own name because C++17 does not let a lambda
        // capture a structured binding directly. Adding 0.0 turns the integer into a double, since
        // narrowing is not allowed inside the braces of the point list.
        shape(cr,
              [w = w](cairo_t* k) {
                  polygon(k, {w - 46.0, 0, w + 0.0, 0, w + 0.0, 46});
              },
              {pal::red, 2, 0, 0, 0});
        TextStyle st = ts(11, pal::white);
        // The long side of the corner triangle falls at 45 degrees from (w - 46, 0) to (w, 46).
        // Turning the axes by the same angle around (w - 15, 15) makes the word run parallel to
        // it.
        cairo_save(cr);
        cairo_translate(cr, w - 15, 15);
        cairo_rotate(cr, M_PI / 4);
        text(cr, "SALE", 0, 4, st);
        cairo_restore(cr);
    }
    const char* badges[][2] = {
        {"7zhe.png", "-30%"}, {"7_5zhe.png", "-25%"}, {"8zhe.png", "-20%"}, {"8_5zhe.png", "-15%"}};
    // The number in a name is the part of the price that remains, in tenths: 7_5 stands for 75
    // percent and is shown as -25%. A new badge has to keep name and caption in step.
    for (auto& b : badges) {
        Canvas& c = A.frame(b[0], 110, 64);
        cairo_t* cr = c.cr();
        // The badge hangs at (280, 320), right of the name plates of the first guns (which end
        // at x 234): the ribbon keeps to the picture's right 84 px.
        shape(cr,
              [](cairo_t* k) {
                  polygon(k, {24, 6, 106, 6, 97, 28, 106, 50, 24, 50, 32, 28});
                  polygon(k, {38, 50, 52, 50, 52, 62, 45, 56, 38, 62});
              },
              {pal::red, 2.5, 2, 3, 2});
        label(cr, b[1], 32, 6, 64, 30, 24, pal::white);
        label(cr, "OFF TODAY", 32, 32, 64, 16, 11, pal::goldLight);
    }
    {
        Canvas& c = A.frame("yaobao.png", 200, 120);
        drawMedkit(c.cr(), 100, 64, 130);
    }
    {
        Canvas& c = A.frame("dunpai.png", 200, 120);
        drawShieldIcon(c.cr(), 100, 60, 108, pal::steel);
    }
    {
        Canvas& c = A.frame("fangdanyi.png", 200, 120);
        drawVest(c.cr(), 100, 60, 108);
    }
    {
        Canvas& c = A.frame("danjia.png", 100, 120);
        drawMagazine(c.cr(), 34, 62, 100);
        drawMagazine(c.cr(), 66, 62, 100);
    }
    label(A.frame("5ge.png", 50, 30).cr(), "x5", 2, 2, 46, 26, 22, pal::gold);
    {
        Canvas& c = A.frame("shuliang.png", 96, 28);
        plate(c.cr(), 96, 28);
        text(c.cr(), "QTY", 8, 20, ts(14, pal::gold, 0));
    }
    {
        // Centred on the top edge of the current-price plate, which is added after it and
        // draws over its lower half (and the prices are the plate's children), so only the
        // upper half carries the tab that marks the offer.
        Canvas& c = A.frame("yuanjia.png", 110, 40);
        cairo_t* cr = c.cr();
        shape(cr, [](cairo_t* k) { roundRect(k, 6, 1, 98, 18, 6); }, {pal::red, 2, 1.5, 2, 0});
        label(cr, "SPECIAL PRICE", 10, 2, 90, 16, 11, pal::white);
    }
    {
        // Two rows on one plate, with baselines at 16 and 41. The captions keep to the left so
        // that the prices have the rest of the width.
        Canvas& c = A.frame("xianjia.png", 150, 52);
        plate(c.cr(), 150, 52);
        text(c.cr(), "WAS", 10, 16, ts(12, hex(0xb0bcc8), 0));
        text(c.cr(), "NOW", 10, 41, ts(13, pal::gold, 0));
    }
    // --- results
    {
        Canvas& c = A.frame("overlayerdi.png", 480, 340);
        cairo_t* cr = c.cr();
        panel(cr, 0, 0, 480, 340, 24, 1.0); // opaque: the frozen battle must not show through
        flat(
            cr, [](cairo_t* k) { roundRect(k, 24, 250, 432, 4, 2); }, alpha(pal::cyan, 0.6), 0);
    }
    {
        Canvas& c = A.frame("shengli.png", 300, 80);
        ribbonBanner(c.cr(), 300, 80, hex(0x2f7a3a));
        label(c.cr(), "VICTORY!", 30, 4, 240, 66, 40, pal::gold);
    }
    {
        Canvas& c = A.frame("shibai.png", 300, 80);
        ribbonBanner(c.cr(), 300, 80, hex(0x8a2a24));
        label(c.cr(), "DEFEATED", 30, 4, 240, 66, 38, pal::white);
    }
    label(A.frame("pingjia.png", 90, 34).cr(), "RATING", 2, 2, 86, 30, 22, pal::white);
    // The suffix works the other way round from the small stars: here the plain name gets the
    // false star and the 2 the true one, while xingxing.png is true and xingxing2.png false.
    star(A.frame("over_xingxing.png", 56, 56).cr(), 28, 29, 25, false);
    star(A.frame("over_xingxing2.png", 56, 56).cr(), 28, 29, 25, true);
    {
        // A hexagonal bolt head with a slot. The corners lie 17 px from the centre (20, 20), one
        // every 60 degrees starting at (37, 20). The new sub-path keeps the first corner from
        // being joined to any point left over on the context.
        Canvas& c = A.frame("luosi.png", 40, 40);
        cairo_t* cr = c.cr();
        shape(cr,
              [](cairo_t* k) {
                  cairo_new_sub_path(k);
                  for (int i = 0; i < 6; ++i) {
                      double a = i * M_PI / 3;
                      i == 0 ? cairo_move_to(k, 20 + 17 * std::cos(a), 20 + 17 * std::sin(a))
                             : cairo_line_to(k, 20 + 17 * std::cos(a), 20 + 17 * std::sin(a));
                  }
                  cairo_close_path(k);
              },
              {pal::steel, 2.5, 2, 3, 0});
        flat(
            cr,
            [](cairo_t* k) {
                polygon(k, {9, 17, 31, 17, 31, 23, 9, 23});
            },
            pal::steelDark, 0);
    }
    // p selects both the file name and the state of the button: 0 gives the plain name with false,
    // 1 the name ending in 2 with true.
    for (int p = 0; p < 2; ++p) {
        buttonFace(A.frame(p ? "chongxinlai2.png" : "chongxinlai.png", 160, 60).cr(), 160, 60,
                   "REPLAY", p, pal::navy);
        buttonFace(A.frame(p ? "xiayiguan2.png" : "xiayiguan.png", 160, 60).cr(), 160, 60, "NEXT",
                   p, hex(0x2f7a3a));
    }
    buttonFace(A.frame("fanhuizhucaidananniu.png", 200, 64).cr(), 200, 64, "MAIN MENU", false);
    // --- daily reward
    {
        // The ring is 116 x 106, which is 2 px larger on each side than the 112 x 102 day slots in
        // meiri_bg.png, so it surrounds a slot when centred on it. Half of the 8 px outline
        // reaches out to 1 px from the frame's edge.
        Canvas& c = A.frame("xuankuang.png", 126, 116);
        cairo_t* cr = c.cr();
        glow(cr, 63, 58, 66, alpha(pal::yellow, 0.45));
        roundRect(cr, 5, 5, 116, 106, 14);
        strokeOutlined(cr, 8, 5, pal::yellow);
    }
    buttonFace(A.frame("lingqu.png", 130, 60).cr(), 130, 60, "CLAIM", false, hex(0x2f7a3a));
    popup(A.frame("huoquchenggong.png", 340, 80), "REWARD COLLECTED!", hex(0x2f7a3a), true);
    // --- main menu and title
    drawJeep(A.frame("che.png", 360, 200).cr(), 360, 200);
    drawBust(A.frame("boy.png", 240, 330).cr(), Person::HeroFull, 240, 330, true);
    {
        Canvas& c = A.frame("name.png", 460, 150);
        cairo_t* cr = c.cr();
        // Starts large and shrinks by one until the word fits. The outline of 7 px sticks out on
        // both sides, so the word itself may be at most 438 px wide; with the outline that makes
        // 452, leaving 4 px on each side of the 460 px frame.
        TextStyle st = ts(104, pal::gold);
        st.outline = 7;
        while (textWidth(cr, "BULWARK", st) + 2 * st.outline > 452) {
            st.size -= 1;
        }
        text(cr, "BULWARK", 230, 104, st);
        // Repeats the word in a lighter gold, clipped to the top 62 px, to give the letters a
        // shine. The style is copied after the shrinking loop, so both passes have the same size
        // and position. Without an outline, the second pass leaves the dark edge of the first one
        // visible.
        cairo_save(cr);
        TextStyle shine = st;
        shine.fill = alpha(pal::goldLight, 0.9);
        shine.outline = 0;
        cairo_rectangle(cr, 0, 0, 460, 62);
        cairo_clip(cr);
        text(cr, "BULWARK", 230, 104, shine);
        cairo_restore(cr);
        flat(
            cr, [](cairo_t* k) { roundRect(k, 90, 116, 280, 28, 10); }, pal::red, 2.5);
        label(cr, "HOLD THE LINE", 90, 116, 280, 28, 18, pal::white);
    }
    buttonFace(A.frame("kaishi.png", 190, 70).cr(), 190, 70, "START", false, hex(0x8a2a24));
    // Paints a button face without a caption and then lets the given function draw its icon on
    // top, in the same 64 x 56 coordinates.
    auto iconButton = [&](const char* name, auto icon) {
        Canvas& c = A.frame(name, 64, 56);
        buttonFace(c.cr(), 64, 56, "", false);
        icon(c.cr());
    };
    // The star is centred on the medal and drawn last, over the number that medal always paints.
    iconButton("chengjiumenu.png", [](cairo_t* cr) {
        medal(cr, 32, 31, 14, 1);
        star(cr, 32, 31, 9, true);
    });
    iconButton("helpmenu.png", [](cairo_t* cr) { label(cr, "?", 12, 4, 40, 44, 34, pal::white); });
    // A musical note built from a head, a stem and a flag. When off it turns grey and a red bar is
    // stroked across it, after the note so that the bar lies on top.
    auto note = [](cairo_t* cr, bool on) {
        flat(
            cr,
            [](cairo_t* k) {
                ellipse(k, 25, 37, 8.5, 6.5);
                roundRect(k, 29.5, 10, 4.5, 28, 1);
                polygon(k, {29.5, 10, 44, 15, 44, 23, 34, 19});
            },
            on ? pal::white : hex(0x9aa4ae), 2);
        if (!on) {
            cairo_move_to(cr, 16, 12);
            cairo_line_to(cr, 48, 44);
            strokeOutlined(cr, 6, 3.5, pal::red);
        }
    };
    iconButton("shezhimenu.png", [&](cairo_t* cr) { note(cr, true); });
    iconButton("shezhimenu2.png", [&](cairo_t* cr) { note(cr, false); });
    {
        // Both bars of the cross are put into one path and stroked by a single call, so they form
        // one shape. They meet at (24, 22), a little above the middle of the button. The round
        // line ends have to be set before the stroke.
        Canvas& c = A.frame("shangchengback.png", 48, 48);
        buttonFace(c.cr(), 48, 48, "", false, hex(0x8a2a24));
        cairo_t* cr = c.cr();
        cairo_move_to(cr, 16, 14);
        cairo_line_to(cr, 32, 30);
        cairo_move_to(cr, 32, 14);
        cairo_line_to(cr, 16, 30);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        strokeOutlined(cr, 7, 4, pal::white);
    }
    {
        Canvas& c = A.frame("backfont.png", 260, 36);
        label(c.cr(), "Tap anywhere to go back", 2, 2, 256, 32, 20, pal::white);
    }
    // --- intro and story
    // The opening shows the enemy mecha centred at (400, 400) above the mecha at (400, 210): the
    // first is at most 150 high to stay on the screen, the second 220, so they do not touch.
    drawMecha(A.frame("jijiaboss.png", 360, 150).cr(), 360, 150, true);
    // Centred at y 400, a height of 150 covers 325 to 475 of the 480 px screen. Centred at 210, a
    // height of 220 covers 100 to 320, which leaves 5 px between the two.
    drawMecha(A.frame("jijia.png", 300, 220).cr(), 300, 220, false);
    drawBust(A.frame("nanzhu.png", 300, 400).cr(), Person::Hero, 300, 400, true);
    // The title and the main menu centre the girl 230 px above the screen's bottom, so her
    // picture is 460 high and reaches down to it.
    // The story bobs her 6 px up from 230: 12 px more keep her bottom edge below the screen.
    drawBust(A.frame("gril.png", 300, 472).cr(), Person::Girl, 300, 472, false);
    drawBust(A.frame("heilong.png", 300, 400).cr(), Person::BlackDragon, 300, 400, false);
    // The story waits with Angel at x -108, so her picture is at most 216 px wide to stay off
    // the screen there; she is drawn slimmer, and 12 px taller for the bob.
    {
        cairo_t* cr = A.frame("anjier.png", 216, 412).cr();
        // The figure is drawn at 300 x 400 and squeezed to 0.72 of its width and 0.92 of its
        // height, giving 216 x 368. Moving it down by 412 - 368 = 44 px first puts its lower edge
        // on the bottom of the frame, so the spare room is above the head.
        cairo_save(cr);
        cairo_translate(cr, 0, 412 - 400 * 0.92);
        cairo_scale(cr, 216.0 / 300, 0.92);
        drawBust(cr, Person::Angel, 300, 400, false);
        cairo_restore(cr);
    }
    drawBust(A.frame("hunhun.png", 300, 400).cr(), Person::Thug, 300, 400, false);
    glow(A.frame("fire.png", 32, 32).cr(), 16, 16, 16, alpha(pal::white, 1));
    glow(A.frame("ball.png", 32, 32).cr(), 16, 16, 16, alpha(pal::white, 1));
    // The armory's invisible full-screen button names this image among the frames of this
    // atlas, which may be the only one loaded when no battle has been played yet.
    drawBarFill(A.frame("npc_hpp_top.png", 70, 12).cr(), 70, 12, pal::red);
    buttonFace(A.frame("cg_back.png", 100, 44).cr(), 100, 44, "SKIP", false, pal::navy, 18);
    {
        Canvas& c = A.frame("juqingbg.png", 780, 150);
        panel(c.cr(), 0, 0, 780, 150, 20, 1.0);
    }
    A.write(env.root, env.sheets);
}

// Paints pictures that are saved as files of their own. Each block has its own canvas and gives it
// away with std::move at the end, so nothing may be drawn on it after the add. finish must follow
// the last add.
void addFrontEndFiles(const ArtEnv& env) {
    LooseFiles F(env, "frontend");
    {
        // Achievement list frame: opaque bands top and bottom, a window in the middle.
        Canvas c(800, 480);
        cairo_t* cr = c.cr();
        // The full rectangle and the rounded window form one path. Under the even-odd rule the
        // area inside both counts as outside, so the fill leaves the window transparent. The rule
        // stays set on the context, hence the return to winding straight after the fill.
        cairo_rectangle(cr, 0, 0, 800, 480);
        roundRect(cr, 150, 50, 580, 378, 16);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        setColor(cr, hex(0x16202f));
        cairo_fill(cr);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
        roundRect(cr, 150, 50, 580, 378, 16);
        cairo_set_line_width(cr, 4);
        setColor(cr, pal::cyan);
        cairo_stroke(cr);
        // The screen's scroll arrows sit at x 370 ... 430 in both bands, the back button at
        // the top left: the captions keep clear of them.
        label(cr, "ACHIEVEMENTS", 110, 4, 250, 44, 32, pal::gold);
        label(cr, "Drag the list to see more", 450, 436, 280, 36, 16, hex(0xb0bcc8));
        F.add("chengjiulingqu/chengjiudi.png", std::move(c));
    }
    {
        Canvas c(800, 480);
        cairo_t* cr = c.cr();
        // Darkens the screen towards its edges. Nothing is tinted within 180 px of the centre, and
        // the tint would reach alpha 0.55 at 520 px. The corners are about 466 px away and get
        // roughly 0.46, the middle of the left and right edges about 0.36. cairo_set_source keeps
        // its own reference, so destroying the pattern after painting only gives up ours.
        cairo_pattern_t* g = cairo_pattern_create_radial(400, 240, 180, 400, 240, 520);
        cairo_pattern_add_color_stop_rgba(g, 0, 0, 0, 0, 0);
        cairo_pattern_add_color_stop_rgba(g, 1, 0.02, 0.04, 0.1, 0.55);
        cairo_set_source(cr, g);
        cairo_paint(cr);
        cairo_pattern_destroy(g);
        F.add("chengjiulingqu/touming.png", std::move(c));
    }
    {
        Canvas c(120, 10);
        cairo_t* cr = c.cr();
        // The gradient from gold to red covers the full 120 px. The lighter strip over the top 3
        // px is painted afterwards and gives the bar a highlight.
        cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 120, 0);
        cairo_pattern_add_color_stop_rgb(g, 0, 0.95, 0.76, 0.19);
        cairo_pattern_add_color_stop_rgb(g, 1, 0.85, 0.26, 0.23);
        cairo_set_source(cr, g);
        cairo_paint(cr);
        cairo_pattern_destroy(g);
        cairo_rectangle(cr, 0, 0, 120, 3);
        setColor(cr, alpha(pal::white, 0.4));
        cairo_fill(cr);
        F.add("chengjiulingqu/huolitiao.png", std::move(c));
    }
    {
        Canvas c(580, 450);
        cairo_t* cr = c.cr();
        panel(cr, 0, 0, 580, 450, 26, 1.0);
        label(cr, "DAILY REWARD", 140, 8, 300, 40, 30, pal::gold);
        // Slots in screen space (centre of the panel at 400, 240); panel origin at (110, 15).
        const double slots[10][2] = {{193, 335}, {330, 335}, {467, 335}, {604, 335}, {193, 210},
                                     {604, 210}, {193, 84},  {330, 84},  {467, 84},  {604, 84}};
        // Screen y grows upwards and canvas y downwards, so the height is flipped: slot 1 at (193,
        // 335) becomes x 83 and y 450 - 320 = 130. Days 1 to 4 fill the top row, 5 and 6 the sides
        // of the middle row and 7 to 10 the bottom row. The rewards, 1000 for day 1 up to 10000
        // for day 10, are part of the picture, so changing an amount means drawing it again.
        for (int i = 0; i < 10; ++i) {
            double x = slots[i][0] - 110, y = 450 - (slots[i][1] - 15);
            shape(cr, [&](cairo_t* k) { roundRect(k, x - 56, y - 51, 112, 102, 12); },
                  {hex(0x2a3a54), 2.5, 2, 3, 0});
            label(cr, "DAY " + std::to_string(i + 1), x - 50, y - 48, 100, 24, 16, pal::white);
            coin(cr, x, y + 2, 17);
            label(cr, std::to_string((i + 1) * 1000), x - 50, y + 22, 100, 24, 16, pal::gold);
        }
        // The hint lies between the two slots of the middle row, which leave x 139 to 438 free.
        label(cr, "Come back every day for a bigger reward!", 150, 196, 280, 24, 13, hex(0xb0bcc8));
        F.add("chengjiulingqu/meiri_bg.png", std::move(c));
    }
    {
        Canvas c(96, 56);
        buttonFace(c.cr(), 96, 56, "MORE GAMES", false, hex(0x4a3a7a), 13);
        F.add("chengjiulingqu/movegame.png", std::move(c));
    }
    {
        // The main menu puts its lower left corner at (740, 0): at most 60 px wide to fit.
        Canvas c(56, 56);
        buttonFace(c.cr(), 56, 56, "", false, hex(0x7a5a1a));
        star(c.cr(), 28, 24, 13, true);
        label(c.cr(), "RATE", 5, 35, 46, 15, 11, pal::white);
        F.add("chengjiulingqu/rate.png", std::move(c));
    }
    {
        // A four-pointed star over a soft glow. The points alternate between long tips, 14 or 14.5
        // px from the centre (15, 15.5), and inner corners only 2 px away on each axis, which
        // makes the rays thin.
        Canvas c(30, 31);
        cairo_t* cr = c.cr();
        glow(cr, 15, 15.5, 15, alpha(pal::white, 1));
        polygon(cr, {15, 1, 17, 13.5, 29, 15.5, 17, 17.5, 15, 30, 13, 17.5, 1, 15.5, 13, 13.5});
        setColor(cr, pal::white);
        cairo_fill(cr);
        F.add("chengjiulingqu/sparkle1.png", std::move(c));
    }
    {
        Canvas c(320, 80);
        ribbonBanner(c.cr(), 320, 80, pal::red);
        label(c.cr(), "NOT ENOUGH COINS!", 30, 4, 260, 66, 28, pal::white);
        F.add("chengjiulingqu/yuebuzu.png", std::move(c));
    }
    {
        // This picture and the next two, lingqu.png and huoquchenggong.png, are also frames of the
        // ccmainlayer atlas, drawn with the same sizes and captions. A change to one copy should
        // be made to the other as well.
        Canvas c(260, 36);
        label(c.cr(), "Tap anywhere to go back", 2, 2, 256, 32, 20, pal::white);
        F.add("backfont.png", std::move(c));
    }
    {
        Canvas c(130, 60);
        buttonFace(c.cr(), 130, 60, "CLAIM", false, hex(0x2f7a3a));
        F.add("lingqu.png", std::move(c));
    }
    {
        Canvas c(340, 80);
        popup(c, "REWARD COLLECTED!", hex(0x2f7a3a), true);
        F.add("huoquchenggong.png", std::move(c));
    }
    F.finish();
}

} // namespace

// Adds the painters above to the job list, each under a short label. They share only constant
// tables and the environment passed in; canvases and atlases are local to each job, so none needs
// the result of another. A new front-end atlas has to be listed here to be made.
void addFrontEndJobs(std::vector<ArtJob>& jobs) {
    jobs.push_back({"ccmainlayer", addCcMainLayer});
    jobs.push_back({"chengjiu", addChengJiu});
    jobs.push_back({"jinbi+jiantou", addSmallAtlases});
    jobs.push_back({"front-end files", addFrontEndFiles});
}

} // namespace content::art
