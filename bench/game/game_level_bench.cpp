// How long a level of 200 items and 50 joints takes to build (file read, parse, items, joints),
// and what one frame of the play layer's update costs on it.
#include <benchmark/benchmark.h>

#include <string>

#include "GameLayer.h"
#include "bench_play.h"

namespace {

const int kWorld = 9, kLevel = 7;

using bench::Property;

std::string Item(const std::string& properties) {
    return "<GameItem><gameItemPropertys>" + properties + "</gameItemPropertys></GameItem>";
}

// 1 ground, 49 static ledges, 150 dynamic boxes, balls and polygons; 50 joints between them.
std::string BenchLevel() {
    std::string items = Item(Property("ItemName", "LevelConfig") + Property("3StarRagdolls", "3"));
    items += Item(Property("ItemName", "Ground_1") + Property("x", "1600") + Property("y", "0") +
                  Property("width", "3200") + Property("height", "40"));
    for (int i = 1; i <= 49; ++i)
        items +=
            Item(Property("ItemName", "Ledge_" + std::to_string(i)) + Property("x", std::to_string(60 * i)) +
                 Property("y", std::to_string(100 + (i % 5) * 120)) + Property("width", "50") +
                 Property("height", "10") + Property("angle", std::to_string((i % 7) * 5 - 15)));
    for (int i = 1; i <= 150; ++i) {
        std::string shape;
        if (i % 3 == 1) shape = Property("ItemShape", "Circle");
        if (i % 3 == 2) shape = Property("ItemVertice", "0,0,30,0,30,20,15,30,0,20");
        items += Item(Property("ItemName", "Box_" + std::to_string(i)) + Property("ItemBodyType", "dynamic") +
                      Property("x", std::to_string(40 + (i % 30) * 100)) +
                      Property("y", std::to_string(200 + (i / 30) * 150)) + Property("width", "30") +
                      Property("height", "30") + shape);
    }
    const char* kinds[] = {"b2RevoluteJoint", "b2WeldJoint", "b2DistanceJoint"};
    for (int j = 1; j <= 50; ++j) {
        const int a = 2 * j - 1, b = 2 * j;
        items +=
            Item(Property("ItemType", kinds[j % 3]) + Property("ItemName", "Joint_" + std::to_string(j)) +
                 Property("A", "Box_" + std::to_string(a)) + Property("B", "Box_" + std::to_string(b)) +
                 Property("x", std::to_string(40 + (a % 30) * 100)) +
                 Property("y", std::to_string(200 + (a / 30) * 150)));
    }
    return "<?xml version=\"1.0\"?><GameScene><gameItems>" + items + "</gameItems></GameScene>";
}

// One play scene on the null renderer, shared by the benchmarks.
bench::BenchPlay& Play() {
    static bench::BenchPlay play(kWorld, kLevel, BenchLevel());
    return play;
}

void BM_LevelBuild(benchmark::State& state) {
    GameLayer* layer = Play().layer();
    // What a player waits for after "retry": the level built again and its first frame stepped (a
    // world that is never stepped would keep growing Box2D's buffer of moved proxies).
    for (auto _ : state) {
        layer->RetryThisLevel();
        layer->Update(1.f / 60.f);
    }
    state.counters["items"] = static_cast<double>(GameLayer::s_GameItems.size());
    state.counters["joints"] = static_cast<double>(GameLayer::s_Joints.size());
}
BENCHMARK(BM_LevelBuild)->Unit(benchmark::kMillisecond);

void BM_FrameUpdate(benchmark::State& state) {
    GameLayer* layer = Play().layer();
    layer->RetryThisLevel();
    int frames = 0;
    for (auto _ : state) {
        layer->Update(1.f / 60.f);
        // Every ten seconds of play the level starts again, so the bodies are not all asleep.
        if (++frames % 600 == 0) {
            state.PauseTiming();
            layer->RetryThisLevel();
            state.ResumeTiming();
        }
    }
    state.counters["bodies"] = GameLayer::s_ptrWorld ? GameLayer::s_ptrWorld->GetBodyCount() : 0;
}
BENCHMARK(BM_FrameUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace
