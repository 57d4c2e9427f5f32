// The scenery layer: the scenery of each theme built on the layer behind the play field, the moon's
// fixed place, duplicate names, the camera moving the scenery at a fifth of its moves, drifting
// clouds, turning sails and twinkling stars.
#include <cmath>
#include <set>

#include "BackGroundWinnower.h"
#include "BackgroundLayer.h"
#include "Cloud.h"
#include "ResourceManager.h"
#include "Star.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Touch.h"
#include "play_support.h"

using namespace play_test;

namespace {

// The record that stands first in each level of this file. It carries no picture and no position,
// so it adds nothing to the count of scenery sprites.
PropMap Config() {
    return {{"ItemName", "LevelConfig"}, {"3StarRagdolls", "1"}};
}

// A scenery element: the level marks it with "BackgroundVisioElement".
PropMap Scenery(const std::string& name, const std::string& type, const std::string& resource, int x, int y,
                const PropMap& extra = {}) {
    // PropMap holds text, so the coordinates are turned into strings here and read back as numbers
    // when the level is built.
    PropMap props = {{"ItemName", name},       {"ItemType", type},       {"ItemResource", resource},
                     {"x", std::to_string(x)}, {"y", std::to_string(y)}, {"BackgroundVisioElement", "TRUE"}};
    // The extra entries are written last, so one with a key from above replaces that value and one
    // with a new key is added. The sail of the drift test gets its "angle" this way.
    for (const auto& p : extra) props[p.first] = p.second;
    return props;
}

// Plays small levels written by the test itself and looks at the two sibling layers they produce:
// the play layer and the scenery layer behind it.
class BackgroundLayerTest : public PlayFixture {
protected:
    void SetUp() override {
        // The base set-up goes first, so that nothing it does to the search paths can replace the
        // list set below.
        PlayFixture::SetUp();
        // The built sheets, so that the scenery's frames are the shipped art.
        engine::FileUtils::getInstance()->setSearchPaths({(m_root / "assets").string(),
                                                          std::string(TA2_BINARY_DIR) + "/assets",
                                                          std::string(TA2_SOURCE_DIR) + "/tests/fixtures"});
    }

    // Writes the items as level 1 of the given world and starts it. The world chooses the theme,
    // so a scenery picture must belong to the sheets of the world passed here.
    GameLayer* PlayLevel(int world, const std::vector<PropMap>& items) {
        WriteLevel(world, 1, items);
        return Play(world, 1);
    }
    // The scenery layer is no child of the play layer but a sibling: it is found by its tag under
    // their common parent. A missing node or one of another type gives null.
    static BackgroundLayer* Background(GameLayer* layer) {
        return dynamic_cast<BackgroundLayer*>(
            layer->getParent()->getChildByTag(GameConstants::BACKGROUND_LAYER_TAG));
    }
    // Uses find and not operator[], which would insert a null entry for a missing name. Such an
    // entry would break the later loops over the map and the check that it is empty.
    static VisioElement* Element(const std::string& name) {
        auto it = GameLayer::s_GameItems.find(name);
        return it == GameLayer::s_GameItems.end() ? nullptr : it->second;
    }
    static void RunUntilWorldRuns(GameLayer* layer) {
        for (int i = 0; i < 1200 && !layer->m_bWorldRunning; ++i) Frames(1);
    }
};

// One theme of the table: the world to play and the scenery that goes into its level.
struct ThemeCase {
    int world;
    std::vector<PropMap> scenery;
};

// Plays one level for each theme and checks every scenery element three ways: it is registered
// under its name, it has the class its ItemType asks for, and its sprite hangs on the scenery
// layer.
TEST_F(BackgroundLayerTest, EveryThemeBuildsItsSceneryBehindThePlayField) {
    const std::vector<ThemeCase> cases = {
        {1,
         {Scenery("Sky_1", "VisioElement", "BackGround/StarrySky/Sky_Garden.png", 400, 240),
          Scenery("Cloud_1", "Cloud", "BackGround/StarrySky/Cloud_1.png", 200, 420),
          Scenery("Cloud_2", "Cloud", "BackGround/StarrySky/Cloud_3.png", 700, 380),
          Scenery("Sail_1", "BackGroundWinnower", "GameItems/SmallGarden/SmallGarden_Sail.png", 900, 200)}},
        {2,
         {Scenery("Sky_1", "VisioElement", "BackGround/StarrySky/Sky_Station.png", 400, 240),
          Scenery("Skyline_1", "VisioElement", "GameItems/Station/Station_Skyline.png", 400, 80),
          Scenery("Wheel_1", "BackGroundWinnower", "GameItems/Station/Station_Wheel.png", 100, 200),
          Scenery("Cloud_1", "Cloud", "BackGround/StarrySky/Cloud_2.png", 300, 400)}},
        {4,
         {Scenery("Sky_1", "VisioElement", "BackGround/StarrySky/Sky_Starry.png", 400, 240),
          Scenery("Moon_1", "VisioElement", "BackGround/StarrySky/Moon.png", 10, 10),
          Scenery("Twinkle", "Star", "BackGround/StarrySky/Star.png", 300, 400),
          Scenery("Galaxy_1", "BackGroundWinnower", "GameItems/StarrySky/StarrySky_Galaxy.png", 600, 350),
          Scenery("Cloud_1", "Cloud", "BackGround/StarrySky/NightCloud.png", 500, 420)}},
    };
    for (const ThemeCase& c : cases) {
        SCOPED_TRACE("world " + std::to_string(c.world));
        // The ground has no "BackgroundVisioElement" mark, so each level holds both kinds of
        // element and the sorting between the two layers is really tried.
        std::vector<PropMap> items = {Config(), Box("Ground_1", 400, -90, 800, 56, "static")};
        items.insert(items.end(), c.scenery.begin(), c.scenery.end());
        // Cleared before the level is built, so that the "pic error" lines counted below come from
        // this theme alone.
        m_log.clear();
        GameLayer* layer = PlayLevel(c.world, items);
        BackgroundLayer* background = Background(layer);
        ASSERT_NE(background, nullptr);
        EXPECT_FLOAT_EQ(background->getScale(), 0.67f);
        EXPECT_EQ(LogLinesWith("pic error"), 0);  // every frame is in the theme's sheets

        for (const PropMap& props : c.scenery) {
            const std::string type = props.at("ItemType");
            // A star is not registered under the name in the level but under its running number:
            // "Twinkle" is found as "Star_1".
            const std::string name = type == "Star" ? "Star_1" : props.at("ItemName");
            VisioElement* element = Element(name);
            ASSERT_NE(element, nullptr) << name;
            EXPECT_TRUE(element->m_bIsBackgroundElement) << name;
            EXPECT_EQ(element->m_pSprite->getParent(), background) << name;
            EXPECT_EQ(dynamic_cast<GameItem*>(element), nullptr) << name;  // no physics
            if (type == "Cloud") {
                EXPECT_NE(dynamic_cast<Cloud*>(element), nullptr) << name;
            }
            if (type == "BackGroundWinnower") {
                EXPECT_NE(dynamic_cast<BackGroundWinnower*>(element), nullptr) << name;
            }
        }
        // Only the world 4 case has a moon; for the others the lookup gives null and the block is
        // skipped. The level asks for (10, 10), yet the moon must stand at (920, 600), both in its
        // stored coordinates and in its sprite.
        if (VisioElement* moon = Element("Moon_1")) {
            EXPECT_EQ(moon->m_nX, 920);
            EXPECT_EQ(moon->m_nY, 600);
            EXPECT_EQ(moon->m_pSprite->getPosition(), engine::Vec2(920.f, 600.f));
        }
        // No scenery sprite is on the play field.
        for (engine::Node* child : layer->getChildren()) {
            for (auto& entry : GameLayer::s_GameItems) {
                if (entry.second->m_bIsBackgroundElement) {
                    EXPECT_NE(child, entry.second->m_pSprite);
                }
            }
        }
        director()->reset();  // leaves the scene, which takes the level down
        // The item map and the star counter are static and outlive the level. Were they not
        // emptied, the next pass would meet old names, and its first star would no longer be
        // "Star_1".
        EXPECT_TRUE(GameLayer::s_GameItems.empty());
        EXPECT_EQ(Star::starIdx, 0);
    }
}

// The level file is rewritten while the level is up, and the retry has to read it again: the
// scenery layer goes from no children to two.
TEST_F(BackgroundLayerTest, LevelWithoutSceneryLeavesTheLayerEmptyAndRetryRebuildsIt) {
    GameLayer* layer = PlayLevel(1, {Config(), Box("Ground_1", 400, -90, 800, 56, "static")});
    BackgroundLayer* background = Background(layer);
    EXPECT_EQ(background->getChildrenCount(), 0u);
    EXPECT_FLOAT_EQ(background->getScale(), 0.67f);

    WriteLevel(1, 1,
               {Config(), Scenery("Sky_1", "VisioElement", "BackGround/StarrySky/Sky_Garden.png", 400, 240),
                Scenery("Cloud_1", "Cloud", "BackGround/StarrySky/Cloud_1.png", 100, 400)});
    // Moves the layer off its starting scale and position first. Without this, the last two checks
    // would hold even if a retry never restored them.
    background->SetScaleAndPosition(0.2f, engine::Vec2(30.f, -10.f));
    // Two retries in a row: if the scenery of the first stayed, the layer would hold four sprites
    // and not two.
    layer->RetryThisLevel();
    layer->RetryThisLevel();  // the previous level's scenery goes with it
    EXPECT_EQ(background->getChildrenCount(), 2u);
    EXPECT_EQ(background->getPosition(), engine::Vec2(0.f, 0.f));
    EXPECT_FLOAT_EQ(background->getScale(), 0.67f);
}

TEST_F(BackgroundLayerTest, SceneryStaysOnItsLayerWhenSpritesAreBatched) {
    // The flag must be on before the level is built, because that is when a sprite gets its batch
    // node. It is static, so it is turned off again as soon as the level stands.
    GameStatus::s_shouldUseBatchNode = true;
    ResourceManager::GetInstance()->init();  // learns which sheet holds which frame
    GameLayer* layer =
        PlayLevel(1, {Config(),
                      Box("Ground_1", 400, -90, 400, 56, "static",
                          {{"ItemResource", "GameItems/SmallGarden/SmallGarden_Ground.png"}}),
                      Scenery("Cloud_1", "Cloud", "BackGround/StarrySky/Cloud_1.png", 300, 400)});
    GameStatus::s_shouldUseBatchNode = false;
    VisioElement* ground = Element("Ground_1");
    VisioElement* cloud = Element("Cloud_1");
    ASSERT_NE(ground->m_pBatchNode, nullptr);  // batching is really on
    EXPECT_EQ(ground->m_pSprite->getParent(), ground->m_pBatchNode);
    // The cloud has a sheet too, but no batch node: its sprite hangs straight on the scenery
    // layer. Under a node of the play field it would move with the play field and not at a fifth
    // of its pace.
    EXPECT_EQ(cloud->m_pBatchNode, nullptr);
    EXPECT_EQ(cloud->m_pSprite->getParent(), Background(layer));
    Frames(60);  // and it still drifts
    EXPECT_LT(cloud->m_pSprite->getPositionX(), 300.f);
    director()->reset();
    // Run once more with batching off and the level gone, so that the following tests do not start
    // from the state set up for batching.
    ResourceManager::GetInstance()->init();
}

// Two clashes of different kinds: a cloud with the name of a play element, and a second sky with
// the name of the first. Each shows one box, and the level still comes up.
TEST_F(BackgroundLayerTest, DuplicateNameShowsTheAssertionAndKeepsTheFirst) {
    GameLayer* layer =
        PlayLevel(1, {Config(), Box("Cloud_1", 400, -90, 800, 56, "static"),
                      Scenery("Cloud_1", "Cloud", "BackGround/StarrySky/Cloud_1.png", 100, 400),
                      Scenery("Sky_1", "VisioElement", "BackGround/StarrySky/Sky_Garden.png", 400, 240),
                      Scenery("Sky_1", "VisioElement", "BackGround/StarrySky/Sky_Garden.png", 0, 0)});
    ASSERT_EQ(m_boxes.size(), 2u);
    EXPECT_EQ(m_boxes[0],
              "Assert error|jni/../../Classes/BackgroundLayer function:CreateBackgroundItems line:40");
    EXPECT_NE(dynamic_cast<GameItem*>(Element("Cloud_1")), nullptr);  // the play element built earlier stays
    // The second sky asks for (0, 0), so the position tells which of the two was kept.
    EXPECT_EQ(Element("Sky_1")->m_pSprite->getPosition(), engine::Vec2(400.f, 240.f));
    // Three scenery elements were asked for and two refused, so one sprite remains. A refused
    // element that had already added its sprite would show here.
    EXPECT_EQ(Background(layer)->getChildrenCount(), 1u);  // the refused ones leave nothing behind
}

// Watches the ratio of the two layers through both ways of moving the camera, the survey at the
// start and a drag, then moves the scenery layer directly.
TEST_F(BackgroundLayerTest, SceneryFollowsTheCameraAtAFifth) {
    GameLayer* layer =
        PlayLevel(1, {Config(),
                      {{"ItemName", "Overview_1"},
                       {"ItemType", "OverviewBackground"},
                       {"x", "400"},
                       {"y", "240"},
                       {"width", "3000"},
                       {"height", "1800"}},
                      {{"ItemName", "Survey"},
                       {"SurveyPointX_1", "400"},
                       {"SurveyPointY_1", "240"},
                       {"SurveyPointX_2", "1400"},
                       {"SurveyPointY_2", "540"}},
                      Scenery("Sky_1", "VisioElement", "BackGround/StarrySky/Sky_Garden.png", 400, 240)});
    BackgroundLayer* background = Background(layer);

    // The survey: the scenery tours with the camera, a fifth of the way, and both come back.
    bool moved = false;
    // Checked after every frame and not just at the end, since both layers come back and the end
    // alone would prove little. The count stops the loop, and the assertion after it fails, should
    // the world never start.
    for (int i = 0; i < 1200 && !layer->m_bWorldRunning; ++i) {
        Frames(1);
        const engine::Vec2 p = layer->getPosition(), q = background->getPosition();
        EXPECT_NEAR(q.x, p.x / 5.f, 0.05f);
        EXPECT_NEAR(q.y, p.y / 5.f, 0.05f);
        // The layer moves left when the camera goes right, hence the negative limit. Without this
        // flag the ratio would also hold for a camera that stood still at 0.
        moved = moved || p.x < -100.f;
    }
    ASSERT_TRUE(layer->m_bWorldRunning);
    EXPECT_TRUE(moved);

    // A one-finger drag.
    const engine::Vec2 p0 = layer->getPosition(), q0 = background->getPosition();
    // Queues one touch event and runs one frame, so each step of the drag is handled in a frame of
    // its own.
    auto touch = [](engine::TouchPhase phase, float x) {
        director()->queueTouches(static_cast<int>(phase), {1}, {engine::Vec2(x, 240.f)});
        Frames(1);
    };
    touch(engine::TouchPhase::Began, 500.f);
    // Ten moves of 20 points, from 480 down to 300, take the finger 200 points to the left of
    // where it went down.
    for (float x = 480.f; x >= 300.f; x -= 20.f) touch(engine::TouchPhase::Moved, x);
    touch(engine::TouchPhase::Ended, 300.f);
    const engine::Vec2 dp = layer->getPosition() - p0, dq = background->getPosition() - q0;
    EXPECT_LT(dp.x, -100.f);
    EXPECT_NEAR(dq.x, dp.x / 5.f, 0.01f);
    EXPECT_NEAR(dq.y, dp.y / 5.f, 0.01f);

    // Both arguments are added to what the layer has: 0.67 - 0.07 = 0.6, and the position goes on
    // from where the drag ended by (3, 4).
    background->SetScaleAndPosition(-0.07f, engine::Vec2(3.f, 4.f));
    EXPECT_FLOAT_EQ(background->getScale(), 0.6f);
    EXPECT_EQ(background->getPosition(), q0 + dq + engine::Vec2(3.f, 4.f));
}

// One clock runs through the whole test: each Frames call adds to the cloud's time, so changing
// one of the counts shifts all cloud positions expected after it.
TEST_F(BackgroundLayerTest, CloudsDriftAndComeBackSailsTurn) {
    GameLayer* layer =
        PlayLevel(1, {Config(), Scenery("Cloud_1", "Cloud", "BackGround/StarrySky/Cloud_1.png", 300, 400),
                      Scenery("Sail_1", "BackGroundWinnower", "GameItems/SmallGarden/SmallGarden_Sail.png",
                              900, 200, {{"angle", "-30"}})});
    engine::Sprite* cloud = Element("Cloud_1")->m_pSprite;
    engine::Sprite* sail = Element("Sail_1")->m_pSprite;
    // The sign turns round: -30 in the level is a sprite rotation of 30, because sprites count
    // clockwise.
    EXPECT_FLOAT_EQ(sail->getRotation(), 30.f);

    Frames(60);                                     // one second of play-layer updates
    EXPECT_NEAR(sail->getRotation(), 45.f, 0.01f);  // 15 degrees a second, clockwise
    GameStatus::s_ShouldUpdate = false;             // a paused game stops the sails
    Frames(30);
    EXPECT_NEAR(sail->getRotation(), 45.f, 0.01f);
    GameStatus::s_ShouldUpdate = true;
    (void)layer;

    // The cloud: 200 points left over 18 s, back over the next 18 s; its drift is the engine's own
    // and goes on while the game is paused (1.5 s have gone by).
    Frames(7 * 60 + 30);
    EXPECT_NEAR(cloud->getPositionX(), 300.f - 200.f * 9.f / 18.f, 0.5f);
    // At 18 s the cloud is at its left end, 100. The next two steps of 18 s bring it back to 300
    // and out to 100 again, which shows that the drift repeats.
    Frames(9 * 60);
    EXPECT_NEAR(cloud->getPositionX(), 100.f, 0.5f);
    Frames(18 * 60);
    EXPECT_NEAR(cloud->getPositionX(), 300.f, 0.5f);
    Frames(18 * 60);
    EXPECT_NEAR(cloud->getPositionX(), 100.f, 0.5f);
    EXPECT_FLOAT_EQ(cloud->getPositionY(), 400.f);
}

// Both stars are called "A" in the level, which for other scenery would be a duplicate. They get
// Star_1 and Star_2 in level order, so no assertion box appears and "A" itself is not registered.
TEST_F(BackgroundLayerTest, StarsAreNamedByCountWhateverTheLevelSays) {
    PlayLevel(4, {Config(), Scenery("A", "Star", "BackGround/StarrySky/Star.png", 100, 300),
                  Scenery("A", "Star", "BackGround/StarrySky/Star.png", 500, 300)});
    EXPECT_EQ(Star::starIdx, 2);
    ASSERT_NE(dynamic_cast<Star*>(Element("Star_1")), nullptr);
    ASSERT_NE(dynamic_cast<Star*>(Element("Star_2")), nullptr);
    EXPECT_EQ(dynamic_cast<Star*>(Element("Star_2"))->m_OriginPosition, engine::Vec2(500.f, 300.f));
    EXPECT_EQ(Element("A"), nullptr);
    EXPECT_TRUE(m_boxes.empty());
}

// Drives Update by hand, without running frames, so that the state just before and just after each
// single step can be compared.
TEST_F(BackgroundLayerTest, StarTwinklesNearItsPlaceAndStartsAgainElsewhere) {
    PlayLevel(4, {Config(), Scenery("Star", "Star", "BackGround/StarrySky/Star.png", 400, 300)});
    Star* star = dynamic_cast<Star*>(Element("Star_1"));
    ASSERT_NE(star, nullptr);
    engine::Sprite* sprite = star->m_pSprite;
    const engine::Vec2 origin(400.f, 300.f);

    // The first twinkle starts part-way; its first update follows the phase.
    const float phase = star->m_fTime / star->m_fDuration;
    // A step of 0 leaves the time alone, so the scale must be the phase itself, cut at the peak: a
    // phase of 0.3 with a peak of 0.2 gives 0.2.
    star->Update(0.f);
    EXPECT_FLOAT_EQ(star->m_fScale, std::min(phase, star->m_fMaxScale));

    int restarts = 0;
    std::set<std::pair<int, int>> spots;
    // One minute in steps of a sixtieth of a second, long enough for many twinkles.
    for (int frame = 0; frame < 60 * 60; ++frame) {
        // These three are read before the update, because a restart inside it changes the
        // direction, the opacity and the peak scale together.
        const bool growing = star->m_bIsGrowing;
        const uint8_t opacityBefore = sprite->getOpacity();
        const float maxScale = star->m_fMaxScale;
        star->Update(1.f / 60.f);
        EXPECT_GE(star->m_fScale, 0.f);
        EXPECT_LE(star->m_fScale, 1.f);
        // The direction before the step chooses the rule. While growing, the scale stays at or
        // under the peak, with a little room for rounding, and the opacity does not fall below its
        // minimum.
        if (growing) {
            EXPECT_LE(star->m_fScale, maxScale + 1e-6f);
            EXPECT_GE(sprite->getOpacity(), Star::MIN_OPACITY);
        } else if (star->m_bIsGrowing) {
            // A new twinkle: scale 0 from the start, at a new spot within 100 points.
            ++restarts;
            EXPECT_FLOAT_EQ(star->m_fTime, 0.f);
            EXPECT_FLOAT_EQ(sprite->getScale(), 0.f);
            EXPECT_FLOAT_EQ(sprite->getRotation(), 0.f);
            // Cut to whole points, so that the set counts places that really differ.
            spots.insert({int(sprite->getPositionX()), int(sprite->getPositionY())});
        } else {
            EXPECT_EQ(sprite->getOpacity(), opacityBefore);  // shrinking keeps the opacity
        }
        // Measured from the place in the level and not from the last spot, so a star that wandered
        // a little further with each restart would be caught.
        EXPECT_LE(std::fabs(sprite->getPositionX() - origin.x), Star::POSITION_RADIUS);
        EXPECT_LE(std::fabs(sprite->getPositionY() - origin.y), Star::POSITION_RADIUS);
    }
    EXPECT_GT(restarts, 10);
    EXPECT_GT(spots.size(), 5u);
}

// Draws the random values of a twinkle many times and checks their ranges one by one and their
// shares over the whole run.
TEST_F(BackgroundLayerTest, OneTwinkleInFivePeaksLarge) {
    PlayLevel(4, {Config(), Scenery("Star", "Star", "BackGround/StarrySky/Star.png", 400, 300)});
    Star* star = dynamic_cast<Star*>(Element("Star_1"));
    ASSERT_NE(star, nullptr);
    // With 5000 draws the share of large peaks has a standard deviation of about 0.006 and the
    // share of spinning stars about 0.007. The tolerance of 0.03 is more than four times either,
    // so chance rarely fails the test; fewer draws would need a wider one.
    const int n = 5000;
    int large = 0, spinning = 0;
    for (int i = 0; i < n; ++i) {
        // With false the twinkle starts at time 0, unlike the first one of a star, which starts
        // part-way.
        star->InitShiningVars(false);
        EXPECT_EQ(star->m_fTime, 0.f);
        EXPECT_GE(star->m_fDuration, 1.35f);
        EXPECT_LT(star->m_fDuration, 2.7f);
        EXPECT_LT(std::fabs(star->m_fRotateSpeed), 360.f);
        // The two ranges meet at 0.5: small peaks lie from 0.2 up to it, large ones from there up
        // to but not at 1.
        if (star->m_fMaxScale >= 0.5f) {
            ++large;
            EXPECT_LT(star->m_fMaxScale, 1.f);
        } else {
            EXPECT_GE(star->m_fMaxScale, 0.2f);
        }
        // The comparison adds 1 for a star that turns either way and 0 for one that stands still.
        spinning += star->m_fRotateSpeed != 0.f;
    }
    EXPECT_NEAR(double(large) / n, 0.2, 0.03);
    EXPECT_NEAR(double(spinning) / n, 0.5, 0.03);

    // Grown to its peak, the star has dimmed towards MIN_OPACITY in proportion.
    star->InitShiningVars(false);
    while (star->m_bIsGrowing) star->Update(1.f / 60.f);
    // The cast cuts the fraction off, as the stored whole-number opacity does; rounding here could
    // be one too high.
    const int expected = int(255.f - (star->m_fTime / star->m_fDuration) * (255 - Star::MIN_OPACITY));
    EXPECT_EQ(star->m_pSprite->getOpacity(), expected);
    // Growth ends when the progress reaches the peak scale, so the peak can stand for it: a peak
    // of 0.5 gives 255 - 19.5 = 235.5. The tolerance covers the cut fraction, up to 1, and the
    // last step past the peak, at most 39 / (60 * 1.35), about 0.48.
    EXPECT_NEAR(star->m_pSprite->getOpacity(), 255.f - star->m_fMaxScale * 39.f, 1.5f);
}

}  // namespace
