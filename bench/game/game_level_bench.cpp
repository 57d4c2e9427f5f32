// How long a level of 200 items and 50 joints takes to build (file read, parse, items, joints),
// and what one frame of the play layer's update costs on it.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "GameConstants.h"
#include "GameLayer.h"
#include "GameLevelData.h"
#include "GameStatus.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"

namespace {

namespace fs = std::filesystem;

const int kWorld = 9, kLevel = 7;

std::string Property(const std::string& name, const std::string& value) {
    return "<GameItemProperty><property>" + name + "</property><value>" + value +
           "</value></GameItemProperty>";
}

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
class BenchPlay {
public:
    BenchPlay() {
        char pattern[] = "/tmp/ta2-bench-XXXXXX";
        m_root = mkdtemp(pattern);
        const fs::path dir = m_root / "GameData" / std::to_string(kWorld);
        fs::create_directories(dir);
        std::ofstream(dir / (std::to_string(kWorld) + "-" + std::to_string(kLevel) + ".xml")) << BenchLevel();
        fs::create_directories(m_root / "writable");
        engine::FileUtils::getInstance()->setSearchPaths({m_root.string()});
        engine::FileUtils::getInstance()->setWritablePath((m_root / "writable").string());
        engine::setLogSink([](engine::LogLevel, const std::string&) {});
        GameStatus::s_ReadDataFromZipFile = false;
        GameLevelData::s_CurrentChapter = kWorld;
        GameLevelData::s_CurrentLevel = kLevel;

        engine::Director* director = engine::Director::getInstance();
        director->setRenderer(nullptr);
        director->setFrameSize(800, 480);
        director->setDesignResolutionSize(800, 480, engine::ResolutionPolicy::NoBorder);
        engine::Scene* scene = GameLayer::CreateGameScene();
        director->runWithScene(scene);
        m_layer = static_cast<GameLayer*>(scene->getChildByTag(GameConstants::GAME_LAYER_TAG));
    }
    ~BenchPlay() {
        engine::Director::getInstance()->reset();
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
    }
    GameLayer* layer() const { return m_layer; }

private:
    fs::path m_root;
    GameLayer* m_layer = nullptr;
};

BenchPlay& Play() {
    static BenchPlay play;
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
