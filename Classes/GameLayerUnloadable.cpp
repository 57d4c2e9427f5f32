// Leaving a level whose file is missing, empty or damaged before anything of it is built.

#include "GameLayer.h"
#include "GameStatus.h"
#include "ResourceManager.h"
#include "SmallLevelSelectionLayer.h"
#include "engine/Director.h"
#include "engine/Log.h"

void GameLayer::LeaveUnloadableLevel(const std::string& why) {
    engine::logError("%s", why.c_str());
    GameStatus::s_ShouldUpdate = false;
    m_bWorldRunning = false;
    s_bTouchEnable = false;
    SmallLevelSelectionLayer::ShowMessageOnEntry(SmallLevelSelectionLayer::LEVEL_NOT_LOADED_KEY);
    // Not from inside the scene's own entry: the next frame replaces it.
    scheduleOnce(
        "GameLayer::LeaveUnloadableLevel",
        [](float) {
            ResourceManager::GetInstance()->switchScene(ResourceManager::SCENE_SMALL_LEVEL_SELECTION);
            engine::Director::getInstance()->replaceScene(
                SmallLevelSelectionLayer::CreatSmallLevelSelectionScene());
        },
        0.f);
}
