// Drawing helpers over cairo: shapes, upright labels and PNG encoding.
#include "tools/assetgen/canvas.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace assetgen {

namespace {

// Wraps one cairo image surface and its context. Shape methods add outlines to the current path;
// fill and stroke paint that path and empty it, while fillPreserve keeps it for an outline. Path,
// source colour, line width and matrix are state shared through the context, so the coordinate
// frame must be chosen before the shapes that rely on it. png() then reads the pixels back through
// a callback that appends to a string.
cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

void selectFont(cairo_t* cr, bool bold) {
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
}

}  // namespace

// cairo_create on a failed surface returns a context in the error state, so one status check
// covers both calls.
Canvas::Canvas(int width, int height) : width_(width), height_(height) {
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cr_ = cairo_create(surface_);
    if (cairo_status(cr_) != CAIRO_STATUS_SUCCESS) throw std::runtime_error("cairo could not make a surface");
    cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
}

Canvas::~Canvas() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

// Starts from the identity, so a call replaces the earlier frame. On a 200 by 100 image with (cx,
// cy) = (30, 40) the translation is (70, 90), which puts design point (30, 40) on pixel (100, 50).
void Canvas::designFrame(double cx, double cy) {
    cairo_identity_matrix(cr_);
    cairo_translate(cr_, width_ / 2.0 - cx, height_ / 2.0 + cy);
    cairo_scale(cr_, 1, -1);
}

void Canvas::centred() {
    cairo_identity_matrix(cr_);
    cairo_translate(cr_, width_ / 2.0, height_ / 2.0);
    cairo_scale(cr_, 1, -1);
}

void Canvas::colour(Rgb c, double alpha) { cairo_set_source_rgba(cr_, c.r, c.g, c.b, alpha); }

void Canvas::fill(Rgb c, double alpha) {
    colour(c, alpha);
    cairo_fill(cr_);
}

void Canvas::fillPreserve(Rgb c, double alpha) {
    colour(c, alpha);
    cairo_fill_preserve(cr_);
}

void Canvas::stroke(Rgb c, double width, double alpha) {
    colour(c, alpha);
    cairo_set_line_width(cr_, width);
    cairo_stroke(cr_);
}

void Canvas::paint(Rgb c, double alpha) {
    colour(c, alpha);
    cairo_paint(cr_);
}

// Cairo keeps the path across the restore, so a later stroke has an even width despite the scale.
// The new sub-path stops a joining line from a current point left behind, for example by text().
// Both radii must be non-zero, because cairo rejects a scale of 0.
void Canvas::ellipse(double cx, double cy, double rx, double ry) {
    cairo_save(cr_);
    cairo_translate(cr_, cx, cy);
    cairo_scale(cr_, rx, ry);
    cairo_new_sub_path(cr_);
    cairo_arc(cr_, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr_);
}

void Canvas::rect(double x, double y, double w, double h) { cairo_rectangle(cr_, x, y, w, h); }

void Canvas::roundedRect(double x, double y, double w, double h, double radius) {
    if (w < 0) x += w, w = -w;
    if (h < 0) y += h, h = -h;
    // Keeps the corners from overlapping: w 20, h 10 and radius 8 give r 5. Cairo joins the four
    // arcs with the straight sides.
    double r = std::min({radius, w / 2, h / 2});
    cairo_new_sub_path(cr_);
    cairo_arc(cr_, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr_, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr_, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr_, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr_);
}

void Canvas::star(double cx, double cy, double outer, double inner, int points, double rotation) {
    cairo_new_sub_path(cr_);
    for (int i = 0; i < points * 2; ++i) {
        double a = (90 + rotation) * M_PI / 180 + i * M_PI / points;
        double r = i % 2 == 0 ? outer : inner;
        double x = cx + std::cos(a) * r, y = cy + std::sin(a) * r;
        if (i == 0)
            cairo_move_to(cr_, x, y);
        else
            cairo_line_to(cr_, x, y);
    }
    cairo_close_path(cr_);
}

void Canvas::line(double x0, double y0, double x1, double y1) {
    cairo_move_to(cr_, x0, y0);
    cairo_line_to(cr_, x1, y1);
}

void Canvas::arrowHead(double x, double y, double dx, double dy, double size) {
    double len = std::hypot(dx, dy);
    if (len == 0) return;
    dx /= len, dy /= len;
    // The direction turned by 90 degrees. A tip at (0, 0) pointing along (1, 0) with size 10 gets
    // base corners (-10, 7) and (-10, -7).
    double px = -dy, py = dx;
    cairo_move_to(cr_, x, y);
    cairo_line_to(cr_, x - dx * size + px * size * 0.7, y - dy * size + py * size * 0.7);
    cairo_line_to(cr_, x - dx * size - px * size * 0.7, y - dy * size - py * size * 0.7);
    cairo_close_path(cr_);
}

void Canvas::verticalGradient(Rgb top, Rgb bottom) {
    cairo_save(cr_);
    // The gradient is laid out in pixels from the top row, so a y-up frame would flip and shift
    // it.
    cairo_identity_matrix(cr_);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, height_);
    cairo_pattern_add_color_stop_rgb(p, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(p, 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr_, p);
    cairo_paint(cr_);
    cairo_pattern_destroy(p);
    cairo_restore(cr_);
}

double Canvas::fitTextSize(const std::string& s, double size, double maxWidth, bool bold) {
    selectFont(cr_, bold);
    // If no size above 5 fits, the last step is returned unmeasured: 12 comes back as 5.
    for (; size > 5; size -= 1) {
        cairo_set_font_size(cr_, size);
        cairo_text_extents_t ext;
        cairo_text_extents(cr_, s.c_str(), &ext);
        if (ext.x_advance <= maxWidth) break;
    }
    return size;
}

void Canvas::text(double x, double y, const std::string& s, double size, Rgb c, bool bold, double alpha) {
    cairo_save(cr_);
    cairo_translate(cr_, x, y);
    cairo_matrix_t m;
    cairo_get_matrix(cr_, &m);
    // A negative yy means y points up, which would mirror the glyphs, so y is flipped again around
    // (x, y).
    if (m.yy < 0) cairo_scale(cr_, 1, -1);
    selectFont(cr_, bold);
    cairo_set_font_size(cr_, size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr_, s.c_str(), &ext);
    // Centres the inked box, not the advance: x_bearing 1, width 20, y_bearing -12 and height 12
    // start the pen at (-11, 6).
    cairo_move_to(cr_, -ext.x_bearing - ext.width / 2, -ext.y_bearing - ext.height / 2);
    colour(c, alpha);
    cairo_show_text(cr_, s.c_str());
    cairo_restore(cr_);
}

void Canvas::outlinedText(double x, double y, const std::string& s, double size, Rgb fillColour,
                          Rgb outline) {
    cairo_save(cr_);
    cairo_translate(cr_, x, y);
    cairo_matrix_t m;
    cairo_get_matrix(cr_, &m);
    if (m.yy < 0) cairo_scale(cr_, 1, -1);
    selectFont(cr_, true);
    cairo_set_font_size(cr_, size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr_, s.c_str(), &ext);
    cairo_move_to(cr_, -ext.x_bearing - ext.width / 2, -ext.y_bearing - ext.height / 2);
    cairo_text_path(cr_, s.c_str());
    colour(outline);
    cairo_set_line_width(cr_, std::max(1.5, size / 7));
    // The line straddles the glyph edge and the fill then covers its inner half: size 21 gives
    // width 3, of which 1.5 shows. The path must be empty before the call, or leftovers are
    // stroked too.
    cairo_stroke_preserve(cr_);
    colour(fillColour);
    cairo_fill(cr_);
    cairo_restore(cr_);
}

std::string Canvas::png() const {
    cairo_surface_flush(surface_);
    std::string bytes;
    if (cairo_surface_write_to_png_stream(surface_, appendBytes, &bytes) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cairo could not encode a PNG");
    return bytes;
}

Rgb hsv(double hue, double sat, double val) {
    // Hue 30, sat 0.5, val 0.8 give c 0.4, h 0.5, x 0.2 and m 0.4, so the result is (0.8, 0.6,
    // 0.4). Hue 360 wraps to 0.
    double c = val * sat, h = std::fmod(hue, 360.0) / 60.0;
    double x = c * (1 - std::fabs(std::fmod(h, 2.0) - 1));
    double r = 0, g = 0, b = 0;
    if (h < 1)
        r = c, g = x;
    else if (h < 2)
        r = x, g = c;
    else if (h < 3)
        g = c, b = x;
    else if (h < 4)
        g = x, b = c;
    else if (h < 5)
        r = x, b = c;
    else
        r = c, b = x;
    double m = val - c;
    return {r + m, g + m, b + m};
}

namespace {
struct NamedColour {
    Rgb rgb;
    const char* name;
};
constexpr NamedColour kItemColours[10] = {
    {{0.86, 0.13, 0.2}, "red"},     {{0.97, 0.55, 0.1}, "orange"}, {{0.95, 0.82, 0.15}, "yellow"},
    {{0.2, 0.68, 0.28}, "green"},   {{0.08, 0.66, 0.7}, "teal"},   {{0.2, 0.38, 0.9}, "blue"},
    {{0.56, 0.24, 0.82}, "purple"}, {{0.97, 0.45, 0.7}, "pink"},   {{0.55, 0.33, 0.18}, "brown"},
    {{0.16, 0.16, 0.2}, "black"},
};
}  // namespace

// C++ % keeps the sign, so 10 is added before the second %: item 0 gives index 9 (black) and item
// 11 index 0 (red).
Rgb itemColour(int n) { return kItemColours[((n - 1) % 10 + 10) % 10].rgb; }
const char* itemColourName(int n) { return kItemColours[((n - 1) % 10 + 10) % 10].name; }

}  // namespace assetgen
