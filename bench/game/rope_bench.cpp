// What the ropes of a level cost per frame: 10 drawn node ropes (anchors holding swinging weights)
// and 3 chains of 8 segments holding loads, on the null renderer. One benchmark times the play
// layer's whole frame, the other only the ropes' own update (verlet points, sticks and sprites).
#include <benchmark/benchmark.h>

#include <string>

#include "GameLayer.h"
#include "bench_play.h"
#include "Rope.h"
#include "RopeSegment.h"
#include "VRope.h"

namespace {

const int kWorld = 9, kLevel = 8;

using bench::Property;

std::string Item(std::initializer_list<std::pair<std::string, std::string>> props) {
    std::string text;
    for (const auto& p : props) text += Property(p.first, p.second);
    return "<GameItem><gameItemPropertys>" + text + "</gameItemPropertys></GameItem>";
}

std::string Box(const std::string& name, int x, int y, int w, int h, const std::string& body, int angle = 0) {
    return Item({{"ItemName", name},
                 {"x", std::to_string(x)},
                 {"y", std::to_string(y)},
                 {"width", std::to_string(w)},
                 {"height", std::to_string(h)},
                 {"angle", std::to_string(angle)},
                 {"ItemBodyType", body}});
}

std::string Pin(const std::string& name, const std::string& a, const std::string& b, int x, int y) {
    return Item({{"ItemType", "b2RevoluteJoint"},
                 {"ItemName", name},
                 {"A", a},
                 {"B", b},
                 {"x", std::to_string(x)},
                 {"y", std::to_string(y)}});
}

std::string RopeLevel() {
    std::string items = Item({{"ItemName", "LevelConfig"}, {"3StarRagdolls", "3"}});
    items += Box("Ground_1", 1200, 0, 2400, 40, "static");
    // Ten node ropes, 100 to 280 points long: a fixed node and a weight that starts off to the side.
    for (int i = 0; i < 10; ++i) {
        const int x = 100 + i * 200, length = 100 + i * 20;
        items += Box("RopeNode_" + std::to_string(2 * i + 1), x, 700, 14, 14, "static");
        items += Box("RopeNode_" + std::to_string(2 * i + 2), x + length, 700, 14, 14, "dynamic");
    }
    // Three chains of eight segments under beams, each holding a load.
    for (int c = 0; c < 3; ++c) {
        const int x = 400 + c * 600, first = 10 * c + 1, last = first + 7;
        const std::string beam = "Beam_" + std::to_string(c + 1), load = "Load_" + std::to_string(c + 1);
        items += Box(beam, x, 600, 100, 20, "static");
        for (int k = first; k <= last; ++k)
            items += Box("Rope_" + std::to_string(k), x, 560 - (k - first) * 24, 32, 8, "dynamic", 90);
        const int bottom = 560 - 7 * 24 - 32;
        items += Box(load, x + 30, bottom, 40, 40, "dynamic");
        items += Pin("Hang_" + std::to_string(c + 1), beam, "Rope_" + std::to_string(first), x, 572);
        items += Pin("Hold_" + std::to_string(c + 1), "Rope_" + std::to_string(last), load, x, bottom + 20);
    }
    return "<?xml version=\"1.0\"?><GameScene><gameItems>" + items + "</gameItems></GameScene>";
}

bench::BenchPlay& Play() {
    // The built assets hold the rope texture, so every stick has its sprite.
    static bench::BenchPlay play(kWorld, kLevel, RopeLevel(), {std::string(TA2_BINARY_DIR) + "/assets"});
    return play;
}

void Counters(benchmark::State& state) {
    size_t points = 0, sprites = 0, chainJoints = 0;
    for (const VRope* rope : Rope::s_VRopes) {
        points += rope->m_Points.size();
        sprites += rope->m_Sprites.size();
    }
    for (const auto& entry : GameLayer::s_Joints)
        if (entry.first.find(RopeSegment::ROPE_REVOLUTE_JOINT) == 0) ++chainJoints;
    state.counters["ropes"] = double(Rope::s_VRopes.size());
    state.counters["points"] = double(points);
    state.counters["sprites"] = double(sprites);
    state.counters["chain_joints"] = double(chainJoints);
}

// Restarts the level every ten seconds of play, so that the weights keep swinging.
template <typename Frame>
void Run(benchmark::State& state, Frame frame) {
    GameLayer* layer = Play().layer();
    layer->RetryThisLevel();
    int frames = 0;
    for (auto _ : state) {
        frame(layer);
        if (++frames % 600 == 0) {
            state.PauseTiming();
            layer->RetryThisLevel();
            state.ResumeTiming();
        }
    }
    Counters(state);
}

void BM_RopeLevelFrame(benchmark::State& state) {
    Run(state, [](GameLayer* layer) { layer->Update(1.f / 60.f); });
}
BENCHMARK(BM_RopeLevelFrame)->Unit(benchmark::kMicrosecond);

void BM_RopesUpdate(benchmark::State& state) {
    Run(state, [](GameLayer*) {
        GameLayer::s_ptrWorld->Step(1.f / 60.f, 20, 20);
        RopeSegment::Update();
        Rope::Update(1.f / 60.f);
    });
}
BENCHMARK(BM_RopesUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace
