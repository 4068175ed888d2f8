// The canvas fills the screen: the 3:4 picture goes where the page puts it (clear of the safe-area
// insets and the page's buttons), and the rest of the screen shows the picture's backdrop continued,
// blurred and dimmed, following every change of the picture. A picture is drawn and shown only when it
// differs from the one on the screen.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>

#include "engine/backends/sdl/quad_painter.h"
#include "engine/draw_list.h"
#include "engine/geometry.h"
#include "host/view_mapping.h"

namespace web {

class Screen {
public:
    Screen(SDL_Window* window, SDL_Renderer* renderer, engine::sdl::QuadPainter& painter);
    ~Screen();
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    // Where the page wants the picture, in CSS pixels of the canvas's box (a 3:4 box; any other shape
    // gets the picture centred in it). No size: the picture centred in the whole canvas.
    void setBox(double x, double y, double width, double height);
    // A point of the canvas's box in CSS pixels (what pointer events give) in the design frame; points
    // off the picture lie outside 0..768 x 0..1024 and touch nothing.
    engine::Vec2 toDesign(float x, float y) const;

    // Draws the running screen and shows it, unless the same picture is on the screen already. With
    // `standIns` the ad stand-ins go over the game (a script's screenshots show the game alone).
    // True when a picture was shown.
    bool show(double interstitialSecondsLeft, bool standIns = true);
    // Before the first picture, a step a call, while it says there is more: makes the margins' textures
    // and has SDL link the shader programs the pictures draw with, by drawing nothing with each. Linking
    // waits for the graphics process to finish all the work queued before it; here little is, while in
    // the first picture the textures' uploads would be.
    bool prepare();
    // The next show() draws even an unchanged picture (the game was started again).
    void redraw() { redraw_ = true; }
    uint64_t presented() const { return presented_; }

private:
    struct Layout {
        int width = 1, height = 1;           // the canvas's drawing buffer
        float toPixelsX = 1, toPixelsY = 1;  // CSS pixels to buffer pixels
        int boxX = 0, boxY = 0;              // the box's corner, in buffer pixels
        host::ViewMapping inBox;             // the picture within the box
        host::PixelRect picture;             // the picture in the buffer
    };
    Layout layout() const;
    bool coversCanvas(const Layout& l) const;
    // The margins: the picture drawn small, halved twice (a box blur), its edges stretched outwards over
    // the rest of the canvas and darkened towards the screen's edges. Without `refresh` the copy made
    // last time is stretched again.
    void paintMargins(const engine::DrawList& list, const Layout& l, bool refresh);
    bool makeBackdropTargets();

    SDL_Window* window_;
    SDL_Renderer* renderer_;
    engine::sdl::QuadPainter& painter_;
    double boxX_ = 0, boxY_ = 0, boxW_ = 0, boxH_ = 0;
    SDL_Texture* backdrop_[3] = {};
    bool backdropFailed_ = false;
    int prepared_ = 0;            // the steps of prepare() done
    double backdropAt_ = -1e9;    // when the copy was made (ms)
    bool backdropStale_ = false;  // the copy is of an older picture than the one shown

    bool redraw_ = true;
    uint64_t presented_ = 0;
    engine::DrawList shown_;
    std::string shownOverlay_;
    int shownWidth_ = 0, shownHeight_ = 0;
    host::PixelRect shownPicture_;
};

}  // namespace web
