#pragma once
// An offscreen GLES 2 context that needs no window system: Mesa's surfaceless EGL platform with a
// framebuffer object as the colour target, or, where that platform is missing, a pbuffer on the
// default EGL display. Headless runs, screenshots and pixel tests draw into it.

#include <memory>
#include <string>

namespace engine {

class OffscreenGL {
public:
    enum class Mode {
        Auto,         // surfaceless with a framebuffer object, else a pbuffer
        PbufferOnly,  // a pbuffer on the default display
    };
    // Creates the context, makes it current and binds a width x height colour target.
    // nullptr (and one log line saying why) when no offscreen context can be had.
    static std::unique_ptr<OffscreenGL> create(int width, int height, Mode mode = Mode::Auto);
    ~OffscreenGL();
    OffscreenGL(const OffscreenGL&) = delete;
    OffscreenGL& operator=(const OffscreenGL&) = delete;

    // Makes the context current on this thread and binds its colour target.
    bool makeCurrent();
    // Leaves no context current on this thread, so that another thread can make this one current.
    void releaseCurrent();
    // Binds the colour target (the framebuffer object, or the pbuffer's default framebuffer).
    void bindTarget();
    // Changes the size of the colour target; its contents are undefined afterwards.
    bool resize(int width, int height);

    int getWidth() const { return m_width; }
    int getHeight() const { return m_height; }
    // "surfaceless" or "pbuffer".
    const std::string& getKind() const { return m_kind; }
    // The GL_RENDERER text of the context (for logs).
    std::string getRendererName() const;

private:
    OffscreenGL() = default;
    bool initSurfaceless(int width, int height, std::string& why);
    bool initPbuffer(int width, int height, std::string& why);
    bool createTarget(int width, int height, std::string& why);
    void destroyTarget();
    void terminate();

    void* m_display = nullptr;  // EGLDisplay
    void* m_context = nullptr;  // EGLContext
    void* m_surface = nullptr;  // EGLSurface (pbuffer only)
    unsigned m_framebuffer = 0;
    unsigned m_colorBuffer = 0;  // renderbuffer, or texture when m_colorIsTexture
    bool m_colorIsTexture = false;
    int m_width = 0;
    int m_height = 0;
    std::string m_kind;
};

}  // namespace engine
