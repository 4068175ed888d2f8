// Drawing helpers over cairo for the placeholder images: colours, shapes, labels and PNG output.
#pragma once

#include <cairo.h>

#include <string>

namespace assetgen {

struct Rgb {
    double r = 0, g = 0, b = 0;
    Rgb mix(Rgb o, double t) const { return {r + (o.r - r) * t, g + (o.g - g) * t, b + (o.b - b) * t}; }
    Rgb darker(double t = 0.35) const { return mix({0, 0, 0}, t); }
    Rgb lighter(double t = 0.45) const { return mix({1, 1, 1}, t); }
};

constexpr Rgb kWhite{1, 1, 1};
constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kInk{0.18, 0.12, 0.2};
constexpr Rgb kSkin{0.98, 0.83, 0.72};
constexpr Rgb kSkinShade{0.9, 0.68, 0.58};

// One image being drawn. Starts in pixel coordinates (origin top left, y down).
class Canvas {
public:
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_t* cr() const { return cr_; }
    int width() const { return width_; }
    int height() const { return height_; }

    // Switches to design-frame coordinates (y up) for an image whose centre the game places at (cx, cy),
    // so parts of one character drawn into several images line up where the game stacks them.
    void designFrame(double cx, double cy);
    // Switches to coordinates centred on the image, y up, one unit per pixel.
    void centred();

    void colour(Rgb c, double alpha = 1);
    void fill(Rgb c, double alpha = 1);  // fills and clears the current path
    void fillPreserve(Rgb c, double alpha = 1);
    void stroke(Rgb c, double width, double alpha = 1);  // strokes and clears the current path
    void paint(Rgb c, double alpha = 1);

    void ellipse(double cx, double cy, double rx, double ry);
    void circle(double cx, double cy, double r) { ellipse(cx, cy, r, r); }
    void rect(double x, double y, double w, double h);
    void roundedRect(double x, double y, double w, double h, double radius);
    // A star with `points` tips; `rotation` in degrees, 0 puts a tip straight up in y-up coordinates.
    void star(double cx, double cy, double outer, double inner, int points, double rotation = 0);
    void line(double x0, double y0, double x1, double y1);
    // Filled arrow head pointing along (dx, dy) with its tip at (x, y).
    void arrowHead(double x, double y, double dx, double dy, double size);
    // A vertical gradient over the whole image, `top` at the top edge.
    void verticalGradient(Rgb top, Rgb bottom);

    // Upright text centred on (x, y) in the current coordinates, whichever way y points.
    void text(double x, double y, const std::string& s, double size, Rgb c, bool bold = true,
              double alpha = 1);
    // Text with a dark outline so it reads on any colour.
    void outlinedText(double x, double y, const std::string& s, double size, Rgb fillColour = kWhite,
                      Rgb outline = kInk);
    // The largest text size up to `size` at which `s` fits into `maxWidth`.
    double fitTextSize(const std::string& s, double size, double maxWidth, bool bold = true);

    // Encodes the image as PNG (8-bit RGBA); returns the bytes.
    std::string png() const;

private:
    cairo_surface_t* surface_ = nullptr;
    cairo_t* cr_ = nullptr;
    int width_, height_;
};

// Colour of item n (1 based) of a catalogue: ten clearly different hues.
Rgb itemColour(int n);
// Name of that colour, for labels.
const char* itemColourName(int n);
// A colour from hue (0..360), saturation and value (0..1).
Rgb hsv(double hue, double sat, double val);

}  // namespace assetgen
