#pragma once
// Sprite sheets per screen. Every kind of scene names the sheet groups it needs; switchScene unloads
// the sheets the next screen does not need, purges textures nothing uses any more, then loads the
// missing ones, so the sprite-frame cache holds exactly the frames that screen asks for by name.
// With GameStatus::s_shouldUseBatchNode on, the play layer draws the level's sprites through one
// sprite batch node per item sheet.

#include <map>
#include <string>
#include <vector>

namespace engine {
class Node;
class SpriteBatchNode;
}  // namespace engine

class ResourceManager {
public:
    // Every sheet of the game, in this order.
    enum RealPlistType {
        REAL_PLIST_BACKGROUND_STARRY_SKY = 0,
        REAL_PLIST_COMMON_1,
        REAL_PLIST_COMMON_2,
        REAL_PLIST_COMMON_3,
        REAL_PLIST_SMALL_GARDEN_1,
        REAL_PLIST_SMALL_GARDEN_2,
        REAL_PLIST_SMALL_GARDEN_STATION_SHARED,
        REAL_PLIST_STARRY_SKY_1,
        REAL_PLIST_STARRY_SKY_2,
        REAL_PLIST_STATION_1,
        REAL_PLIST_STATION_2,
        REAL_PLIST_BIG_LEVEL_SELECTION_1,
        REAL_PLIST_BIG_LEVEL_SELECTION_2,
        REAL_PLIST_COVER,
        REAL_PLIST_PAUSE,
        REAL_PLIST_PLAYING_UI,
        REAL_PLIST_SHOP,
        REAL_PLIST_SMALL_LEVEL_SELECTION,
        REAL_PLIST_WIN,
        REAL_PLIST_UI_COMMON,
        REAL_PLIST_COUNT
    };

    // Sheet groups.
    enum LogicalPlistType {
        LOGICAL_PLIST_BACKGROUND = 0,
        LOGICAL_PLIST_COMMON_ITEMS,
        LOGICAL_PLIST_GARDEN_ITEMS,
        LOGICAL_PLIST_GARDEN_STATION_ITEMS,
        LOGICAL_PLIST_STARRY_SKY_ITEMS,
        LOGICAL_PLIST_STATION_ITEMS,
        LOGICAL_PLIST_BIG_LEVEL_SELECTION,
        LOGICAL_PLIST_COVER,
        LOGICAL_PLIST_PAUSE,
        LOGICAL_PLIST_PLAYING_UI,
        LOGICAL_PLIST_SHOP,
        LOGICAL_PLIST_SMALL_LEVEL_SELECTION,
        LOGICAL_PLIST_WIN
    };

    // The scene kinds passed to switchScene. SCENE_GAME_PLAYING stands for the play scene of the
    // current world and is resolved to that world's theme.
    enum SceneType {
        SCENE_COVER = 0,
        SCENE_BIG_LEVEL_SELECTION = 1,
        SCENE_SMALL_LEVEL_SELECTION = 2,
        SCENE_GAME_PLAYING = 3,
        SCENE_GAME_PLAYING_GARDEN = 4,
        SCENE_GAME_PLAYING_STATION = 5,
        SCENE_GAME_PLAYING_STARRY_SKY = 6,
        SCENE_SHOP = 8
    };

    static const int WORLD_COUNT = 10;

    // Creates the manager (and runs init) on the first call.
    static ResourceManager* GetInstance();
    static ResourceManager* ptrResourceManager;
    // The play scene's kind for each world, indexed by world - 1.
    static const SceneType m_playSceneType[WORLD_COUNT];

    // Tests build their own manager; the game always goes through GetInstance().
    ResourceManager();
    virtual ~ResourceManager();
    ResourceManager(const ResourceManager&) = delete;
    ResourceManager& operator=(const ResourceManager&) = delete;

    void init();
    void initScenesToLogicalPlistsMapping();
    void initPlistFiles();
    void initLogicalPlistsToRealPlistsMapping();
    // Reads every sheet's frame names; only with batch nodes on.
    void initRealPlistsToSpriteFrameNameMapping();
    void initNeedsBatchNodePlists();

    void switchScene(SceneType scene);
    // SCENE_GAME_PLAYING becomes the current world's play scene; false (logged) for a world without one.
    bool resolveScene(SceneType& scene, const char* asker);
    // Starts decoding the sheets `scene` would load that are not loaded yet, while the screen on
    // show waits for the player; switchScene then takes them. A switch to another scene forgets them.
    void prefetchScene(SceneType scene);

    // Called when the play layer enters and leaves its scene.
    void createBatchNodes(engine::Node* layer);
    void releaseBatchNodes(engine::Node* layer);
    // The batch node whose sheet holds the frame, or nullptr (always nullptr with batch nodes off).
    engine::SpriteBatchNode* getSuitableBatchNode(const std::string& frameName);

    // The game's sheets whose textures are loaded now, in the texture cache's order.
    std::vector<std::string> getAlreadyLoadedPlists();
    // The sheets a scene kind needs, group by group; a sheet may appear more than once.
    std::vector<std::string> caclShouldBeLoadedPlists(SceneType scene);
    // True when `name` contains the path of any sheet of the game.
    bool IsPlist(const std::string& name);

    SceneType getCurrentScene() const { return m_nCurrentScene; }
    const std::vector<std::string>& getPlistFiles() const { return m_vPlistFiles; }
    const std::vector<std::string>& getBatchNodePlists() const { return m_vBatchNodePlists; }

private:
    std::vector<std::string> m_vPlistFiles;
    std::multimap<LogicalPlistType, RealPlistType> m_mapLogicalToRealPlists;
    std::multimap<std::string, std::string> m_mapPlistToFrameNames;
    std::multimap<SceneType, LogicalPlistType> m_mapSceneToLogicalPlists;
    std::map<std::string, engine::SpriteBatchNode*> m_mapBatchNodes;  // owned by the play layer
    std::vector<std::string> m_vBatchNodePlists;
    SceneType m_nCurrentScene = SCENE_COVER;
};
