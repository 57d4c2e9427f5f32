#pragma once
// The desktop host: one resizable SDL2 window with a GLES 2 context. The mouse stands in for
// fingers (left button: one finger; right-drag or the wheel: a two-finger pinch around the cursor),
// Escape and Backspace are the back key, and window focus and minimising are reported through
// HostCallbacks.

#include <functional>
#include <string>

#include "HostOptions.h"
#include "ScriptedInput.h"
#include "engine/Types.h"

union SDL_Event;
struct SDL_Window;

namespace host {

// What the host reports about its window. The defaults log the change and, for background and
// foreground, call the running Application's handlers (or stop and start frames and music when no
// application is installed).
struct HostCallbacks {
    std::function<void(bool hasFocus)> focusChanged;
    std::function<void()> enteredBackground;  // minimised
    std::function<void()> enteredForeground;  // restored
};
HostCallbacks defaultHostCallbacks();

// Whether a window system can be reached; false with the reason in `why`.
bool canOpenDisplay(std::string& why);

class DesktopHost {
public:
    DesktopHost(const HostOptions& options, HostCallbacks callbacks);
    ~DesktopHost();
    DesktopHost(const DesktopHost&) = delete;
    DesktopHost& operator=(const DesktopHost&) = delete;

    // Reads the replay and checks the assets folder, before anything opens; false (with one line in
    // `why`) when one of them is not usable.
    bool prepare(std::string& why);
    // Opens the window and its GL context and installs renderer and sound (preparing first unless
    // that was done); false (with one line in `why`) when there is no display or no GLES 2.
    bool open(std::string& why);
    // Runs frames until the window closes, the application ends or the frame budget is spent.
    // Returns the process exit code.
    int run();
    // Handles the queued window events and runs one frame (none while minimised or stopped).
    // False once the loop should end.
    bool runFrame();
    unsigned getFrameCount() const { return m_frame; }
    SDL_Window* getWindow() const { return m_window; }

private:
    void handleEvent(const SDL_Event& event);
    void updateFrameSize();
    engine::Vec2 toPixels(int windowX, int windowY) const;
    void queuePinch(int phase, engine::Vec2 center, engine::Vec2 half);

    HostOptions m_options;
    HostCallbacks m_callbacks;
    ScriptedInput m_scripted;
    SDL_Window* m_window = nullptr;
    void* m_context = nullptr;  // SDL_GLContext
    bool m_sdlStarted = false;
    bool m_prepared = false;
    bool m_quit = false;
    unsigned m_frame = 0;
    bool m_screenshotsOk = true;
    bool m_minimised = false;
    bool m_leftDown = false;
    bool m_pinching = false;
    engine::Vec2 m_pinchCenter;  // surface pixels
    engine::Vec2 m_pinchPress;   // where the right button went down
    float m_pixelRatioX = 1.f, m_pixelRatioY = 1.f;
    int m_drawableW = 0, m_drawableH = 0;
};

}  // namespace host
