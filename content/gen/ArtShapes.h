#pragma once
// Drawings used on several pictures: guns, portraits, vehicles, items and effect shapes.
// Each draws into a box whose top left is the current origin (translate first).
#include "ArtPaint.h"

namespace content::art {

/// Gun index 0 … 8 (gun 9 of the armory is index 8) seen from the side, muzzle to the right,
/// filling the w x h box. `silhouette` draws it as one dark shape (the super-gun outline).
void drawGun(cairo_t* cr, int gun, double w, double h, bool silhouette = false);
/// Accent colour of a gun.
Rgb gunAccent(int gun);

/// Who a portrait shows.
enum class Person { Hero, Girl, BlackDragon, Angel, Thug, HeroFull };
/// A bust (head and shoulders) filling w x h; `lookLeft` turns the eyes to the left.
void drawBust(cairo_t* cr, Person who, double w, double h, bool lookLeft);

/// A grenade centred on (cx, cy), about `s` tall.
void drawGrenade(cairo_t* cr, double cx, double cy, double s);
/// A rifle magazine centred on (cx, cy), about `s` tall.
void drawMagazine(cairo_t* cr, double cx, double cy, double s);
/// A shield emblem centred on (cx, cy), about `s` tall.
void drawShieldIcon(cairo_t* cr, double cx, double cy, double s, Rgb face);
/// A first-aid kit centred on (cx, cy), w wide.
void drawMedkit(cairo_t* cr, double cx, double cy, double w);
/// A body-armour vest centred on (cx, cy), about `s` tall.
void drawVest(cairo_t* cr, double cx, double cy, double s);
/// The fill of a health or armour bar, w x h, segmented every 10 px.
void drawBarFill(cairo_t* cr, double w, double h, Rgb fill);
/// A ground-attack plane flying left, in the w x h box; `frame` flickers the exhaust.
void drawPlane(cairo_t* cr, double w, double h, int frame);
/// A pointing hand with the fingertip at (tx, ty), about `s` tall.
void drawHand(cairo_t* cr, double tx, double ty, double s);
/// A gift box centred on (cx, cy).
void drawGift(cairo_t* cr, double cx, double cy, double s, bool ready);
/// A military jeep facing right in the w x h box.
void drawJeep(cairo_t* cr, double w, double h);
/// A walking mecha in the w x h box; `enemy` paints it black and red.
void drawMecha(cairo_t* cr, double w, double h, bool enemy);

/// A burst of `points` spikes centred on (cx, cy): hot core, orange edge.
void burst(cairo_t* cr, double cx, double cy, double rOuter, double rInner, int points,
           double rotation, double opacity);
/// A soft round glow (radial gradient) of colour c.
void glow(cairo_t* cr, double cx, double cy, double r, Rgb c);
/// A cloud of overlapping round puffs, seeded.
void puffCloud(cairo_t* cr, double cx, double cy, double r, Rgb c, unsigned seed, int puffs);

} // namespace content::art

namespace content::art {

/// Piece k (0 … 9) of the super gun, centred on (cx, cy), about s across.
void drawGunPiece(cairo_t* cr, int k, double cx, double cy, double s);
/// A jagged shard of colour c centred on (cx, cy), seeded.
void drawShard(cairo_t* cr, double cx, double cy, double s, Rgb c, unsigned seed);
/// A car part (0 wheel, 1 door, 2 bonnet, 3 bumper, 4 glass) in body colour c.
void drawCarPart(cairo_t* cr, int part, double w, double h, Rgb c);

} // namespace content::art

namespace content::art {

/// The battle landscape of scene 0 … 4 painted into w x h (defined with the backgrounds):
/// desert outpost, ruined city, jungle river, snow base, night fortress.
void drawLandscape(cairo_t* cr, int scene, double w, double h);
/// English name of scene 0 … 4.
const char* sceneName(int scene);

} // namespace content::art
