// The SDL backend of the desktop player: images decoded with SDL_image, frames drawn with an SDL renderer.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend.h"
#include "engine/backends/headless/headless_backend.h"
#include "engine/backends/sdl/quad_painter.h"

namespace engine::sdl {

// Decodes image bytes with SDL_image, checked first: RGBA, row 0 at the top.
bool decodeImageBytes(const std::vector<uint8_t>& bytes, int& width, int& height, std::vector<uint8_t>& rgba);
// Decodes an image file with SDL_image from the bytes of one checked read; null when missing, damaged or
// too large, with the cause in `why` ("missing", "cannot open: Permission denied", ...).
SDL_Surface* loadImageFile(const std::string& path, std::string* why = nullptr);
// A host's own decoder, asked for an image file that passed the checks before SDL_image decodes it (the
// browser decodes the first screen's pictures off its main thread). It returns a surface of the file's
// width and height with the pixels SDL_image would give, or null to leave the file to SDL_image.
using ImageSource = SDL_Surface* (*)(const std::string& path);
void setImageSource(ImageSource source);

class SdlBackend : public Backend {
public:
    // Draws with `renderer` (a window's or a software one; not owned) into a target of `targetFormat`
    // (see QuadPainter). Sound goes to `audio` (not owned), or nowhere when it is null.
    explicit SdlBackend(SDL_Renderer* renderer, AudioBackend* audio = nullptr,
                        Uint32 targetFormat = SDL_PIXELFORMAT_UNKNOWN);

    bool decodeImageMemory(const std::vector<uint8_t>& bytes, int& width, int& height,
                           std::vector<uint8_t>& rgba) override;
    AudioBackend& audio() override { return audio_ ? *audio_ : silent_; }
    bool wantsDrawing() const override { return drawing_; }
    // Clears to black, draws the list (see QuadPainter::drawFrame) and the overlay, and shows the picture.
    // A list the same as the one last shown, onto the same output with no overlay, is neither drawn nor
    // shown again, as the player does: what is shown is already that picture.
    void present(const DrawList& list) override;

    // Draws the list and the overlay into the renderer's picture without showing it (screenshots of
    // the window read it back).
    void render(const DrawList& list);
    // Frames the host skips drawing (several game steps in one display frame) pass through quietly.
    void setDrawing(bool on) { drawing_ = on; }
    // Drawn over every frame after the scene: the ad stand-ins and the debug overlay.
    void setOverlay(std::function<void(SDL_Renderer*, const DrawList&)> overlay) {
        overlay_ = std::move(overlay);
    }
    // Called once, right after the first picture is shown.
    void setFirstPresentHook(std::function<void()> hook) { firstPresent_ = std::move(hook); }

    uint64_t framesPresented() const { return presented_; }
    QuadPainter& painter() { return painter_; }
    SDL_Renderer* renderer() const { return renderer_; }

private:
    SDL_Renderer* renderer_;
    AudioBackend* audio_;
    SilentAudio silent_;
    QuadPainter painter_;
    std::function<void(SDL_Renderer*, const DrawList&)> overlay_;
    std::function<void()> firstPresent_;
    bool drawing_ = true;
    uint64_t presented_ = 0;
    DrawList shown_;  // the list last shown
    SDL_Texture* shownTarget_ = nullptr;
    int shownWidth_ = 0, shownHeight_ = 0;
};

}  // namespace engine::sdl
