// tumblearc2-headless: runs the engine offscreen for a fixed number of frames at 1/60 s each,
// plays scripted taps and back presses, writes screenshots, and prints one JSON summary line.

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "HostOptions.h"
#include "HostRuntime.h"
#include "Replay.h"
#include "ScriptedInput.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/GLES2Renderer.h"
#include "engine/Log.h"
#include "engine/OffscreenGL.h"
#include "engine/Renderer.h"
#include "engine/Touch.h"

using namespace engine;

namespace {

// Taps a careless player makes: one or two fingers at once, anywhere but more often near the edges
// where the buttons are, held for a frame or a few (sometimes moving), and the back key now and then.
// Its own generator, so the game's random sequence is the same as without it.
class RandomTaps {
public:
    explicit RandomTaps(unsigned seed) : m_random(seed) {}

    void beforeFrame(Director* director) {
        if (!m_down.empty()) {
            if (--m_holdFrames > 0) {
                if (chance(0.3)) {
                    for (Vec2& p : m_pixels) p = p + Vec2(between(-30.f, 30.f), between(-30.f, 30.f));
                    host::queueTouches(int(TouchPhase::Moved), m_down, m_pixels);
                }
                return;
            }
            host::queueTouches(int(chance(0.05) ? TouchPhase::Cancelled : TouchPhase::Ended), m_down,
                               m_pixels);
            m_down.clear();
            m_pixels.clear();
            return;
        }
        // The back key on the cover ends the game, which would end the run.
        if (chance(1.0 / 300.0) && host::runningSceneName() != "CoverLayer") {
            director->queueBackKey();
            return;
        }
        if (!chance(1.0 / 12.0)) return;
        const int fingers = chance(0.25) ? 2 : 1;
        for (int f = 0; f < fingers; ++f) {
            m_down.push_back(f);
            m_pixels.push_back(host::designToSurfacePixels(place()));
        }
        m_holdFrames = chance(0.7) ? 1 : 1 + int(m_random() % 20);
        host::queueTouches(int(TouchPhase::Began), m_down, m_pixels);
    }

private:
    bool chance(double p) { return std::uniform_real_distribution<double>(0.0, 1.0)(m_random) < p; }
    float between(float a, float b) { return std::uniform_real_distribution<float>(a, b)(m_random); }
    Vec2 place() {
        if (chance(0.5)) return Vec2(between(0.f, 800.f), between(0.f, 480.f));
        // A band 90 points wide along one of the four edges.
        switch (m_random() % 4) {
            case 0:
                return Vec2(between(0.f, 90.f), between(0.f, 480.f));
            case 1:
                return Vec2(between(710.f, 800.f), between(0.f, 480.f));
            case 2:
                return Vec2(between(0.f, 800.f), between(0.f, 90.f));
            default:
                return Vec2(between(0.f, 800.f), between(390.f, 480.f));
        }
    }

    std::mt19937 m_random;
    std::vector<int> m_down;
    std::vector<Vec2> m_pixels;
    int m_holdFrames = 0;
};

}  // namespace

int main(int argc, char** argv) {
    const auto started = std::chrono::steady_clock::now();
    double firstFrameMs = -1.0;   // from the start of main to the end of the first drawn frame
    double slowestFrameMs = 0.0;  // of the frames from options.timeFrom on
    unsigned slowestFrame = 0;
    host::HostOptions options;
    std::string error;
    if (!host::parseHostOptions(argc, argv, host::HostKind::Headless, options, error)) {
        std::fprintf(stderr, "%s: %s\n%s", argv[0], error.c_str(),
                     host::hostUsage(host::HostKind::Headless, argv[0]).c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(host::hostUsage(host::HostKind::Headless, argv[0]).c_str(), stdout);
        return 0;
    }
    host::ScriptedInput scripted;
    if (!scripted.load(options, error)) {
        std::fprintf(stderr, "%s: %s\n", argv[0], error.c_str());
        return 2;
    }
    // A level that cannot be loaded is not played: nothing to run.
    if (!host::checkContent(options, true, error)) {
        std::fprintf(stderr, "%s: %s\n", argv[0], error.c_str());
        return 1;
    }
    // A replay without a frame count runs until its level is passed, or gives up a while after its
    // last touch.
    const bool runUntilPassed = scripted.replaying() && !options.framesGiven;
    constexpr unsigned kFramesAfterLastTouch = 600;
    constexpr unsigned kMaxReplayFrames = 60 * 60 * 30;

    // Same input, same frames: the C library's random sequence starts from a fixed seed.
    srand48(0x1234ABCD);

    // Headless runs are silent; the silent backend also records what the game asked to play.
    Audio::setBackend(std::make_unique<SilentAudio>());

    Director* director = Director::getInstance();
    // The GL context comes up on another thread while the game loads its first screen: nothing
    // touches the GL before the first frame draws (textures go up when first drawn).
    // Its renderer builds its GL objects and shader there too; the game does not touch the renderer
    // before it is handed over.
    std::future<std::unique_ptr<OffscreenGL>> glComing;
    std::unique_ptr<GLES2Renderer> glRenderer;
    if (!options.nullRenderer) {
        glRenderer = std::make_unique<GLES2Renderer>();
        glRenderer->setSurfaceSize(options.width, options.height);
        GLES2Renderer* warming = glRenderer.get();
        glComing = std::async(std::launch::async, [&options, warming] {
            std::unique_ptr<OffscreenGL> made = OffscreenGL::create(options.width, options.height);
            if (made) {
                warming->warmUp();
                made->releaseCurrent();
            }
            return made;
        });
    }
    director->setRenderer(std::make_unique<NullRenderer>());

    director->setFrameSize(float(options.width), float(options.height));
    director->setDesignResolutionSize(800.f, 480.f, ResolutionPolicy::NoBorder);
    director->setAnimationInterval(1.0 / 60.0);
    director->setFixedDeltaTime(1.f / 60.f);
    host::startContent(options);

    std::unique_ptr<OffscreenGL> gl;
    std::string rendererName = "null";
    if (glComing.valid()) {
        gl = glComing.get();
        if (gl && !gl->makeCurrent()) {
            log("headless: the offscreen GL context cannot be made current here");
            gl.reset();
        }
        if (gl) {
            director->setRenderer(std::move(glRenderer));
            rendererName = "gles2";
            log("headless: %s GL context, %s, %dx%d", gl->getKind().c_str(), gl->getRendererName().c_str(),
                options.width, options.height);
        } else {
            log("headless: no offscreen GL here; drawing with the null renderer");
        }
    }
    scripted.started();

    std::unique_ptr<RandomTaps> randomTaps;
    if (options.randomTapSeed != 0) randomTaps = std::make_unique<RandomTaps>(options.randomTapSeed);
    bool screenshotsOk = true;
    unsigned shotsWritten = 0;
    unsigned frame = 0;
    auto moreFrames = [&] {
        if (!runUntilPassed) return frame < options.frames;
        if (frame >= kMaxReplayFrames || Replay::CurrentSummary().passed) return false;
        return !scripted.replayFinished() || frame < scripted.replayLastFrame() + kFramesAfterLastTouch;
    };
    while (moreFrames() && !director->isEnded()) {
        ++frame;
        scripted.beforeFrame();
        for (const host::ScheduledTap& tap : options.taps) {
            Vec2 pixel = host::designToSurfacePixels(Vec2(tap.x, tap.y));
            if (tap.frame == frame) host::queueTouches(int(TouchPhase::Began), {0}, {pixel});
            if (tap.frame + 1 == frame) host::queueTouches(int(TouchPhase::Ended), {0}, {pixel});
        }
        for (unsigned press : options.backPresses)
            if (press == frame) director->queueBackKey();
        if (randomTaps) randomTaps->beforeFrame(director);
        // A game that stopped its frames (going to the background) skips them here too.
        const auto frameStart = std::chrono::steady_clock::now();
        if (director->isAnimating()) director->mainLoop();
        const double frameMs =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - frameStart).count();
        if (frame >= options.timeFrom && frameMs > slowestFrameMs) {
            slowestFrameMs = frameMs;
            slowestFrame = frame;
        }
        // Work the game leaves to other threads (decoding the next screen) gets the time a screen
        // would give it between frames.
        if (options.realTime) std::this_thread::sleep_until(frameStart + std::chrono::microseconds(16667));
        if (firstFrameMs < 0.0)
            firstFrameMs =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
        for (const host::ScheduledScreenshot& shot : options.screenshots) {
            if (shot.frame != frame) continue;
            if (host::writeScreenshot(*director->getRenderer(), shot.path))
                ++shotsWritten;
            else
                screenshotsOk = false;
        }
    }
    for (const host::ScheduledScreenshot& shot : options.screenshots) {
        if (shot.frame > frame) {
            logError("screenshot %s: frame %u was never reached (the run ended after %u)", shot.path.c_str(),
                     shot.frame, frame);
            screenshotsOk = false;
        }
    }

    const FrameStats& stats = director->getRenderer()->getFrameStats();
    host::JsonLine summary;
    summary.add("frames", (long long)frame).add("scene", host::runningSceneName());
    host::addGameSummary(summary);
    summary.add("log_errors", (long long)errorLineCount())
        .add("draw_calls", (long long)stats.drawCalls)
        .add("quads", (long long)stats.quads)
        .add("textures", (long long)stats.textures)
        .add("first_frame_ms", (long long)std::llround(firstFrameMs))
        .add("slowest_frame_ms", (long long)std::llround(slowestFrameMs))
        .add("slowest_frame", (long long)slowestFrame)
        .add("renderer", rendererName)
        .add("screenshots", (long long)shotsWritten);
    std::printf("%s\n", summary.str().c_str());
    std::fflush(stdout);

    // The scene goes first (the level tears itself down), then the GL objects, while the context is
    // still current.
    director->reset();
    director->setRenderer(std::make_unique<NullRenderer>());
    gl.reset();
    if (!scripted.finish()) screenshotsOk = false;
    host::finishContent();
    return screenshotsOk ? 0 : 1;
}
