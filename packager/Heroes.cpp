/*
 * Draws a hero with cairo from the colours and choices in a HeroLook. paintHero maps the figure's
 * own units onto the target, as a framed card or a standing figure, and figure then calls the
 * painters for the body parts from back to front, so a later part covers an earlier one. The
 * painters share only the cairo context: each builds a path and uses it up with a fill or stroke,
 * and may leave its colour and line width behind. Those that need a certain colour or width
 * therefore set it themselves.
 */
#include "Heroes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pack {

namespace {

constexpr double kPi = std::numbers::pi;
// The figure is drawn in a box of these units, feet at the bottom.
constexpr double kUnitsWide = 100, kUnitsHigh = 125;
constexpr double kOutline = 1.3;
const Rgba kInk{0.08, 0.07, 0.1, 0.9};
const Rgba kWhite{1, 1, 1, 1}, kBlack{0, 0, 0, 1};

Rgba darker(const Rgba& c, double t = 0.35) { return mix(c, kBlack, t); }
Rgba lighter(const Rgba& c, double t = 0.3) { return mix(c, kWhite, t); }

// Fills the current path with a top-to-bottom shade of the colour and outlines it in ink.
void shade(cairo_t* cr, const Rgba& colour, double y0, double y1) {
    verticalGradient(cr, y0, y1, lighter(colour, 0.22), darker(colour, 0.25));
    cairo_fill_preserve(cr);
    setColour(cr, kInk);
    cairo_set_line_width(cr, kOutline);
    cairo_stroke(cr);
}

// Adds an ellipse to the path by scaling a unit circle. The scale is undone before anything is
// stroked, otherwise the outline would be stretched along with the shape. Both radii must be
// non-zero, since a zero scale puts the context in an error state.
void ellipse(cairo_t* cr, double x, double y, double rx, double ry) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, rx, ry);
    // Without a new sub-path, cairo would join the current point to the start of the arc with a
    // line.
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_restore(cr);
}

void aura(cairo_t* cr, const HeroLook& look) {
    // Ranks 0 to 4 give an alpha of 0.18 to 0.54. Rank 4 differs from rank 3 in this value alone.
    const double strength = 0.18 + 0.09 * look.rank;
    cairo_rectangle(cr, 0, 0, kUnitsWide, kUnitsHigh);
    radialGlow(cr, 50, 62, 58, withAlpha(look.glow, strength), 0.1);
    cairo_fill(cr);
}

void cape(cairo_t* cr, const HeroLook& look) {
    const Rgba colour = look.career == "mage" ? darker(look.cloth, 0.2) : look.cloth;
    cairo_move_to(cr, 36, 40);
    cairo_curve_to(cr, 28, 70, 24, 95, 22, 112);
    cairo_curve_to(cr, 40, 116, 60, 116, 78, 112);
    cairo_curve_to(cr, 76, 95, 72, 70, 64, 40);
    cairo_close_path(cr);
    shade(cr, darker(colour, 0.15), 40, 114);
}

// Drawn before the torso and the head, so what stays visible is mainly the hair beside the face
// and neck.
void longHair(cairo_t* cr, const HeroLook& look) {
    cairo_move_to(cr, 37, 22);
    cairo_curve_to(cr, 33, 40, 34, 54, 38, 60);
    cairo_line_to(cr, 62, 60);
    cairo_curve_to(cr, 66, 54, 67, 40, 63, 22);
    cairo_close_path(cr);
    shade(cr, look.hair, 20, 60);
}

void legs(cairo_t* cr, const HeroLook& look) {
    const Rgba trousers = look.career == "warrior" ? darker(look.armour, 0.2) : darker(look.cloth, 0.3);
    // Each boot is one unit wider than its leg on both sides and starts six units above the leg's
    // end, which hides the joint. The left leg spans x 41 to 48 and its boot 40 to 49.
    for (double x : {41.0, 53.0}) {
        roundedRect(cr, x, 72, 7, 34, 3);
        shade(cr, trousers, 72, 106);
        roundedRect(cr, x - 1, 100, 9, 16, 3);  // boots
        shade(cr, mix(look.hair, kBlack, 0.3), 100, 116);
    }
}

void robe(cairo_t* cr, const HeroLook& look) {
    cairo_move_to(cr, 38, 44);
    cairo_curve_to(cr, 34, 70, 30, 92, 27, 114);
    cairo_curve_to(cr, 42, 118, 58, 118, 73, 114);
    cairo_curve_to(cr, 70, 92, 66, 70, 62, 44);
    cairo_close_path(cr);
    shade(cr, look.cloth, 44, 116);
    // A trimmed hem and a seam down the front.
    cairo_move_to(cr, 29, 110);
    cairo_curve_to(cr, 42, 114, 58, 114, 71, 110);
    setColour(cr, look.trim);
    cairo_set_line_width(cr, 2.2);
    cairo_stroke(cr);
    // The seam keeps the trim colour set for the hem, because a stroke clears the path but not the
    // source. The torso is drawn later and covers its upper part, down to y 75.
    cairo_move_to(cr, 50, 60);
    cairo_line_to(cr, 50, 115);
    cairo_set_line_width(cr, 1.4);
    cairo_stroke(cr);
}

void torso(cairo_t* cr, const HeroLook& look) {
    const bool warrior = look.career == "warrior";
    const Rgba body = warrior ? look.armour : look.career == "mage" ? look.cloth : mix(look.cloth, look.armour, 0.3);
    // Only the control points of the sides move, by 3 or 1 units, so the shape still ends at x 39
    // and 61 and the belt, 22 units wide, fits both figures.
    const double waist = look.female ? 3 : 1;
    cairo_move_to(cr, 35, 41);
    cairo_curve_to(cr, 50, 37, 50, 37, 65, 41);
    cairo_curve_to(cr, 62 - waist, 55, 61 - waist, 64, 61, 75);
    cairo_line_to(cr, 39, 75);
    cairo_curve_to(cr, 39 + waist, 64, 38 + waist, 55, 35, 41);
    cairo_close_path(cr);
    shade(cr, body, 38, 76);
    if (warrior) {  // the breastplate's ridge and plates
        cairo_move_to(cr, 50, 42);
        cairo_line_to(cr, 50, 68);
        setColour(cr, withAlpha(kWhite, 0.35));
        cairo_set_line_width(cr, 1.2);
        cairo_stroke(cr);
    } else if (look.career == "ranger") {  // the leather jerkin's laces
        // Makes four crosses, at y 48, 53, 58 and 63. The last ends at 66, just above the belt at
        // 68, and one stroke draws them all.
        for (double y = 48; y < 66; y += 5) {
            cairo_move_to(cr, 47, y);
            cairo_line_to(cr, 53, y + 3);
            cairo_move_to(cr, 53, y);
            cairo_line_to(cr, 47, y + 3);
        }
        setColour(cr, lighter(look.trim, 0.1));
        cairo_set_line_width(cr, 0.9);
        cairo_stroke(cr);
    }
    // The belt with its buckle.
    cairo_rectangle(cr, 39, 68, 22, 5);
    shade(cr, darker(look.hair, 0.2), 68, 73);
    cairo_rectangle(cr, 47.5, 68.5, 5, 4);
    shade(cr, look.trim, 68, 73);
    // Ranks: a gem on the chest, then more trim.
    if (look.rank >= 1) {
        ellipse(cr, 50, 50, 2.6, 3);
        shade(cr, look.glow, 47, 53);
    }
    if (look.rank >= 3) {
        cairo_move_to(cr, 37, 44);
        cairo_curve_to(cr, 50, 40, 50, 40, 63, 44);
        setColour(cr, look.trim);
        cairo_set_line_width(cr, 1.8);
        cairo_stroke(cr);
    }
}

void arm(cairo_t* cr, const HeroLook& look, double shoulderX, double handX, double handY) {
    const Rgba sleeve = look.career == "warrior" ? look.armour : look.cloth;
    cairo_move_to(cr, shoulderX, 44);
    cairo_line_to(cr, handX, handY);
    setColour(cr, kInk);
    cairo_set_line_width(cr, 8.6);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke_preserve(cr);
    setColour(cr, sleeve);
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
    // The line cap stays set in the context, so it goes back to flat ends for the strokes of later
    // parts.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    ellipse(cr, handX, handY, 3.4, 3.4);
    shade(cr, look.skin, handY - 3, handY + 3);
}

void shoulders(cairo_t* cr, const HeroLook& look) {
    if (look.career != "warrior") return;
    for (double x : {34.0, 66.0}) {
        ellipse(cr, x, 43, 7, 5);
        shade(cr, look.rank >= 2 ? look.trim : lighter(look.armour, 0.15), 38, 48);
    }
}

// Needs to come before fringe and the headgear, which lie over the top of the skull at y 13.
void head(cairo_t* cr, const HeroLook& look) {
    ellipse(cr, 50, 25, 11, 12);
    shade(cr, look.skin, 13, 37);
    // Eyes, brows and a small mouth.
    for (double x : {45.5, 54.5}) {
        ellipse(cr, x, 26, 1.4, look.female ? 1.9 : 1.6);
        setColour(cr, kInk);
        cairo_fill(cr);
        // The highlight sits up and to the right of the middle in both eyes, so they seem lit from
        // one side.
        ellipse(cr, x + 0.4, 25.4, 0.45, 0.45);
        setColour(cr, kWhite);
        cairo_fill(cr);
    }
    cairo_move_to(cr, 43, 22.5);
    cairo_line_to(cr, 47.5, 22);
    cairo_move_to(cr, 52.5, 22);
    cairo_line_to(cr, 57, 22.5);
    setColour(cr, darker(look.hair, 0.2));
    cairo_set_line_width(cr, 0.9);
    cairo_stroke(cr);
    cairo_move_to(cr, 47.8, 31.5);
    cairo_curve_to(cr, 49.2, 32.6, 50.8, 32.6, 52.2, 31.5);
    setColour(cr, mix(look.skin, Rgba{0.6, 0.2, 0.2, 1}, 0.6));
    cairo_set_line_width(cr, 0.9);
    cairo_stroke(cr);
    if (look.female) {  // a touch of colour on the cheeks
        for (double x : {43.5, 56.5}) {
            ellipse(cr, x, 29, 1.8, 1.1);
            setColour(cr, Rgba{0.95, 0.5, 0.5, 0.35});
            cairo_fill(cr);
        }
    }
}

// Runs from the left temple over the crown to the right one, then back along the hairline. Only
// the way back differs between the two figures, and both versions end at the starting point.
void fringe(cairo_t* cr, const HeroLook& look) {
    cairo_move_to(cr, 38.5, 25);
    cairo_curve_to(cr, 37, 12, 46, 10, 50, 11);
    cairo_curve_to(cr, 56, 10, 64, 13, 61.5, 25);
    if (look.female) {
        cairo_curve_to(cr, 58, 18, 52, 17, 47, 19);
        cairo_curve_to(cr, 44, 20, 41, 22, 38.5, 25);
    } else {
        cairo_curve_to(cr, 59, 19, 55, 17, 50, 18);
        cairo_curve_to(cr, 45, 17, 41, 19, 38.5, 25);
    }
    cairo_close_path(cr);
    shade(cr, look.hair, 10, 25);
}

void circlet(cairo_t* cr, const HeroLook& look) {
    cairo_move_to(cr, 39, 19);
    cairo_curve_to(cr, 46, 16, 54, 16, 61, 19);
    setColour(cr, look.trim);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // The gem sits on the band: the middle of the curve is at y (19 + 3 * 16 + 3 * 16 + 19) / 8 =
    // 16.75.
    ellipse(cr, 50, 16.8, 1.8, 1.8);
    shade(cr, look.glow, 15, 19);
}

// The brim comes first so that the cone overlaps it, then the band and the star. The tip reaches y
// -6, above the figure's box, and paintHero leaves room for that.
void wizardHat(cairo_t* cr, const HeroLook& look) {
    ellipse(cr, 50, 16, 17, 3.8);
    shade(cr, darker(look.cloth, 0.1), 12, 20);
    cairo_move_to(cr, 39, 16);
    cairo_curve_to(cr, 42, 6, 48, -2, 60, -6);
    cairo_curve_to(cr, 56, 2, 58, 8, 61, 16);
    cairo_close_path(cr);
    shade(cr, look.cloth, -6, 16);
    cairo_move_to(cr, 40, 13.5);
    cairo_curve_to(cr, 47, 11.5, 54, 11.5, 60.5, 13.5);
    setColour(cr, look.trim);
    cairo_set_line_width(cr, 2.2);
    cairo_stroke(cr);
    star(cr, 51, 6, 2.8, 1.1, 5, 0);
    setColour(cr, look.trim);
    cairo_fill(cr);
}

// Called twice for a ranger, since the head has to lie between the two layers. The back is a full
// shape drawn before the cape, the front an arched band drawn after the fringe that leaves the
// face open.
void hood(cairo_t* cr, const HeroLook& look, bool back) {
    if (back) {
        cairo_move_to(cr, 36, 40);
        cairo_curve_to(cr, 30, 20, 38, 8, 50, 8);
        cairo_curve_to(cr, 62, 8, 70, 20, 64, 40);
        cairo_close_path(cr);
        shade(cr, darker(look.cloth, 0.1), 8, 40);
        return;
    }
    cairo_move_to(cr, 37, 30);
    cairo_curve_to(cr, 36, 14, 43, 9, 50, 9);
    cairo_curve_to(cr, 57, 9, 64, 14, 63, 30);
    cairo_curve_to(cr, 60, 19, 55, 15.5, 50, 15.5);
    cairo_curve_to(cr, 45, 15.5, 40, 19, 37, 30);
    cairo_close_path(cr);
    shade(cr, look.cloth, 9, 30);
}

void sword(cairo_t* cr, const HeroLook& look) {
    cairo_move_to(cr, 72, 66);
    cairo_line_to(cr, 70.5, 18);
    cairo_line_to(cr, 73, 12);
    cairo_line_to(cr, 75.5, 18);
    cairo_line_to(cr, 74, 66);
    cairo_close_path(cr);
    // The steel has fixed colours, so this repeats the steps of shade with a gradient of its own.
    verticalGradient(cr, 12, 66, kWhite, Rgba{0.62, 0.67, 0.76, 1});
    cairo_fill_preserve(cr);
    setColour(cr, kInk);
    cairo_set_line_width(cr, kOutline);
    cairo_stroke(cr);
    // The guard covers the foot of the blade, and the grip below it runs over the hand that figure
    // places at (73, 72).
    roundedRect(cr, 66, 64, 14, 4, 1.5);  // the crossguard
    shade(cr, look.trim, 64, 68);
    roundedRect(cr, 71.5, 68, 3, 9, 1);
    shade(cr, darker(look.hair, 0.2), 68, 77);
    ellipse(cr, 73, 78, 2.4, 2.4);
    shade(cr, look.trim, 76, 80);
}

// Covers the hand at (30, 70), so it has to follow the arms. The trim line is the same outline
// drawn again a few units further in.
void shield(cairo_t* cr, const HeroLook& look) {
    cairo_move_to(cr, 20, 52);
    cairo_curve_to(cr, 27, 50, 33, 50, 40, 52);
    cairo_curve_to(cr, 41, 68, 36, 78, 30, 84);
    cairo_curve_to(cr, 24, 78, 19, 68, 20, 52);
    cairo_close_path(cr);
    shade(cr, look.cloth, 50, 84);
    cairo_move_to(cr, 22.5, 54);
    cairo_curve_to(cr, 28, 52.5, 32, 52.5, 37.5, 54);
    cairo_curve_to(cr, 38, 67, 34.5, 75, 30, 80.5);
    cairo_curve_to(cr, 25.5, 75, 22, 67, 22.5, 54);
    cairo_close_path(cr);
    setColour(cr, look.trim);
    cairo_set_line_width(cr, 1.6);
    cairo_stroke(cr);
    star(cr, 30, 64, 5, 2.2, 4, 0);  // the emblem
    setColour(cr, look.trim);
    cairo_fill(cr);
}

void staff(cairo_t* cr, const HeroLook& look) {
    cairo_move_to(cr, 74, 114);
    cairo_line_to(cr, 73, 24);
    setColour(cr, kInk);
    cairo_set_line_width(cr, 4.4);
    cairo_stroke_preserve(cr);
    setColour(cr, Rgba{0.45, 0.3, 0.18, 1});
    cairo_set_line_width(cr, 2.6);
    cairo_stroke(cr);
    // Claws that hold the orb, and the orb's light.
    cairo_move_to(cr, 68, 22);
    cairo_curve_to(cr, 69, 28, 77, 28, 78, 22);
    setColour(cr, look.trim);
    cairo_set_line_width(cr, 1.8);
    cairo_stroke(cr);
    // The rectangle reaches at least 18 units from the orb's centre in each direction, more than
    // the 16 given to radialGlow, so its straight edges stay clear of the light.
    cairo_rectangle(cr, 54, 0, 38, 38);
    radialGlow(cr, 73, 18, 16, withAlpha(look.glow, 0.75), 0.15);
    cairo_fill(cr);
    ellipse(cr, 73, 18, 5, 5);
    // The small inner circle lies up and to the left of the centre, which puts the bright spot
    // there. The context holds its own reference to the pattern, so it can be released right after
    // the fill.
    cairo_pattern_t* orb = cairo_pattern_create_radial(71.5, 16.5, 0.5, 73, 18, 5);
    cairo_pattern_add_color_stop_rgba(orb, 0, 1, 1, 1, 1);
    cairo_pattern_add_color_stop_rgba(orb, 1, look.glow.r, look.glow.g, look.glow.b, 1);
    cairo_set_source(cr, orb);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(orb);
    setColour(cr, kInk);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

void quiver(cairo_t* cr, const HeroLook& look) {
    cairo_save(cr);
    cairo_translate(cr, 62, 40);
    // Turns clockwise by about 26 degrees, so the arrows lean out over the shoulder: the point (0,
    // -14) lands near (68, 27) in the figure's units.
    cairo_rotate(cr, 0.45);
    for (double x : {-1.5, 1.5, 4.5}) {  // fletchings above the rim
        cairo_move_to(cr, x, -14);
        cairo_line_to(cr, x - 1.6, -9);
        cairo_line_to(cr, x + 1.6, -9);
        cairo_close_path(cr);
        shade(cr, lighter(look.trim, 0.2), -14, -9);
    }
    roundedRect(cr, -4, -9, 11, 26, 2.5);
    shade(cr, darker(look.hair, 0.1), -9, 17);
    cairo_restore(cr);
}

// The string at x 27 runs through the hand at (27, 62), so figure draws the bow after that arm and
// before the other one.
void bow(cairo_t* cr, const HeroLook& look) {
    cairo_move_to(cr, 27, 28);
    cairo_curve_to(cr, 12, 44, 12, 80, 27, 96);
    setColour(cr, kInk);
    cairo_set_line_width(cr, 4.2);
    cairo_stroke_preserve(cr);
    setColour(cr, Rgba{0.55, 0.36, 0.2, 1});
    cairo_set_line_width(cr, 2.6);
    cairo_stroke(cr);
    cairo_move_to(cr, 27, 28);
    cairo_line_to(cr, 27, 96);
    setColour(cr, Rgba{0.95, 0.93, 0.85, 0.9});
    cairo_set_line_width(cr, 0.8);
    cairo_stroke(cr);
    for (double y : {28.0, 96.0}) {  // the gold tips
        ellipse(cr, 27, y, 1.8, 1.8);
        shade(cr, look.trim, y - 2, y + 2);
    }
}

// The order of the calls is the depth of the picture, so moving one changes what hides what.
// Career is compared as exact text. A ranger gets no long hair, as the hood takes its place.
void figure(cairo_t* cr, const HeroLook& look) {
    const bool warrior = look.career == "warrior", mage = look.career == "mage";
    aura(cr, look);
    ellipse(cr, 50, 116, 24, 4);  // the shadow at the feet
    setColour(cr, Rgba{0, 0, 0, 0.3});
    cairo_fill(cr);
    if (look.career == "ranger") hood(cr, look, true);
    if (!mage) cape(cr, look);
    if (look.career == "ranger") quiver(cr, look);
    if (look.female && look.career != "ranger") longHair(cr, look);
    if (mage) {
        robe(cr, look);
    } else {
        legs(cr, look);
    }
    torso(cr, look);
    shoulders(cr, look);
    if (look.career == "ranger") {
        arm(cr, look, 37, 27, 62);
        bow(cr, look);
        arm(cr, look, 63, 70, 70);
    } else {
        arm(cr, look, 37, 30, 70);
        arm(cr, look, 63, 73, 72);
    }
    head(cr, look);
    fringe(cr, look);
    if (warrior) {
        circlet(cr, look);
        sword(cr, look);
        shield(cr, look);
    } else if (mage) {
        wizardHat(cr, look);
        staff(cr, look);
    } else {
        hood(cr, look, false);
    }
}

}  // namespace

void paintHero(cairo_t* cr, const HeroLook& look, double w, double h) {
    cairo_save(cr);
    if (look.bust) {
        // A card: the ground, the upper half of the hero, the frame.
        const double radius = std::min(w, h) * 0.12, edge = 2.5;
        roundedRect(cr, edge / 2, edge / 2, w - edge, h - edge, radius);
        cairo_save(cr);
        // Keeps the path after clipping, so the same rounded rectangle is then filled with the
        // ground.
        cairo_clip_preserve(cr);
        verticalGradient(cr, 0, h, look.ground, look.ground2);
        cairo_fill(cr);
        // 62 units fill the width, centred on x 50, and the unit y -2 lands a tenth of the way
        // down. A card of 124 x 150 gives scale 2 and an offset of (-38, 19), so the figure is cut
        // at about y 65.
        const double scale = w / 62;
        cairo_translate(cr, w / 2 - 50 * scale, h * 0.1 - (-2) * scale);
        cairo_scale(cr, scale, scale);
        figure(cr, look);
        cairo_restore(cr);
        // Drawn after the clip is lifted and on top of the figure. The inset of half the line
        // width keeps the whole frame inside w x h.
        roundedRect(cr, edge / 2, edge / 2, w - edge, h - edge, radius);
        setColour(cr, look.frame);
        cairo_set_line_width(cr, edge);
        cairo_stroke(cr);
    } else {
        // The 8 extra units leave headroom for the hat. A target of 200 x 266 gives scale 2, and
        // the box then starts 16 points down and ends at the bottom edge.
        const double scale = std::min(w / kUnitsWide, h / (kUnitsHigh + 8));
        cairo_translate(cr, (w - kUnitsWide * scale) / 2, h - kUnitsHigh * scale);
        cairo_scale(cr, scale, scale);
        figure(cr, look);
    }
    cairo_restore(cr);
}

}  // namespace pack
