// The desktop window's input and lifecycle, driven with synthetic SDL events on a private virtual
// X server: mouse buttons, drags and the wheel become touches, keys the back key, resizing the
// window resizes the surface, minimising and focus reach the host callbacks.

#include <SDL.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "DesktopHost.h"
#include "engine/Director.h"
#include "engine/Scene.h"

// Starts a virtual X server once for the suite, opens a fresh desktop host on it for each test,
// and checks what a recording layer and the host callbacks receive. The fixture's helpers put
// events into SDL's queue, where they wait until the test calls runFrame, so a whole gesture can
// be queued and then handled in one frame. The server has to be up and DISPLAY set before a host
// opens. SetUp then swaps in the recorder's scene and empties both lists, so the indexes in a test
// count from its own first event. TearDown destroys the host before it resets the Director.
extern char** environ;

// Sanitizer builds: opening and closing SDL windows several times in one process leaves
// allocations of the window system's libraries (D-Bus, the unloaded X11 GL driver) behind, which
// the leak checker cannot tell from ours by name. Leak checking stays on for the headless runs.
extern "C" const char* __asan_default_options() {
    // The sanitizer runtime finds this function by its C name and reads the options at start-up,
    // before main runs, so setting them from a test would be too late.
    return "detect_leaks=0";
}

namespace {

using namespace engine;

// An Xvfb of our own, so the test neither needs nor disturbs the user's display.
class VirtualDisplay {
public:
    // Launches Xvfb with the write end of a pipe and waits for the display number to come back
    // through it. Returns true only after a whole line has arrived and DISPLAY is set. If the wait
    // fails, m_pid keeps the child's id, so the destructor still ends it.
    bool start() {
        int fds[2];
        if (pipe(fds) != 0) return false;
        std::string fd = std::to_string(fds[1]);
        // With -displayfd the server picks a free display number itself and writes it to the given
        // descriptor, so no fixed number can clash with a running display.
        std::vector<std::string> args = {"Xvfb",        "-displayfd", fd,    "-screen", "0",
                                         "1280x800x24", "-nolisten",  "tcp", "-noreset"};
        std::vector<char*> argv;
        // The pointers lead into the strings of args, so args must stay unchanged until the spawn
        // call has returned.
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        int rc = posix_spawnp(&m_pid, "Xvfb", &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        // The child holds its own copy of the write end. If this one stayed open, an Xvfb that
        // exits early would not end the pipe, and the loop below would sit out its whole timeout.
        close(fds[1]);
        // posix_spawnp returns the error number directly. The pid is unspecified after a failure,
        // so it goes back to -1 to keep the destructor from signalling some other process.
        if (rc != 0) {
            close(fds[0]);
            m_pid = -1;
            return false;
        }
        // Xvfb writes its display number once it accepts clients.
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        // The number may arrive in pieces, so reading goes on until a newline is seen. The 15
        // seconds apply to each wait, not to the loop as a whole.
        while (number.find('\n') == std::string::npos && poll(&p, 1, 15000) > 0) {
            char buf[16];
            ssize_t n = read(fds[0], buf, sizeof buf);
            if (n <= 0) break;
            number.append(buf, size_t(n));
        }
        close(fds[0]);
        // Reached without a newline when the wait timed out or the server closed its end; a
        // partial number could name the wrong display.
        if (number.empty() || number.find('\n') == std::string::npos) return false;
        // The text "99\n" becomes ":99". The last argument replaces a DISPLAY inherited from the
        // user's session.
        setenv("DISPLAY", (":" + number.substr(0, number.find('\n'))).c_str(), 1);
        return true;
    }
    ~VirtualDisplay() {
        // The guard matters: kill with -1 would signal all processes this user may signal. Waiting
        // afterwards reaps the child, so no zombie is left.
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }

private:
    pid_t m_pid = -1;
};

// One callback as the recorder saw it. ids and points run in parallel, so ids[i] belongs to
// points[i]; both are empty for "back".
struct Event {
    std::string what;  // "began", "moved", "ended", "cancelled", "back"
    std::vector<int> ids;
    std::vector<Vec2> points;  // design points
};

// Records every multi-touch event and back press it gets.
class Recorder : public Layer {
public:
    static Recorder* create() {
        auto* r = new Recorder();
        r->init();
        // Touches that change together come in one call, which lets the pinch tests expect two
        // points in a single event.
        r->setTouchMode(TouchMode::AllAtOnce);
        r->setTouchEnabled(true);
        r->setKeypadEnabled(true);
        r->autorelease();
        return r;
    }
    void onTouchesBegan(const std::vector<Touch*>& t) override { add("began", t); }
    void onTouchesMoved(const std::vector<Touch*>& t) override { add("moved", t); }
    void onTouchesEnded(const std::vector<Touch*>& t) override { add("ended", t); }
    void onTouchesCancelled(const std::vector<Touch*>& t) override { add("cancelled", t); }
    void onBackKey() override { events.push_back({"back", {}, {}}); }
    std::vector<Event> events;

private:
    // Copies the id and position out of each touch at once, so a recorded event does not change if
    // the touch object moves on later.
    void add(const char* what, const std::vector<Touch*>& touches) {
        Event e{what, {}, {}};
        for (Touch* t : touches) {
            e.ids.push_back(t->id);
            e.points.push_back(t->getLocation());
        }
        events.push_back(e);
    }
};

class DesktopInput : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_display = new VirtualDisplay();
        // The result is kept instead of asserted here, so that SetUp can fail each test with a
        // message that names the cause.
        s_displayOk = s_display->start();
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    static void TearDownTestSuite() {
        delete s_display;
        s_display = nullptr;
    }

    void SetUp() override {
        // A fatal failure here skips the test body, but TearDown still runs; resetting the empty
        // desktop pointer then does nothing.
        ASSERT_TRUE(s_displayOk) << "Xvfb did not start (scripts/bootstrap installs it)";
        Director::getInstance()->reset();
        host::HostCallbacks callbacks;
        // The callbacks capture the fixture, so the host must not outlive it. TearDown sees to
        // that.
        callbacks.focusChanged = [this](bool focus) { reports.push_back(focus ? "focus" : "blur"); };
        callbacks.enteredBackground = [this] { reports.push_back("background"); };
        callbacks.enteredForeground = [this] { reports.push_back("foreground"); };
        host::HostOptions options;
        options.kind = host::HostKind::Desktop;
        options.demo = true;
        desktop = std::make_unique<host::DesktopHost>(options, callbacks);
        std::string why;
        ASSERT_TRUE(desktop->open(why)) << why;
        Scene* scene = Scene::create();
        recorder = Recorder::create();
        scene->addChild(recorder);
        Director::getInstance()->replaceScene(scene);
        ASSERT_TRUE(desktop->runFrame());  // the recorder's scene takes over
        flushWindowEvents();
    }
    void TearDown() override {
        desktop.reset();
        Director::getInstance()->reset();
    }

    // Lets the window system's own start-up events (focus, exposure) arrive and pass.
    void flushWindowEvents() {
        // The X server reports asynchronously, so several frames are run before the lists are
        // emptied. Cleared too early, a late focus report would land among the test's own.
        for (int i = 0; i < 10; ++i) desktop->runFrame();
        recorder->events.clear();
        reports.clear();
    }
    Uint32 windowId() const { return SDL_GetWindowID(desktop->getWindow()); }
    // x and y are window pixels counted from the top left, while the recorder holds design points
    // counted from the bottom left.
    void mouseButton(bool down, Uint8 button, int x, int y) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.windowID = windowId();
        e.button.button = button;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = x, e.button.y = y;
        SDL_PushEvent(&e);
    }
    // The event's button mask stays zero, so a drag can be told from a plain move only by the
    // button event queued before it.
    void mouseMove(int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = windowId();
        e.motion.x = x, e.motion.y = y;
        SDL_PushEvent(&e);
    }
    void key(SDL_Keycode sym, bool repeat = false) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.windowID = windowId();
        e.key.keysym.sym = sym;
        e.key.repeat = repeat ? 1 : 0;
        SDL_PushEvent(&e);
    }
    // Queues the notification alone; the real window is neither minimised nor closed by it.
    void windowEvent(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = windowId();
        e.window.event = what;
        SDL_PushEvent(&e);
    }

    static VirtualDisplay* s_display;
    static bool s_displayOk;
    std::unique_ptr<host::DesktopHost> desktop;
    Recorder* recorder = nullptr;  // owned by its scene
    std::vector<std::string> reports;
};

VirtualDisplay* DesktopInput::s_display = nullptr;
bool DesktopInput::s_displayOk = false;

::testing::AssertionResult isEvent(const Event& e, const char* what, std::vector<Vec2> points) {
    if (e.what != what) return ::testing::AssertionFailure() << "event " << e.what << ", want " << what;
    // Checked before the loop, which indexes both lists by the size of the wanted one.
    if (e.points.size() != points.size())
        return ::testing::AssertionFailure() << e.points.size() << " touches, want " << points.size();
    // Points are compared in order, so swapped fingers fail. A distance up to 0.51 passes: 130.4
    // matches 130, but 131 does not.
    for (size_t i = 0; i < points.size(); ++i)
        if (e.points[i].distance(points[i]) > 0.51f)
            return ::testing::AssertionFailure()
                   << "touch " << i << " at " << e.points[i].x << "," << e.points[i].y << ", want "
                   << points[i].x << "," << points[i].y;
    return ::testing::AssertionSuccess();
}

TEST_F(DesktopInput, LeftButtonIsOneFinger) {
    mouseButton(true, SDL_BUTTON_LEFT, 100, 100);
    mouseMove(130, 90);
    mouseButton(false, SDL_BUTTON_LEFT, 130, 90);
    mouseMove(200, 200);  // no button: nothing
    desktop->runFrame();
    const auto& ev = recorder->events;
    ASSERT_EQ(ev.size(), 3u);
    // 800 x 480 window, one pixel per point, y flipped.
    EXPECT_TRUE(isEvent(ev[0], "began", {{100, 380}}));
    EXPECT_TRUE(isEvent(ev[1], "moved", {{130, 390}}));
    EXPECT_TRUE(isEvent(ev[2], "ended", {{130, 390}}));
    // The same id at both ends shows that one finger went down, moved and lifted.
    EXPECT_EQ(ev[0].ids, ev[2].ids);
}

TEST_F(DesktopInput, RightDragPinchesAroundWhereItStarted) {
    mouseButton(true, SDL_BUTTON_RIGHT, 400, 240);
    mouseMove(430, 240);  // away: the fingers spread
    mouseMove(350, 240);  // back past the start: they close in
    mouseButton(false, SDL_BUTTON_RIGHT, 350, 240);
    desktop->runFrame();
    const auto& ev = recorder->events;
    ASSERT_EQ(ev.size(), 4u);
    // The fingers land 60 points to either side of the press: 400 + 60 and 400 - 60.
    EXPECT_TRUE(isEvent(ev[0], "began", {{460, 240}, {340, 240}}));
    // The cursor is 30 to the right of the press, so each finger moves 30 outwards, to 490 and
    // 310.
    EXPECT_TRUE(isEvent(ev[1], "moved", {{490, 240}, {310, 240}}));
    // The offset is taken from the press, not from the last move: 350 - 400 = -50, which leaves
    // the fingers 10 points from the centre.
    EXPECT_TRUE(isEvent(ev[2], "moved", {{410, 240}, {390, 240}}));
    EXPECT_TRUE(isEvent(ev[3], "ended", {{410, 240}, {390, 240}}));
    EXPECT_NE(ev[0].ids[0], ev[0].ids[1]);
}

TEST_F(DesktopInput, WheelIsAQuickPinchAtTheCursor) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.windowID = windowId();
    e.wheel.y = 1;
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
#if SDL_VERSION_ATLEAST(2, 26, 0)
    e.wheel.mouseX = 200, e.wheel.mouseY = 100;
#else
    SDL_WarpMouseInWindow(desktop->getWindow(), 200, 100);
#endif
    SDL_PushEvent(&e);
    desktop->runFrame();
    const auto& ev = recorder->events;
    ASSERT_EQ(ev.size(), 3u);
    EXPECT_TRUE(isEvent(ev[0], "began", {{260, 380}, {140, 380}}));
    // One wheel step moves each finger 9 points outwards, from 60 to 69 around x = 200.
    EXPECT_TRUE(isEvent(ev[1], "moved", {{269, 380}, {131, 380}}));
    EXPECT_TRUE(isEvent(ev[2], "ended", {{269, 380}, {131, 380}}));
}

TEST_F(DesktopInput, EscapeAndBackspaceAreTheBackKeyOncePerPress) {
    key(SDLK_ESCAPE);
    key(SDLK_ESCAPE, true);  // held: auto-repeat is not another press
    key(SDLK_a);
    key(SDLK_BACKSPACE);
    desktop->runFrame();
    // Four key presses went in; the repeat and the letter leave no trace.
    ASSERT_EQ(recorder->events.size(), 2u);
    EXPECT_EQ(recorder->events[0].what, "back");
    EXPECT_EQ(recorder->events[1].what, "back");
}

TEST_F(DesktopInput, ResizedWindowResizesTheSurfaceWithTheFillPolicy) {
    // This is a real resize, which the X server confirms later, so the loop runs frames until the
    // new size shows, giving up after 100 tries.
    SDL_SetWindowSize(desktop->getWindow(), 1000, 480);
    Director* d = Director::getInstance();
    for (int i = 0; i < 100 && d->getFrameSize() != Size(1000, 480); ++i) {
        desktop->runFrame();
        SDL_Delay(5);
    }
    ASSERT_EQ(d->getFrameSize(), Size(1000, 480));
    EXPECT_FLOAT_EQ(d->getScaleX(), 1.25f);  // the larger ratio: 1000 / 800
    EXPECT_EQ(d->getWinSize(), Size(800, 480));
    // The middle of the window is still the middle of the design area.
    mouseButton(true, SDL_BUTTON_LEFT, 500, 240);
    mouseButton(false, SDL_BUTTON_LEFT, 500, 240);
    desktop->runFrame();
    ASSERT_FALSE(recorder->events.empty());
    // Across, 500 / 1.25 = 400. Down, the window shows 480 / 1.25 = 384 of the 480 design points,
    // so 48 are cut off at each edge and 240 / 1.25 + 48 = 240.
    EXPECT_TRUE(isEvent(recorder->events[0], "began", {{400, 240}}));
}

TEST_F(DesktopInput, MinimiseStopsFramesAndReportsBackgroundAndForeground) {
    windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    windowEvent(SDL_WINDOWEVENT_MINIMIZED);
    unsigned before = desktop->getFrameCount();
    desktop->runFrame();
    EXPECT_EQ(desktop->getFrameCount(), before);  // minimised: no frame drawn
    windowEvent(SDL_WINDOWEVENT_RESTORED);
    windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    desktop->runFrame();
    desktop->runFrame();
    EXPECT_GT(desktop->getFrameCount(), before);
    // In this order (the window system may add focus reports of its own around them).
    std::vector<std::string> want = {"blur", "background", "foreground", "focus"};
    size_t next = 0;
    // Matches want as a subsequence: next advances only on the report it waits for. With blur,
    // focus, background, foreground, focus, the first focus is passed over and all four are still
    // found.
    for (const std::string& r : reports)
        if (next < want.size() && r == want[next]) ++next;
    EXPECT_EQ(next, want.size()) << ::testing::PrintToString(reports);
}

TEST_F(DesktopInput, FocusLostWhileHeldCancelsTheFinger) {
    mouseButton(true, SDL_BUTTON_LEFT, 100, 100);
    windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    mouseButton(false, SDL_BUTTON_LEFT, 100, 100);  // the lift after focus loss is not a second end
    desktop->runFrame();
    const auto& ev = recorder->events;
    // The cancel already ended the finger, so the queued button release adds no third event.
    ASSERT_EQ(ev.size(), 2u);
    EXPECT_EQ(ev[0].what, "began");
    EXPECT_EQ(ev[1].what, "cancelled");
}

TEST_F(DesktopInput, ClosingTheWindowEndsTheLoop) {
    windowEvent(SDL_WINDOWEVENT_CLOSE);
    EXPECT_FALSE(desktop->runFrame());
}

TEST_F(DesktopInput, DefaultCallbacksStopAndRestartFramesWithoutAnApplication) {
    // Called directly, since the fixture's host was given recording callbacks and would never
    // reach these.
    host::HostCallbacks defaults = host::defaultHostCallbacks();
    defaults.enteredBackground();
    EXPECT_FALSE(Director::getInstance()->isAnimating());
    defaults.enteredForeground();
    EXPECT_TRUE(Director::getInstance()->isAnimating());
}

}  // namespace
