// Sheet switching over the real sprite-frame and texture caches, with small sheets on disk.

#include <engine/FileUtils.h>
#include <engine/Log.h>
#include <engine/Node.h>
#include <engine/Plist.h>
#include <engine/Ref.h>
#include <engine/Sprite.h>
#include <engine/SpriteFrame.h>
#include <engine/SpriteFrameCache.h>
#include <engine/Texture2D.h>
#include <engine/TextureCache.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "GameLevelData.h"
#include "GameStatus.h"
#include "ResourceManager.h"

namespace {

namespace fs = std::filesystem;

// The frame a fixture sheet holds: "GameItems/Common/Common1.plist" -> "Common1_frame.png".
std::string frameOf(const std::string& sheet) {
    // The stem drops both folder and extension, so sheets in different folders need different file
    // names to get different frames. The sheets named below all differ.
    std::string base = fs::path(sheet).stem().string();
    return base + "_frame.png";
}

// The path of a sheet's picture, which is also its key in the texture cache. The sheet name must
// end in ".plist", the six characters cut off here: "GameUI/win/Win.plist" gives
// "GameUI/win/Win.png".
std::string pngOf(const std::string& sheet) {
    return sheet.substr(0, sheet.size() - 6) + ".png";
}

// Gives each test its own folder on disk holding a tiny version of every sheet the manager knows,
// and makes it the only search path. The caches, the search paths and the two game settings are
// shared by the whole process, so they are saved or cleared in SetUp and put back in TearDown.
class ResourceManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "ta2-sheets-XXXXXX").string();
        // mkdtemp replaces the X's in place, so it needs the string's own writable buffer; tmpl
        // then holds the real folder name.
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        // The slash matters: sheet names are appended to m_root directly.
        m_root = tmpl + "/";
        m_oldSearchPaths = engine::FileUtils::getInstance()->getSearchPaths();
        engine::FileUtils::getInstance()->setSearchPaths({m_root});
        m_oldBatch = GameStatus::s_shouldUseBatchNode;
        m_oldChapter = GameLevelData::s_CurrentChapter;
        // Sheets loaded by an earlier test would otherwise count as loaded here.
        clearCaches();

        // Serves only to list the sheet names. No sheet is on disk at this point, so each test
        // makes and initialises its own manager afterwards.
        ResourceManager tables;
        tables.init();
        for (const std::string& sheet : tables.getPlistFiles()) writeSheet(sheet);
    }

    void TearDown() override {
        clearCaches();
        GameStatus::s_shouldUseBatchNode = m_oldBatch;
        GameLevelData::s_CurrentChapter = m_oldChapter;
        engine::FileUtils::getInstance()->setSearchPaths(m_oldSearchPaths);
        std::error_code ec;
        // The overload with an error code does not throw, so a folder that cannot be removed does
        // not fail the test.
        fs::remove_all(m_root, ec);
    }

    static void clearCaches() {
        // The order runs from holder to held: the pool may still hold frames and textures, and
        // frames hold their textures. Each step lets go of what the next one removes.
        engine::AutoreleasePool::shared().drain();
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        engine::TextureCache::getInstance()->removeAllTextures();
    }

    // A 4 x 4 picture and a plist with one frame covering it.
    void writeSheet(const std::string& sheet) {
        // Sheet names contain folders, which must exist before either file can be written.
        fs::create_directories(fs::path(m_root + sheet).parent_path());
        std::vector<uint8_t> rgba(4 * 4 * 4, 200);
        // A failed ASSERT leaves only this helper, and SetUp goes on with the next sheet; the test
        // is still marked as failed.
        ASSERT_TRUE(engine::writePNGFile(m_root + pngOf(sheet), 4, 4, rgba.data()));

        engine::PlistValue frame = engine::PlistValue::makeDict();
        // Origin and size of the frame. It covers the whole 4 x 4 picture, and the equal source
        // size and zero offset below mean that nothing was trimmed.
        frame.dict()["frame"] = engine::PlistValue::makeString("{{0,0},{4,4}}");
        frame.dict()["offset"] = engine::PlistValue::makeString("{0,0}");
        frame.dict()["rotated"] = engine::PlistValue::makeBool(false);
        frame.dict()["sourceSize"] = engine::PlistValue::makeString("{4,4}");
        engine::PlistValue frames = engine::PlistValue::makeDict();
        frames.dict()[frameOf(sheet)] = frame;
        engine::PlistValue metadata = engine::PlistValue::makeDict();
        metadata.dict()["format"] = engine::PlistValue::makeInteger(2);
        // Only the file name, without folders, as the picture lies in the same folder as the
        // plist.
        metadata.dict()["textureFileName"] =
            engine::PlistValue::makeString(fs::path(pngOf(sheet)).filename());
        engine::PlistValue root = engine::PlistValue::makeDict();
        root.dict()["frames"] = frames;
        root.dict()["metadata"] = metadata;
        std::ofstream(m_root + sheet) << engine::writePlist(root);
    }

    // What a frame passing does to the objects made during it.
    static void endFrame() { engine::AutoreleasePool::shared().drain(); }

    // Turns a list into a set, so that comparisons ignore order and repeats and look just at which
    // names are there.
    static std::set<std::string> set(const std::vector<std::string>& v) { return {v.begin(), v.end()}; }

    // The loaded sheets must be exactly `expected`, in both caches.
    void expectLoaded(ResourceManager& rm, const std::set<std::string>& expected) {
        // Three views must agree: the manager's own list, the sheets known to the frame cache and
        // the keys of the texture cache. Call endFrame first, or objects waiting in the
        // autorelease pool may still count as used.
        EXPECT_EQ(set(rm.getAlreadyLoadedPlists()), expected);
        EXPECT_EQ(set(engine::SpriteFrameCache::getInstance()->getLoadedSheets()), expected);
        std::set<std::string> pngs;
        for (const std::string& sheet : expected) pngs.insert(pngOf(sheet));
        // Compares every key, so a loose texture that belongs to no sheet fails this too.
        EXPECT_EQ(set(engine::TextureCache::getInstance()->getKeys()), pngs);
        for (const std::string& sheet : expected) {
            EXPECT_NE(engine::SpriteFrameCache::getInstance()->spriteFrameByName(frameOf(sheet)), nullptr)
                << sheet;
        }
    }

    std::string m_root;
    std::vector<std::string> m_oldSearchPaths;
    bool m_oldBatch = false;
    int m_oldChapter = 1;
};

// Sheet paths as the manager spells them, relative to the search path. They must match its tables
// character for character, since the tests compare them directly.
const std::string kBg = "BackGround/StarrySky/StarrySky.plist";
const std::string kCommon1 = "GameItems/Common/Common1.plist";
const std::string kCommon2 = "GameItems/Common/Common2.plist";
const std::string kCommon3 = "GameItems/Common/Common3.plist";
const std::string kGarden1 = "GameItems/SmallGarden/SmallGarden1.plist";
const std::string kGarden2 = "GameItems/SmallGarden/SmallGarden2.plist";
// Used by the garden and station themes, but not by the starry sky.
const std::string kShared = "GameItems/SmallGardenStationShared/SmallGardenStationShared.plist";
const std::string kSky1 = "GameItems/StarrySky/StarrySky1.plist";
const std::string kSky2 = "GameItems/StarrySky/StarrySky2.plist";
const std::string kStation1 = "GameItems/Station/Station1.plist";
const std::string kStation2 = "GameItems/Station/Station2.plist";
const std::string kBig1 = "GameUI/bigLevelSelection/BigLevelSelection1.plist";
const std::string kBig2 = "GameUI/bigLevelSelection/BigLevelSelection2.plist";
const std::string kCover = "GameUI/cover/Cover.plist";
const std::string kPause = "GameUI/pause/Pause.plist";
const std::string kHud = "GameUI/playingUI/PlayingUI.plist";
const std::string kShop = "GameUI/shop/Shop.plist";
const std::string kSmall = "GameUI/smallLevelSelection/SmallLevelSelection.plist";
const std::string kWin = "GameUI/win/Win.plist";
const std::string kUICommon = "GameUI/UICommon/UICommon.plist";

TEST_F(ResourceManagerTest, SheetsNeededByEachSceneKindInOrder) {
    ResourceManager rm;
    rm.init();
    using S = ResourceManager;
    struct Case {
        ResourceManager::SceneType scene;
        std::vector<std::string> sheets;
    };
    // The lists are not freed of repeats: in the play scenes UICommon follows the HUD, the pause
    // sheet and the win sheet, so it appears three times. Comparing vectors checks this as well as
    // the order.
    const std::vector<Case> cases = {
        {S::SCENE_COVER, {kCover, kUICommon, kCommon1, kCommon2, kCommon3}},
        {S::SCENE_BIG_LEVEL_SELECTION, {kBig1, kBig2, kUICommon, kCommon1, kCommon2, kCommon3}},
        {S::SCENE_SMALL_LEVEL_SELECTION, {kSmall, kUICommon, kCommon1, kCommon2, kCommon3}},
        {S::SCENE_GAME_PLAYING_GARDEN,
         {kGarden1, kGarden2, kShared, kCommon1, kCommon2, kCommon3, kBg, kHud, kUICommon, kPause, kUICommon,
          kWin, kUICommon}},
        {S::SCENE_GAME_PLAYING_STATION,
         {kStation1, kStation2, kShared, kCommon1, kCommon2, kCommon3, kBg, kHud, kUICommon, kPause,
          kUICommon, kWin, kUICommon}},
        {S::SCENE_GAME_PLAYING_STARRY_SKY,
         {kSky1, kSky2, kCommon1, kCommon2, kCommon3, kBg, kHud, kUICommon, kPause, kUICommon, kWin,
          kUICommon}},
        {S::SCENE_SHOP, {kShop, kUICommon, kCommon1, kCommon2, kCommon3}},
    };
    for (const Case& c : cases) EXPECT_EQ(rm.caclShouldBeLoadedPlists(c.scene), c.sheets) << c.scene;

    const ResourceManager::SceneType expectedThemes[] = {
        S::SCENE_GAME_PLAYING_GARDEN,     S::SCENE_GAME_PLAYING_STATION,    S::SCENE_GAME_PLAYING_STATION,
        S::SCENE_GAME_PLAYING_STARRY_SKY, S::SCENE_GAME_PLAYING_STARRY_SKY, S::SCENE_GAME_PLAYING_GARDEN,
        S::SCENE_GAME_PLAYING_GARDEN,     S::SCENE_GAME_PLAYING_STATION,    S::SCENE_GAME_PLAYING_STATION,
        S::SCENE_GAME_PLAYING_STARRY_SKY};
    // Worlds count from 1 and the table from 0, hence world - 1: world 4 is entry 3, a starry sky.
    for (int world = 1; world <= 10; ++world) {
        EXPECT_EQ(ResourceManager::m_playSceneType[world - 1], expectedThemes[world - 1]) << world;
    }
}

TEST_F(ResourceManagerTest, SwitchingScenesLoadsExactlyTheirSheets) {
    ResourceManager rm;
    rm.init();
    const std::set<std::string> common = {kCommon1, kCommon2, kCommon3};
    // Adds the three common item sheets, which every scene needs. The set is taken by value, so
    // the caller's copy is left as it was.
    auto with = [&common](std::set<std::string> more) {
        more.insert(common.begin(), common.end());
        return more;
    };
    const std::set<std::string> playUI = {kBg, kHud, kPause, kWin, kUICommon};
    // What a play scene needs beyond its theme's own sheets: the background, the HUD, pause and
    // win sheets, UICommon and, through with, the common items.
    auto play = [&with, &playUI](std::set<std::string> items) {
        items.insert(playUI.begin(), playUI.end());
        return with(items);
    };

    rm.switchScene(ResourceManager::SCENE_COVER);
    endFrame();
    expectLoaded(rm, with({kCover, kUICommon}));

    // The common items and UICommon stay the same objects; Cover gives way to the world selection.
    engine::SpriteFrame* keptFrame =
        engine::SpriteFrameCache::getInstance()->spriteFrameByName(frameOf(kCommon1));
    rm.switchScene(ResourceManager::SCENE_BIG_LEVEL_SELECTION);
    endFrame();
    expectLoaded(rm, with({kBig1, kBig2, kUICommon}));
    // The same pointer proves that the sheet was kept. One unloaded and read again would pass
    // expectLoaded just as well.
    EXPECT_EQ(engine::SpriteFrameCache::getInstance()->spriteFrameByName(frameOf(kCommon1)), keptFrame);
    EXPECT_EQ(engine::SpriteFrameCache::getInstance()->spriteFrameByName(frameOf(kCover)), nullptr);

    rm.switchScene(ResourceManager::SCENE_SMALL_LEVEL_SELECTION);
    endFrame();
    expectLoaded(rm, with({kSmall, kUICommon}));

    struct World {
        int world;
        ResourceManager::SceneType kind;
        std::set<std::string> items;
    };
    // One world for each of the three themes, switched straight from one to the next, so each step
    // must also drop the sheets of the theme before.
    const World worlds[] = {
        {1, ResourceManager::SCENE_GAME_PLAYING_GARDEN, {kGarden1, kGarden2, kShared}},
        {2, ResourceManager::SCENE_GAME_PLAYING_STATION, {kStation1, kStation2, kShared}},
        {4, ResourceManager::SCENE_GAME_PLAYING_STARRY_SKY, {kSky1, kSky2}},
    };
    for (const World& w : worlds) {
        // Must be set before the switch: SCENE_GAME_PLAYING names no theme, and the manager picks
        // it from the current chapter.
        GameLevelData::s_CurrentChapter = w.world;
        rm.switchScene(ResourceManager::SCENE_GAME_PLAYING);
        endFrame();
        // The manager reports the theme it picked, not the general SCENE_GAME_PLAYING that was
        // asked for.
        EXPECT_EQ(rm.getCurrentScene(), w.kind) << w.world;
        expectLoaded(rm, play(w.items));
    }

    rm.switchScene(ResourceManager::SCENE_SHOP);
    endFrame();
    EXPECT_EQ(rm.getCurrentScene(), ResourceManager::SCENE_SHOP);
    expectLoaded(rm, with({kShop, kUICommon}));
}

TEST_F(ResourceManagerTest, UnusedTexturesArePurgedAndUsedOnesKept) {
    ResourceManager rm;
    rm.init();
    engine::TextureCache* textures = engine::TextureCache::getInstance();
    std::vector<uint8_t> rgba(2 * 2 * 4, 255);
    ASSERT_TRUE(engine::writePNGFile(m_root + "GameUI/loose.png", 2, 2, rgba.data()));
    ASSERT_TRUE(engine::writePNGFile(m_root + "GameUI/held.png", 2, 2, rgba.data()));

    rm.switchScene(ResourceManager::SCENE_COVER);
    // Nothing but the cache and, until endFrame, the autorelease pool holds this texture. held.png
    // below gets a reference of its own, which is the one difference between them.
    ASSERT_NE(textures->addImage("GameUI/loose.png"), nullptr);
    engine::RefPtr<engine::Texture2D> held(textures->addImage("GameUI/held.png"));
    // A sprite of the cover keeps the cover's texture alive after the sheet is unloaded.
    engine::RefPtr<engine::Sprite> coverSprite(engine::Sprite::createWithSpriteFrameName(frameOf(kCover)));
    // Empties the pool, so that from here on loose.png is held by the cache alone and counts as
    // unused.
    endFrame();
    engine::Texture2D* coverTexture = coverSprite->getTexture();
    ASSERT_NE(coverTexture, nullptr);

    // Switching to the scene kind already current changes no sheet: the frames stay the same objects.
    engine::SpriteFrame* coverFrame =
        engine::SpriteFrameCache::getInstance()->spriteFrameByName(frameOf(kCover));
    // Even a switch that changes no sheet purges the unused textures: loose.png goes and held.png
    // stays.
    rm.switchScene(ResourceManager::SCENE_COVER);
    endFrame();
    EXPECT_EQ(engine::SpriteFrameCache::getInstance()->spriteFrameByName(frameOf(kCover)), coverFrame);
    EXPECT_EQ(textures->textureForKey("GameUI/loose.png"), nullptr);
    EXPECT_EQ(textures->textureForKey("GameUI/held.png"), held.get());
    EXPECT_EQ(set(rm.getAlreadyLoadedPlists()),
              (std::set<std::string>{kCover, kUICommon, kCommon1, kCommon2, kCommon3}));
    held.reset();  // expectLoaded below compares every texture key
    rm.switchScene(ResourceManager::SCENE_BIG_LEVEL_SELECTION);
    endFrame();
    // The cache forgets the key along with the sheet, although the sprite keeps the texture itself
    // alive, as the next check shows.
    EXPECT_EQ(textures->textureForKey(pngOf(kCover)), nullptr);
    EXPECT_EQ(coverSprite->getTexture(), coverTexture);
    expectLoaded(rm, {kBig1, kBig2, kUICommon, kCommon1, kCommon2, kCommon3});
}

TEST_F(ResourceManagerTest, LoadedSheetsComeFromTextureKeys) {
    ResourceManager rm;
    rm.init();
    engine::TextureCache* textures = engine::TextureCache::getInstance();
    std::vector<uint8_t> rgba(2 * 2 * 4, 255);
    auto add = [&](const std::string& key) {
        // Puts a texture into the cache under a chosen key, without a file and without loading a
        // plist. The list of loaded sheets is therefore shown to come from the texture keys alone.
        textures->addTexture(key, engine::Texture2D::createWithRGBA(2, 2, rgba.data()));
    };
    add("GameUI/cover/Cover.png");
    add("assets/Resources/GameUI/shop/Shop.png");  // cut to the path inside "Resources/"
    add("BackGround/garden.png");                  // a picture, not a sheet
    add("GameItems/Common/Common1.jpg");           // any extension becomes ".plist"
    endFrame();
    // Three of the four keys lead to known sheets. "BackGround/garden.png" would become
    // "BackGround/garden.plist", which is no sheet, and is left out.
    EXPECT_EQ(set(rm.getAlreadyLoadedPlists()), (std::set<std::string>{kCover, kShop, kCommon1}));
}

TEST_F(ResourceManagerTest, IsPlistMatchesAnySheetPathInside) {
    ResourceManager rm;
    rm.init();
    struct Case {
        std::string name;
        bool expected;
    };
    // A name matches when a known sheet path occurs somewhere in it, so folders in front do no
    // harm. The extension and the full file name still count: Win.png and Win2.plist are refused,
    // and so is an empty name.
    const Case cases[] = {
        {kWin, true},
        {"/data/app/assets/" + kStation2, true},
        {"GameUI/win/Win.png", false},
        {"GameUI/win/Win2.plist", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(rm.IsPlist(c.name), c.expected) << c.name;
}

TEST_F(ResourceManagerTest, BatchNodesPerItemSheetInDrawingOrder) {
    // Set before the manager is initialised and the scene is switched, as batch nodes are made
    // only with this on.
    GameStatus::s_shouldUseBatchNode = true;
    ResourceManager rm;
    rm.init();  // reads the frame names of every sheet
    GameLevelData::s_CurrentChapter = 1;
    rm.switchScene(ResourceManager::SCENE_GAME_PLAYING);
    endFrame();

    engine::RefPtr<engine::Node> layer(engine::Node::create());
    rm.createBatchNodes(layer.get());
    // Garden world: the background, the two garden sheets, the shared sheet and the common sheets.
    const std::vector<std::pair<std::string, int>> expected = {
        {kBg, 0}, {kGarden1, 1}, {kGarden2, 2}, {kShared, 3}, {kCommon1, 8}, {kCommon2, 9}, {kCommon3, 10}};
    ASSERT_EQ(layer->getChildrenCount(), expected.size());
    for (const auto& e : expected) {
        // Nodes are looked up by the name of a frame, not of a sheet; the manager knows from init
        // which sheet holds it.
        engine::SpriteBatchNode* batch = rm.getSuitableBatchNode(frameOf(e.first));
        ASSERT_NE(batch, nullptr) << e.first;
        EXPECT_EQ(batch->getParent(), layer.get());
        EXPECT_EQ(batch->getZOrder(), e.second) << e.first;
        // A batch node draws from a single texture, so it must be the very one cached for the
        // sheet.
        EXPECT_EQ(batch->getTexture(), engine::TextureCache::getInstance()->textureForKey(pngOf(e.first)));
    }
    // HUD sheets get no batch node; a sheet of another theme has frames but no node now.
    EXPECT_EQ(rm.getSuitableBatchNode(frameOf(kHud)), nullptr);
    // Station1 was read by init, so its frame name is known, but world 1 is a garden world and
    // made no node for it. A known frame therefore can still give null, just as an unknown one
    // does.
    EXPECT_EQ(rm.getSuitableBatchNode(frameOf(kStation1)), nullptr);
    EXPECT_EQ(rm.getSuitableBatchNode("NoSuchFrame.png"), nullptr);

    rm.releaseBatchNodes(layer.get());
    EXPECT_EQ(layer->getChildrenCount(), 0u);
    // The manager must forget its nodes as well as take them off the layer, or a later lookup
    // would return a node that may be gone.
    EXPECT_EQ(rm.getSuitableBatchNode(frameOf(kGarden1)), nullptr);

    // Outside the play scene no batch node is made.
    rm.switchScene(ResourceManager::SCENE_COVER);
    rm.createBatchNodes(layer.get());
    EXPECT_EQ(layer->getChildrenCount(), 0u);
}

TEST_F(ResourceManagerTest, BatchNodesOffGivesNone) {
    GameStatus::s_shouldUseBatchNode = false;
    ResourceManager rm;
    rm.init();
    GameLevelData::s_CurrentChapter = 2;
    // World 2 would get batch nodes with the setting on, so the empty layer below is due to the
    // setting alone.
    rm.switchScene(ResourceManager::SCENE_GAME_PLAYING);
    engine::RefPtr<engine::Node> layer(engine::Node::create());
    rm.createBatchNodes(layer.get());
    EXPECT_EQ(layer->getChildrenCount(), 0u);
    EXPECT_EQ(rm.getSuitableBatchNode(frameOf(kCommon1)), nullptr);
}

TEST_F(ResourceManagerTest, UnknownWorldKeepsTheLoadedSheets) {
    ResourceManager rm;
    rm.init();
    rm.switchScene(ResourceManager::SCENE_SHOP);
    endFrame();
    std::vector<std::string> errors;
    // Collects error lines only. The sink refers to the local vector, so the previous one is put
    // back right after the switch, before the vector goes out of scope.
    engine::LogSink previous = engine::setLogSink([&errors](engine::LogLevel level, const std::string& line) {
        if (level == engine::LogLevel::Error) errors.push_back(line);
    });
    // Worlds run from 1 to 10, so 11 is the first without a theme.
    GameLevelData::s_CurrentChapter = 11;
    rm.switchScene(ResourceManager::SCENE_GAME_PLAYING);
    engine::setLogSink(previous);
    EXPECT_EQ(errors.size(), 1u);
    // The failed switch leaves the scene as well as the sheets as they were, so the manager still
    // describes what is really loaded.
    EXPECT_EQ(rm.getCurrentScene(), ResourceManager::SCENE_SHOP);
    expectLoaded(rm, {kShop, kUICommon, kCommon1, kCommon2, kCommon3});
}

// A plain TEST without the fixture: it needs no sheets on disk, only the shared manager and its
// table.
TEST(ResourceManagerSingleton, GetInstanceMakesOneManager) {
    ResourceManager* first = ResourceManager::GetInstance();
    EXPECT_EQ(ResourceManager::GetInstance(), first);
    EXPECT_EQ(ResourceManager::ptrResourceManager, first);
    // The cast gives both sides the same unsigned type, which avoids a signed comparison warning.
    EXPECT_EQ(first->getPlistFiles().size(), size_t(ResourceManager::REAL_PLIST_COUNT));
}

}  // namespace
