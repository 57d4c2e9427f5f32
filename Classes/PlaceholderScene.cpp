/*
 * Builds a plain coloured scene and logs the screen it stands for. CreatePlayScene starts from the
 * same scene and also loads the current level's items into it, where they stay for the getters.
 */
#include "PlaceholderScene.h"

#include "GameLevelData.h"
#include "engine/Log.h"

PlaceholderScene* PlaceholderScene::create(const std::string& screenName) {
    PlaceholderScene* scene = new PlaceholderScene();
    scene->initWithScreen(screenName);
    scene->autorelease();
    return scene;
}

bool PlaceholderScene::initWithScreen(const std::string& screenName) {
    if (!engine::Scene::init()) return false;
    m_screenName = screenName;
    const engine::Size size = getContentSize();
    addChild(engine::LayerColor::create(engine::Color4B(40, 56, 40, 255), size.width, size.height));
    engine::log("PlaceholderScene: standing in for %s", screenName.c_str());
    return true;
}

PlaceholderScene* PlaceholderScene::CreatePlayScene() {
    PlaceholderScene* scene = create("GameLayer");
    // A failed load still returns a usable scene; m_bLevelLoaded is the only sign of the failure.
    scene->m_bLevelLoaded = GameLevelData::Init(scene->m_levelItems);
    engine::log("PlaceholderScene: world %d level %d has %zu items", GameLevelData::s_CurrentChapter,
                GameLevelData::s_CurrentLevel, scene->m_levelItems.size());
    return scene;
}
