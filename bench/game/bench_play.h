/*
 * Building a BenchPlay writes the level file, points the engine's search paths, the game's current
 * level and the Director at it, and enters the scene; destroying it resets the Director and
 * deletes the folder. All of that state is process-wide, so two objects must not be alive at once:
 * the second would redirect the first. Level text is put together from Property() pieces by the
 * caller.
 */
#pragma once
// A play scene on the null renderer built from a level written for a benchmark: the level's XML
// goes into a temporary asset folder as world-level, searched before `morePaths`.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "GameConstants.h"
#include "GameLayer.h"
#include "GameLevelData.h"
#include "GameStatus.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"

namespace bench {

// Both strings are pasted in unescaped, so neither may hold XML markup such as "<" or "&".
inline std::string Property(const std::string& name, const std::string& value) {
    return "<GameItemProperty><property>" + name + "</property><value>" + value +
           "</value></GameItemProperty>";
}

class BenchPlay {
public:
    BenchPlay(int world, int level, const std::string& xml, const std::vector<std::string>& morePaths = {}) {
        namespace fs = std::filesystem;
        // mkdtemp writes the generated name over the X's, so this must be a writable array.
        char pattern[] = "/tmp/ta2-bench-XXXXXX";
        m_root = mkdtemp(pattern);
        const fs::path dir = m_root / "GameData" / std::to_string(world);
        fs::create_directories(dir);
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the scene is created.
        std::ofstream(dir / (std::to_string(world) + "-" + std::to_string(level) + ".xml")) << xml;
        fs::create_directories(m_root / "writable");
        std::vector<std::string> paths = {m_root.string()};
        paths.insert(paths.end(), morePaths.begin(), morePaths.end());
        engine::FileUtils::getInstance()->setSearchPaths(paths);
        engine::FileUtils::getInstance()->setWritablePath((m_root / "writable").string());
        engine::setLogSink([](engine::LogLevel, const std::string&) {});
        GameStatus::s_ReadDataFromZipFile = false;
        GameLevelData::s_CurrentChapter = world;
        GameLevelData::s_CurrentLevel = level;

        engine::Director* director = engine::Director::getInstance();
        director->setRenderer(nullptr);
        director->setFrameSize(800, 480);
        director->setDesignResolutionSize(800, 480, engine::ResolutionPolicy::NoBorder);
        engine::Scene* scene = GameLayer::CreateGameScene();
        director->runWithScene(scene);
        m_layer = static_cast<GameLayer*>(scene->getChildByTag(GameConstants::GAME_LAYER_TAG));
    }
    ~BenchPlay() {
        // The Director lets go of the scene before its files are deleted; the error_code overload
        // keeps the destructor from throwing on a failed removal.
        engine::Director::getInstance()->reset();
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }
    BenchPlay(const BenchPlay&) = delete;
    BenchPlay& operator=(const BenchPlay&) = delete;
    GameLayer* layer() const { return m_layer; }

private:
    std::filesystem::path m_root;
    GameLayer* m_layer = nullptr;
};

}  // namespace bench
