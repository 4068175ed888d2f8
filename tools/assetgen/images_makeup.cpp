// The makeup screen's images: the close-up character, the nine items of each category, their
// thumbnails, the category buttons and the panels.
#include <cmath>

#include "tools/assetgen/figure.h"
#include "tools/assetgen/images.h"

namespace assetgen {

namespace {

// Draws the makeup screen's close-up character, its item layers, their thumbnails and the tool
// icons. F is the makeup face within this file; the unnamed namespace keeps it and painters such
// as hair apart from the dress-up ones. A full-size item and its thumbnail pass the same number to
// the same figure.h function, so the card shows the look that will be worn. Items are drawn in
// design coordinates with y up, thumbnails map a window of those coordinates onto a card, and
// icons use plain image coordinates with y down.
const Face& F = kMakeupFace;

void body(Canvas& c, int) {
    c.designFrame(385.0266, 431.1693);
    cairo_t* cr = c.cr();
    // Body measures follow the face: the neck is 55.5 to either side of F.cx, and base, the collar
    // height, is 478 - 253 = 225. The neck rectangle reaches up to 343, well past the chin at 248,
    // so the head must be drawn after it.
    double neckW = F.rx * 0.3, base = F.cy - F.ry * 1.1;
    c.rect(F.cx - neckW, base - 20, 2 * neckW, F.ry * 0.6);
    c.fill(kSkin);
    Rgb top{0.95, 0.55, 0.7};
    cairo_move_to(cr, F.cx - F.rx * 1.8, 0);
    cairo_curve_to(cr, F.cx - F.rx * 1.85, base - 40, F.cx - F.rx * 1.2, base, F.cx - neckW - 10, base);
    cairo_curve_to(cr, F.cx - 20, base - 60, F.cx + 20, base - 60, F.cx + neckW + 10, base);
    cairo_curve_to(cr, F.cx + F.rx * 1.2, base, F.cx + F.rx * 1.85, base - 40, F.cx + F.rx * 1.8, 0);
    cairo_close_path(cr);
    c.fillPreserve(top);
    c.stroke(top.darker(0.3), 4);
    drawHead(c, F);
}

// Item images, each at the position the screen gives its category. They carry no numbers: with several
// on the face the numbers would pile up between the eyes; the thumbnails carry them.
void hair(Canvas& c, int n) {
    c.designFrame(368.0258, 522.9820);
    drawHair(c, F, n);
}
// Only the irises, so that a new lens colour leaves the whites alone; those are the separate
// spasection_eyes_back.png.
void eyes(Canvas& c, int n) {
    c.designFrame(379.0832, 549.0380);
    drawIrises(c, F, lensColour(n));
}
void eyeliner(Canvas& c, int n) {
    c.designFrame(377.0300, 555.0089);
    drawEyeliner(c, F, n);
}
void eyeShadow(Canvas& c, int n) {
    c.designFrame(380.0061, 570.9033);
    drawEyeShadow(c, F, n);
}
void eyelash(Canvas& c, int n) {
    c.designFrame(379.0832, 558.8991);
    drawEyelashes(c, F, n);
}
void eyebrow(Canvas& c, int n) {
    c.designFrame(375.0848, 600.8273);
    drawItemBrows(c, F, n);
}
void blusher(Canvas& c, int n) {
    c.designFrame(380.0061, 443.1132);
    drawBlusher(c, F, n);
}
void lipsItem(Canvas& c, int n) {
    c.designFrame(382.0029, 370.2329);
    drawItemLips(c, F, n);
}
void earrings(Canvas& c, int n) {
    c.designFrame(378.0094, 363.2443);
    drawEarrings(c, F, n);
}

// A thumbnail card showing part of the face, window (wx, wy) with half-width `half`, with the item on it.
template <typename Draw>
void thumbnail(Canvas& c, int n, double wx, double wy, double half, bool face, Draw draw) {
    cairo_t* cr = c.cr();
    // Size comes from the width alone, so the card is taken to be square.
    double size = c.width(), r = size * 0.14;
    c.roundedRect(3, 3, size - 6, size - 6, r);
    c.fillPreserve({1, 0.96, 0.98});
    c.stroke({0.85, 0.5, 0.65}, 4);
    cairo_save(cr);
    // The clip lies inside the border, whose stroke covers pixels 1 to 5, so hair or skin running
    // out of the window cannot paint over the frame.
    c.roundedRect(7, 7, size - 14, size - 14, r - 3);
    cairo_clip(cr);
    // Fits the window's half-width into half the card less the 7-pixel margin. A card 134 wide
    // with half 60 gives 60 / 60, a scale of 1; a smaller half zooms in.
    double scale = (size / 2 - 7) / half;
    // Cairo applies the last of these to a point first: (wx, wy) moves to the origin, is scaled
    // and flipped to y up, then lands in the middle of the card. Swapping the calls would shift
    // the window.
    cairo_translate(cr, size / 2, size / 2);
    cairo_scale(cr, scale, -scale);
    cairo_translate(cr, -wx, -wy);
    if (face) drawHead(c, F);
    draw();
    cairo_restore(cr);
    // The badge is placed in pixels, 20 from the right and bottom edges. It must follow the
    // restore, which lifts the clip and the zoom. Its radius is 16 * 0.72, about 11.5, so it stays
    // on the card.
    cairo_identity_matrix(cr);
    itemBadge(c, size - 20, size - 20, n, 16);
}

void hairThumb(Canvas& c, int n) {
    // The window spans 300 units each way from (382.5, 508), enough for the whole head from 248 to
    // 708. The lens is fixed at 1 here and in the other eye views, so that only the advertised
    // item differs between cards.
    thumbnail(c, n, F.cx, F.cy + 30, 300, true, [&] {
        drawEyeWhites(c, F);
        drawIrises(c, F, lensColour(1));
        drawHair(c, F, n);
    });
}
void eyeThumb(Canvas& c, int n) {
    thumbnail(c, n, F.leftEyeX, F.eyeY, 60, true, [&] {
        drawEyeWhites(c, F);
        drawIrises(c, F, lensColour(n));
    });
}
void eyelinerThumb(Canvas& c, int n) {
    // A half-width of 62 around x 291.2 ends at 353.2, so only the left eye shows; the right one
    // begins at 428.9.
    thumbnail(c, n, F.leftEyeX - 5, F.eyeY + 5, 62, true, [&] {
        drawEyeWhites(c, F);
        drawIrises(c, F, lensColour(1));
        drawEyeliner(c, F, n);
    });
}
void eyeShadowThumb(Canvas& c, int n) {
    thumbnail(c, n, F.leftEyeX, F.eyeY + 12, 64, true, [&] {
        // Shadow goes on before the whites and irises, so the eye itself stays clear of it.
        drawEyeShadow(c, F, n);
        drawEyeWhites(c, F);
        drawIrises(c, F, lensColour(1));
    });
}
void eyelashThumb(Canvas& c, int n) {
    thumbnail(c, n, F.leftEyeX, F.eyeY + 12, 62, true, [&] {
        drawEyeWhites(c, F);
        drawIrises(c, F, lensColour(1));
        drawEyelashes(c, F, n);
    });
}
void eyebrowThumb(Canvas& c, int n) {
    // Centred 20 below the brow, the window covers y 515 to 647 and so takes in the eye at 549 for
    // reference.
    thumbnail(c, n, F.leftEyeX, F.browY - 20, 66, true, [&] {
        drawEyeWhites(c, F);
        drawIrises(c, F, lensColour(1));
        drawItemBrows(c, F, n);
    });
}
void blusherThumb(Canvas& c, int n) {
    // Looks at the left cheek only. The window runs from x 207.5 to 367.5, just inside the head's
    // edge at 197.5, while the other spot is centred at 487.5.
    thumbnail(c, n, F.cx - F.cheekDx + 10, F.cheekY + 20, 80, true, [&] { drawBlusher(c, F, n); });
}
void lipsThumb(Canvas& c, int n) {
    thumbnail(c, n, F.lipsX, F.lipsY, 62, true, [&] { drawItemLips(c, F, n); });
}
void earringsThumb(Canvas& c, int n) {
    // Centred 10 units inside the head's left edge and 73 below its middle, leaving room for one
    // ear and what hangs from it.
    thumbnail(c, n, F.cx - F.rx + 10, F.cy - F.ry * 0.1 - 50, 90, true, [&] { drawEarrings(c, F, n); });
}

// Category buttons of the tool panel: the tool itself with its category word under it.
void captionBelow(Canvas& c, const std::string& word) {
    // Measures from the image's bottom edge, so it needs untransformed coordinates. The icon
    // painters call it last, which puts the word on top of the tool.
    c.outlinedText(c.width() / 2.0, c.height() - 9, word, c.fitTextSize(word, 14, c.width() - 2));
}

// The shaft ends 20 pixels above the bottom to leave room for the caption. Its height is h - 34 -
// tipLength, so the image must be taller than tipLength + 34. The tip runs from y 4 to the shaft:
// 34 pixels for a tipLength of 24.
void stick(Canvas& c, Rgb body, Rgb tip, double tipLength, const std::string& word) {
    double w = c.width(), h = c.height();
    c.roundedRect(w / 2 - 9, 14 + tipLength, 18, h - 34 - tipLength, 6);
    c.fillPreserve(body);
    c.stroke(body.darker(0.4), 2);
    cairo_move_to(c.cr(), w / 2 - 9, 14 + tipLength);
    cairo_line_to(c.cr(), w / 2, 4);
    cairo_line_to(c.cr(), w / 2 + 9, 14 + tipLength);
    cairo_close_path(c.cr());
    c.fill(tip);
    captionBelow(c, word);
}

void hairIcon(Canvas& c, int) {
    c.ellipse(55, 42, 38, 34);
    c.fill(hairColour(1));
    c.roundedRect(20, 60, 70, 12, 4);
    c.fill({0.3, 0.3, 0.35});
    // The loop only collects the eight comb teeth; the fill after it paints them together. They
    // start at y 70, 2 pixels inside the comb's back, so no seam shows.
    for (int i = 0; i < 8; ++i) c.rect(23 + i * 8.5, 70, 4, 12);
    c.fill({0.3, 0.3, 0.35});
    captionBelow(c, "hair");
}

void eyeIcon(Canvas& c, int) {
    cairo_t* cr = c.cr();
    cairo_move_to(cr, 10, 42);
    // Two curves between the same corners, mirrored about y 42, form the lids. They reach y 18 and
    // 66, so the iris, from 24 to 60, fits inside.
    cairo_curve_to(cr, 35, 10, 75, 10, 100, 42);
    cairo_curve_to(cr, 75, 74, 35, 74, 10, 42);
    c.fillPreserve(kWhite);
    c.stroke(kInk, 3);
    c.circle(55, 42, 18);
    c.fill(lensColour(2));
    c.circle(55, 42, 8);
    c.fill(kBlack);
    captionBelow(c, "eyes");
}

void shadowPalette(Canvas& c, int) {
    c.roundedRect(4, 4, 72, 56, 10);
    c.fillPreserve({0.25, 0.2, 0.3});
    c.stroke({0.1, 0.1, 0.1}, 2);
    for (int i = 0; i < 4; ++i) {
        // i % 2 is the column and i / 2 the row, giving pans at x 20 and 60, y 18 and 46, with
        // item colours 6, 8, 10 and 12.
        c.circle(20 + (i % 2) * 40, 18 + (i / 2) * 28, 11);
        c.fill(itemColour(i * 2 + 6));
    }
    captionBelow(c, "shadow");
}

void blusherCompact(Canvas& c, int) {
    c.circle(38, 30, 27);
    c.fillPreserve({0.85, 0.75, 0.55});
    c.stroke({0.55, 0.45, 0.3}, 3);
    c.circle(38, 30, 19);
    c.fill({0.97, 0.55, 0.6});
    captionBelow(c, "blush");
}

void brush(Canvas& c, Rgb tip, const std::string& word) {
    double w = c.width();
    c.roundedRect(w / 2 - 5, 40, 10, c.height() - 60, 4);
    c.fill({0.45, 0.3, 0.2});
    // The bristles reach down to y 48 and are painted after the handle, which starts at 40, so
    // they hide its top.
    c.ellipse(w / 2, 26, w * 0.32, 22);
    c.fill(tip);
    captionBelow(c, word);
}

void lashCurler(Canvas& c, int) {
    c.circle(22, 52, 10);
    c.circle(48, 52, 10);
    c.stroke({0.55, 0.55, 0.6}, 4);
    c.line(28, 44, 35, 18);
    c.line(42, 44, 35, 18);
    c.stroke({0.55, 0.55, 0.6}, 4);
    c.line(18, 14, 52, 14);
    c.stroke(kInk, 5);
    captionBelow(c, "lashes");
}

void mascara(Canvas& c, int) {
    double w = c.width();
    c.roundedRect(w / 2 - 8, 50, 16, c.height() - 70, 6);
    c.fill({0.15, 0.15, 0.25});
    c.line(w / 2, 50, w / 2, 14);
    c.stroke({0.6, 0.6, 0.6}, 3);
    for (int i = 0; i < 8; ++i) {
        c.line(w / 2 - 10, 10 + i * 4, w / 2 + 10, 10 + i * 4);
        c.stroke(kBlack, 2);
    }
    captionBelow(c, "mascara");
}

void lipstick(Canvas& c, int) {
    double w = c.width();
    c.roundedRect(w / 2 - 18, 52, 36, 38, 4);
    c.fill({0.85, 0.75, 0.3});
    // Base, sleeve and colour stick overlap by 2 pixels at each joint: the sleeve ends at 54 over
    // the base's 52, and the stick at 28 over the sleeve's 26.
    c.roundedRect(w / 2 - 13, 26, 26, 28, 3);
    c.fill({0.9, 0.9, 0.92});
    cairo_move_to(c.cr(), w / 2 - 11, 28);
    cairo_line_to(c.cr(), w / 2 - 11, 12);
    cairo_line_to(c.cr(), w / 2 + 11, 4);
    cairo_line_to(c.cr(), w / 2 + 11, 28);
    cairo_close_path(c.cr());
    c.fill({0.85, 0.1, 0.25});
    captionBelow(c, "lips");
}

void earringIcon(Canvas& c, int) {
    for (double x : {28.0, 62.0}) {
        c.circle(x, 14, 5);
        c.fill({0.95, 0.78, 0.25});
        c.line(x, 14, x, 30);
        c.stroke({0.95, 0.78, 0.25}, 3);
        c.ellipse(x, 46, 12, 17);
        c.fillPreserve({0.3, 0.6, 0.95});
        c.stroke({0.95, 0.78, 0.25}, 3);
    }
    captionBelow(c, "earrings");
}

void toolPanel(Canvas& c, int) {
    c.roundedRect(2, 2, 764, 170, 40);
    c.fillPreserve({0.98, 0.8, 0.88});
    c.stroke({0.8, 0.45, 0.6}, 5);
}

// The screen widens the desk 1.3 times, so it is drawn 1.3 times narrower: its corners and lines come
// out even.
void sideDesk(Canvas& c, int) {
    // The x positions carry a factor of 1.3 that cancels this scale, so the panel still spans
    // pixels 3 to 133. Corner radius and line width carry none: the radius of 24 shrinks to about
    // 18.5 across, and the screen's widening brings it back to 24.
    cairo_scale(c.cr(), 1 / 1.3, 1);
    c.roundedRect(3 * 1.3, 3, 130 * 1.3, 594, 24);
    c.fillPreserve({0.98, 0.9, 0.95}, 0.95);
    c.stroke({0.8, 0.45, 0.6}, 5);
    for (double y : {130.0, 300.0, 480.0}) {
        c.line(14 * 1.3, y, 122 * 1.3, y);
        c.stroke({0.9, 0.7, 0.8}, 3);
    }
}

}  // namespace

void addMakeupPainters(PainterTable& t) {
    t.exact("MakeUP_body.png", body);
    // The whites belong to this face despite the file's prefix, so they are drawn with F and must
    // stay in step with the iris images.
    t.exact("spasection_eyes_back.png", [](Canvas& c, int) {
        c.designFrame(379.0832, 556.9540);
        drawEyeWhites(c, F);
    });
    t.exact("teeth_MakeUP.png", [](Canvas& c, int) {
        c.centred();
        c.roundedRect(-32, -6, 64, 12, 5);
        c.fillPreserve(kWhite);
        c.stroke({0.8, 0.8, 0.8}, 1.5);
    });
    t.exact("tool_pnl.png", toolPanel);
    t.exact("side panel.png", sideDesk);
    t.family("makeup_hair_", hair);
    t.family("makeup_eyes_", eyes);
    t.family("makeup_eyeliner_", eyeliner);
    t.family("makeup_eye_shadow_", eyeShadow);
    t.family("makeup_eyelash_", eyelash);
    t.family("makeup_eyebrow_", eyebrow);
    t.family("makeup_blusher_", blusher);
    t.family("makeup_lips_", lipsItem);
    t.family("makeup_earings_", earrings);
    // No clash with makeup_hair_: find removes just the two digits and compares the whole
    // remainder, so each family needs its full prefix here.
    t.family("makeup_hair_thumb_", hairThumb);
    t.family("makeup_eye_thumb_", eyeThumb);
    t.family("makeup_eyeliner_thumb_", eyelinerThumb);
    t.family("makeup_eyeshadow_thumb_", eyeShadowThumb);
    t.family("makeup_eyelash_thumb_", eyelashThumb);
    t.family("makeup_eyebrow_thumb_", eyebrowThumb);
    t.family("makeup_blusher_thumb_", blusherThumb);
    t.family("makeup_lipstik_thumb_", lipsThumb);
    t.family("makeup_earings_thumb_", earringsThumb);
    t.exact("makeup_hair-icon.png", hairIcon);
    t.exact("makeup_eye-icon.png", eyeIcon);
    t.exact("makeup_eye-liner.png", [](Canvas& c, int) { stick(c, {0.2, 0.2, 0.25}, kBlack, 24, "liner"); });
    t.exact("makeup_eyeshadow-icon.png", shadowPalette);
    t.exact("makeup_eyeshadow-brush_icon.png", [](Canvas& c, int) { brush(c, {0.6, 0.35, 0.8}, "brush"); });
    t.exact("makeup_eyelash-icon.png", lashCurler);
    t.exact("makeup_eyelash-brush_icon.png", mascara);
    // This name ends in two digits but is no family member. find tries exact names first, so it is
    // drawn here with item 0.
    t.exact("makeup_eyeBrow-brush_01.png", [](Canvas& c, int) {
        stick(c, {0.55, 0.35, 0.2}, {0.3, 0.2, 0.1}, 22, "brows");
    });
    // The double dot is part of the key; lookup compares the name as it stands.
    t.exact("makeup_blusher-icon..png", blusherCompact);
    t.exact("makeup_blusher-brush_icone.png", [](Canvas& c, int) { brush(c, {0.97, 0.55, 0.6}, "brush"); });
    t.exact("makeup_lips-icon.png", lipstick);
    t.exact("makeup_earring-icon.png", earringIcon);
}

}  // namespace assetgen
