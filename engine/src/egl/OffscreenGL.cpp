/*
 * Sets up a GLES 2 context that needs no window and gives it a colour target of a chosen size.
 * create() tries the surfaceless platform first in Auto mode, where createTarget() builds a
 * framebuffer object to draw into, and otherwise uses a pbuffer, whose own framebuffer 0 is the
 * target. Later methods tell the two apart by m_surface, which is null for the surfaceless kind.
 * The init methods store each handle as soon as it is usable, so terminate() can undo an attempt
 * that failed halfway. Methods that issue GL calls need this object's context to be current on the
 * calling thread.
 */
#include "engine/OffscreenGL.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <cstdio>
#include <cstring>

#include "engine/Log.h"

namespace engine {

namespace {

// Finds a whole name in a space-separated list, since one name can be the start of another.
// Looking for EGL_KHR_image in "EGL_KHR_image_base EGL_KHR_image", the first hit is followed by an
// underscore and is passed over, and the second is accepted. A null list counts as having no
// extensions.
bool hasExtension(const char* list, const char* name) {
    if (!list || !name) return false;
    size_t len = std::strlen(name);
    for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += len) {
        // The test for the start of the list comes first, so p[-1] is not read before the buffer.
        bool startOk = p == list || p[-1] == ' ';
        bool endOk = p[len] == '\0' || p[len] == ' ';
        if (startOk && endOk) return true;
    }
    return false;
}

std::string eglErrorText(const char* what) {
    char buf[96];
    // eglGetError() also resets the error, so this has to run directly after the failing call,
    // before any other EGL call.
    std::snprintf(buf, sizeof buf, "%s failed (EGL error 0x%04x)", what, unsigned(eglGetError()));
    return buf;
}

// Initialises the display and binds GLES as this thread's API.
bool initialiseForGles(EGLDisplay display, std::string& why) {
    EGLint major = 0, minor = 0;
    if (!eglInitialize(display, &major, &minor)) {
        why = eglErrorText("eglInitialize");
        return false;
    }
    if (!eglBindAPI(EGL_OPENGL_ES_API)) {
        why = eglErrorText("eglBindAPI");
        return false;
    }
    return true;
}

// An RGBA8 GLES 2 config for the given surface type.
bool chooseGles2Config(EGLDisplay display, EGLint surfaceType, EGLConfig& config) {
    const EGLint attribs[] = {EGL_RENDERABLE_TYPE,
                              EGL_OPENGL_ES2_BIT,
                              EGL_SURFACE_TYPE,
                              surfaceType,
                              EGL_RED_SIZE,
                              8,
                              EGL_GREEN_SIZE,
                              8,
                              EGL_BLUE_SIZE,
                              8,
                              EGL_ALPHA_SIZE,
                              8,
                              EGL_NONE};
    EGLint count = 0;
    // eglChooseConfig succeeds even when nothing matches, so the count has to be checked as well.
    // The colour sizes asked for are minimums; the config returned may have more bits.
    return eglChooseConfig(display, attribs, &config, 1, &count) && count >= 1;
}

EGLContext createGles2Context(EGLDisplay display, EGLConfig config, std::string& why) {
    // Without the version attribute EGL would create a GLES 1 context.
    const EGLint attribs[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, attribs);
    if (context == EGL_NO_CONTEXT) why = eglErrorText("eglCreateContext");
    return context;
}

}  // namespace

std::unique_ptr<OffscreenGL> OffscreenGL::create(int width, int height, Mode mode) {
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) {
        log("offscreen GL: unusable size %dx%d", width, height);
        return nullptr;
    }
    std::unique_ptr<OffscreenGL> gl(new OffscreenGL());
    // "not tried" stays in the final log line when the mode skips the surfaceless attempt.
    std::string whySurfaceless = "not tried", whyPbuffer;
    if (mode == Mode::Auto) {
        if (gl->initSurfaceless(width, height, whySurfaceless)) return gl;
        // Drops whatever the failed attempt left behind, so the pbuffer attempt starts with all
        // handles null.
        gl->terminate();
    }
    if (gl->initPbuffer(width, height, whyPbuffer)) return gl;
    gl->terminate();
    log("offscreen GL unavailable: surfaceless EGL: %s; pbuffer: %s", whySurfaceless.c_str(),
        whyPbuffer.c_str());
    return nullptr;
}

OffscreenGL::~OffscreenGL() {
    terminate();
}

bool OffscreenGL::initSurfaceless(int width, int height, std::string& why) {
    // Client extensions are asked for without a display. A library that cannot answer returns
    // null, which hasExtension() takes as not supported.
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!hasExtension(clientExtensions, "EGL_MESA_platform_surfaceless")) {
        why = "the EGL library has no surfaceless platform";
        return false;
    }
    using GetPlatformDisplay = EGLDisplay (*)(EGLenum, void*, const EGLint*);
    // The extension's entry point is looked up first, then the name that became core in EGL 1.5.
    auto getPlatformDisplay =
        reinterpret_cast<GetPlatformDisplay>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay)
        getPlatformDisplay = reinterpret_cast<GetPlatformDisplay>(eglGetProcAddress("eglGetPlatformDisplay"));
    if (!getPlatformDisplay) {
        why = "eglGetPlatformDisplay is missing";
        return false;
    }
    EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY) {
        why = eglErrorText("eglGetPlatformDisplay");
        return false;
    }
    if (!initialiseForGles(display, why)) return false;
    // Stored only once the display is initialised, so after an earlier failure terminate() makes
    // no EGL calls on it.
    m_display = display;
    const char* displayExtensions = eglQueryString(display, EGL_EXTENSIONS);
    // eglMakeCurrent() below passes no surface together with a real context, which EGL allows only
    // with this extension.
    if (!hasExtension(displayExtensions, "EGL_KHR_surfaceless_context")) {
        why = "the display cannot make a context current without a surface";
        return false;
    }
    EGLConfig config = nullptr;
    // No EGL surface is created here, so the surface type does not matter. If no config fits, the
    // context can still be made without one where the display allows it, because the colour format
    // comes from createTarget() and not from the config.
    if (!chooseGles2Config(display, EGL_DONT_CARE, config)) {
        if (!hasExtension(displayExtensions, "EGL_KHR_no_config_context")) {
            why = "no GLES 2 config";
            return false;
        }
        config = EGL_NO_CONFIG_KHR;
    }
    EGLContext context = createGles2Context(display, config, why);
    if (context == EGL_NO_CONTEXT) return false;
    m_context = context;
    // This has to come before createTarget(), whose GL calls act on the current context.
    if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
        why = eglErrorText("eglMakeCurrent");
        return false;
    }
    if (!createTarget(width, height, why)) return false;
    m_kind = "surfaceless";
    return true;
}

bool OffscreenGL::initPbuffer(int width, int height, std::string& why) {
    EGLDisplay display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    if (display == EGL_NO_DISPLAY) {
        why = eglErrorText("eglGetDisplay");
        return false;
    }
    if (!initialiseForGles(display, why)) return false;
    m_display = display;
    EGLConfig config = nullptr;
    if (!chooseGles2Config(display, EGL_PBUFFER_BIT, config)) {
        why = "no GLES 2 pbuffer config";
        return false;
    }
    const EGLint surfaceAttribs[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    EGLSurface surface = eglCreatePbufferSurface(display, config, surfaceAttribs);
    if (surface == EGL_NO_SURFACE) {
        why = eglErrorText("eglCreatePbufferSurface");
        return false;
    }
    // Stored before the context is made, so terminate() destroys the surface if a later step
    // fails.
    m_surface = surface;
    EGLContext context = createGles2Context(display, config, why);
    if (context == EGL_NO_CONTEXT) return false;
    m_context = context;
    if (!eglMakeCurrent(display, surface, surface, context)) {
        why = eglErrorText("eglMakeCurrent");
        return false;
    }
    m_width = width;
    m_height = height;
    m_kind = "pbuffer";
    // m_framebuffer stays 0 in this mode, so bindTarget() selects the pbuffer itself.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    return true;
}

// Builds the framebuffer object and its colour storage in the current context. It overwrites
// m_framebuffer and m_colorBuffer, so an older target must be destroyed first, as resize() does.
// On failure it removes what it made and leaves both ids at 0.
bool OffscreenGL::createTarget(int width, int height, std::string& why) {
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    glGenFramebuffers(1, &m_framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    if (hasExtension(extensions, "GL_OES_rgb8_rgba8")) {
        // Renderbuffer and texture ids share m_colorBuffer; this flag tells destroyTarget() which
        // delete call fits.
        m_colorIsTexture = false;
        glGenRenderbuffers(1, &m_colorBuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, m_colorBuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8_OES, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_colorBuffer);
    } else {
        // Without 8-bit renderbuffers an RGBA texture is the colour target.
        m_colorIsTexture = true;
        glGenTextures(1, &m_colorBuffer);
        glBindTexture(GL_TEXTURE_2D, m_colorBuffer);
        // In GLES 2 a texture whose sides are not powers of two is complete for sampling only with
        // edge clamping and a filter that uses no mipmaps.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // The null pointer reserves the storage without filling it, so the first picture has to
        // start with a clear.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glBindTexture(GL_TEXTURE_2D, 0);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_colorBuffer, 0);
    }
    // Storage calls report no result here; a size or format that the driver cannot render to shows
    // up in this status.
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        char buf[80];
        std::snprintf(buf, sizeof buf, "the %dx%d framebuffer is incomplete (0x%04x)", width, height,
                      unsigned(status));
        why = buf;
        destroyTarget();
        return false;
    }
    m_width = width;
    m_height = height;
    glViewport(0, 0, width, height);
    return true;
}

void OffscreenGL::destroyTarget() {
    if (m_framebuffer) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &m_framebuffer);
        m_framebuffer = 0;
    }
    if (m_colorBuffer) {
        if (m_colorIsTexture)
            glDeleteTextures(1, &m_colorBuffer);
        else
            glDeleteRenderbuffers(1, &m_colorBuffer);
        m_colorBuffer = 0;
    }
}

// Takes the object back to its empty state from any stage of setup, as each handle is tested
// before use. A second call finds m_display null and only resets fields.
void OffscreenGL::terminate() {
    if (m_display) {
        EGLDisplay display = static_cast<EGLDisplay>(m_display);
        // GL ids mean something only inside their own context. With another context current,
        // deleting them could hit that context's objects, so they are then left to go with the
        // context.
        if (m_context && eglGetCurrentContext() == static_cast<EGLContext>(m_context)) destroyTarget();
        // EGL puts off destroying a context while it is current, so it is unbound first.
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (m_context) eglDestroyContext(display, static_cast<EGLContext>(m_context));
        if (m_surface) eglDestroySurface(display, static_cast<EGLSurface>(m_surface));
        // The display is shared by every context of the process; leaving it initialised is harmless
        // and keeps a second OffscreenGL of the same process working.
    }
    m_display = m_context = m_surface = nullptr;
    m_framebuffer = m_colorBuffer = 0;
    m_width = m_height = 0;
}

bool OffscreenGL::makeCurrent() {
    if (!m_display || !m_context) return false;
    EGLSurface surface = m_surface ? static_cast<EGLSurface>(m_surface) : EGL_NO_SURFACE;
    if (!eglMakeCurrent(static_cast<EGLDisplay>(m_display), surface, surface,
                        static_cast<EGLContext>(m_context)))
        return false;
    // The framebuffer binding and the viewport belong to the context, so this undoes whatever was
    // last set there.
    bindTarget();
    return true;
}

void OffscreenGL::releaseCurrent() {
    // A context can be current on only one thread at a time, so this thread has to let go before
    // another can take it.
    if (m_display) eglMakeCurrent(static_cast<EGLDisplay>(m_display), EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

void OffscreenGL::bindTarget() {
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    glViewport(0, 0, m_width, m_height);
}

// Gives the target a new size; the same size is a quick success that keeps the picture. Otherwise
// the contents are not carried over in either mode, so the caller has to draw again.
bool OffscreenGL::resize(int width, int height) {
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) return false;
    if (width == m_width && height == m_height) return true;
    // Surfaceless mode: only the framebuffer object is rebuilt, and the context stays as it is.
    if (!m_surface) {
        destroyTarget();
        std::string why;
        if (!createTarget(width, height, why)) {
            log("offscreen GL: resize to %dx%d failed: %s", width, height, why.c_str());
            return false;
        }
        return true;
    }
    // A pbuffer has a fixed size: make a new one from the same config.
    EGLDisplay display = static_cast<EGLDisplay>(m_display);
    EGLint configId = 0;
    // Asking the context for its config id and choosing by that id gives a surface that fits the
    // existing context. EGL ignores other criteria once an id is given.
    eglQueryContext(display, static_cast<EGLContext>(m_context), EGL_CONFIG_ID, &configId);
    const EGLint pick[] = {EGL_CONFIG_ID, configId, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    if (!eglChooseConfig(display, pick, &config, 1, &count) || count < 1) return false;
    const EGLint surfaceAttribs[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    EGLSurface surface = eglCreatePbufferSurface(display, config, surfaceAttribs);
    if (surface == EGL_NO_SURFACE) return false;
    // The old surface is destroyed only after the new one is current. If the switch fails, the new
    // one is destroyed and m_surface still holds the old one with its size.
    if (!eglMakeCurrent(display, surface, surface, static_cast<EGLContext>(m_context))) {
        eglDestroySurface(display, surface);
        return false;
    }
    eglDestroySurface(display, static_cast<EGLSurface>(m_surface));
    m_surface = surface;
    m_width = width;
    m_height = height;
    // GL sets the viewport by itself only when a context first becomes current, not when its
    // surface changes.
    glViewport(0, 0, width, height);
    return true;
}

std::string OffscreenGL::getRendererName() const {
    const GLubyte* name = glGetString(GL_RENDERER);
    return name ? reinterpret_cast<const char*>(name) : std::string("unknown");
}

}  // namespace engine
