// Backgrounds, the home and stage selection images, the chrome buttons, arrows and particle textures.
#include <cmath>

#include "tools/assetgen/figure.h"
#include "tools/assetgen/images.h"

namespace assetgen {

namespace {

// The banner stands over the top of every screen from the home screen on: 50 of a 640-unit-high phone,
// 80 units of the design frame. Titles and anything else the player must see start below this line.
constexpr double kBannerBottom = 80;

void sparkles(Canvas& c, int count, double seed, Rgb colour, double alpha) {
    // A fixed scatter (golden-angle spiral), so backgrounds need no random source.
    for (int i = 0; i < count; ++i) {
        double a = i * 2.39996 + seed, r = std::sqrt((i + 0.5) / count);
        double x = c.width() * (0.5 + 0.47 * r * std::cos(a)),
               y = c.height() * (0.5 + 0.47 * r * std::sin(a));
        c.star(x, y, 9 + (i % 3) * 4, 3 + (i % 3), 4, i * 7);
        c.fill(colour, alpha);
    }
}

void caption(Canvas& c, double y, const std::string& s, double size, Rgb colour) {
    c.outlinedText(c.width() / 2.0, y, s, c.fitTextSize(s, size, c.width() - 40), colour, kInk);
}

// The heroine in a round mirror, made up, in the middle of the home screen (design frame, y up).
void homePortrait(Canvas& c) {
    cairo_t* cr = c.cr();
    c.designFrame(384, 512);
    const double mx = 384, my = 464, mr = 236;
    c.circle(mx, my, mr);
    c.fillPreserve({0.99, 0.93, 0.97});
    c.stroke({0.95, 0.75, 0.35}, 14);
    cairo_save(cr);
    c.circle(mx, my, mr - 7);
    cairo_clip(cr);
    const Face f{384, 482, 112, 140, 500, 343, 425, 25, 11, 532, 460, 384, 408, 30, 442, 66};
    Rgb dress{0.95, 0.45, 0.65};
    c.rect(f.cx - 26, f.cy - f.ry * 1.25, 52, 80);
    c.fill(kSkin);
    cairo_move_to(cr, f.cx - 230, my - mr);
    cairo_curve_to(cr, f.cx - 220, 320, f.cx - 140, 322, f.cx - 40, 326);
    cairo_curve_to(cr, f.cx - 20, 296, f.cx + 20, 296, f.cx + 40, 326);
    cairo_curve_to(cr, f.cx + 140, 322, f.cx + 220, 320, f.cx + 230, my - mr);
    cairo_close_path(cr);
    c.fill(dress);
    drawHead(c, f);
    drawBlusher(c, f, 2);
    drawEyeShadow(c, f, 9);
    drawEyeWhites(c, f);
    drawIrises(c, f, lensColour(2));
    drawEyelashes(c, f, 1);
    drawItemBrows(c, f, 1);
    drawItemLips(c, f, 1);
    drawHair(c, f, 2);
    drawEarrings(c, f, 3);
    cairo_restore(cr);
    cairo_identity_matrix(cr);
}

void homeBackground(Canvas& c, int) {
    c.verticalGradient({0.98, 0.7, 0.85}, {0.62, 0.42, 0.85});
    sparkles(c, 40, 0.3, kWhite, 0.55);
    homePortrait(c);
    caption(c, 190, "Belladora", 110, {1, 0.9, 0.97});
    c.outlinedText(384, 282, "beauty salon", 40);
}

void levelBackground(Canvas& c, int) {
    c.verticalGradient({0.8, 0.72, 0.98}, {0.98, 0.76, 0.86});
    sparkles(c, 30, 1.1, kWhite, 0.5);
    caption(c, kBannerBottom + 40, "Choose a stage", 56, kWhite);
}

void spaBackground(Canvas& c, int) {
    c.paint({0.78, 0.93, 0.94});
    for (int x = 0; x <= 768; x += 96) c.line(x, 0, x, 1024);
    for (int y = 0; y <= 1024; y += 96) c.line(0, y, 768, y);
    c.stroke({0.62, 0.84, 0.86}, 4);
    c.rect(0, 860, 768, 164);
    c.fill({0.6, 0.8, 0.83});
    c.outlinedText(650, kBannerBottom + 46, "spa", 52, kWhite, {0.3, 0.55, 0.6});
}

void makeupBackground(Canvas& c, int) {
    c.verticalGradient({1, 0.88, 0.8}, {0.95, 0.72, 0.68});
    // The mirror's frame and its lights start below the banner.
    const double top = kBannerBottom + 30;
    c.roundedRect(60, top, 648, 860 - top, 60);
    c.fillPreserve({0.93, 0.96, 1}, 0.8);
    c.stroke({0.85, 0.65, 0.35}, 18);
    for (int i = 0; i < 7; ++i) {
        c.circle(110 + i * 91.3, top, 14);
        c.fillPreserve({1, 0.97, 0.75});
        c.stroke({0.95, 0.8, 0.4}, 3);
    }
    c.text(384, 960, "makeup", 48, {0.7, 0.4, 0.4});
}

void dressupBackground(Canvas& c, int) {
    c.verticalGradient({0.99, 0.85, 0.9}, {0.9, 0.8, 0.95});
    c.rect(0, 900, 768, 124);
    c.fill({0.8, 0.62, 0.5});
    // The clothes rail hangs below the banner and right of the settings button (x 26 to 122, y 164 to
    // 260 of this picture), so no garment hides behind either.
    const double rail = kBannerBottom + 22;
    c.line(150, rail, 600, rail);
    c.stroke({0.6, 0.6, 0.65}, 10);
    for (int i = 0; i < 6; ++i) {
        double x = 180 + i * 78;
        c.line(x, rail, x, rail + 24);
        c.stroke({0.6, 0.6, 0.65}, 4);
        c.roundedRect(x - 28, rail + 24, 56, 110, 14);
        c.fill(itemColour(i + 1), 0.35);
    }
    c.text(130, 960, "dress up", 40, {0.55, 0.35, 0.45});
}

void finalBackground(Canvas& c, int) {
    c.verticalGradient({0.25, 0.08, 0.3}, {0.55, 0.2, 0.45});
    c.ellipse(384, 620, 330, 520);
    c.fill({1, 0.95, 0.7}, 0.2);
    c.rect(0, 0, 110, 1024);
    c.fill({0.75, 0.08, 0.15});
    c.rect(658, 0, 110, 1024);
    c.fill({0.75, 0.08, 0.15});
    // A plain valance where the banner stands; the title is on the stage floor, under the shoes.
    c.rect(0, 0, 768, kBannerBottom + 4);
    c.fill({0.6, 0.05, 0.12});
    for (int i = 0; i < 12; ++i) {
        c.ellipse(32 + i * 64, kBannerBottom + 4, 32, 14);
        c.fill({0.6, 0.05, 0.12});
    }
    c.rect(0, 930, 768, 94);
    c.fill({0.45, 0.28, 0.2});
    caption(c, 978, "Your look!", 52, {1, 0.9, 0.6});
}

void playButton(Canvas& c, int) {
    c.roundedRect(4, 4, 292, 122, 61);
    c.fillPreserve({0.3, 0.78, 0.4});
    c.stroke(kWhite, 6);
    c.arrowHead(95, 65, 1, 0, 46);
    c.fill(kWhite);
    c.outlinedText(185, 66, "PLAY", 52);
}

void exitHint(Canvas& c, int) {
    c.roundedRect(4, 4, 412, 192, 30);
    c.fillPreserve({0.2, 0.15, 0.3}, 0.9);
    c.stroke(kWhite, 5);
    c.text(210, 70, "Press back again", 36, kWhite);
    c.text(210, 125, "to exit", 36, kWhite);
}

void sectionCard(Canvas& c, const std::string& title, Rgb colour,
                 const std::function<void(Canvas&)>& picture) {
    double w = c.width(), h = c.height();
    c.roundedRect(5, 5, w - 10, h - 10, 36);
    c.fillPreserve(colour.lighter(0.5));
    c.stroke(colour.darker(0.2), 10);
    picture(c);
    c.roundedRect(20, h - 88, w - 40, 68, 30);
    c.fill(colour);
    c.outlinedText(w / 2, h - 54, title, c.fitTextSize(title, 44, w - 70));
}

void spaSection(Canvas& c, int) {
    sectionCard(c, "Spa", {0.2, 0.65, 0.75}, [](Canvas& c) {
        c.circle(160, 150, 95);
        c.fill(kSkin);
        c.ellipse(160, 80, 110, 40);
        c.fill(kWhite);
        for (int i = 0; i < 6; ++i) {
            c.circle(90 + i * 28, 70 + (i % 2) * 14, 16);
            c.fill(kWhite);
        }
        c.circle(125, 160, 24);
        c.fill({0.55, 0.8, 0.35});
        c.circle(195, 160, 24);
        c.fill({0.55, 0.8, 0.35});
    });
}

void makeupSection(Canvas& c, int) {
    sectionCard(c, "Makeup", {0.9, 0.35, 0.55}, [](Canvas& c) {
        c.roundedRect(70, 120, 70, 150, 10);
        c.fill({0.25, 0.2, 0.3});
        c.roundedRect(78, 60, 54, 70, 16);
        c.fill({0.9, 0.1, 0.3});
        c.circle(220, 170, 60);
        c.fillPreserve({0.95, 0.75, 0.8});
        c.stroke({0.6, 0.4, 0.5}, 6);
        c.circle(200, 160, 18);
        c.fill({0.9, 0.4, 0.5});
        c.circle(240, 185, 18);
        c.fill({0.6, 0.35, 0.8});
    });
}

void dressupSection(Canvas& c, int) {
    sectionCard(c, "Dress up", {0.6, 0.35, 0.85}, [](Canvas& c) {
        c.circle(210, 40, 18);
        c.stroke({0.4, 0.4, 0.45}, 6);
        cairo_t* cr = c.cr();
        cairo_move_to(cr, 180, 60);
        cairo_line_to(cr, 240, 60);
        cairo_line_to(cr, 300, 200);
        cairo_line_to(cr, 120, 200);
        cairo_close_path(cr);
        c.fill({0.95, 0.4, 0.6});
    });
}

// A round chrome button: coloured disc, pictogram drawn by `icon` in centred y-up units, caption below it.
void roundButton(Canvas& c, Rgb colour, const std::string& label, const std::function<void(Canvas&)>& icon) {
    c.centred();
    double r = c.width() / 2.0 - 3;
    c.circle(0, 0, r);
    c.fillPreserve(colour);
    c.stroke(kWhite, 4);
    icon(c);
    c.outlinedText(0, -r * 0.58, label, c.fitTextSize(label, 15, r * 1.6));
}

void backButton(Canvas& c, int) {
    roundButton(c, {0.25, 0.5, 0.9}, "back", [](Canvas& c) {
        c.line(22, 12, -14, 12);
        c.stroke(kWhite, 9);
        c.arrowHead(-28, 12, -1, 0, 20);
        c.fill(kWhite);
    });
}

void nextButton(Canvas& c, int) {
    roundButton(c, {0.25, 0.72, 0.35}, "next", [](Canvas& c) {
        c.line(-22, 12, 14, 12);
        c.stroke(kWhite, 9);
        c.arrowHead(28, 12, 1, 0, 20);
        c.fill(kWhite);
    });
}

void settingsButton(Canvas& c, int) {
    roundButton(c, {0.45, 0.45, 0.55}, "settings", [](Canvas& c) {
        c.star(0, 12, 26, 19, 8);
        c.fill(kWhite);
        c.circle(0, 12, 8);
        c.fill({0.45, 0.45, 0.55});
    });
}

// The home and restart pictures also stand on the final showcase, which shows them 0.7 times as wide as
// high (0.7 x frameScaleX across, 0.5 x frameScaleX = 1.0 x frameScaleY up). They are drawn 1 / 0.7 times
// wider than they look, so their discs and pictograms come out round there. In the settings column, at
// the plain frame scale, the same pictures are wide ovals that still hide behind the settings disc while
// the panel is closed.
constexpr double kShowcaseSqueeze = 0.7;

void showcaseButton(Canvas& c, Rgb colour, const std::string& label,
                    const std::function<void(Canvas&)>& icon) {
    c.centred();
    cairo_scale(c.cr(), 1 / kShowcaseSqueeze, 1);
    double r = (c.width() / 2.0 - 3) * kShowcaseSqueeze;
    c.circle(0, 0, r);
    c.fillPreserve(colour);
    c.stroke(kWhite, 3);
    cairo_scale(c.cr(), 0.74, 0.74);
    icon(c);
    cairo_scale(c.cr(), 1 / 0.74, 1 / 0.74);
    c.outlinedText(0, -r * 0.6, label, c.fitTextSize(label, 12, r * 1.55));
}

void homeButton(Canvas& c, int) {
    showcaseButton(c, {0.95, 0.55, 0.2}, "home", [](Canvas& c) {
        cairo_t* cr = c.cr();
        cairo_move_to(cr, 0, 36);
        cairo_line_to(cr, 26, 12);
        cairo_line_to(cr, -26, 12);
        cairo_close_path(cr);
        c.fill(kWhite);
        c.rect(-17, -8, 34, 21);
        c.fill(kWhite);
        c.rect(-5, -8, 10, 13);
        c.fill({0.95, 0.55, 0.2});
    });
}

void note(Canvas& c) {
    c.ellipse(-10, -2, 9, 7);
    c.fill(kWhite);
    c.ellipse(14, 4, 9, 7);
    c.fill(kWhite);
    c.line(-2, 0, -2, 34);
    c.line(22, 6, 22, 40);
    c.stroke(kWhite, 4);
    c.line(-2, 34, 22, 40);
    c.stroke(kWhite, 7);
}

void musicOn(Canvas& c, int) { roundButton(c, {0.6, 0.3, 0.85}, "sound on", note); }

void musicOff(Canvas& c, int) {
    roundButton(c, {0.5, 0.5, 0.5}, "sound off", [](Canvas& c) {
        note(c);
        c.line(-26, 38, 30, -8);
        c.stroke({0.9, 0.1, 0.1}, 7);
    });
}

void refreshButton(Canvas& c, int) {
    showcaseButton(c, {0.9, 0.3, 0.35}, "restart", [](Canvas& c) {
        cairo_new_sub_path(c.cr());
        cairo_arc(c.cr(), 0, 12, 20, 0.5, 2 * M_PI - 0.3);
        c.stroke(kWhite, 7);
        c.arrowHead(24, 14, 0.2, 1, 13);
        c.fill(kWhite);
    });
}

// Triangle arrows of the tool panels and desks, with their word on them.
void triangleArrow(Canvas& c, double dx, double dy, Rgb colour, const std::string& label) {
    c.centred();
    double w = c.width() / 2.0 - 4, h = c.height() / 2.0 - 4;
    c.roundedRect(-w, -h, 2 * w, 2 * h, std::min(w, h) * 0.5);
    c.fillPreserve(colour);
    c.stroke(kWhite, 4);
    double s = std::min(w, h) * 0.7;
    c.arrowHead(dx * s + (dx ? 0 : 0), dy * s, dx, dy, s * 1.2);
    c.fill(kWhite, 0.9);
    c.outlinedText(0, 0, label, c.fitTextSize(label, 18, 2 * w - 8));
}

void particleStar(Canvas& c, int) {
    c.centred();
    c.star(0, 0, 15.5, 6.5, 5);
    c.fill(kWhite);
}

// The sparkle effects (hair, clothes, ears, hands, eyes) are all shown half as wide as high (the dress-up
// screen scales them by frameScaleY, the makeup screen by 1.7 x frameScaleY), and particles are square
// in the effect's own units: the sparkle is drawn twice as wide as high so it comes out even.
void particleSparkle(Canvas& c, int) {
    c.centred();
    cairo_scale(c.cr(), 1, 0.5);
    cairo_pattern_t* glow = cairo_pattern_create_radial(0, 0, 0, 0, 0, 16);
    cairo_pattern_add_color_stop_rgba(glow, 0, 1, 1, 1, 0.8);
    cairo_pattern_add_color_stop_rgba(glow, 1, 1, 1, 1, 0);
    cairo_set_source(c.cr(), glow);
    cairo_paint(c.cr());
    cairo_pattern_destroy(glow);
    c.star(0, 0, 15.5, 3, 4);
    c.fill(kWhite);
}

void particleDrop(Canvas& c, int) {
    c.centred();
    cairo_t* cr = c.cr();
    cairo_move_to(cr, 0, 15);
    cairo_curve_to(cr, 3, 6, 7, -2, 7, -7);
    cairo_arc_negative(cr, 0, -7, 7, 0, M_PI);
    cairo_curve_to(cr, -7, -2, -3, 6, 0, 15);
    c.fill(kWhite);
}

// The steam effect keeps the plain view scale, which shows it twice as high as wide: the puff is drawn as
// a wide oval so each one comes out round.
void particleSmoke(Canvas& c, int) {
    c.centred();
    cairo_scale(c.cr(), 1, 0.5);
    cairo_pattern_t* puff = cairo_pattern_create_radial(0, 0, 0, 0, 0, 31);
    cairo_pattern_add_color_stop_rgba(puff, 0, 1, 1, 1, 0.9);
    cairo_pattern_add_color_stop_rgba(puff, 0.5, 1, 1, 1, 0.45);
    cairo_pattern_add_color_stop_rgba(puff, 1, 1, 1, 1, 0);
    cairo_set_source(c.cr(), puff);
    cairo_paint(c.cr());
    cairo_pattern_destroy(puff);
}

}  // namespace

void addScreenPainters(PainterTable& t) {
    t.exact("mainscreen_bg.png", homeBackground);
    t.exact("levelscreen_bg.png", levelBackground);
    t.exact("spasection_bg.png", spaBackground);
    t.exact("makeup_bg.png", makeupBackground);
    t.exact("dressup_bg.png", dressupBackground);
    t.exact("lastbg.png", finalBackground);
    t.exact("mainscreen_play_btn.png", playButton);
    t.exact("blank.png", exitHint);
    t.exact("levelscreen_spasection.png", spaSection);
    t.exact("levelscreen_makeupsection.png", makeupSection);
    t.exact("levelscreen_dressupsection.png", dressupSection);
    t.exact("back.png", backButton);
    t.exact("next.png", nextButton);
    t.exact("setting.png", settingsButton);
    t.exact("home.png", homeButton);
    t.exact("music_on.png", musicOn);
    t.exact("music_off.png", musicOff);
    t.exact("Refresh.png", refreshButton);
    t.exact("next_btn.png", [](Canvas& c, int) { triangleArrow(c, 1, 0, {0.95, 0.45, 0.6}, "next"); });
    t.exact("prev_btn.png", [](Canvas& c, int) { triangleArrow(c, -1, 0, {0.95, 0.45, 0.6}, "prev"); });
    t.exact("dressup_up.png", [](Canvas& c, int) { triangleArrow(c, 0, 1, {0.55, 0.4, 0.85}, "up"); });
    t.exact("dressup_down.png", [](Canvas& c, int) { triangleArrow(c, 0, -1, {0.55, 0.4, 0.85}, "down"); });
    t.exact("particle_star.png", particleStar);
    t.exact("particle_sparkle.png", particleSparkle);
    t.exact("particle_drop.png", particleDrop);
    t.exact("particle_smoke.png", particleSmoke);
}

}  // namespace assetgen
