// The dress-up and final screens' images: the standing figure, its small face items, the clothes and
// accessories (each drawn where the game stacks it on the figure) and the wardrobe buttons.
#include <cmath>
#include <string>

#include "tools/assetgen/figure.h"
#include "tools/assetgen/images.h"

namespace assetgen {

namespace {

// Draws the standing figure, the items it wears and the wardrobe buttons, as separate images. The
// figure and item painters first call designFrame with their image's own point and then draw in
// the coordinates of figure.h, with y up, so that separately drawn layers agree about where a hand
// or the waist is. Face items hand F and the item number to the shared drawing; clothes derive
// colour, cut and pattern from the number here. The buttons set no design frame and draw with y
// down. addDressupPainters ties all of this to file names.
const Face& F = kFigureFace;

// Joins the points into one open path and strokes it once, so a bent arm or leg is a single line.
// The first point must move rather than draw, or the limb would be joined to whatever path was
// current.
void limb(Canvas& c, std::initializer_list<FigurePoint> points, double width, Rgb colour) {
    bool first = true;
    for (auto p : points) {
        if (first)
            cairo_move_to(c.cr(), p.x, p.y);
        else
            cairo_line_to(c.cr(), p.x, p.y);
        first = false;
    }
    c.stroke(colour, width);
}

// Leaves a closed outline for the caller to fill or stroke. The sides run in to x 308 and 386 at
// the waist and out to 296 - flare and 400 + flare at the bottom; flare 6 gives 290 to 406. The
// inner control points have fixed heights, so top should stay above 690 and bottom below 540 or
// the sides fold back.
void torsoPath(Canvas& c, double top, double bottom, double flare) {
    cairo_t* cr = c.cr();
    cairo_move_to(cr, kLeftShoulder.x, top);
    cairo_line_to(cr, kRightShoulder.x, top);
    cairo_curve_to(cr, 398, 690, 384, 650, 386, kWaistY);
    cairo_curve_to(cr, 388, 570, 398 + flare * 0.3, 540, 400 + flare, bottom);
    cairo_line_to(cr, 296 - flare, bottom);
    cairo_curve_to(cr, 296 - flare * 0.3, 540, 306, 570, 308, kWaistY);
    cairo_curve_to(cr, 310, 650, 296, 690, kLeftShoulder.x, top);
    cairo_close_path(cr);
}

// Only the upper end varies: skin and stockings share the knee and ankle points, so a stocking
// follows the leg exactly. Feet are not included.
void legs(Canvas& c, double width, Rgb colour, double top) {
    limb(c, {{kLeftLegX, top}, {kLeftLegX - 2, kKneeY}, {kLeftFoot.x, kAnkleY}}, width, colour);
    limb(c, {{kRightLegX, top}, {kRightLegX + 2, kKneeY}, {kRightFoot.x, kAnkleY}}, width, colour);
}

// Paint order does the joining: the torso goes over the upper ends of legs and arms, the slip over
// the torso, and the head last over the neck. The legs start at 540 and the torso reaches down to
// 510, which hides their square ends.
void body(Canvas& c, int) {
    c.designFrame(361.0373, 476.0591);
    legs(c, 26, kSkin, kHipY + 20);
    for (auto foot : {kLeftFoot, kRightFoot}) {
        c.ellipse(foot.x, foot.y + 4, 15, 9);
        c.fill(kSkin);
    }
    limb(c, {kLeftShoulder, kLeftElbow, kLeftHand}, 16, kSkin);
    limb(c, {kRightShoulder, kRightElbow, kRightHand}, 16, kSkin);
    for (auto hand : {kLeftHand, kRightHand}) {
        c.circle(hand.x, hand.y, 10);
        c.fill(kSkin);
    }
    // The neck runs from 742 to 810. It starts 3 units under the shoulder line at 745 and ends 20
    // above the chin at 790, so torso and head both overlap it and no gap shows.
    c.rect(F.cx - 9, kNeckY - 10, 18, F.cy - F.ry - kNeckY + 30);
    c.fill(kSkin);
    torsoPath(c, kShoulderY, kHipY - 10, 6);
    c.fillPreserve(kSkin);
    c.stroke(kSkinShade, 2);
    // A plain slip, so the figure is dressed before any dress is chosen.
    torsoPath(c, 700, kHipY - 30, 8);
    c.fill({0.96, 0.96, 0.98});
    drawHead(c, F);
}

void hair(Canvas& c, int n) {
    c.designFrame(347.0602, 817.4982);
    drawHair(c, F, n);
}
void earrings(Canvas& c, int n) {
    c.designFrame(346.0619, 809.5114);
    drawEarrings(c, F, n);
}
void eyeShadow(Canvas& c, int n) {
    c.designFrame(346.0619, 849.4458);
    drawEyeShadow(c, F, n);
}
void lipsItem(Canvas& c, int n) {
    c.designFrame(348.0586, 806.5163);
    drawItemLips(c, F, n);
}
// Draws the irises alone; the whites are a separate image, dressup_eyeback.png, so changing the
// lens colour leaves them as they are.
void eyes(Canvas& c, int n) {
    c.designFrame(347.0602, 843.4556);
    drawIrises(c, F, lensColour(n));
}
void eyebrows(Canvas& c, int n) {
    c.designFrame(347.0602, 858.431);
    drawItemBrows(c, F, n);
}
void eyelashes(Canvas& c, int n) {
    c.designFrame(347.0602, 845.4523);
    drawEyelashes(c, F, n);
}

// Cut, colour and pattern all come from the number. Numbers count from 1 and the five cuts repeat,
// so dresses 2 and 7 are both style 1. With y up a smaller hem value means a longer dress: 110
// ends near the feet, 380 above the knees at 310. Style 4 also has a lower neckline, at 712.
void dress(Canvas& c, int n) {
    c.designFrame(347.0602, 415.1591);
    cairo_t* cr = c.cr();
    Rgb colour = itemColour(n);
    int style = (n - 1) % 5;
    double hem = style == 0 ? 110 : style == 1 ? 380 : style == 2 ? 280 : style == 3 ? 200 : 330;
    double flare = style == 1 ? 40 : style == 3 ? 70 : 55;
    // Bodice, then the skirt from the waist to the hem.
    double top = style == 4 ? 712 : kShoulderY;
    cairo_move_to(cr, kLeftShoulder.x + 4, top);
    cairo_line_to(cr, kRightShoulder.x - 4, top);
    // The waist is 306 to 388 here against 308 to 386 on the body, so the dress covers the skin by
    // 2 units on either side.
    cairo_curve_to(cr, 398, 690, 384, 650, 388, kWaistY);
    cairo_line_to(cr, 347 + 60 + flare, hem);
    // Both control points lie 14 below the hem ends, which makes the hem sag by three quarters of
    // that, 10.5 units, in the middle.
    cairo_curve_to(cr, 347 + 20, hem - 14, 347 - 20, hem - 14, 347 - 60 - flare, hem);
    cairo_line_to(cr, 306, kWaistY);
    cairo_curve_to(cr, 310, 650, 296, 690, kLeftShoulder.x + 4, top);
    cairo_close_path(cr);
    c.fillPreserve(colour);
    c.stroke(colour.darker(0.4), 3);
    c.line(306, kWaistY, 388, kWaistY);
    c.stroke(colour.darker(0.3), 8);  // waistband
    if (n % 2 == 0) {
        for (int i = 0; i < 6; ++i) {
            // i % 3 picks the column and i / 3 the row: x is 320, 347 or 374 and y is 560 or 500,
            // which keeps the dots above even the shortest hem.
            c.circle(320 + (i % 3) * 27, 560 - (i / 3) * 60, 7);
            c.fill(kWhite, 0.75);
        }
    } else {
        for (int i = 0; i < 3; ++i) {
            c.line(347 - 40 - flare * 0.6 + i * 5, kWaistY - 60 - i * 40, 347 + 40 + flare * 0.6 - i * 5,
                   kWaistY - 60 - i * 40);
            c.stroke(colour.lighter(0.4), 5);
        }
    }
    itemBadge(c, 347, kWaistY - 36, n, 20);
}

// Metal changes with n in steps of 3 and the pendant in steps of 4, so a pairing comes back only
// after 12 numbers. The chain's curve is lowest at about 755, and the pendants are centred at 744
// to hang just under it.
void necklace(Canvas& c, int n) {
    c.designFrame(350.0553, 755.5999);
    cairo_t* cr = c.cr();
    Rgb metal = n % 3 == 0 ? Rgb{0.8, 0.8, 0.85} : Rgb{0.95, 0.78, 0.25};
    cairo_move_to(cr, 318, 778);
    cairo_curve_to(cr, 322, 748, 378, 748, 382, 778);
    c.stroke(metal, 3);
    int style = (n - 1) % 4;
    Rgb gem = itemColour(n);
    if (style == 0) {
        c.circle(350, 744, 9);
    } else if (style == 1) {
        c.star(350, 744, 11, 5, 5);
    } else if (style == 2) {
        // The beads stand 11 apart at heights 750, 752, 748, 752 and 750; the middle one gets its
        // own offset so that it hangs lowest.
        for (int i = 0; i < 5; ++i) c.circle(328 + i * 11, 754 - (i == 2 ? 6 : std::abs(i - 2) * 2.0), 4.5);
    } else {
        cairo_move_to(cr, 350, 756);
        cairo_line_to(cr, 359, 744);
        cairo_line_to(cr, 350, 732);
        cairo_line_to(cr, 341, 744);
        cairo_close_path(cr);
    }
    // The four pendant shapes above only leave a path, so this fill and the stroke after it serve
    // them all.
    c.fillPreserve(gem);
    c.stroke(metal, 1.5);
    tinyNumber(c, 385, 745, n, 11);
}

void stockings(Canvas& c, int n) {
    c.designFrame(337.0767, 320.3148);
    Rgb colour = itemColour(n);
    double alpha = n % 2 ? 0.85 : 0.6;
    // legs takes no alpha, so both legs are drawn opaque into a group that is then painted once at
    // the chosen alpha. Push and pop must stay paired, or later drawing would land in the group.
    cairo_push_group(c.cr());
    // Two units wider than the skin legs, to cover their edges. The top at 524 lies above the
    // torso's lower edge at 510, so no bare strip is left between them.
    legs(c, 28, colour, kHipY + 4);
    cairo_pop_group_to_source(c.cr());
    cairo_paint_with_alpha(c.cr(), alpha);
    // These two styles are the even numbers: 2, 6 and 10 get thin bands, 4, 8 and 12 thick ones.
    // Odd numbers stay plain and are painted less transparent.
    if ((n - 1) % 4 == 1 || (n - 1) % 4 == 3) {
        for (int i = 0; i < 9; ++i) {
            double y = 480 - i * 40;
            c.line(kLeftLegX - 14, y, kLeftLegX + 14, y - 6);
            c.line(kRightLegX - 14, y - 6, kRightLegX + 14, y);
            c.stroke(colour.darker(0.4), (n - 1) % 4 == 1 ? 3 : 6, 0.8);
        }
    }
    tinyNumber(c, kLeftLegX, 430, n, 16);
}

void shoes(Canvas& c, int n) {
    c.designFrame(351.0537, 113.6543);
    Rgb colour = itemColour(n);
    int style = (n - 1) % 3;
    for (auto foot : {kLeftFoot, kRightFoot}) {
        // The feet stand at x 322 and 376, so 350 tells them apart. s points outwards: the heel is
        // set towards the other foot and the white dot towards the outside.
        double s = foot.x < 350 ? -1 : 1;
        c.roundedRect(foot.x - 19, foot.y - 6, 38, 20, 9);
        c.fillPreserve(colour);
        c.stroke(colour.darker(0.4), 2);
        if (style == 1) {  // heel
            c.rect(foot.x - s * 15, foot.y - 22, 6, 18);
            c.fill(colour.darker(0.3));
        } else if (style == 2) {  // boot shaft
            c.rect(foot.x - 12, foot.y + 10, 24, 26);
            c.fillPreserve(colour);
            c.stroke(colour.darker(0.4), 2);
        }
        c.circle(foot.x + s * 8, foot.y + 10, 3.5);
        c.fill(kWhite, 0.85);
    }
    tinyNumber(c, 349, 104, n, 14);
}

void gloves(Canvas& c, int n) {
    c.designFrame(360.0389, 606.8442);
    Rgb colour = itemColour(n);
    bool longGloves = n % 2 == 0;
    auto glove = [&](FigurePoint elbow, FigurePoint hand) {
        // A long glove starts at the elbow, a short one 45% of the way from hand to elbow. On the
        // left that is (257.1, 640.8), from hand (266.2, 621.8) and elbow (246, 664). Sleeve width
        // 18 and hand radius 12 exceed the arm's 16 and 10, so the skin is covered.
        FigurePoint from =
            longGloves ? elbow
                       : FigurePoint{hand.x + (elbow.x - hand.x) * 0.45, hand.y + (elbow.y - hand.y) * 0.45};
        limb(c, {from, hand}, 18, colour);
        c.circle(hand.x, hand.y, 12);
        c.fillPreserve(colour);
        c.stroke(colour.darker(0.4), 2);
    };
    glove(kLeftElbow, kLeftHand);
    glove(kRightElbow, kRightHand);
    tinyNumber(c, kLeftHand.x - 4, kLeftHand.y - 24, n, 14);
}

void bag(Canvas& c, int n) {
    c.designFrame(461.8717, 562.9164);
    Rgb colour = itemColour(n);
    cairo_t* cr = c.cr();
    int style = (n - 1) % 3;
    // The handle hangs from the right hand.
    cairo_move_to(cr, 440, 570);
    // The arch peaks at about (452, 603), close to kRightHand at (449.9, 602.9). Moving the hand
    // means moving these points too.
    cairo_curve_to(cr, 440, 612, 462, 612, 470, 580);
    c.stroke(colour.darker(0.3), 5);
    if (style == 0)
        c.roundedRect(422, 520, 80, 56, 10);
    else if (style == 1)
        c.ellipse(462, 546, 42, 30);
    else {
        cairo_move_to(cr, 428, 578);
        cairo_line_to(cr, 496, 578);
        cairo_line_to(cr, 508, 518);
        cairo_line_to(cr, 416, 518);
        cairo_close_path(cr);
    }
    c.fillPreserve(colour);
    c.stroke(colour.darker(0.4), 3);
    c.text(462, 545, std::to_string(n), 24, kWhite);
}

// Wardrobe buttons: a card with the category's picture and its word.
template <typename Draw>
void wardrobeButton(Canvas& c, const std::string& word, Draw picture) {
    c.roundedRect(4, 4, 132, 132, 24);
    c.fillPreserve({0.98, 0.92, 1});
    c.stroke({0.6, 0.4, 0.85}, 5);
    // Save and restore keep the picture's transforms and line settings away from the caption. They
    // do not cover the current path, so each picture must end by filling or stroking what it
    // built.
    cairo_save(c.cr());
    picture();
    cairo_restore(c.cr());
    c.outlinedText(70, 118, word, c.fitTextSize(word, 22, 120));
}

}  // namespace

// The names are lookup keys and must match the files letter for letter, unusual spellings
// included. A family key stops just before the two digits, so it keeps its final underscore.
void addDressupPainters(PainterTable& t) {
    t.exact("dressup_body.png", body);
    t.exact("dressup_eyeback.png", [](Canvas& c, int) {
        c.designFrame(347.0602, 845.4523);
        drawEyeWhites(c, F);
    });
    t.family("dressup_hair_", hair);
    t.family("dressup_earings_", earrings);
    t.family("dressup_eyeshad_", eyeShadow);
    t.family("dressup_lips_", lipsItem);
    t.family("dressup_eyes_", eyes);
    t.family("dressup_eyebro_", eyebrows);
    t.family("dressup_eyelash_", eyelashes);
    t.family("dressup_dress_", dress);
    t.family("dressup_necklace_", necklace);
    t.family("dressup_stockings_", stockings);
    t.family("dressup_shoes_", shoes);
    t.family("dressup_glove_", gloves);
    t.family("dressup_bag_", bag);
    t.exact("dressup_hairstyles_btn.png", [](Canvas& c, int) {
        wardrobeButton(c, "hair", [&] {
            // The face oval, painted second, ends at the same y 94 as the hair but starts at 34
            // instead of 14, which leaves hair over the top and down the sides.
            c.ellipse(70, 54, 40, 40);
            c.fill(hairColour(2));
            c.ellipse(70, 64, 26, 30);
            c.fill(kSkin);
        });
    });
    t.exact("dressup_dress_btn.png", [](Canvas& c, int) {
        wardrobeButton(c, "dress", [&] {
            cairo_move_to(c.cr(), 55, 16);
            cairo_line_to(c.cr(), 85, 16);
            cairo_line_to(c.cr(), 110, 96);
            cairo_line_to(c.cr(), 30, 96);
            cairo_close_path(c.cr());
            c.fill(itemColour(8));
        });
    });
    t.exact("dressup_earrings_btn.png", [](Canvas& c, int) {
        wardrobeButton(c, "earrings", [&] {
            for (double x : {45.0, 95.0}) {
                c.circle(x, 44, 20);
                c.stroke({0.95, 0.75, 0.2}, 7);
            }
        });
    });
    t.exact("dressup_necklace_btn.png", [](Canvas& c, int) {
        wardrobeButton(c, "necklace", [&] {
            cairo_new_sub_path(c.cr());
            // With y down, angles from 0.2 to just under pi trace the lower half of the circle, so
            // the chain hangs. Its lowest point is y 70, and the pendant at 76 overlaps it.
            cairo_arc(c.cr(), 70, 30, 40, 0.2, M_PI - 0.2);
            c.stroke({0.95, 0.75, 0.2}, 5);
            c.circle(70, 76, 12);
            c.fill(itemColour(5));
        });
    });
    t.exact("dressup_stockings_btn.png", [](Canvas& c, int) {
        wardrobeButton(c, "stockings", [&] {
            for (double x : {52.0, 88.0}) {
                c.line(x, 16, x - 4, 80);
                c.stroke(itemColour(10), 16);
                c.line(x - 4, 84, x - 16, 88);
                c.stroke(itemColour(10), 14);
            }
        });
    });
    t.exact("dressup_shoes_btn.png", [](Canvas& c, int) {
        wardrobeButton(c, "shoes", [&] {
            c.roundedRect(24, 56, 90, 30, 14);
            c.fill(itemColour(1));
            c.rect(96, 76, 10, 22);
            c.fill(itemColour(1).darker(0.3));
        });
    });
    t.exact("dressup_glove_btn.png", [](Canvas& c, int) {
        wardrobeButton(c, "gloves", [&] {
            c.roundedRect(45, 20, 50, 56, 20);
            c.fill(itemColour(6));
            c.rect(54, 70, 32, 26);
            c.fill(itemColour(6).darker(0.2));
        });
    });
    t.exact("dressup_bag_btn.png", [](Canvas& c, int) {
        wardrobeButton(c, "bag", [&] {
            cairo_new_sub_path(c.cr());
            // From pi to 2 pi is the upper half with y down. It ends at y 44, where the bag's top
            // edge begins.
            cairo_arc(c.cr(), 70, 44, 22, M_PI, 2 * M_PI);
            c.stroke(itemColour(9), 6);
            c.roundedRect(34, 44, 72, 50, 10);
            c.fill(itemColour(9));
        });
    });
}

}  // namespace assetgen
