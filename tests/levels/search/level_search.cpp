// Local design aid: sweeps one tap over a grid after a base script, or jitters every tap of a
// solution, and prints what each run gave.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "CannonDock.h"
#include "GameItem.h"
#include "WheelCannonDock.h"
#include "level_runner.h"

namespace {
// Plays one level repeatedly from the command line and prints what came of it, to help find taps
// that work and see how much error they allow. main loads the base script, builds a changed copy
// for each grid point or offset, and hands it to Run; a mode word other than grid or jitter plays
// the script once as it is. Run wraps RunLevel and uses its callback to gather what the outcome
// does not carry, such as how near a ragdoll came to the apple.
const std::string kAssetDir = std::string(TA2_BINARY_DIR) + "/assets";

struct Result {
    level_test::Outcome o;
    // Smallest distance from a ragdoll's chest to Apple_1, in level points. It stays at 1e9 if the
    // two were never seen together.
    float best = 1e9f;
    int cannon = 0;
    float wheelX = 0.f;  // where a wheeled cannon stands at the end, in level points
};

// Set only by main's single run, so that sweeps keep to their result lines.
bool g_trace = false;
Result Run(int w, int l, const Replay::Script& s, unsigned maxFrames) {
    Result r;
    r.o = level_test::RunLevel(w, l, s, kAssetDir, maxFrames, 1, [&](unsigned frame) {
        // Overwritten at each callback, so the last active cannon seen is the one reported.
        if (Cannon* c = Cannon::GetActiveCannon()) r.cannon = c->GetCannonIndex();
        for (CannonDock* dock : CannonDock::s_CannonDocks)
            if (auto* wheels = dynamic_cast<WheelCannonDock*>(dock); wheels && wheels->GetBody())
                r.wheelX = wheels->GetBody()->GetPosition().x * 32.f;
        if (g_trace && frame % 6 == 0) {
            std::printf("f%u:", frame);
            for (Ragdoll* rd : RagdollManager::s_ActiveRagdolls)
                if (rd && rd->m_pChest && rd->m_pChest->m_pBody) {
                    b2Vec2 c = rd->m_pChest->m_pBody->GetPosition();
                    std::printf(" (%.0f,%.0f)", c.x * 32, c.y * 32);
                }
            std::printf("\n");
        }
        // Looked up anew each time, since the item may not be registered at that moment; best then
        // keeps its earlier value.
        auto it = GameLayer::s_GameItems.find("Apple_1");
        if (it == GameLayer::s_GameItems.end()) return;
        GameItem* apple = dynamic_cast<GameItem*>(it->second);
        if (!apple || !apple->m_pBody) return;
        b2Vec2 a = apple->m_pBody->GetPosition();
        for (Ragdoll* rd : RagdollManager::s_ActiveRagdolls) {
            if (!rd || !rd->m_pChest || !rd->m_pChest->m_pBody) continue;
            b2Vec2 c = rd->m_pChest->m_pBody->GetPosition();
            // Measured between body origins, not surfaces, so it need not reach zero when they
            // touch. Offsets of 3 and 4 units give 5 * 32 = 160 points.
            float d = std::hypot(c.x - a.x, c.y - a.y) * 32.f;
            if (d < r.best) r.best = d;
        }
    });
    return r;
}

// A tap is a press and a release at the same point one frame later. Both go at the end of the
// list, which is not sorted by frame.
void AddTap(Replay::Script& s, unsigned f, float x, float y) {
    s.events.push_back({f, Replay::Phase::Began, 0, x, y});
    s.events.push_back({f + 1, Replay::Phase::Ended, 0, x, y});
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr,
                     "usage: %s W L base.replay grid x0 x1 dx y0 y1 dy frame [maxframes]\n"
                     "       %s W L sol.replay jitter R step [maxframes]\n",
                     argv[0], argv[0]);
        return 2;
    }
    int w = atoi(argv[1]), l = atoi(argv[2]);
    Replay::Script base;
    std::string err;
    // A base of "-" loads nothing and leaves the script empty, so a grid run then has its own tap
    // as the only input.
    if (std::string(argv[3]) != "-" && !Replay::Load(argv[3], base, err)) {
        std::fprintf(stderr, "%s\n", err.c_str());
        return 2;
    }
    std::string mode = argv[4];
    if (mode == "grid") {
        float x0 = atof(argv[5]), x1 = atof(argv[6]), dx = atof(argv[7]);
        float y0 = atof(argv[8]), y1 = atof(argv[9]), dy = atof(argv[10]);
        unsigned f = atoi(argv[11]);
        unsigned mf = argc > 12 ? atoi(argv[12]) : 900;
        // The small slack keeps the end point in the sweep: ten float steps of 0.1 from 0 add up
        // to slightly more than 1.
        for (float y = y0; y <= y1 + 1e-3f; y += dy)
            for (float x = x0; x <= x1 + 1e-3f; x += dx) {
                Replay::Script s = base;
                AddTap(s, f, x, y);
                // The limit counts from the tap: a tap at frame 100 with the default 900 stops by
                // frame 1000.
                Result r = Run(w, l, s, f + mf);
                std::printf("%g %g passed=%d shots=%d frames=%u best=%.0f cannon=%d\n", x, y, r.o.passed,
                            r.o.shots, r.o.frames, r.best, r.cannon);
                std::fflush(stdout);
            }
    } else if (mode == "jitter") {
        float R = atof(argv[5]), st = atof(argv[6]);
        unsigned mf = argc > 7 ? atoi(argv[7]) : 3000;
        int n = 0, ok = 0;
        // Each tap in turn gets every offset; the others stay.
        for (size_t i = 0; i < base.events.size(); ++i) {
            if (base.events[i].phase != Replay::Phase::Began) continue;
            // R = 4 with step 2 tries -4, -2, 0, 2 and 4 on both axes, which makes 25 runs per
            // tap.
            for (float ox = -R; ox <= R + 1e-3f; ox += st)
                for (float oy = -R; oy <= R + 1e-3f; oy += st) {
                    Replay::Script s = base;
                    s.events[i].x += ox;
                    s.events[i].y += oy;
                    // The event after a press is taken as its release and moves along with it, so
                    // the tap does not turn into a drag.
                    if (i + 1 < s.events.size()) {
                        s.events[i + 1].x += ox;
                        s.events[i + 1].y += oy;
                    }
                    Result r = Run(w, l, s, mf);
                    ++n;
                    ok += r.o.passed;
                    // With events in press and release pairs, i / 2 numbers the taps from 0: event
                    // 4 is tap 2.
                    if (!r.o.passed)
                        std::printf("tap %zu off (%g,%g): fails best=%.0f\n", i / 2, ox, oy, r.best);
                }
        }
        std::printf("jitter: %d of %d pass\n", ok, n);
    } else {
        // Here argv[5] is the frame limit, and one more argument of whatever value turns the trace
        // on.
        g_trace = argc > 6;
        Result r = Run(w, l, base, atoi(argv[5]));
        std::printf("passed=%d shots=%d stars=%d frames=%u best=%.0f cannon=%d wheels=%.0f\n", r.o.passed,
                    r.o.shots, r.o.stars, r.o.frames, r.best, r.cannon, r.wheelX);
    }
    return 0;
}
