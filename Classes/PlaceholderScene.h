#pragma once
// A plain scene that stands in for a screen of the game that cannot be shown in this build. It
// says in the log which screen it stands for; the play screen's stand-in still loads the current
// level, so that a start straight into play reads the level file.

#include <string>
#include <vector>

#include "PropMap.h"
#include "engine/Scene.h"

class PlaceholderScene : public engine::Scene {
public:
    // A scene standing for `screenName` ("LogoLayer", "CoverLayer", "GameLayer", ...).
    static PlaceholderScene* create(const std::string& screenName);
    // The play screen's stand-in: loads the current world and level with GameLevelData.
    static PlaceholderScene* CreatePlayScene();

    const std::string& GetScreenName() const { return m_screenName; }
    // The items of the loaded level (play screen only).
    const std::vector<PropMap>& GetLevelItems() const { return m_levelItems; }
    bool IsLevelLoaded() const { return m_bLevelLoaded; }

private:
    bool initWithScreen(const std::string& screenName);

    std::string m_screenName;
    std::vector<PropMap> m_levelItems;
    bool m_bLevelLoaded = false;
};
