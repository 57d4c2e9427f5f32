/*
 * Runs a game inside an SDL window by turning window, mouse and key events into the touches, back
 * keys and callbacks the engine understands. Control goes through prepare(), open() and then
 * run(), which repeats runFrame() until it returns false; the destructor undoes whatever open()
 * got done. Each runFrame() feeds scripted touches, drains the SDL events, lets the Director run
 * and draw, takes due screenshots and swaps. Live touches go through queueTouches(), so a
 * recording gets them too. The left-button finger and the pinch share touch ids, so m_leftDown and
 * m_pinching are kept from being true together.
 */
#include "DesktopHost.h"

#include <SDL.h>

#include <chrono>
#include <cmath>
#include <memory>

#include "HostRuntime.h"
#include "JniUtils.h"
#include "engine/Application.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/GLES2Renderer.h"
#include "engine/Log.h"
#include "engine/SdlAudio.h"
#include "engine/Touch.h"

namespace host {

using namespace engine;

namespace {

// Half the distance between the two pretend fingers of a pinch when it starts, in pixels.
constexpr float kPinchHalfSpan = 60.f;
// Lower limit for a dragged pinch, in pixels from its centre: the two fingers stay at least 16
// pixels apart instead of meeting in one point, where their distance would be zero.
constexpr float kPinchMinHalfSpan = 8.f;
// One wheel notch scales the finger distance by this.
constexpr float kWheelStep = 1.15f;

// SDL falls back to drivers that show nothing ("offscreen", "dummy") when no window system is
// there; they count as a display only when asked for by name.
bool isRealDisplay(std::string& why) {
    // SDL returns null here when no video driver is running, and a std::string must not be built
    // from null.
    const char* driver = SDL_GetCurrentVideoDriver();
    std::string name = driver ? driver : "";
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    // With SDL_VIDEODRIVER unset, a fallback to "offscreen" is refused; with
    // SDL_VIDEODRIVER=offscreen the names match and the check goes on to the display count.
    if ((name == "offscreen" || name == "dummy") && !(asked && name == asked)) {
        why = "no window system (DISPLAY / WAYLAND_DISPLAY not usable)";
        return false;
    }
    if (SDL_GetNumVideoDisplays() < 1) {
        why = "the video driver reports no display";
        return false;
    }
    return true;
}

// Without a runtime directory no Wayland compositor can be reached, and probing for one only
// prints noise; the other drivers are tried as usual.
void skipUnreachableWayland() {
    // This has to run before SDL_Init, which picks the driver. A driver named in the environment
    // is left alone.
    if (SDL_getenv("SDL_VIDEODRIVER") || SDL_getenv("XDG_RUNTIME_DIR")) return;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,kmsdrm,offscreen,dummy");
}

}  // namespace

// Background and foreground are mirror images: what the first stops without an Application, the
// second starts again, so a change to one branch needs its counterpart in the other.
HostCallbacks defaultHostCallbacks() {
    HostCallbacks callbacks;
    callbacks.focusChanged = [](bool hasFocus) {
        log("desktop: window focus %s", hasFocus ? "gained" : "lost");
        JniUtils::WindowFocusChanged(hasFocus);
    };
    callbacks.enteredBackground = [] {
        log("desktop: minimised; going to the background");
        if (Application* app = Application::getInstance()) {
            app->applicationDidEnterBackground();
        } else {
            Director::getInstance()->stopAnimation();
            Audio::backend()->pauseBackgroundMusic();
            Audio::backend()->pauseAllEffects();
        }
    };
    callbacks.enteredForeground = [] {
        log("desktop: restored; back in the foreground");
        if (Application* app = Application::getInstance()) {
            app->applicationWillEnterForeground();
        } else {
            Director::getInstance()->startAnimation();
            Audio::backend()->resumeBackgroundMusic();
            Audio::backend()->resumeAllEffects();
        }
    };
    return callbacks;
}

// Starts video just to look at the driver, then shuts it down again. SDL_Quit ends every SDL
// subsystem, so this belongs before open(), not beside a host whose window is already up.
bool canOpenDisplay(std::string& why) {
    skipUnreachableWayland();
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        why = SDL_GetError();
        if (why.empty()) why = "no video driver";
        return false;
    }
    bool ok = isRealDisplay(why);
    SDL_Quit();
    return ok;
}

// The options are the host's own copy, because loading a replay may write its world and level into
// them.
DesktopHost::DesktopHost(const HostOptions& options, HostCallbacks callbacks)
    : m_options(options), m_callbacks(std::move(callbacks)) {}

DesktopHost::~DesktopHost() {
    // GL objects and the sound device go before the context and SDL do.
    Director::getInstance()->setRenderer(std::make_unique<NullRenderer>());
    Audio::setBackend(std::make_unique<SilentAudio>());
    // Each step is guarded because open() can fail half-way, leaving for example a window without
    // a context.
    if (m_context) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(m_context));
    if (m_window) SDL_DestroyWindow(m_window);
    if (m_sdlStarted) SDL_Quit();
}

// The replay is loaded first because it may fill in the level that checkContent() then sees in
// m_options. Success is remembered, so open() after an explicit prepare() does not load the replay
// twice; a failure is not, and the next call tries again.
bool DesktopHost::prepare(std::string& why) {
    if (m_prepared) return true;
    // A level that cannot be loaded is shown as such inside the game, so only the assets count here.
    if (!m_scripted.load(m_options, why) || !checkContent(m_options, false, why)) return false;
    m_prepared = true;
    return true;
}

bool DesktopHost::open(std::string& why) {
    if (!prepare(why)) return false;
    skipUnreachableWayland();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        why = std::string("no display (") + SDL_GetError() + ")";
        return false;
    }
    // Set as soon as SDL runs, so that the destructor quits it even when a later step here returns
    // false.
    m_sdlStarted = true;
    std::string noDisplay;
    if (!isRealDisplay(noDisplay)) {
        why = "no display: " + noDisplay;
        return false;
    }
    // SDL reads these attributes when the window and context are created; setting them afterwards
    // would have no effect on either.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    m_window = SDL_CreateWindow("TumbleArc 2", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                m_options.width, m_options.height,
                                SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!m_window) {
        why = std::string("the window does not open (") + SDL_GetError() + ")";
        return false;
    }
    SDL_SetWindowMinimumSize(m_window, 200, 120);
    m_context = SDL_GL_CreateContext(m_window);
    if (!m_context) {
        why = std::string("no GLES 2 context for the window (") + SDL_GetError() + ")";
        return false;
    }
    SDL_GL_MakeCurrent(m_window, static_cast<SDL_GLContext>(m_context));
    if (SDL_GL_SetSwapInterval(1) != 0) log("desktop: no vsync here; frames are paced by the clock");
    log("desktop: %s video, GLES 2 context", SDL_GetCurrentVideoDriver());

    if (!SdlAudio::installIfAvailable()) log("desktop: playing without sound");

    Director* director = Director::getInstance();
    director->setRenderer(std::make_unique<GLES2Renderer>());
    // Must follow setRenderer(): the surface size is handed to the current renderer only if that
    // is a GLES2Renderer.
    updateFrameSize();
    director->setDesignResolutionSize(800.f, 480.f, ResolutionPolicy::NoBorder);
    director->setAnimationInterval(1.0 / 60.0);
    // A script plays, and a recording is made, in steps of exactly 1/60 s as on the headless host,
    // so the same touches land on the same physics whatever the window's frames took.
    if (!m_options.replayPath.empty() || !m_options.recordPath.empty())
        director->setFixedDeltaTime(1.f / 60.f);
    // The content starts last, once renderer, sound, frame size and design resolution are in
    // place.
    startContent(m_options);
    m_scripted.started();
    return true;
}

// Mouse events come in window units while the surface is measured in pixels, and the two differ on
// high-density displays. An 800x480 window with a 1600x960 drawable gives ratios of 2, so
// toPixels() maps (100, 50) to (200, 100).
void DesktopHost::updateFrameSize() {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(m_window, &ww, &wh);
    SDL_GL_GetDrawableSize(m_window, &m_drawableW, &m_drawableH);
    // A zero size would divide by zero below; the earlier ratios and frame size stay in force
    // instead.
    if (ww <= 0 || wh <= 0 || m_drawableW <= 0 || m_drawableH <= 0) return;
    m_pixelRatioX = float(m_drawableW) / float(ww);
    m_pixelRatioY = float(m_drawableH) / float(wh);
    Director* director = Director::getInstance();
    director->setFrameSize(float(m_drawableW), float(m_drawableH));
    if (auto* gles = dynamic_cast<GLES2Renderer*>(director->getRenderer()))
        gles->setSurfaceSize(m_drawableW, m_drawableH);
}

Vec2 DesktopHost::toPixels(int windowX, int windowY) const {
    return Vec2(float(windowX) * m_pixelRatioX, float(windowY) * m_pixelRatioY);
}

// The fingers lie at opposite offsets from the centre, so the midpoint stays put however `half`
// changes. Id 0 is also the left button's finger.
void DesktopHost::queuePinch(int phase, Vec2 center, Vec2 half) {
    queueTouches(phase, {0, 1}, {center + half, center - half});
}

void DesktopHost::handleEvent(const SDL_Event& event) {
    Director* director = Director::getInstance();
    switch (event.type) {
        case SDL_QUIT:
            // Only a flag: runFrame() looks at it after the event queue is drained.
            m_quit = true;
            break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    m_quit = true;
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    updateFrameSize();
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    if (m_callbacks.focusChanged) m_callbacks.focusChanged(true);
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    // A finger held down while the window loses focus never lifts: cancel it.
                    if (m_leftDown) queueTouches(int(TouchPhase::Cancelled), {0}, {Vec2()});
                    if (m_pinching)
                        queuePinch(int(TouchPhase::Cancelled), m_pinchCenter, Vec2(kPinchHalfSpan, 0));
                    // With both flags cleared, a button released later matches no gesture and
                    // queues no second end for the cancelled touch.
                    m_leftDown = m_pinching = false;
                    if (m_callbacks.focusChanged) m_callbacks.focusChanged(false);
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                    if (!m_minimised) {
                        m_minimised = true;
                        if (m_callbacks.enteredBackground) m_callbacks.enteredBackground();
                    }
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                    // Restoring may bring both events, and a window can be shown without having
                    // been minimised; the flag lets the callback run once per minimise.
                    if (m_minimised) {
                        m_minimised = false;
                        if (m_callbacks.enteredForeground) m_callbacks.enteredForeground();
                    }
                    break;
                default:
                    break;
            }
            break;
        case SDL_KEYDOWN:
            // Key repeats are skipped, so holding Escape counts as one back press.
            if (!event.key.repeat &&
                (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_BACKSPACE ||
                 event.key.keysym.sym == SDLK_AC_BACK))
                director->queueBackKey();
            break;
        case SDL_MOUSEBUTTONDOWN: {
            Vec2 p = toPixels(event.button.x, event.button.y);
            if (event.button.button == SDL_BUTTON_LEFT && !m_pinching && !m_leftDown) {
                m_leftDown = true;
                queueTouches(int(TouchPhase::Began), {0}, {p});
            } else if (event.button.button == SDL_BUTTON_RIGHT && !m_leftDown && !m_pinching) {
                m_pinching = true;
                // The centre stays at the press point for the whole drag; only the offset of the
                // fingers follows the mouse.
                m_pinchCenter = m_pinchPress = p;
                queuePinch(int(TouchPhase::Began), m_pinchCenter, Vec2(kPinchHalfSpan, 0));
            }
            break;
        }
        case SDL_MOUSEMOTION: {
            Vec2 p = toPixels(event.motion.x, event.motion.y);
            if (m_leftDown) {
                queueTouches(int(TouchPhase::Moved), {0}, {p});
            } else if (m_pinching) {
                // Dragging away from where the button went down spreads the fingers, towards closes them.
                Vec2 half = Vec2(kPinchHalfSpan, 0) + (p - m_pinchPress);
                // Dragging 30 pixels right gives a half span of (90, 0). Dragging 55 left gives
                // (5, 0), which is stretched by 8 / 5 to (8, 0); at exactly 60 left the length is
                // 0 and has no direction to keep, so a horizontal one is used.
                float len = half.length();
                if (len < kPinchMinHalfSpan)
                    half = len > 0.f ? half * (kPinchMinHalfSpan / len) : Vec2(kPinchMinHalfSpan, 0);
                queuePinch(int(TouchPhase::Moved), m_pinchCenter, half);
            }
            break;
        }
        case SDL_MOUSEBUTTONUP: {
            Vec2 p = toPixels(event.button.x, event.button.y);
            if (event.button.button == SDL_BUTTON_LEFT && m_leftDown) {
                m_leftDown = false;
                queueTouches(int(TouchPhase::Ended), {0}, {p});
            } else if (event.button.button == SDL_BUTTON_RIGHT && m_pinching) {
                m_pinching = false;
                Vec2 half = Vec2(kPinchHalfSpan, 0) + (p - m_pinchPress);
                if (half.length() < kPinchMinHalfSpan) half = Vec2(kPinchMinHalfSpan, 0);
                queuePinch(int(TouchPhase::Ended), m_pinchCenter, half);
            }
            break;
        }
        case SDL_MOUSEWHEEL: {
            // A wheel pinch would reuse the touch ids of the gesture in progress.
            if (m_leftDown || m_pinching) break;
            int steps = event.wheel.y;
            // SDL reports reversed values under flipped ("natural") scrolling; negating them
            // restores the usual sign.
            if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) steps = -steps;
            if (steps == 0) break;
#if SDL_VERSION_ATLEAST(2, 26, 0)
            Vec2 c = toPixels(event.wheel.mouseX, event.wheel.mouseY);
#else
            int mx = 0, my = 0;
            SDL_GetMouseState(&mx, &my);
            Vec2 c = toPixels(mx, my);
#endif
            // One quick pinch per wheel event: fingers go down, spread (or close), lift.
            float f = std::pow(kWheelStep, float(steps));
            // One notch up moves each finger from 60 to 69 pixels off the centre, two notches to
            // about 79, one notch down to about 52. The gesture ends within this event, so
            // m_pinching is not needed.
            queuePinch(int(TouchPhase::Began), c, Vec2(kPinchHalfSpan, 0));
            queuePinch(int(TouchPhase::Moved), c, Vec2(kPinchHalfSpan * f, 0));
            queuePinch(int(TouchPhase::Ended), c, Vec2(kPinchHalfSpan * f, 0));
            break;
        }
        default:
            break;
    }
}

bool DesktopHost::runFrame() {
    using Clock = std::chrono::steady_clock;
    Director* director = Director::getInstance();
    m_scripted.beforeFrame();
    SDL_Event event;
    while (SDL_PollEvent(&event)) handleEvent(event);
    if (m_quit) return false;
    // Waiting with a null event leaves it in the queue for the next call to handle. The 100 ms
    // limit keeps the loop turning, and m_frame stands still, so idle time does not use up the
    // frame budget.
    if (m_minimised || !director->isAnimating()) {
        // No frames while minimised or stopped: sleep until something happens.
        SDL_WaitEventTimeout(nullptr, 100);
        return true;
    }
    Clock::time_point start = Clock::now();
    director->mainLoop();
    ++m_frame;
    // Frames count from 1. The picture is read before the swap, since the back buffer's contents
    // are undefined after it. A failed write does not stop the run but changes the exit code.
    for (const ScheduledScreenshot& shot : m_options.screenshots)
        if (shot.frame == m_frame && !writeScreenshot(*director->getRenderer(), shot.path))
            m_screenshotsOk = false;
    SDL_GL_SwapWindow(m_window);
    if (director->isEnded()) return false;
    // A budget of 0 means no limit.
    if (m_options.frames && m_frame >= m_options.frames) return false;
    // Vsync usually holds the swap until the next refresh; where it does not, sleep the rest of
    // the frame interval.
    double interval = director->getAnimationInterval();
    double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    // The fraction is cut off: at 1/60 s with 10 ms used, 6.67 ms remain and the delay is 6 ms.
    if (elapsed < interval) SDL_Delay(Uint32((interval - elapsed) * 1000.0));
    return true;
}

// The exit code is 0 only if every requested screenshot was reached and written and the recording,
// if any, was saved. A shot planned for frame 300 fails a run that ended at frame 120. The
// recording is written here, so a caller driving runFrame() by itself does not get one.
int DesktopHost::run() {
    while (runFrame()) {
    }
    for (const ScheduledScreenshot& shot : m_options.screenshots) {
        if (shot.frame > m_frame) {
            logError("screenshot %s: frame %u was never reached", shot.path.c_str(), shot.frame);
            m_screenshotsOk = false;
        }
    }
    // The screenshot flag also carries a failed recording into the exit code.
    if (!m_scripted.finish()) m_screenshotsOk = false;
    return m_screenshotsOk ? 0 : 1;
}

}  // namespace host
