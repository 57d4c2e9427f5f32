/*
 * Decides which sprite sheets a screen needs and swaps them in the engine's caches. A scene leads
 * to groups, a group to sheets and a sheet to its file name; switchScene compares that list with
 * the sheets whose pictures the texture cache holds, so no separate record of loaded sheets is
 * kept. For the play scenes, createBatchNodes then makes one batch node per loaded sheet of the
 * batch list, and getSuitableBatchNode finds the node for a frame name. Call switchScene first,
 * then createBatchNodes, and releaseBatchNodes while the nodes still live.
 */
#include "ResourceManager.h"

#include <engine/FileUtils.h>
#include <engine/Log.h>
#include <engine/Node.h>
#include <engine/Plist.h>
#include <engine/Sprite.h>
#include <engine/SpriteFrameCache.h>
#include <engine/TextureCache.h>

#include <algorithm>

#include "GameLevelData.h"
#include "GameStatus.h"
#include "Utils.h"

ResourceManager* ResourceManager::ptrResourceManager = nullptr;

// Indexed by world number minus one: world 1 is a garden, worlds 2 and 3 stations, worlds 4 and 5
// starry skies. If WORLD_COUNT grew without a new entry here, the missing one would silently
// become the enum's zero value.
const ResourceManager::SceneType ResourceManager::m_playSceneType[ResourceManager::WORLD_COUNT] = {
    SCENE_GAME_PLAYING_GARDEN,     SCENE_GAME_PLAYING_STATION,    SCENE_GAME_PLAYING_STATION,
    SCENE_GAME_PLAYING_STARRY_SKY, SCENE_GAME_PLAYING_STARRY_SKY, SCENE_GAME_PLAYING_GARDEN,
    SCENE_GAME_PLAYING_GARDEN,     SCENE_GAME_PLAYING_STATION,    SCENE_GAME_PLAYING_STATION,
    SCENE_GAME_PLAYING_STARRY_SKY,
};

ResourceManager* ResourceManager::GetInstance() {
    if (!ptrResourceManager) {
        ptrResourceManager = new ResourceManager();
        ptrResourceManager->init();
    }
    return ptrResourceManager;
}

ResourceManager::ResourceManager() = default;

ResourceManager::~ResourceManager() = default;

// The file names come before the last two steps, which copy them: the frame table reads each sheet
// by name and the batch list picks names by index.
void ResourceManager::init() {
    initScenesToLogicalPlistsMapping();
    initPlistFiles();
    initLogicalPlistsToRealPlistsMapping();
    initRealPlistsToSpriteFrameNameMapping();
    initNeedsBatchNodePlists();
}

// SCENE_GAME_PLAYING has no row of its own. Looked up directly it would give an empty list, and
// switchScene would then unload the loaded sheets, which is why resolveScene first turns it into
// one of the three themed scenes.
void ResourceManager::initScenesToLogicalPlistsMapping() {
    m_mapSceneToLogicalPlists.clear();
    auto add = [this](SceneType scene, std::initializer_list<LogicalPlistType> groups) {
        for (LogicalPlistType group : groups) m_mapSceneToLogicalPlists.insert(std::make_pair(scene, group));
    };
    add(SCENE_COVER, {LOGICAL_PLIST_COVER, LOGICAL_PLIST_COMMON_ITEMS});
    add(SCENE_BIG_LEVEL_SELECTION, {LOGICAL_PLIST_BIG_LEVEL_SELECTION, LOGICAL_PLIST_COMMON_ITEMS});
    add(SCENE_SMALL_LEVEL_SELECTION, {LOGICAL_PLIST_SMALL_LEVEL_SELECTION, LOGICAL_PLIST_COMMON_ITEMS});
    add(SCENE_GAME_PLAYING_GARDEN,
        {LOGICAL_PLIST_GARDEN_ITEMS, LOGICAL_PLIST_GARDEN_STATION_ITEMS, LOGICAL_PLIST_COMMON_ITEMS,
         LOGICAL_PLIST_BACKGROUND, LOGICAL_PLIST_PLAYING_UI, LOGICAL_PLIST_PAUSE, LOGICAL_PLIST_WIN});
    add(SCENE_GAME_PLAYING_STATION,
        {LOGICAL_PLIST_STATION_ITEMS, LOGICAL_PLIST_GARDEN_STATION_ITEMS, LOGICAL_PLIST_COMMON_ITEMS,
         LOGICAL_PLIST_BACKGROUND, LOGICAL_PLIST_PLAYING_UI, LOGICAL_PLIST_PAUSE, LOGICAL_PLIST_WIN});
    add(SCENE_GAME_PLAYING_STARRY_SKY,
        {LOGICAL_PLIST_STARRY_SKY_ITEMS, LOGICAL_PLIST_COMMON_ITEMS, LOGICAL_PLIST_BACKGROUND,
         LOGICAL_PLIST_PLAYING_UI, LOGICAL_PLIST_PAUSE, LOGICAL_PLIST_WIN});
    add(SCENE_SHOP, {LOGICAL_PLIST_SHOP, LOGICAL_PLIST_COMMON_ITEMS});
}

// The order must match RealPlistType, because other methods use its values as indexes; a name
// inserted in the middle would shift the later ones onto wrong sheets.
void ResourceManager::initPlistFiles() {
    // Indexed by RealPlistType.
    m_vPlistFiles = {
        "BackGround/StarrySky/StarrySky.plist",
        "GameItems/Common/Common1.plist",
        "GameItems/Common/Common2.plist",
        "GameItems/Common/Common3.plist",
        "GameItems/SmallGarden/SmallGarden1.plist",
        "GameItems/SmallGarden/SmallGarden2.plist",
        "GameItems/SmallGardenStationShared/SmallGardenStationShared.plist",
        "GameItems/StarrySky/StarrySky1.plist",
        "GameItems/StarrySky/StarrySky2.plist",
        "GameItems/Station/Station1.plist",
        "GameItems/Station/Station2.plist",
        "GameUI/bigLevelSelection/BigLevelSelection1.plist",
        "GameUI/bigLevelSelection/BigLevelSelection2.plist",
        "GameUI/cover/Cover.plist",
        "GameUI/pause/Pause.plist",
        "GameUI/playingUI/PlayingUI.plist",
        "GameUI/shop/Shop.plist",
        "GameUI/smallLevelSelection/SmallLevelSelection.plist",
        "GameUI/win/Win.plist",
        "GameUI/UICommon/UICommon.plist",
    };
}

void ResourceManager::initLogicalPlistsToRealPlistsMapping() {
    m_mapLogicalToRealPlists.clear();
    auto add = [this](LogicalPlistType group, std::initializer_list<RealPlistType> sheets) {
        for (RealPlistType sheet : sheets) m_mapLogicalToRealPlists.insert(std::make_pair(group, sheet));
    };
    add(LOGICAL_PLIST_BACKGROUND, {REAL_PLIST_BACKGROUND_STARRY_SKY});
    add(LOGICAL_PLIST_COMMON_ITEMS, {REAL_PLIST_COMMON_1, REAL_PLIST_COMMON_2, REAL_PLIST_COMMON_3});
    add(LOGICAL_PLIST_GARDEN_ITEMS, {REAL_PLIST_SMALL_GARDEN_1, REAL_PLIST_SMALL_GARDEN_2});
    add(LOGICAL_PLIST_GARDEN_STATION_ITEMS, {REAL_PLIST_SMALL_GARDEN_STATION_SHARED});
    add(LOGICAL_PLIST_STARRY_SKY_ITEMS, {REAL_PLIST_STARRY_SKY_1, REAL_PLIST_STARRY_SKY_2});
    add(LOGICAL_PLIST_STATION_ITEMS, {REAL_PLIST_STATION_1, REAL_PLIST_STATION_2});
    add(LOGICAL_PLIST_BIG_LEVEL_SELECTION,
        {REAL_PLIST_BIG_LEVEL_SELECTION_1, REAL_PLIST_BIG_LEVEL_SELECTION_2, REAL_PLIST_UI_COMMON});
    add(LOGICAL_PLIST_COVER, {REAL_PLIST_COVER, REAL_PLIST_UI_COMMON});
    add(LOGICAL_PLIST_PAUSE, {REAL_PLIST_PAUSE, REAL_PLIST_UI_COMMON});
    add(LOGICAL_PLIST_PLAYING_UI, {REAL_PLIST_PLAYING_UI, REAL_PLIST_UI_COMMON});
    add(LOGICAL_PLIST_SHOP, {REAL_PLIST_SHOP, REAL_PLIST_UI_COMMON});
    add(LOGICAL_PLIST_SMALL_LEVEL_SELECTION, {REAL_PLIST_SMALL_LEVEL_SELECTION, REAL_PLIST_UI_COMMON});
    add(LOGICAL_PLIST_WIN, {REAL_PLIST_WIN, REAL_PLIST_UI_COMMON});
}

void ResourceManager::initRealPlistsToSpriteFrameNameMapping() {
    m_mapPlistToFrameNames.clear();
    // The flag is read when the singleton is built, so it has to be set before the first
    // GetInstance; turned on later, this table stays empty and getSuitableBatchNode finds nothing.
    if (!GameStatus::s_shouldUseBatchNode) return;
    for (const std::string& sheet : m_vPlistFiles) {
        engine::PlistValue root;
        // A missing or damaged sheet is reported by the reader; it simply gets no batch node frames.
        // The reader resolves the name against the asset root itself.
        if (!engine::loadPlistFile(sheet, root)) continue;
        const engine::PlistValue* frames = root.find("frames");
        if (!frames || !frames->isDict()) continue;
        for (const auto& frame : frames->dict())
            m_mapPlistToFrameNames.insert(std::make_pair(sheet, frame.first));
    }
}

// Position 0 is the background and 8 to 10 are the common sheets, which thus draw above the themed
// ones. UI sheets are left out and get no batch node.
void ResourceManager::initNeedsBatchNodePlists() {
    // The position in this list is the batch node's drawing order in the play layer.
    m_vBatchNodePlists = {
        m_vPlistFiles[REAL_PLIST_BACKGROUND_STARRY_SKY],
        m_vPlistFiles[REAL_PLIST_SMALL_GARDEN_1],
        m_vPlistFiles[REAL_PLIST_SMALL_GARDEN_2],
        m_vPlistFiles[REAL_PLIST_SMALL_GARDEN_STATION_SHARED],
        m_vPlistFiles[REAL_PLIST_STARRY_SKY_1],
        m_vPlistFiles[REAL_PLIST_STARRY_SKY_2],
        m_vPlistFiles[REAL_PLIST_STATION_1],
        m_vPlistFiles[REAL_PLIST_STATION_2],
        m_vPlistFiles[REAL_PLIST_COMMON_1],
        m_vPlistFiles[REAL_PLIST_COMMON_2],
        m_vPlistFiles[REAL_PLIST_COMMON_3],
    };
}

// Changes the scene in place and leaves scenes other than SCENE_GAME_PLAYING as they are. World 4
// reads entry 3, a starry sky; world 0 or one above WORLD_COUNT gives false, and the callers here
// return before they touch a cache.
bool ResourceManager::resolveScene(SceneType& scene, const char* asker) {
    if (scene != SCENE_GAME_PLAYING) return true;
    int world = GameLevelData::s_CurrentChapter;
    if (world < 1 || world > WORLD_COUNT) {
        // No theme is known for such a world: keep the sheets that are loaded.
        engine::logError("%s: world %d has no play scene sheets", asker, world);
        return false;
    }
    scene = m_playSceneType[world - 1];
    return true;
}

// Only asks for the pictures ahead of time: the current scene stays and no frames are added.
void ResourceManager::prefetchScene(SceneType scene) {
    if (!resolveScene(scene, "prefetchScene")) return;
    std::vector<std::string> pictures;
    for (const std::string& sheet : caclShouldBeLoadedPlists(scene))
        pictures.push_back(Utils::plistFileNameToPNG(sheet));
    engine::TextureCache::getInstance()->prefetch(pictures);
}

void ResourceManager::switchScene(SceneType scene) {
    if (!resolveScene(scene, "switchScene")) return;
    // The resolved theme is stored, since createBatchNodes tests for the three themed values and
    // would turn SCENE_GAME_PLAYING away.
    m_nCurrentScene = scene;

    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    engine::TextureCache* textures = engine::TextureCache::getInstance();

    std::vector<std::string> loaded = getAlreadyLoadedPlists();
    std::vector<std::string> needed = caclShouldBeLoadedPlists(m_nCurrentScene);

    // Unload first and purge, so the peak holds only what both screens share plus the new sheets.
    for (const std::string& sheet : loaded) {
        if (Utils::IsStringInVector(sheet, needed)) continue;
        frames->removeSpriteFramesFromFile(sheet);
        textures->removeTextureForKey(Utils::plistFileNameToPNG(sheet));
    }
    textures->removeUnusedTextures();

    // Listed again in case the purge dropped a sheet both screens share; with the old list it
    // would be taken as loaded and not be added again.
    loaded = getAlreadyLoadedPlists();
    // The pictures of the new sheets are decoded together first; the sheets then find them loaded.
    std::vector<std::string> pictures;
    for (const std::string& sheet : needed)
        if (!Utils::IsStringInVector(sheet, loaded)) pictures.push_back(Utils::plistFileNameToPNG(sheet));
    textures->addImages(pictures);
    for (const std::string& sheet : needed) {
        if (Utils::IsStringInVector(sheet, loaded)) continue;
        frames->addSpriteFramesWithFile(sheet);
        loaded.push_back(sheet);  // UICommon is named by several groups: load it once
    }
    textures->dropPrefetches();  // made for a screen that did not come
}

void ResourceManager::createBatchNodes(engine::Node* layer) {
    if (!GameStatus::s_shouldUseBatchNode || !layer) return;
    if (m_nCurrentScene != SCENE_GAME_PLAYING_GARDEN && m_nCurrentScene != SCENE_GAME_PLAYING_STATION &&
        m_nCurrentScene != SCENE_GAME_PLAYING_STARRY_SKY) {
        return;
    }
    for (const std::string& sheet : getAlreadyLoadedPlists()) {
        // A sheet outside the batch list yields an index at or past the end and is skipped;
        // otherwise the index serves as the z-order in the layer.
        int order = Utils::getStringIdxInVector(sheet, m_vBatchNodePlists);
        if (order >= int(m_vBatchNodePlists.size())) continue;
        engine::SpriteBatchNode* batch = engine::SpriteBatchNode::create(Utils::plistFileNameToPNG(sheet));
        if (!batch) continue;
        layer->addChild(batch, order);
        m_mapBatchNodes[sheet] = batch;
    }
}

// Removes only nodes that are still children of this layer, then forgets all of them; with a null
// layer it just empties the table.
void ResourceManager::releaseBatchNodes(engine::Node* layer) {
    for (auto& entry : m_mapBatchNodes) {
        engine::SpriteBatchNode* batch = entry.second;
        if (layer && batch && batch->getParent() == layer) layer->removeChild(batch, true);
    }
    m_mapBatchNodes.clear();
}

// The first sheet of the batch list that holds the frame decides. If that sheet has no node, as
// before createBatchNodes has run, the result is nullptr even when a later sheet holds the same
// name.
engine::SpriteBatchNode* ResourceManager::getSuitableBatchNode(const std::string& frameName) {
    if (!GameStatus::s_shouldUseBatchNode) return nullptr;
    for (const std::string& sheet : m_vBatchNodePlists) {
        auto range = m_mapPlistToFrameNames.equal_range(sheet);
        bool holds = std::any_of(range.first, range.second,
                                 [&frameName](const auto& entry) { return entry.second == frameName; });
        if (!holds) continue;
        auto batch = m_mapBatchNodes.find(sheet);
        return batch == m_mapBatchNodes.end() ? nullptr : batch->second;
    }
    return nullptr;
}

// A sheet counts as loaded when the texture cache holds its picture; whether its frames were added
// is not looked at.
std::vector<std::string> ResourceManager::getAlreadyLoadedPlists() {
    static const std::string kResources = "Resources";
    std::vector<std::string> result;
    for (const std::string& key : engine::TextureCache::getInstance()->getKeys()) {
        std::string name = Utils::pngFileNameToPlist(key);
        // Keys under a "Resources" folder are cut to the path inside it.
        size_t at = name.find(kResources, 1);
        if (at != std::string::npos) {
            // "/data/Resources/GameUI/cover/Cover.plist" has at = 6, so cut = 6 + 9 + 1 = 16 and
            // "GameUI/cover/Cover.plist" is left. A name that ends right after the folder gives
            // the empty text, where substr past the end would throw.
            size_t cut = at + kResources.size() + 1;
            name = cut < name.size() ? name.substr(cut) : std::string();
        }
        if (IsPlist(name)) result.push_back(name);
    }
    return result;
}

// Follows both tables and keeps duplicates: a garden scene gives 13 entries for 11 sheets, because
// the playing, pause and win groups each name UICommon. Callers have to allow for that. A scene
// without a row gives an empty list.
std::vector<std::string> ResourceManager::caclShouldBeLoadedPlists(SceneType scene) {
    std::vector<std::string> result;
    auto groups = m_mapSceneToLogicalPlists.equal_range(scene);
    for (auto group = groups.first; group != groups.second; ++group) {
        auto sheets = m_mapLogicalToRealPlists.equal_range(group->second);
        for (auto sheet = sheets.first; sheet != sheets.second; ++sheet) {
            result.push_back(m_vPlistFiles[sheet->second]);
        }
    }
    return result;
}

bool ResourceManager::IsPlist(const std::string& name) {
    for (const std::string& sheet : m_vPlistFiles) {
        // A substring match, so a name with folders before the sheet path is accepted too.
        if (name.find(sheet) != std::string::npos) return true;
    }
    return false;
}
