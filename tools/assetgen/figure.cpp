// The face parts shared by the spa, makeup, dress-up and final images, drawn for any face size.
#include "tools/assetgen/figure.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace assetgen {

namespace {

// Draws the parts of a face on a Canvas in y-up coordinates, taking positions from a Face and
// multiplying pen widths by its scale(). The parts paint straight over what is there, so the
// caller's order decides what covers what; hair alone is built in a separate group first. Paired
// parts loop over the two sides, where the sign also mirrors offsets so that positive means away
// from the nose. Item numbers start at 1 and are turned into colours, styles and sizes by
// remainders, so looks repeat in cycles.
constexpr double kSides[2] = {-1, 1};  // left eye, right eye

double eyeX(const Face& f, double side) { return side < 0 ? f.leftEyeX : f.rightEyeX; }

// Points of the upper lid (top half of the eye ellipse), outer corner first for either eye.
void lidPath(Canvas& c, const Face& f, double side, double lift) {
    cairo_t* cr = c.cr();
    double x = eyeX(f, side);
    for (int i = 0; i <= 16; ++i) {
        double a = M_PI * i / 16.0;  // from the outer corner over the top to the inner corner
        // For the left eye (side -1) i = 0 is at x - eyeRx, and i = 8 is the top at eyeY + eyeRy +
        // lift. The lift raises the middle but leaves the corners in place. The path stays open
        // for the caller to stroke.
        double px = x + side * f.eyeRx * std::cos(a), py = f.eyeY + (f.eyeRy + lift) * std::sin(a);
        if (i == 0)
            cairo_move_to(cr, px, py);
        else
            cairo_line_to(cr, px, py);
    }
}

}  // namespace

void tinyNumber(Canvas& c, double x, double y, int item, double size) {
    if (size < 5) return;  // the small face of the whole figure has no room for numbers
    c.outlinedText(x, y, std::to_string(item), size);
}

// The ears go first so that the head covers their inner part: with rx 100 an ear spans 84 to 110
// from the centre, and roughly the part beyond the head's edge remains.
void drawHead(Canvas& c, const Face& f) {
    double k = f.scale();
    for (double s : kSides) {
        c.ellipse(f.cx + s * f.rx * 0.97, f.cy + f.ry * 0.05, f.rx * 0.13, f.ry * 0.15);
        c.fillPreserve(kSkin);
        c.stroke(kSkinShade, 3 * k);
    }
    c.ellipse(f.cx, f.cy, f.rx, f.ry);
    c.fillPreserve(kSkin);
    c.stroke(kSkinShade, 4 * k);
    cairo_t* cr = c.cr();
    cairo_move_to(cr, f.cx - 14 * k, f.noseY);
    // Control points 12k below the ends pull a cubic curve down by three quarters of that, so the
    // nose dips 9k in the middle.
    cairo_curve_to(cr, f.cx - 6 * k, f.noseY - 12 * k, f.cx + 6 * k, f.noseY - 12 * k, f.cx + 14 * k,
                   f.noseY);
    c.stroke(kSkinShade, 5 * k);
    c.line(f.cx + 4 * k, f.noseY + 50 * k, f.cx + 10 * k, f.noseY + 6 * k);
    c.stroke(kSkinShade, 3 * k, 0.6);
}

// These are opaque, so they have to be drawn before drawIrises.
void drawEyeWhites(Canvas& c, const Face& f) {
    for (double s : kSides) {
        c.ellipse(eyeX(f, s), f.eyeY, f.eyeRx, f.eyeRy);
        c.fillPreserve(kWhite);
        c.stroke(kInk, 2.5 * f.scale());
    }
}

void drawIrises(Canvas& c, const Face& f, Rgb colour) {
    double r = f.eyeRy * 0.95;
    for (double s : kSides) {
        double x = eyeX(f, s);
        c.circle(x, f.eyeY, r);
        c.fillPreserve(colour);
        // The lower bound of 0.5 keeps the ring visible when the face is drawn very small.
        c.stroke(colour.darker(0.5), std::max(0.5, 2 * f.scale()));
        c.circle(x, f.eyeY, r * 0.45);
        c.fill(kBlack);
        // The highlight is not mirrored by s, so both eyes catch the light at the upper right. It
        // overlaps the edge of the pupil and therefore comes after it.
        c.circle(x + r * 0.35, f.eyeY + r * 0.35, r * 0.2);
        c.fill(kWhite);
    }
}

void drawClosedEyes(Canvas& c, const Face& f) {
    double k = f.scale();
    for (double s : kSides) {
        double x = eyeX(f, s);
        // A skin patch a little larger than the eye hides an open eye drawn earlier, including its
        // outline.
        c.ellipse(x, f.eyeY, f.eyeRx * 1.1, f.eyeRy * 1.25);
        c.fill(kSkin);
        cairo_t* cr = c.cr();
        cairo_move_to(cr, x - f.eyeRx, f.eyeY);
        cairo_curve_to(cr, x - f.eyeRx * 0.4, f.eyeY - f.eyeRy * 0.9, x + f.eyeRx * 0.4,
                       f.eyeY - f.eyeRy * 0.9, x + f.eyeRx, f.eyeY);
        c.stroke(kInk, 4 * k);
        for (int i = 1; i <= 4; ++i) {
            double t = i / 5.0, px = x - f.eyeRx + 2 * f.eyeRx * t;
            // The lid curve sags by 0.75 * 0.9 = 0.675 of eyeRy at its middle, so a sine of height
            // 0.68 sets the lash roots close to the line.
            double py = f.eyeY - f.eyeRy * 0.68 * std::sin(M_PI * t);
            // Lashes fan out from the middle: the sideways shift runs from -2.4k at t = 0.2 to
            // 2.4k at t = 0.8.
            c.line(px, py, px + (t - 0.5) * 8 * k, py - 9 * k);
            c.stroke(kInk, 2.5 * k);
        }
    }
}

// thickness, arch and tilt are in units that get multiplied by the face scale. A positive tilt
// lowers the inner end and lifts the outer end by 0.3 of it: tilt 6 at scale 1 puts them at browY
// - 6 and browY - 2.2.
void drawBrows(Canvas& c, const Face& f, Rgb colour, double thickness, double arch, double tilt) {
    double k = f.scale();
    for (double s : kSides) {
        double x = eyeX(f, s);
        double inner = x - s * f.eyeRx * 0.9, outer = x + s * f.eyeRx * 1.1;
        cairo_t* cr = c.cr();
        cairo_move_to(cr, inner, f.browY - tilt * k);
        cairo_curve_to(cr, x - s * f.eyeRx * 0.2, f.browY + arch * k, x + s * f.eyeRx * 0.5,
                       f.browY + arch * k, outer, f.browY - 4 * k + tilt * k * 0.3);
        c.stroke(colour, thickness * k);
    }
}

void drawLips(Canvas& c, const Face& f, Rgb colour, double fullness) {
    // With w 50 and fullness 1, h is 16: the notch of the upper lip lies 12 above y, and the lower
    // lip reaches 0.75 * 1.6 * 16 = 19.2 below it.
    double w = f.lipsHalfWidth, h = w * 0.32 * fullness, x = f.lipsX, y = f.lipsY;
    cairo_t* cr = c.cr();
    cairo_move_to(cr, x - w, y);
    cairo_curve_to(cr, x - w * 0.6, y + h * 1.1, x - w * 0.25, y + h * 1.3, x, y + h * 0.75);
    cairo_curve_to(cr, x + w * 0.25, y + h * 1.3, x + w * 0.6, y + h * 1.1, x + w, y);
    cairo_curve_to(cr, x + w * 0.5, y - h * 1.6, x - w * 0.5, y - h * 1.6, x - w, y);
    cairo_close_path(cr);
    c.fillPreserve(colour);
    c.stroke(colour.darker(0.4), std::max(0.5, 2 * f.scale()));
    c.line(x - w * 0.9, y, x + w * 0.9, y);
    c.stroke(colour.darker(0.55), std::max(0.5, 2 * f.scale()));
    c.ellipse(x + w * 0.3, y - h * 0.6, w * 0.18, h * 0.22);
    c.fill(kWhite, 0.45);
}

// Items n and n + 10 share a colour. The item must be at least 1, since this index, unlike the one
// in itemColour, is not wrapped for negative values.
Rgb hairColour(int item) {
    static constexpr Rgb colours[10] = {
        {0.45, 0.27, 0.13}, {0.95, 0.8, 0.38}, {0.12, 0.1, 0.13}, {0.82, 0.27, 0.1}, {0.58, 0.18, 0.14},
        {0.9, 0.9, 0.86},   {0.96, 0.5, 0.72}, {0.3, 0.45, 0.92}, {0.56, 0.3, 0.78}, {0.25, 0.7, 0.4}};
    return colours[(item - 1) % 10];
}

Rgb lensColour(int item) {
    static constexpr Rgb colours[10] = {
        {0.45, 0.28, 0.12}, {0.2, 0.45, 0.95}, {0.2, 0.65, 0.3}, {0.55, 0.55, 0.6}, {0.6, 0.25, 0.85},
        {0.1, 0.7, 0.75},   {0.9, 0.65, 0.1},  {0.9, 0.2, 0.3},  {0.95, 0.45, 0.7}, {0.1, 0.1, 0.12}};
    return colours[(item - 1) % 10];
}

void drawHair(Canvas& c, const Face& f, int item) {
    cairo_t* cr = c.cr();
    double k = f.scale(), cx = f.cx, cy = f.cy, rx = f.rx, ry = f.ry;
    // Five styles against ten colours: items 3 and 8 share the bun but not the colour, and item 11
    // looks the same as item 1.
    int style = (item - 1) % 5;
    Rgb colour = hairColour(item);
    // Drawn in a group of its own, so cutting out the face leaves whatever lies under the hair alone.
    cairo_push_group(cr);
    // A group does not start with an empty path, so leftovers from the caller would be filled as
    // hair.
    cairo_new_path(cr);
    switch (style) {
        case 0:  // long and straight, down past the shoulders
            c.ellipse(cx, cy + ry * 0.12, rx * 1.18, ry * 1.02);
            c.rect(cx - rx * 1.24, cy - ry * 1.2, rx * 0.5, ry * 1.3);
            c.rect(cx + rx * 0.74, cy - ry * 1.2, rx * 0.5, ry * 1.3);
            break;
        case 1:  // bob ending at the chin
            c.ellipse(cx, cy + ry * 0.15, rx * 1.22, ry * 1.0);
            break;
        case 2:  // bun on top
            c.ellipse(cx, cy + ry * 0.12, rx * 1.08, ry * 0.98);
            c.circle(cx, cy + ry * 1.12, rx * 0.42);
            break;
        case 3:  // curls all round
            c.ellipse(cx, cy + ry * 0.12, rx * 1.1, ry * 1.0);
            for (int i = 0; i <= 14; ++i) {
                // Fifteen curls about 18.6 degrees apart, from -40 to 220 degrees, leave the
                // bottom 100 degrees open.
                double a = (-40 + i * 260.0 / 14) * M_PI / 180;
                c.circle(cx + std::cos(a) * rx * 1.1, cy + ry * 0.12 + std::sin(a) * ry * 1.0, rx * 0.28);
            }
            break;
        default:  // swept to one side, long on the left
            c.ellipse(cx + rx * 0.05, cy + ry * 0.14, rx * 1.14, ry * 1.0);
            c.rect(cx - rx * 1.22, cy - ry * 1.3, rx * 0.55, ry * 1.5);
            break;
    }
    c.colour(colour);
    // The overlapping shapes run in the same direction, so cairo's default winding rule fills them
    // as one without holes. The outline is stroked before the face is cut out, which leaves the
    // hairline without a dark edge.
    cairo_fill_preserve(cr);
    c.stroke(colour.darker(0.45), 3 * k);
    // The face stays open: forehead below the hairline, both eyes, cheeks and chin.
    cairo_save(cr);
    // CLEAR erases inside the path whatever the source colour is. The surrounding save and restore
    // keep this operator away from later drawing.
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    double open = style == 1 ? 0.9 : 0.94;
    // With ry 100 the opening runs from 98 below the face centre to 74 above it, which is the
    // hairline.
    c.ellipse(cx, cy - ry * 0.12, rx * open, ry * 0.86);
    cairo_fill(cr);
    if (style == 1 || style == 3) {  // cut at the chin
        // Removes the hair from 0.55 ry below the centre downwards. The width of 2 rx to either
        // side clears the widest curls, which reach 1.38 rx.
        c.rect(cx - rx * 2, cy - ry * 3, rx * 4, ry * 2.45);
        cairo_fill(cr);
    }
    // A few strands so the style reads as hair, drawn only where there is hair already (ATOP keeps the
    // group's coverage), so none sticks out of the outline or into the open face.
    cairo_set_operator(cr, CAIRO_OPERATOR_ATOP);
    // The strands end at 0.76 ry, just above the opening's top at 0.74 ry. They share one stroke,
    // so crossings do not build up the 0.7 alpha.
    for (int i = -2; i <= 2; ++i) {
        cairo_move_to(cr, cx + i * rx * 0.2, cy + ry * 1.0);
        cairo_curve_to(cr, cx + i * rx * 0.28, cy + ry * 0.92, cx + i * rx * 0.36, cy + ry * 0.84,
                       cx + i * rx * 0.4, cy + ry * 0.76);
    }
    c.stroke(colour.darker(0.3), 3 * k, 0.7);
    // Has to come before the pop, because cairo requires saves and restores inside a group to
    // balance.
    cairo_restore(cr);
    cairo_pop_group_to_source(cr);
    cairo_paint(cr);
}

void drawEarrings(Canvas& c, const Face& f, int item) {
    // The lobe is the lowest point of the ear drawn by drawHead: 0.05 ry - 0.15 ry = -0.1 ry.
    double k = f.scale(), lobeY = f.cy - f.ry * 0.1;
    int style = (item - 1) % 5;
    Rgb gem = itemColour(item), metal{0.95, 0.78, 0.25};
    for (double s : kSides) {
        double x = f.cx + s * f.rx * 0.99;
        c.circle(x, lobeY, 5 * k);
        c.fill(metal);
        switch (style) {
            case 0:  // hoop
                c.circle(x, lobeY - 36 * k, 32 * k);
                c.stroke(gem, 9 * k);
                break;
            case 1:  // drop
                c.line(x, lobeY, x, lobeY - 40 * k);
                c.stroke(metal, 4 * k);
                // The top of the drop is at 66 - 26 = 40k below the lobe, exactly where its wire
                // ends.
                c.ellipse(x, lobeY - 66 * k, 16 * k, 26 * k);
                c.fillPreserve(gem);
                c.stroke(metal, 3 * k);
                break;
            case 2:  // star
                c.line(x, lobeY, x, lobeY - 30 * k);
                c.stroke(metal, 4 * k);
                c.star(x, lobeY - 56 * k, 28 * k, 12 * k, 5);
                c.fillPreserve(gem);
                c.stroke(metal, 3 * k);
                break;
            case 3:  // three beads
                for (int b = 0; b < 3; ++b) {
                    // The beads grow downwards: centres at 18k, 44k and 70k below the lobe with
                    // radii 10k, 13k and 16k.
                    c.circle(x, lobeY - (18 + b * 26) * k, (10 + b * 3) * k);
                    c.fillPreserve(gem.lighter(0.15 * b));
                    c.stroke(metal, 2 * k);
                }
                break;
            default:  // diamond
                cairo_move_to(c.cr(), x, lobeY - 8 * k);
                cairo_line_to(c.cr(), x + 22 * k, lobeY - 50 * k);
                cairo_line_to(c.cr(), x, lobeY - 96 * k);
                cairo_line_to(c.cr(), x - 22 * k, lobeY - 50 * k);
                cairo_close_path(c.cr());
                c.fillPreserve(gem);
                c.stroke(metal, 3 * k);
                break;
        }
    }
}

// The shapes extend over the eye itself, so the shadow belongs under the whites; drawn later it
// would tint them. Three styles against ten colours repeat after 30 items.
void drawEyeShadow(Canvas& c, const Face& f, int item) {
    int style = (item - 1) % 3;
    Rgb colour = itemColour(item);
    for (double s : kSides) {
        double x = eyeX(f, s);
        switch (style) {
            case 0:
                // Raised by 0.5 with a half height of 1.5, the patch runs from the eye's lower
                // edge to twice eyeRy above its centre.
                c.ellipse(x, f.eyeY + f.eyeRy * 0.5, f.eyeRx * 1.15, f.eyeRy * 1.5);
                c.fill(colour, 0.75);
                break;
            case 1: {  // winged out to the temple
                cairo_t* cr = c.cr();
                cairo_move_to(cr, x - s * f.eyeRx * 1.05, f.eyeY);
                cairo_curve_to(cr, x - s * f.eyeRx * 0.5, f.eyeY + f.eyeRy * 2.2, x + s * f.eyeRx * 0.8,
                               f.eyeY + f.eyeRy * 2.0, x + s * f.eyeRx * 1.45, f.eyeY + f.eyeRy * 1.3);
                cairo_line_to(cr, x + s * f.eyeRx * 1.0, f.eyeY);
                cairo_close_path(cr);
                c.fill(colour, 0.8);
                break;
            }
            default:  // smoky, two tones
                c.ellipse(x, f.eyeY + f.eyeRy * 0.6, f.eyeRx * 1.25, f.eyeRy * 1.8);
                c.fill(colour.lighter(0.3), 0.6);
                c.ellipse(x, f.eyeY + f.eyeRy * 0.35, f.eyeRx * 1.05, f.eyeRy * 1.25);
                c.fill(colour.darker(0.2), 0.7);
                break;
        }
    }
}

void drawEyeliner(Canvas& c, const Face& f, int item) {
    // Line width and wing vary separately: item 1 gets 4.5k and a wing of 0.25, item 4 the
    // thinnest line, 3k, with the longest wing, 0.7.
    double k = f.scale(), width = (3 + (item % 4) * 1.5) * k, wing = 0.25 + 0.15 * ((item - 1) % 4);
    Rgb colour = item == 10 ? kBlack : itemColour(item).darker(0.25);
    for (double s : kSides) {
        double x = eyeX(f, s);
        lidPath(c, f, s, 1.5 * k);
        c.stroke(colour, width);
        double ox = x + s * f.eyeRx, oy = f.eyeY;  // outer corner
        // The wing is a triangle from the lid to a tip outside the corner and back. For item 1 the
        // tip lies 0.25 eyeRx out and 0.55 eyeRy up.
        cairo_move_to(c.cr(), ox - s * f.eyeRx * 0.25, oy + f.eyeRy * 0.45);
        cairo_line_to(c.cr(), ox + s * f.eyeRx * wing, oy + f.eyeRy * (0.3 + wing));
        cairo_line_to(c.cr(), ox - s * f.eyeRx * 0.05, oy + f.eyeRy * 0.05);
        cairo_close_path(c.cr());
        c.fill(colour);
    }
}

void drawEyelashes(Canvas& c, const Face& f, int item) {
    static constexpr Rgb colours[10] = {
        {0.05, 0.05, 0.05}, {0.35, 0.2, 0.1}, {0.15, 0.2, 0.6},   {0.4, 0.15, 0.5},  {0.05, 0.05, 0.05},
        {0.1, 0.45, 0.3},   {0.55, 0.1, 0.2}, {0.05, 0.05, 0.05}, {0.2, 0.35, 0.75}, {0.3, 0.3, 0.3}};
    double k = f.scale();
    // Gives 5 to 8 lashes, so the division by count - 1 below cannot be by zero.
    int count = 5 + item % 4;
    double length = f.eyeRy * (0.6 + 0.12 * ((item - 1) % 5));
    Rgb colour = colours[(item - 1) % 10];
    for (double s : kSides) {
        double x = eyeX(f, s);
        lidPath(c, f, s, 0);
        c.stroke(colour, 3 * k);
        for (int i = 0; i < count; ++i) {
            // Spreads the roots from 21.6 to 158.4 degrees, which keeps lashes off both corners.
            // They sit on the lid line because it was drawn with a lift of 0.
            double a = M_PI * (0.12 + 0.76 * i / (count - 1));
            double px = x + s * f.eyeRx * std::cos(a), py = f.eyeY + f.eyeRy * std::sin(a);
            double nx = s * std::cos(a), ny = std::sin(a);
            // The sign bends the tips away from the nose on both sides; odd items curl more
            // strongly than even ones.
            double curl = (item % 2 ? 0.35 : 0.1) * s;
            cairo_move_to(c.cr(), px, py);
            cairo_curve_to(c.cr(), px + nx * length * 0.5, py + ny * length * 0.5, px + (nx + curl) * length,
                           py + ny * length, px + (nx + curl * 1.4) * length, py + (ny + 0.2) * length);
            c.stroke(colour, 2.6 * k);
        }
    }
}

void drawItemBrows(Canvas& c, const Face& f, int item) {
    static constexpr Rgb colours[10] = {
        {0.35, 0.22, 0.12}, {0.6, 0.45, 0.25}, {0.12, 0.1, 0.1},  {0.7, 0.3, 0.15}, {0.45, 0.3, 0.2},
        {0.5, 0.5, 0.5},    {0.85, 0.4, 0.65}, {0.25, 0.35, 0.8}, {0.5, 0.28, 0.7}, {0.2, 0.5, 0.3}};
    // Item 1 gives thickness 8.5, arch 6 and tilt -3; item 3 gives 13.5, 20 and 3. With ten
    // colours the combinations repeat after 60 items.
    double thickness = 6 + (item % 4) * 2.5, arch = 6 + ((item - 1) % 3) * 7, tilt = ((item - 1) % 4) * 3 - 3;
    drawBrows(c, f, colours[(item - 1) % 10], thickness, arch, tilt);
}

void drawItemLips(Canvas& c, const Face& f, int item) {
    static constexpr Rgb colours[10] = {
        {0.85, 0.1, 0.2},  {0.95, 0.45, 0.6}, {0.65, 0.1, 0.3},  {0.95, 0.5, 0.3},  {0.55, 0.2, 0.6},
        {0.75, 0.45, 0.4}, {0.95, 0.2, 0.5},  {0.45, 0.05, 0.1}, {0.9, 0.65, 0.65}, {0.2, 0.2, 0.3}};
    // Fullness steps through 0.85, 0.95, 1.05 and 1.15, so colour and shape together repeat after
    // 20 items.
    drawLips(c, f, colours[(item - 1) % 10], 0.85 + 0.1 * ((item - 1) % 4));
}

void drawBlusher(Canvas& c, const Face& f, int item) {
    double k = f.scale(), r = (38 + (item % 3) * 8) * k;
    Rgb colour = itemColour(item).lighter(0.25);
    for (double s : kSides) {
        double x = f.cx + s * f.cheekDx;
        cairo_pattern_t* p = cairo_pattern_create_radial(x, f.cheekY, 0, x, f.cheekY, r);
        cairo_pattern_add_color_stop_rgba(p, 0, colour.r, colour.g, colour.b, 0.75);
        cairo_pattern_add_color_stop_rgba(p, 1, colour.r, colour.g, colour.b, 0);
        cairo_set_source(c.cr(), p);
        // The gradient stays circular and reaches zero alpha at r. Odd items use a wide ellipse
        // that cuts it at 0.8 r above and below, where 0.15 alpha is left; even items fade out
        // fully.
        c.ellipse(x, f.cheekY, r * (item % 2 ? 1.2 : 1.0), r * (item % 2 ? 0.8 : 1.0));
        // Calls cairo directly, because Canvas::fill would replace the gradient with a plain
        // colour.
        cairo_fill(c.cr());
        // The context keeps its own reference to the pattern while it is the source, so this
        // releases just the local one.
        cairo_pattern_destroy(p);
    }
}

}  // namespace assetgen
