// The spa screen's images: the close-up face with dirt, pimples and stray hairs, and the tools.
#include <cmath>

#include "tools/assetgen/figure.h"
#include "tools/assetgen/images.h"

namespace assetgen {

namespace {

const Face& F = kSpaFace;

// The lower edge of the shower cap's rolled rim ("spasection_head towel.png"): the dirt overlay draws
// above the cap, so nothing meant for the face may reach higher than this.
constexpr double kCapEdgeY = 598;

// Clips to the face below the cap.
void clipToFace(Canvas& c, double grow) {
    // Narrows the clip twice, since cairo intersects each new clip with the one in force: first to
    // the face ellipse scaled by `grow`, then to everything below the cap. The clip stays on after
    // the return, so the caller has to reset it before drawing anything outside the face.
    cairo_t* cr = c.cr();
    c.ellipse(F.cx, F.cy, F.rx * grow, F.ry * grow);
    cairo_clip(cr);
    // The height is worked back from the cap edge, so the top lands on kCapEdgeY whatever the size
    // of the face. The factors of 2 only make the box wider and deeper than the ellipse.
    c.rect(F.cx - F.rx * 2, F.cy - F.ry * 2, F.rx * 4, kCapEdgeY - (F.cy - F.ry * 2));
    cairo_clip(cr);
}

// Smudges of dirt, design frame: on the cheeks, the temples, beside the nose and the chin, clear of the
// eyes, brows and lips. The dirt overlay draws above the foam and the lotions, so the masks leave these
// spots out and the dirt never lies on top of them: it shows through until the final shower.
struct Smudge {
    // Centre, radii and a tilt in degrees, which turns counterclockwise because y grows upward.
    double x, y, rx, ry, tilt;
};
// Shared by dirtyFace, which paints these spots, and mask, which cuts them out. Moving an entry
// here therefore keeps the dirt and the holes matched, provided both images are made again.
constexpr Smudge kSmudges[] = {
    {300, 455, 27, 17, 10}, {488, 452, 25, 16, -12}, {335, 398, 17, 11, -8},  {452, 394, 19, 12, 15},
    {248, 505, 13, 20, 0},  {538, 500, 12, 18, 0},   {392, 560, 13, 8, 0},    {362, 470, 9, 7, 20},
    {424, 468, 9, 7, -20},  {335, 318, 15, 9, 10},   {452, 314, 16, 10, -10},
};

// One smudge as a path: a blob and a smaller blob beside it, grown by `grow` units all round.
void smudgePath(Canvas& c, const Smudge& s, double grow) {
    // Only builds the path and leaves the filling to the caller, so the same shape can be painted
    // as mud or used to erase.
    cairo_t* cr = c.cr();
    cairo_save(cr);
    cairo_translate(cr, s.x, s.y);
    cairo_rotate(cr, s.tilt * M_PI / 180);
    // `grow` is added to the radii, not multiplied, so small and large smudges get the same
    // margin. The first entry, 27 by 17, becomes 30 by 20 when mask asks for 3.
    c.ellipse(0, 0, s.rx + grow, s.ry + grow);
    // Offsets follow the smudge's own size and tilt: for the 27 by 17 entry the side blob sits at
    // (20.25, -9.35) with radii 12.15 and 8.5, overlapping the main one.
    c.ellipse(s.rx * 0.75, -s.ry * 0.55, s.rx * 0.45 + grow, s.ry * 0.5 + grow);
    // Restoring drops the translation and rotation but keeps the path, which is not part of
    // cairo's saved state and whose points were already transformed when added.
    cairo_restore(cr);
}

// Shoulders and neck under the head, in the given clothes.
void shoulders(Canvas& c, const Face& f, Rgb clothes, double bottom) {
    cairo_t* cr = c.cr();
    // neckTop lies above the chin, at 0.7 of the face's half height below its centre, so the neck
    // runs up behind the head. This only looks right if the head is drawn afterwards, as body
    // does. neckW is half the neck's width.
    double neckW = f.rx * 0.32, neckTop = f.cy - f.ry * 0.7, base = f.cy - f.ry * 1.12;
    c.rect(f.cx - neckW, base - 20, 2 * neckW, neckTop - base + 20);
    c.fill(kSkin);
    cairo_move_to(cr, f.cx - f.rx * 1.75, bottom);
    cairo_curve_to(cr, f.cx - f.rx * 1.8, base - 30, f.cx - f.rx * 1.2, base, f.cx - neckW, base);
    // Dips to a point below the neck's base, which cuts a V neckline into the clothes.
    cairo_line_to(cr, f.cx, base - f.ry * 0.35);
    cairo_line_to(cr, f.cx + neckW, base);
    cairo_curve_to(cr, f.cx + f.rx * 1.2, base, f.cx + f.rx * 1.8, base - 30, f.cx + f.rx * 1.75, bottom);
    cairo_close_path(cr);
    c.fillPreserve(clothes);
    c.stroke(clothes.darker(0.25), 4);
}

void body(Canvas& c, int) {
    c.designFrame(397.9767, 409.1689);
    shoulders(c, F, {0.98, 0.98, 1}, 0);
    // Both collar lines are gathered into one path for the single stroke below. The head comes
    // last so that it covers the top of the neck.
    c.line(F.cx - 40, F.cy - F.ry * 1.3, F.cx - 110, 20);
    c.line(F.cx + 40, F.cy - F.ry * 1.3, F.cx + 110, 20);
    c.stroke({0.8, 0.85, 0.95}, 8);  // the robe's collar
    drawHead(c, F);
}

void lips(Canvas& c, int) {
    c.designFrame(393.9832, 349.2673);
    drawLips(c, F, {0.88, 0.5, 0.55}, 1.0);
}

void headTowel(Canvas& c, int) {
    c.designFrame(376.0127, 671.7376);
    cairo_t* cr = c.cr();
    Rgb towel{0.62, 0.85, 0.95};
    cairo_move_to(cr, 160, 640);
    // The control points lie 160 above the ends, but a curve like this rises only three quarters
    // of that, so the cap peaks near 760, not 800.
    cairo_curve_to(cr, 170, 800, 580, 800, 592, 640);
    cairo_curve_to(cr, 560, 600, 190, 600, 160, 640);
    cairo_close_path(cr);
    c.fillPreserve(towel);
    c.stroke(towel.darker(0.3), 4);
    // The bottom of this ellipse is 615 - 18 = 597, which is what kCapEdgeY stands on. Change the
    // two together, or the dirt and foam will run over the cap or stop short of it.
    c.ellipse(376, 615, 215, 18);  // the rolled edge over the forehead
    c.fillPreserve(towel.lighter(0.3));
    c.stroke(towel.darker(0.3), 3);
    // Four creases that draw together towards the crown: they start 95 apart at the rim and end 70
    // apart at the top. One stroke after the loop paints them all, so the see-through colour would
    // not build up where creases met.
    for (int i = 0; i < 4; ++i) {
        cairo_move_to(cr, 230 + i * 95, 640);
        cairo_curve_to(cr, 250 + i * 90, 700, 270 + i * 80, 730, 300 + i * 70, 745);
    }
    c.stroke(towel.darker(0.2), 3, 0.7);
}

void openEyes(Canvas& c, int) {
    c.designFrame(389.0249, 536.8544);
    drawEyeWhites(c, F);
    drawIrises(c, F, {0.45, 0.3, 0.15});
    // The upper lid line goes on after the whites and irises so that it stays on top. Its control
    // points are 1.4 eye radii up, which puts the middle of the curve at 0.75 * 1.4 = 1.05 radii
    // above the eye's centre line.
    for (double x : {F.leftEyeX, F.rightEyeX}) {
        cairo_move_to(c.cr(), x - F.eyeRx, F.eyeY);
        cairo_curve_to(c.cr(), x - F.eyeRx * 0.5, F.eyeY + F.eyeRy * 1.4, x + F.eyeRx * 0.5,
                       F.eyeY + F.eyeRy * 1.4, x + F.eyeRx, F.eyeY);
        c.stroke(kInk, 4);
    }
}

void closedEyes(Canvas& c, int) {
    c.designFrame(383.9996, 542.9492);
    drawClosedEyes(c, F);
}

void dirtyFace(Canvas& c, int) {
    c.designFrame(389.9975, 499.0325);
    // Slightly less than the full face, so the smudges near the sides cannot touch or cross the
    // outline of the head.
    clipToFace(c, 0.97);
    Rgb mud{0.45, 0.32, 0.2};
    for (const Smudge& s : kSmudges) {
        smudgePath(c, s, 0);
        c.fill(mud, 0.55);
        cairo_t* cr = c.cr();
        for (int i = 0; i < 4; ++i) {  // a few specks in each
            // The start angle comes from the smudge's x, so the specks differ from spot to spot
            // yet are the same on every run. For x = 300 the angles are 3.0, 5.1, 7.2 and 9.3
            // radians.
            double a = i * 2.1 + s.x * 0.01;
            c.circle(s.x + std::cos(a) * s.rx * 0.5, s.y + std::sin(a) * s.ry * 0.45, 2.2);
        }
        // The four specks are filled as one path, so overlapping specks would not come out darker.
        c.colour(mud.darker(0.35), 0.7);
        cairo_fill(cr);
    }
    cairo_reset_clip(c.cr());
}

void eyebrow(Canvas& c, int) {
    c.designFrame(379.0832, 581.8084);
    drawBrows(c, F, {0.3, 0.2, 0.12}, 11, 10, 0);
}

void hair(Canvas& c, double lean) {
    c.centred();
    // The strand runs from (-lean, -12) to (lean, 12): a negative lean tips its top to the left, a
    // positive one to the right, and 0.5 leaves it almost upright.
    cairo_move_to(c.cr(), -lean, -12);
    cairo_curve_to(c.cr(), -lean * 0.3, -2, lean * 0.3, 4, lean, 12);
    c.stroke({0.2, 0.12, 0.08}, 3.5);
}

// The masks cover the face below the cap, all but the dirt; their opacity is the amount of foam or lotion
// on the face.
void mask(Canvas& c, Rgb colour, const std::string& label, bool foam) {
    c.designFrame(391.9865, 478.0558);
    cairo_t* cr = c.cr();
    // Everything is drawn into a temporary group, so the clearing below erases only foam or lotion
    // and nothing already on the canvas.
    cairo_push_group(cr);
    clipToFace(c, 0.99);
    c.ellipse(F.cx, F.cy, F.rx, F.ry);
    c.fill(colour, 0.85);
    if (foam) {
        for (int i = 0; i < 60; ++i) {
            // Turning by the golden angle and taking the square root for the distance spreads the
            // bubbles evenly over the face instead of crowding the middle. The distance grows from
            // about 0.09 at i = 0 to 0.996 at i = 59, and the clip trims bubbles that hang over
            // the edge.
            double a = i * 2.39996, r = std::sqrt((i + 0.5) / 60.0);
            c.circle(F.cx + std::cos(a) * r * F.rx * 0.92, F.cy + std::sin(a) * r * F.ry * 0.92,
                     10 + (i % 5) * 4);
            c.fillPreserve(kWhite, 0.9);
            c.stroke({0.75, 0.85, 0.95}, 2);
        }
    } else {
        // Five wavy streaks, 70 apart, from 150 below the face's centre to 130 above it.
        for (int i = 0; i < 5; ++i) {
            cairo_move_to(c.cr(), F.cx - 120, F.cy - 150 + i * 70);
            cairo_curve_to(c.cr(), F.cx - 40, F.cy - 120 + i * 70, F.cx + 40, F.cy - 180 + i * 70, F.cx + 120,
                           F.cy - 150 + i * 70);
            c.stroke(colour.lighter(0.5), 8, 0.8);
        }
    }
    c.outlinedText(F.cx, F.cy - 188, label, 22, kWhite, colour.darker(0.5));
    // Clearing comes after the colour, bubbles or streaks and label, so the holes go through all
    // of them. The margin of 3 keeps the mask's edge just off the dirt.
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    for (const Smudge& s : kSmudges) {
        smudgePath(c, s, 3);
        cairo_fill(cr);
    }
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_reset_clip(cr);
    // Popping the group also brings back the graphics state from before the push. The finished
    // layer is then painted in one go, holes included.
    cairo_pop_group_to_source(cr);
    cairo_paint(cr);
}

void toolPanel(Canvas& c, int) {
    // Drawn without centred() or designFrame(), unlike the other painters here, so these
    // coordinates start at a corner of the canvas.
    c.roundedRect(2, 2, 764, 180, 40);
    c.fillPreserve({0.85, 0.7, 0.55});
    c.stroke({0.6, 0.45, 0.3}, 5);
    c.rect(20, 130, 728, 14);
    c.fill({0.7, 0.55, 0.4});
}

void tray(Canvas& c, bool withSoap) {
    c.centred();
    c.ellipse(0, -10, 70, 28);
    c.fillPreserve({0.7, 0.85, 0.95});
    c.stroke({0.35, 0.55, 0.7}, 4);
    c.ellipse(0, -4, 56, 18);
    c.fill({0.85, 0.93, 1});
    if (withSoap) {
        c.roundedRect(-38, -8, 76, 40, 14);
        c.fillPreserve({0.98, 0.6, 0.75});
        c.stroke({0.8, 0.35, 0.5}, 3);
        c.text(0, 12, "SOAP", 16, kWhite);
    } else {
        c.text(0, -4, "empty", 16, {0.35, 0.55, 0.7});
    }
}

void soap(Canvas& c, int) {
    c.centred();
    c.roundedRect(-46, -26, 92, 52, 18);
    c.fillPreserve({0.98, 0.6, 0.75});
    c.stroke({0.8, 0.35, 0.5}, 3);
    c.text(0, 0, "SOAP", 20, kWhite);
    for (int i = 0; i < 4; ++i) {
        // The suds alternate between heights 24 and 18 to avoid a straight row.
        c.circle(-30 + i * 20, 24 - (i % 2) * 6, 5);
        c.fill(kWhite, 0.85);
    }
}

// Shower head: the rose faces down to the left, where the water comes out.
void showerHead(Canvas& c, double tilt, bool spraying) {
    c.centred();
    cairo_t* cr = c.cr();
    cairo_rotate(cr, tilt * M_PI / 180);
    c.line(10, -10, 40, -50);
    c.stroke({0.6, 0.6, 0.65}, 12);
    c.roundedRect(-6, -18, 26, 70, 12);
    c.fillPreserve({0.8, 0.8, 0.85});
    c.stroke({0.5, 0.5, 0.55}, 3);
    c.ellipse(-18, 44, 34, 16);
    c.fillPreserve({0.75, 0.78, 0.85});
    c.stroke({0.5, 0.5, 0.55}, 3);
    if (spraying) {
        for (int i = 0; i < 6; ++i) {
            // Each jet starts inside the rose and ends 20 further left. Later jets reach lower,
            // from -10 for the first to -30 for the last.
            c.line(-40 + i * 8, 36, -60 + i * 8, -10 - i * 4);
            c.stroke({0.4, 0.7, 1}, 3, 0.8);
        }
    }
    // Resetting the matrix removes the tilt but also the centring, hence the second centred()
    // call. The label then stays upright, 12 units above the bottom edge, for any tilt.
    cairo_identity_matrix(cr);
    c.centred();
    c.text(0, -c.height() / 2.0 + 12, "shower", 14, {0.3, 0.3, 0.4});
}

void towelFolded(Canvas& c, int) {
    c.centred();
    for (int i = 0; i < 3; ++i) {
        // Layers are 30 high but only 26 apart, so each one covers the top 4 units of the layer
        // below and no gap shows. The pile reaches from -42 to 40.
        c.roundedRect(-68, -42 + i * 26, 136, 30, 10);
        c.fillPreserve(Rgb{0.62, 0.85, 0.95}.lighter(0.1 * i));
        c.stroke({0.35, 0.6, 0.75}, 3);
    }
    c.text(0, 0, "towel", 16, {0.2, 0.4, 0.55});
}

void towelOpen(Canvas& c, int) {
    c.centred();
    cairo_t* cr = c.cr();
    cairo_move_to(cr, -110, 90);
    cairo_curve_to(cr, -40, 100, 40, 80, 110, 92);
    cairo_line_to(cr, 104, -90);
    cairo_curve_to(cr, 40, -80, -40, -100, -106, -88);
    cairo_close_path(cr);
    c.fillPreserve({0.62, 0.85, 0.95});
    c.stroke({0.35, 0.6, 0.75}, 4);
    for (int i = 0; i < 3; ++i) {
        c.line(-100, 60 - i * 14, 100, 62 - i * 14);
        c.stroke(kWhite, 5, 0.8);
    }
    c.text(0, -20, "towel", 24, {0.2, 0.4, 0.55});
}

void bottle(Canvas& c, Rgb colour, int n) {
    c.centred();
    // Stacked upward: body from -62 to 34, neck to 48, and a cap from 46 that hides the end of the
    // neck.
    c.roundedRect(-32, -62, 64, 96, 14);
    c.fillPreserve(colour);
    c.stroke(colour.darker(0.4), 3);
    c.rect(-12, 34, 24, 14);
    c.fill(colour.darker(0.2));
    c.roundedRect(-18, 46, 36, 18, 5);
    c.fill({0.95, 0.95, 0.95});
    c.roundedRect(-24, -40, 48, 50, 8);
    c.fill(kWhite, 0.85);
    c.text(0, -5, std::to_string(n), 28, colour.darker(0.4));
    c.text(0, -28, "lotion", 11, colour.darker(0.4));
}

void applier(Canvas& c, Rgb colour, int n) {
    c.centred();
    c.roundedRect(-6, -54, 12, 70, 6);
    c.fill({0.9, 0.8, 0.65});
    // The ball overlaps the top 10 units of the stick, so it has to be drawn after it.
    c.ellipse(0, 30, 24, 24);
    c.fillPreserve(colour);
    c.stroke(colour.darker(0.4), 3);
    c.text(0, 30, std::to_string(n), 20, kWhite);
}

// Tweezers lying across the panel: hinge on the right, tips on the left where the hairs are caught.
void tweezers(Canvas& c, bool open) {
    c.centred();
    cairo_t* cr = c.cr();
    // Sets how far the arms bow and how far the tips part. Open tips lie 2 * (22 * 0.45 + 1.5) =
    // 22.8 apart; closed ones lie 5.7 apart, less than the stroke width of 9, so they meet.
    double spread = open ? 22 : 3;
    for (double s : {1.0, -1.0}) {
        cairo_move_to(cr, 82, 0);
        cairo_curve_to(cr, 40, s * 10, -20, s * spread, -84, s * (spread * 0.45 + 1.5));
        c.stroke({0.65, 0.67, 0.72}, 9);
    }
    c.circle(82, 0, 8);
    c.fill({0.5, 0.52, 0.58});
    // Open arms leave room for the word between them; closed ones do not, so it moves above.
    c.text(28, open ? 0 : 20, open ? "open" : "pinch", 13, {0.2, 0.2, 0.3});
}

void pimpleRemover(Canvas& c, int) {
    c.centred();
    // Tilted so the loop lies where the game puts the remover's tip: up and to the left of the middle.
    cairo_rotate(c.cr(), -15 * M_PI / 180);
    c.roundedRect(-20, -9, 116, 18, 9);
    c.fillPreserve({0.4, 0.6, 0.85});
    c.stroke({0.25, 0.4, 0.6}, 2);
    c.line(-20, 0, -78, 0);
    c.stroke({0.7, 0.7, 0.75}, 5);
    c.circle(-86, 0, 9);
    c.stroke({0.7, 0.7, 0.75}, 4);
    c.text(40, 0, "remover", 11, kWhite);
}

void cucumberSlice(Canvas& c, double r) {
    c.centred();
    // The full disc is the peel, and the smaller one on top leaves a rim of 0.14 r: about 5 units
    // for the slice of 38 and 7 for the one of 52. The seeds scale with r as well.
    c.circle(0, 0, r);
    c.fill({0.2, 0.55, 0.2});
    c.circle(0, 0, r * 0.86);
    c.fill({0.75, 0.92, 0.55});
    for (int i = 0; i < 8; ++i) {
        double a = i * M_PI / 4;
        c.ellipse(std::cos(a) * r * 0.45, std::sin(a) * r * 0.45, r * 0.07, r * 0.12);
        c.fill({0.95, 0.98, 0.85});
    }
}

void cucumberTray(Canvas& c, int) {
    c.centred();
    c.roundedRect(-116, -32, 232, 56, 26);
    c.fillPreserve({0.95, 0.95, 0.9});
    c.stroke({0.4, 0.65, 0.35}, 5);
    c.text(0, -22, "cucumber", 13, {0.3, 0.5, 0.25});
}

void steamer(Canvas& c, int) {
    c.centred();
    c.roundedRect(-50, -74, 100, 90, 20);
    c.fillPreserve({0.9, 0.9, 0.95});
    c.stroke({0.5, 0.5, 0.6}, 4);
    c.rect(-10, 16, 20, 40);
    c.fill({0.7, 0.7, 0.78});
    c.ellipse(0, 58, 30, 14);
    c.fill({0.6, 0.6, 0.7});
    c.text(0, -30, "steam", 20, {0.4, 0.4, 0.5});
}

}  // namespace

// Ties file names to painters; main.cpp looks them up by the manifest's file name and draws a
// generic box when none is found. The names must therefore match the manifest letter for letter,
// odd spellings included. Lambdas supply the arguments where one function serves several images.
void addSpaPainters(PainterTable& t) {
    t.exact("spasection_body.png", body);
    t.exact("spasection_lips.png", lips);
    t.exact("spasection_head towel.png", headTowel);
    t.exact("spasection_eyes_041.png", openEyes);
    t.exact("spasection_close-eyes.png", closedEyes);
    t.exact("spasection_dirty-face.png", dirtyFace);
    t.exact("spasection_eyebrow.png", eyebrow);
    t.exact("cut_1.png", [](Canvas& c, int) { hair(c, -5); });
    t.exact("cut_3.png", [](Canvas& c, int) { hair(c, 0.5); });
    t.exact("cut_4.png", [](Canvas& c, int) { hair(c, 5); });
    t.exact("spasection_shop_mask.png", [](Canvas& c, int) { mask(c, {0.95, 0.97, 1}, "foam", true); });
    t.exact("spasection_lotion_mask.png", [](Canvas& c, int) {
        mask(c, {0.45, 0.8, 0.45}, "lotion 1", false);
    });
    t.exact("spasection_lostion-2_mask.png", [](Canvas& c, int) {
        mask(c, {0.95, 0.55, 0.7}, "lotion 2", false);
    });
    t.exact("spasection_lotion-3_mask.png", [](Canvas& c, int) {
        mask(c, {0.95, 0.85, 0.35}, "lotion 3", false);
    });
    t.exact("spasection_toolpanel.png", toolPanel);
    t.exact("shop_tray.png", [](Canvas& c, int) { tray(c, true); });
    t.exact("shop_box_empty.png", [](Canvas& c, int) { tray(c, false); });
    t.exact("soap.png", soap);
    t.exact("spasection_shower.png", [](Canvas& c, int) { showerHead(c, 0, false); });
    t.exact("spasection_shower_back.png", [](Canvas& c, int) { showerHead(c, 0, true); });
    t.exact("spasection_towel.png", towelFolded);
    t.exact("spasection_towel-1.png", towelOpen);
    t.exact("spasection_lotion.png", [](Canvas& c, int) { bottle(c, {0.45, 0.8, 0.45}, 1); });
    t.exact("spasection_lotion-2.png", [](Canvas& c, int) { bottle(c, {0.95, 0.55, 0.7}, 2); });
    t.exact("spasection_lotion_3.png", [](Canvas& c, int) { bottle(c, {0.95, 0.8, 0.3}, 3); });
    t.exact("spasection_lotion_aaply.png", [](Canvas& c, int) { applier(c, {0.45, 0.8, 0.45}, 1); });
    t.exact("spasection_lotion-2_applier.png", [](Canvas& c, int) { applier(c, {0.95, 0.55, 0.7}, 2); });
    t.exact("spasection_lotion-3_applier.png", [](Canvas& c, int) { applier(c, {0.95, 0.8, 0.3}, 3); });
    t.exact("spasection_twizzer_open.png", [](Canvas& c, int) { tweezers(c, true); });
    t.exact("spasection_twizzer_close.png", [](Canvas& c, int) { tweezers(c, false); });
    t.exact("pimple_remover_on_desk.png", pimpleRemover);
    t.exact("pimple_dott.png", [](Canvas& c, int) {
        c.centred();
        c.circle(0, 0, 7);
        c.fill({0.9, 0.1, 0.1});
    });
    t.exact("pimple_dott_2.png", [](Canvas& c, int) {
        c.centred();
        c.circle(0, 0, 17);
        c.stroke({0.2, 0.6, 0.2}, 4);
        c.circle(0, 0, 5);
        c.fill({0.2, 0.6, 0.2});
    });
    t.exact("spasection_pimple.png", [](Canvas& c, int) {
        c.centred();
        c.circle(0, 0, 12);
        c.fill({0.9, 0.35, 0.35});
        c.circle(1, 2, 5);
        c.fill({1, 0.95, 0.8});
    });
    t.exact("water.png", [](Canvas& c, int) {
        c.centred();
        cairo_move_to(c.cr(), 0, 14);
        cairo_curve_to(c.cr(), 4, 6, 10, -2, 10, -5);
        // With y upward the negative direction leads from the right side through the bottom to the
        // left, giving the drop its round belly. Both curves end where the arc does, at (10, -5)
        // and (-10, -5), so the outline has no kinks from joining lines.
        cairo_arc_negative(c.cr(), 0, -5, 10, 0, M_PI);
        cairo_curve_to(c.cr(), -10, -2, -4, 6, 0, 14);
        c.fillPreserve({0.55, 0.8, 1}, 0.9);
        c.stroke({0.25, 0.5, 0.85}, 2);
        c.circle(-3, -4, 2.5);
        c.fill(kWhite);
    });
    t.exact("cuke_tray.png", cucumberTray);
    t.exact("spa_cuke.png", [](Canvas& c, int) { cucumberSlice(c, 38); });
    t.exact("cukeTake.png", [](Canvas& c, int) { cucumberSlice(c, 52); });
    t.exact("steamer.png", steamer);
}

}  // namespace assetgen
