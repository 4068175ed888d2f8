/*
 * Copies a kept SDL texture onto the current render target with an OpenGL framebuffer blit. The
 * constructor finds the OpenGL functions and creates a framebuffer, attach ties the picture to it,
 * and copy blits from it once the renderer's state allows. A false result from copy means that the
 * caller has to draw the picture another way. The attachment is remembered by texture address, so
 * forget has to be called before that texture is destroyed. SDL goes on using the same context, so
 * the read binding is put back after each use.
 */
#include "engine/backends/sdl/gl_picture_copy.h"

#include <SDL_opengl.h>

#include <cstring>

namespace engine::sdl {

struct GlPictureCopy::Functions {
    void(GLAPIENTRY* getIntegerv)(GLenum, GLint*) = nullptr;
    GLenum(GLAPIENTRY* getError)() = nullptr;
    GLboolean(GLAPIENTRY* isEnabled)(GLenum) = nullptr;
    PFNGLGENFRAMEBUFFERSPROC genFramebuffers = nullptr;
    PFNGLDELETEFRAMEBUFFERSPROC deleteFramebuffers = nullptr;
    PFNGLBINDFRAMEBUFFERPROC bindFramebuffer = nullptr;
    PFNGLFRAMEBUFFERTEXTURE2DPROC framebufferTexture2D = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC checkFramebufferStatus = nullptr;
    PFNGLBLITFRAMEBUFFERPROC blitFramebuffer = nullptr;

    template <typename F>
    static bool find(F& f, const char* name) {
        f = reinterpret_cast<F>(SDL_GL_GetProcAddress(name));
        return f != nullptr;
    }
    // The chain stops at the first function that is not found, so a true result means every
    // pointer above is set.
    bool load() {
        return find(getIntegerv, "glGetIntegerv") && find(getError, "glGetError") &&
               find(isEnabled, "glIsEnabled") && find(genFramebuffers, "glGenFramebuffers") &&
               find(deleteFramebuffers, "glDeleteFramebuffers") &&
               find(bindFramebuffer, "glBindFramebuffer") &&
               find(framebufferTexture2D, "glFramebufferTexture2D") &&
               find(checkFramebufferStatus, "glCheckFramebufferStatus") &&
               find(blitFramebuffer, "glBlitFramebuffer");
    }
    // Errors are taken one at a time until none is left; the limit of 16 keeps the loop finite if
    // getError goes on reporting one.
    void clearErrors() const {
        for (int i = 0; i < 16 && getError() != GL_NO_ERROR; ++i) {
        }
    }
};

// Each early return leaves available_ false, which makes copy decline from then on. The exact name
// "opengl" also rules out SDL's OpenGL ES renderers.
GlPictureCopy::GlPictureCopy(SDL_Renderer* renderer) : renderer_(renderer) {
    SDL_RendererInfo info;
    if (!renderer || SDL_GetRendererInfo(renderer, &info) != 0 || std::strcmp(info.name, "opengl") != 0 ||
        !SDL_GL_GetCurrentContext())
        return;
    // Looked up once per process and shared by all instances; being static, the table outlives
    // every gl_ that points to it.
    static Functions functions;
    static const bool found = functions.load();
    if (!found) return;
    gl_ = &functions;
    // GL_MAJOR_VERSION is unknown before OpenGL 3: the query fails and leaves 0.
    GLint major = 0;
    gl_->clearErrors();
    gl_->getIntegerv(GL_MAJOR_VERSION, &major);
    gl_->clearErrors();
    if (major < 3) return;
    gl_->genFramebuffers(1, &framebuffer_);
    available_ = framebuffer_ != 0;
}

GlPictureCopy::~GlPictureCopy() {
    // A nonzero framebuffer_ implies that gl_ is set, since the constructor creates the
    // framebuffer only afterwards. Deleting it needs a current context.
    if (framebuffer_ && SDL_GL_GetCurrentContext()) gl_->deleteFramebuffers(1, &framebuffer_);
}

void GlPictureCopy::forget(const SDL_Texture* picture) {
    if (picture == attached_) attached_ = nullptr;
}

bool GlPictureCopy::attach(SDL_Texture* picture) {
    if (picture == attached_) return true;
    // SDL names no texture's OpenGL object; binding it is the one way to learn it.
    GLint name = 0;
    if (SDL_GL_BindTexture(picture, nullptr, nullptr) != 0) return false;
    gl_->getIntegerv(GL_TEXTURE_BINDING_2D, &name);
    SDL_GL_UnbindTexture(picture);
    if (name == 0) return false;
    GLint read = 0;
    gl_->getIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read);
    // Only the read binding changes, so the target SDL draws into stays bound for drawing.
    gl_->bindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    gl_->framebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, GLuint(name), 0);
    const bool complete = gl_->checkFramebufferStatus(GL_READ_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    gl_->bindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(read));
    if (!complete) return false;
    attached_ = picture;
    return true;
}

bool GlPictureCopy::copy(SDL_Texture* picture, int width, int height) {
    if (!available_ || !enabled_ || !picture || width <= 0 || height <= 0) return false;
    float sx = 1, sy = 1;
    // A blit knows nothing of SDL's scale, viewport or clip rectangle, so copy goes ahead only
    // where these would not alter the result.
    SDL_RenderGetScale(renderer_, &sx, &sy);
    SDL_Rect viewport{};
    SDL_RenderGetViewport(renderer_, &viewport);
    int outputW = 0, outputH = 0;
    // A logical size shows in the scale and the viewport.
    if (sx != 1 || sy != 1 || SDL_RenderIsClipEnabled(renderer_) || viewport.w != width ||
        viewport.h != height || SDL_GetRendererOutputSize(renderer_, &outputW, &outputH) != 0)
        return false;
    // What SDL has queued goes first; its OpenGL state is then what it set.
    if (SDL_RenderFlush(renderer_) != 0 || !attach(picture)) return false;
    GLint samples = 0;
    gl_->getIntegerv(GL_SAMPLE_BUFFERS, &samples);
    // Asked after the flush, when the state belongs to the current target. The scissor test would
    // cut the blit off, as it applies to blits too.
    if (samples != 0 || gl_->isEnabled(GL_SCISSOR_TEST)) return false;
    // A target texture holds its top row first, as the picture does; the window's rows go bottom up.
    int y0 = viewport.y, y1 = viewport.y + height;
    if (!SDL_GetRenderTarget(renderer_)) {
        // With an output and a picture 600 high and the viewport at 0, y0 is 600 and y1 is 0; the
        // reversed range makes the blit flip the rows.
        y0 = outputH - viewport.y;
        y1 = outputH - viewport.y - height;
    }
    // Older errors are dropped here, so that the check after the blit judges only the calls in
    // between.
    gl_->clearErrors();
    GLint read = 0;
    gl_->getIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read);
    gl_->bindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    gl_->blitFramebuffer(0, 0, width, height, viewport.x, y0, viewport.x + width, y1, GL_COLOR_BUFFER_BIT,
                         GL_NEAREST);
    gl_->bindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(read));
    if (gl_->getError() == GL_NO_ERROR) return true;
    available_ = false;
    return false;
}

}  // namespace engine::sdl
