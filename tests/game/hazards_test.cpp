// Stones, bombs, bubbles, balloons, flames, fireballs, melting ice and webs, on a running play layer of
// a starry-sky world (its real sheets loaded). The layer's own update is held, so each test drives the
// item pass (update, then deletion of what is marked, as the play layer does) and the world step itself,
// while the frames of the director run the animations.
#include <cmath>
#include <limits>
#include <set>

#include "Ballon.h"
#include "Bomb.h"
#include "Bubble.h"
#include "Fire.h"
#include "FireBall.h"
#include "IceMelt.h"
#include "JointFactory.h"
#include "ResourceManager.h"
#include "Stone.h"
#include "StonePiece.h"
#include "Web.h"
#include "core_act_support.h"
#include "engine/Action.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"

using namespace core_test;
using play_test::Box;

namespace {

// The fixed step for both the item pass and the world. The tests count passes instead of reading a
// clock, so 60 passes are one second and 3 passes are 0.05 s.
const float kDt = 1.f / 60.f;
const int kStarryWorld = 4;
const int kFreeLevel = 9;  // a level number no fixture uses

// Shared fixture. A test calls Level() first, adds items with Add(), then advances them with
// ItemPass() alone or with Tick(). ItemPass() moves no bodies, so a velocity read after it was set
// by an item's own rule and not by gravity or a collision. Use Tick() where movement, joints or
// animations matter.
class HazardTest : public CoreActFixture {
protected:
    // Sprite frames and the bomb timer are static and outlive a test, so both are put back here.
    // Otherwise a later test could find a picture its own world never loaded, and its
    // missing-sheet case would pass for the wrong reason.
    void TearDown() override {
        for (const std::string& sheet : m_extraSheets)
            engine::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(sheet);
        GameLayer::s_fNotBombExplodeTime = 0.f;
        CoreActFixture::TearDown();
    }

    // A starry-sky level with one plain cannon; the play layer's update is held from here on.
    GameLayer* Level(const std::string& dockType = "CannonDock") {
        // The level is written out first because Play() starts it by its world and level numbers.
        // The dock type is the one part that varies: it decides which kind of ragdoll Shoot()
        // fires.
        WriteLevel(kStarryWorld, kFreeLevel,
                   {Config(), Overview(), Ground(), Dock("Dock_1", dockType, 100, 0), AppleAt(1100, -20)});
        GameLayer* layer = Play(kStarryWorld, kFreeLevel);
        // Runs frames until the world is going, for at most 600 frames, so a level that fails to
        // start ends in a failed test and not in a hang. A null layer skips the wait and is
        // returned as it is, which is why callers assert on the result.
        for (int i = 0; i < 600 && layer && !layer->m_bWorldRunning; ++i) Frames(1);
        m_layer = layer;
        // From here the tests own the item updates. With the layer still updating, an item would
        // get a second update inside Frames() and the pass counts used for timing would no longer
        // hold.
        GameStatus::s_ShouldUpdate = false;
        // Well above the second and a half during which bombs share a sound, so the first bomb of
        // a test is heard.
        GameLayer::s_fNotBombExplodeTime = 10.f;
        return layer;
    }

    // The frames of one of the built sheets, as if this world had loaded it too.
    void LoadSheet(const std::string& sheet) {
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
        // Remembered so that TearDown() can unload it again.
        m_extraSheets.push_back(sheet);
    }

    // Builds an element through the same factory a level uses and registers it under its own name,
    // which is how ItemPass() and other items find it. Returns null if the element is not a T,
    // though it stays registered. Names within a test must differ, since a second element of the
    // same name would take over the entry.
    template <typename T = GameItem>
    T* Add(PropMap props) {
        VisioElement* element = VisioElement::CreateVisioElement(props, m_layer);
        GameLayer::s_GameItems[element->m_strItemName] = element;
        return dynamic_cast<T*>(element);
    }

    // The play layer's item pass: every element updates, and one marked for destruction goes, with
    // its named joints, right after its own update.
    static void ItemPass(float dt = kDt) {
        // Walks a copy, because an update may add elements (a breaking stone registers its pieces)
        // and the pass erases entries itself. An element added during a pass gets its first update
        // in the next one.
        std::vector<std::pair<std::string, VisioElement*>> elements(GameLayer::s_GameItems.begin(),
                                                                    GameLayer::s_GameItems.end());
        for (const auto& entry : elements) {
            // An element earlier in the pass may have removed this one or put another under its
            // name. The copied pointer is used only if the registry still holds the same one.
            auto current = GameLayer::s_GameItems.find(entry.first);
            if (current == GameLayer::s_GameItems.end() || current->second != entry.second) continue;
            entry.second->Update(dt);
            if (!entry.second->m_bShouldBeDestroyed) continue;
            // Joints go before the body's owner is deleted, so that no registered joint is left
            // pointing at a destroyed body. Elements that are not game items have no body to look
            // at here.
            if (GameItem* item = dynamic_cast<GameItem*>(entry.second))
                GameLayer::destroyJointsByBody(item->m_pBody);
            GameLayer::s_GameItems.erase(entry.first);
            delete entry.second;
        }
    }
    // One whole frame: items, the world, the ragdolls, the animations.
    static void Tick(int frames = 1) {
        // The order matters: items set velocities and joints first, the world then moves the
        // bodies, the ragdolls follow the moved bodies, and the director's frame advances the
        // animations last.
        for (int i = 0; i < frames; ++i) {
            ItemPass();
            GameLayer::s_ptrWorld->Step(kDt, 20, 20);
            // The list can contain empty slots, so null entries are skipped.
            for (Ragdoll* ragdoll : RagdollManager::s_ActiveRagdolls)
                if (ragdoll) ragdoll->Update(kDt);
            Frames(1);
        }
    }

    static bool Registered(const std::string& name) { return GameLayer::s_GameItems.count(name) > 0; }
    // Collects the pieces now in the registry. The pointers are good until a pass deletes a piece,
    // so fetch them again after ItemPass() if any could have expired.
    static std::vector<StonePiece*> Pieces() {
        std::vector<StonePiece*> pieces;
        for (auto& entry : GameLayer::s_GameItems)
            if (StonePiece* piece = dynamic_cast<StonePiece*>(entry.second)) pieces.push_back(piece);
        return pieces;
    }
    // Counts the requests for one file over the whole test so far, not since the last call. A
    // sound that must not play again is therefore checked by the count staying the same.
    int Sounds(const std::string& file) const {
        const std::vector<std::string> requests = SoundRequests();
        return static_cast<int>(std::count(requests.begin(), requests.end(), "playEffect " + file));
    }
    // Fires at a point given relative to the cannon's joint and returns the ragdoll at the
    // manager's current index. Uses EXPECT because GoogleTest's ASSERT macros cannot be used in a
    // function that returns a value.
    Ragdoll* Shoot(engine::Vec2 offset) {
        Cannon* cannon = Cannon::GetActiveCannon();
        // Called for its effect on m_JointPoint, which the next line reads; the return value is
        // not needed.
        cannon->GetJointPoint();
        EXPECT_TRUE(RagdollManager::ShootARagdoll(cannon->m_JointPoint + offset));
        return RagdollManager::s_ActiveRagdolls[RagdollManager::s_nCurrentRagdollIndex];
    }
    // A static stone of 70 by 70 points. The picture decides which scenery the pieces come from,
    // so it is the argument that matters; y is lowered by one test to put the stone outside the
    // world.
    static PropMap StoneAt(const std::string& name, const std::string& picture, int x = 500, int y = 200) {
        return Box(name, x, y, 70, 70, "static", {{"ItemResource", picture}});
    }

    GameLayer* m_layer = nullptr;
    std::vector<std::string> m_extraSheets;
};

// ---- stones ----

struct SceneryCase {
    const char* picture;
    std::vector<std::string> sheets;  // loaded besides the world's own
    std::set<std::string> allowed;    // pictures a piece may use
    std::set<std::string> shared;     // pictures the first piece always takes from
};

// GoogleTest finds this overload by argument type and uses it to name the case in a failure
// message, where it would otherwise dump the bytes of the struct. The other PrintTo functions here
// do the same for their cases.
void PrintTo(const SceneryCase& c, std::ostream* os) {
    *os << c.picture;
}

class StonePiecesTest : public HazardTest, public ::testing::WithParamInterface<SceneryCase> {};

// Joins two picture lists into one set for lookup; a picture in both lists counts once. It is
// called from the instantiation below, whose values GoogleTest evaluates when it registers the
// tests, after the static lists of StonePiece have been built.
std::set<std::string> Names(const std::vector<std::string>& a, const std::vector<std::string>& b = {}) {
    std::set<std::string> names(a.begin(), a.end());
    names.insert(b.begin(), b.end());
    return names;
}

TEST_P(StonePiecesTest, FourToSixPiecesFromTheStonesScenery) {
    const SceneryCase& c = GetParam();
    ASSERT_NE(Level(), nullptr);
    for (const std::string& sheet : c.sheets) LoadSheet(sheet);
    // Gathers the different piece counts seen over the rounds. If 4, 5 and 6 were equally likely,
    // twelve rounds would all agree about once in 177,000 runs, so the check for at least two
    // different counts is steady enough.
    std::set<int> counts;
    for (int round = 0; round < 12; ++round) {
        const std::string name = "Stone_" + std::to_string(round);
        Stone* stone = Add<Stone>(StoneAt(name, c.picture));
        // The action only marks the stone. The break happens in the next item pass, which both
        // removes the stone and registers its pieces.
        stone->TriggerAction("Destroy", name);
        ItemPass();
        EXPECT_FALSE(Registered(name));
        std::vector<StonePiece*> pieces = Pieces();
        counts.insert(static_cast<int>(pieces.size()));
        // Asserted, not expected, because the loop below looks up pieces by index and casts what
        // it finds.
        ASSERT_GE(pieces.size(), 4u);
        ASSERT_LE(pieces.size(), 6u);
        for (size_t i = 0; i < pieces.size(); ++i) {
            // The registry key carries the stone's name and the piece's index, so pieces of
            // different stones cannot collide. The item name inside the piece is plain
            // "StonePiece" for all of them, so it cannot serve as a key.
            const std::string key = name + "_StonePiece" + std::to_string(i);
            ASSERT_TRUE(Registered(key)) << key;
            StonePiece* piece = dynamic_cast<StonePiece*>(GameLayer::s_GameItems[key]);
            EXPECT_EQ(piece->m_strItemName, "StonePiece");
            EXPECT_EQ(c.allowed.count(piece->m_strItemResource), 1u) << piece->m_strItemResource;
            // Garden and station stones draw their first piece from the list the two sceneries
            // share. The starry sky has no such list, and its case leaves the set empty to skip
            // this.
            if (i == 0 && !c.shared.empty()) {
                EXPECT_EQ(c.shared.count(piece->m_strItemResource), 1u);
            }
            EXPECT_EQ(piece->m_pBody->GetType(), b2_dynamicBody);
            EXPECT_FALSE(piece->m_bCanBeStuck);
            const b2Vec2 v = piece->m_pBody->GetLinearVelocity();
            // No world step has run since the pieces appeared, so this is the velocity they were
            // given, at most 10 m/s along each axis.
            EXPECT_TRUE(std::fabs(v.x) <= 10.f && std::fabs(v.y) <= 10.f);
        }
        // Clears the pieces before the next round, since Pieces() sees the whole registry and
        // would count leftovers into the next stone's total.
        for (StonePiece* piece : pieces) piece->m_bShouldBeDestroyed = true;
        ItemPass();
    }
    EXPECT_GE(counts.size(), 2u);  // the count is drawn, not fixed
    // All pictures drawn in the twelve rounds were found in the sheets the case had loaded.
    EXPECT_EQ(LogLinesWith("not in a loaded sheet"), 0);
}

// The starry-sky case loads nothing extra because the level already brought its sheets. The other
// two need both their own sheet and the shared one, since their pieces may come from either list.
INSTANTIATE_TEST_SUITE_P(
    Scenery, StonePiecesTest,
    ::testing::Values(
        SceneryCase{"GameItems/StarrySky/StarrySky_Stone_1.png", {}, Names(StonePiece::s_skyResources), {}},
        SceneryCase{
            "GameItems/SmallGarden/SmallGarden_Stone_1.png",
            {"GameItems/SmallGarden/SmallGarden1.plist",
             "GameItems/SmallGardenStationShared/SmallGardenStationShared.plist"},
            Names(StonePiece::s_smallGardenStationSharedResources, StonePiece::s_smallGardenResources),
            Names(StonePiece::s_smallGardenStationSharedResources)},
        SceneryCase{"GameItems/Station/Station_Stone_1.png",
                    {"GameItems/Station/Station1.plist",
                     "GameItems/SmallGardenStationShared/SmallGardenStationShared.plist"},
                    Names(StonePiece::s_smallGardenStationSharedResources, StonePiece::s_stationResources),
                    Names(StonePiece::s_smallGardenStationSharedResources)}));

// Four ways for a stone to go without leaving pieces: unknown scenery, sheets that are not loaded,
// falling out of the world, and the level being torn down while the break is still pending.
TEST_F(HazardTest, StonesLeavePiecesOnlyWhenDestroyedInPlay) {
    ASSERT_NE(Level(), nullptr);
    // A stone of no known scenery breaks into nothing.
    Stone* plain = Add<Stone>(
        Box("Stone_1", 300, 200, 70, 70, "static", {{"ItemResource", "GameItems/Common/IronBox.png"}}));
    plain->TriggerAction("Destroy", "Stone_1");
    ItemPass();
    EXPECT_TRUE(Pieces().empty());
    // A garden stone in a starry world: its pieces' sheets are not loaded, so none, and one line.
    Stone* garden = Add<Stone>(StoneAt("Stone_2", "GameItems/SmallGarden/SmallGarden_Stone_1.png"));
    garden->TriggerAction("Destroy", "Stone_2");
    ItemPass();
    EXPECT_TRUE(Pieces().empty());
    EXPECT_EQ(LogLinesWith("\"Stone_2\": its broken pieces"), 1);
    // A stone falling out of the world leaves none.
    Stone* falling = Add<Stone>(StoneAt("Stone_3", "GameItems/StarrySky/StarrySky_Stone_1.png", 500, -5000));
    // No action was triggered: the height of -5000 alone gets the stone removed in this pass, and
    // that kind of removal must not count as a break.
    ItemPass();
    EXPECT_FALSE(Registered("Stone_3"));
    EXPECT_TRUE(Pieces().empty());
    (void)falling;
    // Told to break, but the level is torn down before its next update: no pieces appear.
    Stone* late = Add<Stone>(StoneAt("Stone_4", "GameItems/StarrySky/StarrySky_Stone_1.png"));
    late->TriggerAction("Destroy", "Stone_4");
    // The stone is marked but has had no update. Destroying it here must not register pieces, or
    // the registry would not be empty on the next line and the pieces would outlive their level.
    GameLayer::DestroyGameItems();
    EXPECT_TRUE(GameLayer::s_GameItems.empty());
}

// Runs item passes without stepping the world, so the pieces keep exactly the velocity they are
// given and the two lifetimes can be counted in passes.
TEST_F(HazardTest, PiecesGoAfterThreeSecondsOrOneSecondAtRest) {
    ASSERT_NE(Level(), nullptr);
    Add<Stone>(StoneAt("Stone_1", "GameItems/StarrySky/StarrySky_Stone_1.png"))
        ->TriggerAction("Destroy", "Stone_1");
    ItemPass();
    std::vector<StonePiece*> pieces = Pieces();
    ASSERT_FALSE(pieces.empty());
    // One piece held still: gone just after 1 s; a moving one lives to 3 s.
    StonePiece* still = pieces[0];
    const std::string stillName = "Stone_1_StonePiece0";
    // Box2D zeroes the velocity of a body that is made static, so this piece is at rest from its
    // first update on.
    still->m_pBody->SetType(b2_staticBody);
    StonePiece* moving = pieces[1];
    // Pairs the second piece found with the second key, as was done for the first, so the test
    // relies on the registry being walked in name order.
    const std::string movingName = "Stone_1_StonePiece1";
    moving->m_pBody->SetGravityScale(0.f);
    moving->m_pBody->SetLinearVelocity(b2Vec2(0.f, 5.f));
    // 58 passes are 0.967 s, just short of the second at rest; 4 more make 62 passes, or 1.033 s.
    for (int i = 0; i < 58; ++i) ItemPass();
    EXPECT_TRUE(Registered(stillName));
    for (int i = 0; i < 4; ++i) ItemPass();
    EXPECT_FALSE(Registered(stillName));
    // Now 177 passes, or 2.95 s, and the moving piece is still there. The last 4 make 181 passes,
    // or 3.017 s, past its three seconds.
    for (int i = 0; i < 115; ++i) ItemPass();
    EXPECT_TRUE(Registered(movingName));
    for (int i = 0; i < 4; ++i) ItemPass();
    EXPECT_FALSE(Registered(movingName));
}

// ---- bombs ----

TEST_F(HazardTest, BombWithRadiusZeroStillSoundsActsAndAnimates) {
    ASSERT_NE(Level(), nullptr);
    Bomb* bomb = Add<Bomb>(Box("Bomb_1", 400, 100, 64, 64, "dynamic",
                               {{"ItemType", "Bomb"},
                                {"Power", "50"},
                                {"ItemAction", "StaticToDynamic"},
                                {"ItemActionTarget", "Crate_2"},
                                {"ItemResource", "GameItems/Common/Bomb.png"}}));
    // Stands 40 points from the bomb, where a push would show. The bomb has Power but no Radius,
    // so this crate must stay still, while the far-off Crate_2 is reached by name through the
    // bomb's action.
    GameItem* near = Add(Box("Crate_1", 440, 100, 30, 30, "dynamic"));
    GameItem* target = Add(Box("Crate_2", 900, 300, 30, 30, "static"));
    near->m_pBody->SetGravityScale(0.f);
    bomb->m_bShouldExplode = true;
    ItemPass();
    EXPECT_TRUE(bomb->m_bHasExploded);
    // Once exploded, the bomb remains as a picture only. A static body stays where it burst, and a
    // fixture with no category bits collides with nothing under Box2D's usual filter, so the
    // animation cannot block or be knocked away.
    EXPECT_EQ(bomb->m_pBody->GetType(), b2_staticBody);
    EXPECT_EQ(bomb->m_pBody->GetFixtureList()->GetFilterData().categoryBits, 0);
    EXPECT_EQ(near->m_pBody->GetLinearVelocity(), b2Vec2(0.f, 0.f));
    EXPECT_EQ(target->m_pBody->GetType(), b2_dynamicBody);
    EXPECT_EQ(Sounds("Sounds/sound_bomb.ogg"), 1);
    EXPECT_EQ(bomb->m_pSprite->getZOrder(), GameConstants::BOMB_DUST_ZORDER);
    EXPECT_EQ(bomb->m_pSprite->getParent(), m_layer);
    // 12 frames of 0.075 s: still there after 0.8 s, gone after 0.9 s.
    for (int i = 0; i < 48; ++i) Tick();
    EXPECT_TRUE(Registered("Bomb_1"));
    // The first 48 ticks were 0.8 s; these 8 make 56 ticks, or 0.933 s, just past the 0.9 s the
    // animation takes.
    for (int i = 0; i < 8; ++i) Tick();
    EXPECT_FALSE(Registered("Bomb_1"));
}

struct BombNumbersCase {
    // An empty string leaves the property out of the level data; the same goes for the radius.
    const char* power;
    const char* radius;
    bool pushes;
};

void PrintTo(const BombNumbersCase& c, std::ostream* os) {
    *os << "power " << (c.power ? c.power : "absent") << " radius " << (c.radius ? c.radius : "absent");
}

class BombNumbersTest : public HazardTest, public ::testing::WithParamInterface<BombNumbersCase> {};

// The crate is 64 points, or 2 m, to the right at the bomb's height. A working bomb of radius 5 m
// therefore pushes it along x alone, and a missing, zero or non-finite number must leave it at
// rest.
TEST_P(BombNumbersTest, MissingOrBrokenNumbersPushNothing) {
    const BombNumbersCase& c = GetParam();
    ASSERT_NE(Level(), nullptr);
    PropMap props = Box("Bomb_1", 400, 100, 64, 64, "static", {{"ItemType", "Bomb"}});
    if (*c.power) props["Power"] = c.power;
    if (*c.radius) props["Radius"] = c.radius;
    Bomb* bomb = Add<Bomb>(props);
    GameItem* crate = Add(Box("Crate_1", 464, 100, 30, 30, "dynamic"));
    crate->m_pBody->SetGravityScale(0.f);
    bomb->m_bShouldExplode = true;
    ItemPass();
    const b2Vec2 v = crate->m_pBody->GetLinearVelocity();
    // Needed besides the next check: a NaN velocity compares false with 0 and would pass there as
    // "not pushed".
    EXPECT_TRUE(v.IsValid());
    EXPECT_EQ(v.x > 0.f, c.pushes);
    EXPECT_FLOAT_EQ(v.y, 0.f);
}

// One good pair, then each number absent or unusable in turn, both unusable together, and a radius
// of exactly zero.
INSTANTIATE_TEST_SUITE_P(Numbers, BombNumbersTest,
                         ::testing::Values(BombNumbersCase{"20", "5", true}, BombNumbersCase{"", "5", false},
                                           BombNumbersCase{"20", "", false},
                                           BombNumbersCase{"nan", "5", false},
                                           BombNumbersCase{"20", "inf", false},
                                           BombNumbersCase{"-inf", "nan", false},
                                           BombNumbersCase{"20", "0", false}));

// The timer holds the time since a bomb was last heard. The layer's update is held, so nothing
// advances it and the test sets it by hand to land on either side of 1.5 s.
TEST_F(HazardTest, BombsWithinASecondAndAHalfShareOneSound) {
    ASSERT_NE(Level(), nullptr);
    std::vector<Bomb*> bombs;
    for (int i = 1; i <= 3; ++i)
        bombs.push_back(Add<Bomb>(
            Box("Bomb_" + std::to_string(i), 200 * i, 300, 64, 64, "static", {{"ItemType", "Bomb"}})));
    GameLayer::s_fNotBombExplodeTime = 2.f;
    bombs[0]->m_bShouldExplode = true;
    ItemPass();
    EXPECT_EQ(Sounds("Sounds/sound_bomb.ogg"), 1);
    EXPECT_FLOAT_EQ(GameLayer::s_fNotBombExplodeTime, 0.f);
    // The play layer's clock: 1.4 s later the second bomb is silent and the timer is not reset.
    GameLayer::s_fNotBombExplodeTime = 1.4f;
    bombs[1]->m_bShouldExplode = true;
    ItemPass();
    EXPECT_EQ(Sounds("Sounds/sound_bomb.ogg"), 1);
    // The silent bomb leaves the timer alone. If it reset the timer, a steady chain of explosions
    // could stay silent after its first bang.
    EXPECT_FLOAT_EQ(GameLayer::s_fNotBombExplodeTime, 1.4f);
    GameLayer::s_fNotBombExplodeTime = 1.6f;
    bombs[2]->m_bShouldExplode = true;
    ItemPass();
    EXPECT_EQ(Sounds("Sounds/sound_bomb.ogg"), 2);
}

// A bomb removed by a "Destroy" action still explodes, with its sound and push, but does not stay
// for the animation: one pass covers it all. A bomb set off through m_bShouldExplode stays
// registered until its frames have played.
TEST_F(HazardTest, DestroyedBombExplodesInItsOwnUpdateAndGoesAtOnce) {
    ASSERT_NE(Level(), nullptr);
    Bomb* bomb = Add<Bomb>(
        Box("Bomb_1", 400, 100, 64, 64, "static", {{"ItemType", "Bomb"}, {"Power", "20"}, {"Radius", "4"}}));
    GameItem* crate = Add(Box("Crate_1", 450, 100, 30, 30, "dynamic"));
    // The action is called on the crate but works on the item named in the second argument, so it
    // is the bomb that goes.
    crate->TriggerAction("Destroy", "Bomb_1");
    (void)bomb;
    ItemPass();
    EXPECT_FALSE(Registered("Bomb_1"));
    EXPECT_GT(crate->m_pBody->GetLinearVelocity().x, 0.f);
    EXPECT_EQ(Sounds("Sounds/sound_bomb.ogg"), 1);
}

// All three ragdolls are fired from the same point with the same offset, so one bomb beside them
// would push them alike; only their flags differ.
TEST_F(HazardTest, BombLeavesPenetratingBlackHoleAndUnfiredRagdollsAlone) {
    ASSERT_NE(Level(), nullptr);
    Ragdoll* flying = Shoot(engine::Vec2(200, 0));
    Ragdoll* penetrating = Shoot(engine::Vec2(200, 0));
    Ragdoll* blackHole = Shoot(engine::Vec2(200, 0));
    penetrating->m_bIsPenetrate = true;
    blackHole->m_bIsBlackHole = true;
    // Takes away the launch speed, so that any velocity found after the pass came from the bomb.
    for (Ragdoll* r : {flying, penetrating, blackHole}) r->SetLinearVelocity(0.f, 0.f);
    const b2Vec2 chest = flying->m_pChest->m_pBody->GetPosition();
    // The bomb sits 40 points, or 1.25 m, to the left of the chest and well inside its 6 m radius,
    // so a push shows as positive x. Positions are in metres and the level wants whole points,
    // hence the factor 32 and the cast.
    Bomb* bomb = Add<Bomb>(Box("Bomb_1", int(chest.x * 32.f) - 40, int(chest.y * 32.f), 64, 64, "static",
                               {{"ItemType", "Bomb"}, {"Power", "10"}, {"Radius", "6"}}));
    // A ragdoll of the pool that was never fired lies inactive; it is not pushed either.
    Ragdoll* parked = RagdollManager::s_NormalRagdolls[4];
    // Makes sure that this pool entry really is unfired. An enabled body here would mean the check
    // at the end tests the wrong thing.
    ASSERT_FALSE(parked->m_pChest->m_pBody->IsEnabled());
    bomb->m_bShouldExplode = true;
    ItemPass();
    EXPECT_GT(flying->m_pChest->m_pBody->GetLinearVelocity().x, 0.f);
    EXPECT_EQ(penetrating->m_pChest->m_pBody->GetLinearVelocity(), b2Vec2(0.f, 0.f));
    EXPECT_EQ(blackHole->m_pChest->m_pBody->GetLinearVelocity(), b2Vec2(0.f, 0.f));
    EXPECT_EQ(parked->m_pChest->m_pBody->GetLinearVelocity(), b2Vec2(0.f, 0.f));
}

// ---- bubbles ----

struct BubbleMotionCase {
    // Whether the bubble holds nothing, the velocity it is given, and the velocity it must have
    // after one more item pass.
    bool empty;
    b2Vec2 push;
    b2Vec2 expected;
};

void PrintTo(const BubbleMotionCase& c, std::ostream* os) {
    *os << (c.empty ? "empty" : "full") << " pushed " << c.push.x << "," << c.push.y;
}

class BubbleMotionTest : public HazardTest, public ::testing::WithParamInterface<BubbleMotionCase> {};

// The world is not stepped, so the change from push to expected is the bubble's own correction.
// The shape is asked for as a box but comes out as a circle.
TEST_P(BubbleMotionTest, NeverSinksAndStopsDeadWhenEmpty) {
    const BubbleMotionCase& c = GetParam();
    ASSERT_NE(Level(), nullptr);
    Add(Box("Crate_1", 600, 400, 20, 20, "dynamic"));
    PropMap props =
        Box("Bubble_1", 600, 400, 90, 90, "dynamic",
            {{"ItemType", "Bubble"}, {"ItemShape", "Box"}, {"IsEmpty", c.empty ? "TRUE" : "FALSE"}});
    if (!c.empty) props["ContainedItemName"] = "Crate_1";
    Bubble* bubble = Add<Bubble>(props);
    EXPECT_EQ(bubble->m_pBody->GetFixtureList()->GetShape()->GetType(), b2Shape::e_circle);
    // Lets the bubble take hold of its item before it is pushed, so that the next pass shows only
    // the velocity rule.
    ItemPass();
    bubble->m_pBody->SetLinearVelocity(c.push);
    ItemPass();
    EXPECT_EQ(bubble->m_pBody->GetLinearVelocity(), c.expected);
}

// Upward motion is left alone in both states. Downward motion stops an empty bubble entirely, (3,
// -2) to (0, 0), while a full one loses just the sinking part, (3, -2) to (3, 0), and keeps
// drifting sideways.
INSTANTIATE_TEST_SUITE_P(Motion, BubbleMotionTest,
                         ::testing::Values(BubbleMotionCase{true, b2Vec2(3.f, -2.f), b2Vec2(0.f, 0.f)},
                                           BubbleMotionCase{true, b2Vec2(3.f, 2.f), b2Vec2(3.f, 2.f)},
                                           BubbleMotionCase{false, b2Vec2(3.f, -2.f), b2Vec2(3.f, 0.f)},
                                           BubbleMotionCase{false, b2Vec2(-1.f, 1.f), b2Vec2(-1.f, 1.f)}));

TEST_F(HazardTest, BubbleCatchesARagdollFloatsUpAndBursts) {
    ASSERT_NE(Level(), nullptr);
    Bubble* bubble =
        Add<Bubble>(Box("Bubble_1", 600, 200, 90, 90, "dynamic",
                        {{"ItemType", "Bubble"}, {"ItemResource", "GameItems/Common/Bubble.png"}}));
    // An empty bubble hangs still. The scale it will use when full is kept aside in
    // m_fGravityScale, and being negative it makes the bubble rise.
    EXPECT_FLOAT_EQ(bubble->m_pBody->GetGravityScale(), 0.f);
    EXPECT_FLOAT_EQ(bubble->m_fGravityScale, -0.04f);
    Ragdoll* ragdoll = Shoot(engine::Vec2(200, 0));
    // What the contact rule does when a part touches the empty bubble.
    bubble->m_pContainedItem = ragdoll;
    ragdoll->m_bIsInBubble = true;
    ragdoll->SetGravityScale(0.f);
    // A request, taken up in the bubble's next update. The contained item has to be set before it,
    // because that update reads which item to weld.
    bubble->m_bShouldCapture = true;
    ItemPass();
    EXPECT_FALSE(bubble->m_bIsEmpty);
    EXPECT_FLOAT_EQ(bubble->m_pBody->GetGravityScale(), -0.04f);
    // A ragdoll caught in play is moved so that its chest lies on the bubble's centre. An item the
    // level puts inside a bubble stays where it was placed.
    EXPECT_NEAR((ragdoll->m_pChest->m_pBody->GetPosition() - bubble->m_pBody->GetPosition()).Length(), 0.f,
                1e-4f);
    int welds = 0;
    for (auto& joint : GameLayer::s_Joints)
        welds += joint.first.find("_Bubble_1_BubbleJoint") != std::string::npos;
    // One weld for each part of the ragdoll, so the limbs are carried along and do not hang from
    // the chest.
    EXPECT_EQ(welds, static_cast<int>(ragdoll->m_ChildGameItems.size()));
    const float startY = bubble->m_pBody->GetPosition().y;
    Tick(60);
    EXPECT_GT(bubble->m_pBody->GetPosition().y, startY);
    // A second catch is not taken: the bubble is full.
    bubble->m_bShouldCapture = true;
    ItemPass();
    bubble->m_bShouldBlast = true;
    ItemPass();
    EXPECT_TRUE(bubble->m_bHasBlasted);
    EXPECT_FALSE(ragdoll->m_bIsInBubble);
    // The ragdoll had no gravity while held; the burst has to give it back, or the ragdoll would
    // float on after the bubble is gone.
    EXPECT_FLOAT_EQ(ragdoll->m_pChest->m_pBody->GetGravityScale(), 1.f);
    EXPECT_EQ(Sounds("Sounds/sound_bubble.ogg"), 1);
    // 21 ticks are 0.35 s and the burst is still playing; 4 more make 25 ticks, or 0.417 s, and
    // the bubble is gone.
    Tick(21);
    EXPECT_TRUE(Registered("Bubble_1"));
    Tick(4);
    EXPECT_FALSE(Registered("Bubble_1"));
}

TEST_F(HazardTest, BubbleHoldingAMissingItemIsBuiltEmpty) {
    ASSERT_NE(Level(), nullptr);
    Bubble* bubble = Add<Bubble>(Box("Bubble_1", 600, 200, 90, 90, "dynamic",
                                     {{"ItemType", "Bubble"},
                                      {"IsEmpty", "FALSE"},
                                      {"ContainedItemName", "Nope_1"},
                                      {"ItemGravityScale", "-0.5"}}));
    // As built, the bubble still believes the level. It finds out that "Nope_1" does not exist in
    // its updates, then becomes empty and stops rising.
    EXPECT_FALSE(bubble->m_bIsEmpty);
    ItemPass();
    ItemPass();
    EXPECT_TRUE(bubble->m_bIsEmpty);
    EXPECT_FLOAT_EQ(bubble->m_pBody->GetGravityScale(), 0.f);
    // One line although two passes ran, so the complaint is not repeated on each update.
    EXPECT_EQ(LogLinesWith("\"Bubble_1\": holds \"Nope_1\""), 1);
    // Empty, it catches what comes.
    GameItem* apple = Add(Box("Apple_2", 600, 200, 20, 20, "dynamic"));
    bubble->m_pContainedItem = apple;
    bubble->m_bShouldCapture = true;
    ItemPass();
    EXPECT_FALSE(bubble->m_bIsEmpty);
    // The scale from the level was kept while the bubble was empty and applies to its first real
    // catch.
    EXPECT_FLOAT_EQ(bubble->m_pBody->GetGravityScale(), -0.5f);
}

struct BubbleScaleCase {
    const char* scale;  // "ItemGravityScale" as the level writes it; empty: absent
    float full;         // the gravity scale once the bubble holds something
};

void PrintTo(const BubbleScaleCase& c, std::ostream* os) {
    *os << "scale " << (c.scale && *c.scale ? c.scale : "absent");
}

class BubbleScaleTest : public HazardTest, public ::testing::WithParamInterface<BubbleScaleCase> {};

// Covers an absent or non-finite "ItemGravityScale". The value is first applied on the catch, so
// the bubble has to be filled before it can be checked.
TEST_P(BubbleScaleTest, AnUnusableScaleRisesAtTheDefault) {
    const BubbleScaleCase& c = GetParam();
    ASSERT_NE(Level(), nullptr);
    PropMap props = Box("Bubble_1", 600, 200, 90, 90, "dynamic", {{"ItemType", "Bubble"}});
    if (*c.scale) props["ItemGravityScale"] = c.scale;
    Bubble* bubble = Add<Bubble>(props);
    EXPECT_FLOAT_EQ(bubble->m_pBody->GetGravityScale(), 0.f);
    GameItem* crate = Add(Box("Crate_1", 600, 200, 20, 20, "dynamic"));
    bubble->m_pContainedItem = crate;
    bubble->m_bShouldCapture = true;
    ItemPass();
    EXPECT_FALSE(bubble->m_bIsEmpty);
    EXPECT_FLOAT_EQ(bubble->m_pBody->GetGravityScale(), c.full);
    // Steps the world as well, because a non-finite gravity scale would reach the position only
    // through the integration there.
    Tick(10);
    EXPECT_TRUE(bubble->m_pBody->GetPosition().IsValid());
}

// Absent, NaN and infinite all give the default of -0.04; a usable number is taken as written.
INSTANTIATE_TEST_SUITE_P(Scales, BubbleScaleTest,
                         ::testing::Values(BubbleScaleCase{"", -0.04f}, BubbleScaleCase{"-0.3", -0.3f},
                                           BubbleScaleCase{"nan", -0.04f}, BubbleScaleCase{"-inf", -0.04f}));

TEST_F(HazardTest, BubbleHoldingALevelItemKeepsItsScaleAndForgetsAHeldItemThatIsGone) {
    ASSERT_NE(Level(), nullptr);
    // Ten points off the bubble's centre in both directions, so that a move to the centre would
    // show in the position checked below.
    GameItem* crate = Add(Box("Crate_1", 610, 210, 20, 20, "dynamic"));
    Bubble* bubble = Add<Bubble>(Box("Bubble_1", 600, 200, 90, 90, "dynamic",
                                     {{"ItemType", "Bubble"},
                                      {"IsEmpty", "FALSE"},
                                      {"ContainedItemName", "Crate_1"},
                                      {"ItemGravityScale", "-0.2"}}));
    ItemPass();
    EXPECT_TRUE(crate->m_bIsInBubble);
    EXPECT_FLOAT_EQ(crate->m_pBody->GetGravityScale(), 0.f);
    EXPECT_FLOAT_EQ(bubble->m_pBody->GetGravityScale(), -0.2f);
    EXPECT_EQ(GameLayer::s_Joints.count("Crate_1_Bubble_1_BubbleJoint"), 1u);
    // Placed where the level put it, not moved to the centre.
    EXPECT_NEAR(crate->m_pBody->GetPosition().x * 32.f, 610.f, 1e-3f);
    // The crate is deleted while the bubble still holds it. The bubble has to drop its reference,
    // since the burst that follows would otherwise reach into a deleted item to restore its
    // gravity.
    crate->m_bShouldBeDestroyed = true;
    ItemPass();
    bubble->m_bShouldBlast = true;
    ItemPass();  // the held item is gone: nothing is touched
    EXPECT_TRUE(bubble->m_bHasBlasted);
}

// ---- balloons ----

TEST_F(HazardTest, BalloonFloatsWithItsScaleAndBurstsInThreeFrames) {
    ASSERT_NE(Level(), nullptr);
    Ballon* still = Add<Ballon>(Box("Ballon_1", 300, 300, 107, 128, "dynamic",
                                    {{"ItemType", "Ballon"}, {"ItemVertice", "0,0,10,0,10,10"}}));
    // With no scale in the level a balloon hangs still, unlike a full bubble, which rises at a
    // default.
    EXPECT_FLOAT_EQ(still->m_pBody->GetGravityScale(), 0.f);
    const b2PolygonShape* shape =
        static_cast<const b2PolygonShape*>(still->m_pBody->GetFixtureList()->GetShape());
    // The level data names a triangle, yet the body gets eight corners: the balloon builds its own
    // outline and does not use "ItemVertice".
    EXPECT_EQ(shape->m_count, 8);
    Ballon* balloon = Add<Ballon>(Box("Ballon_2", 600, 300, 107, 128, "dynamic",
                                      {{"ItemType", "Ballon"},
                                       {"ItemGravityScale", "-1.5"},
                                       {"ItemResource", "GameItems/Common/Ballon.png"}}));
    GameItem* plank = Add(Box("Plank_1", 600, 200, 100, 20, "dynamic"));
    EXPECT_FLOAT_EQ(balloon->m_pBody->GetGravityScale(), -1.5f);
    // The anchor is in metres, so points are divided by 32. Height 236 is the balloon's lower
    // edge: its centre at 300 less half of its 128 points.
    JointFactory::CreateItemWeld(balloon->m_pBody, plank->m_pBody, b2Vec2(600 / 32.f, 236 / 32.f),
                                 "Ballon_Plank_Joint");
    balloon->Blast();
    EXPECT_EQ(Sounds("Sounds/balloon.ogg"), 1);
    // 12 ticks are 0.2 s, with the burst still showing and the plank still hanging; 3 more make
    // 0.25 s, when balloon and joint go together.
    Tick(12);
    EXPECT_TRUE(Registered("Ballon_2"));
    EXPECT_EQ(GameLayer::s_Joints.count("Ballon_Plank_Joint"), 1u);
    Tick(3);
    EXPECT_FALSE(Registered("Ballon_2"));
    EXPECT_EQ(GameLayer::s_Joints.count("Ballon_Plank_Joint"), 0u);
    // Checks Box2D's own list as well as the registry: the joint must be destroyed in the world,
    // not just forgotten by name.
    EXPECT_TRUE(plank->m_pBody->GetJointList() == nullptr);
}

// ---- flames, fireballs and melting ice ----

TEST_F(HazardTest, FlamesStayUprightWhileTheMeltTurnsWithTheBlock) {
    ASSERT_NE(Level(), nullptr);
    GameItem* wood = Add(Box("Wood_1", 400, 300, 100, 24, "dynamic",
                             {{"ItemResource", "GameItems/Common/WoodPlankShort.png"}}));
    GameItem* ice =
        Add(Box("Ice_1", 700, 300, 64, 64, "dynamic", {{"ItemResource", "GameItems/Common/IceBlock.png"}}));
    for (GameItem* item : {wood, ice}) {
        item->m_pBody->SetGravityScale(0.f);
        // A request again: the item's next update adds the children, flames for the wood and a
        // single melt for the ice.
        item->m_bCatchFire = true;
    }
    ItemPass();
    ASSERT_EQ(wood->m_ChildGameItems.size(), 3u);
    ASSERT_EQ(ice->m_ChildGameItems.size(), 1u);
    for (GameItem* child : wood->m_ChildGameItems) {
        ASSERT_NE(dynamic_cast<Fire*>(child), nullptr);
        EXPECT_EQ(child->m_strItemName, "Fire");
        // Without category bits the flames collide with nothing, so they cannot push the plank
        // they burn on.
        EXPECT_EQ(child->m_pBody->GetFixtureList()->GetFilterData().categoryBits, 0);
    }
    EXPECT_EQ(dynamic_cast<IceMelt*>(ice->m_ChildGameItems[0])->m_strItemName, "IceMelt");
    // 3 radians a second over 30 ticks is 1.5 radians, about 86 degrees, far beyond the 10 degrees
    // the checks ask for.
    wood->SetAngularVelocity(3.f);
    ice->SetAngularVelocity(3.f);
    Tick(30);
    EXPECT_GT(std::fabs(wood->m_pSprite->getRotation()), 10.f);
    for (GameItem* child : wood->m_ChildGameItems) EXPECT_FLOAT_EQ(child->m_pSprite->getRotation(), 0.f);
    GameItem* melt = ice->m_ChildGameItems[0];
    // Rotations can differ by whole turns, so the remainder brings the difference into -180 to
    // 180: 359 and 1 count as 2 degrees apart, not 358.
    EXPECT_NEAR(std::remainder(melt->m_pSprite->getRotation() - ice->m_pSprite->getRotation(), 360.f), 0.f,
                3.f);
    // Without this the comparison above would also hold if neither sprite had turned at all.
    EXPECT_GT(std::fabs(melt->m_pSprite->getRotation()), 10.f);
    // The melt's ten frames have played once; the flames go on.
    Tick(40);
    EXPECT_TRUE(dynamic_cast<IceMelt*>(melt)->m_pAnimAction->isDone());
    EXPECT_FALSE(dynamic_cast<Fire*>(wood->m_ChildGameItems[0])->m_pAnimAction->isDone());
}

TEST_F(HazardTest, FireballFlickersAndIsNeverCaught) {
    ASSERT_NE(Level(), nullptr);
    FireBall* ball =
        Add<FireBall>(Box("FireBall_1", 400, 300, 64, 64, "dynamic",
                          {{"ItemType", "FireBall"}, {"ItemResource", "GameItems/Common/FireBall_1.png"}}));
    EXPECT_FALSE(ball->m_bCanBeStuck);
    ASSERT_NE(ball->m_pAnimAction, nullptr);
    Tick(30);
    EXPECT_FALSE(ball->m_pAnimAction->isDone());
}

// ---- webs ----

TEST_F(HazardTest, WebCatchesTheFirstFrameAfterTheCentreAndNeverWhatLiesStill) {
    ASSERT_NE(Level(), nullptr);
    Web* web = Add<Web>(Box("Web_1", 600, 300, 190, 190, "static",
                            {{"ItemType", "Web"}, {"ItemResource", "GameItems/Common/Web.png"}}));
    // 93 points is two less than half the web's 190, turned into metres.
    EXPECT_FLOAT_EQ(web->m_fStickRange, 93.f / 32.f);
    // Only 60 points from the centre and so well within range, but not moving: being in range is
    // not enough to be caught.
    GameItem* still = Add(Box("Box_1", 660, 300, 20, 20, "dynamic"));
    still->m_pBody->SetGravityScale(0.f);
    // Starts 121 points above the centre, outside the range of 93. At 3.2 points a frame it needs
    // 38 steps to pass the centre, so the limit of 120 frames below leaves ample room.
    GameItem* falling = Add(Box("Crate_1", 600, 421, 20, 20, "dynamic"));
    falling->m_pBody->SetGravityScale(0.f);
    falling->m_pBody->SetLinearVelocity(b2Vec2(0.f, -6.f));  // 3.2 points a frame
    int caughtAt = -1;
    for (int frame = 0; frame < 120 && caughtAt < 0; ++frame) {
        Tick();
        // Ends the loop on the first frame that reports a catch; -1 left over means that the crate
        // was never caught.
        if (falling->m_bIsStuckInWeb) caughtAt = frame;
    }
    ASSERT_GE(caughtAt, 0);
    EXPECT_LT(falling->m_pBody->GetPosition().y * 32.f, 300.f);         // past the centre
    EXPECT_GT(falling->m_pBody->GetPosition().y * 32.f, 300.f - 3.2f);  // by less than a frame's move
    EXPECT_FALSE(still->m_bIsStuckInWeb);
    EXPECT_EQ(GameLayer::s_Joints.count("Web_1_Crate_1_Stick_Joint"), 1u);
    EXPECT_EQ(Sounds("Sounds/web.ogg"), 1);
    Tick(30);
    // The joint has to brake the crate from 6 m/s to nearly nothing within half a second, and not
    // merely mark it as stuck.
    EXPECT_LT(falling->m_pBody->GetLinearVelocity().Length(), 0.5f);
}

struct WebRangeCase {
    const char* widthScale;
    float range;  // metres
};

void PrintTo(const WebRangeCase& c, std::ostream* os) {
    *os << "width scale " << (c.widthScale && *c.widthScale ? c.widthScale : "absent");
}

class WebRangeTest : public HazardTest, public ::testing::WithParamInterface<WebRangeCase> {};

// The range follows the size of the scale and not its sign: 2.90625 m becomes 5.8125 m for both 2
// and -2, and 1.453125 m for 0.5. NaN counts as no scale at all.
TEST_P(WebRangeTest, RangeGrowsWithTheWidthScale) {
    const WebRangeCase& c = GetParam();
    ASSERT_NE(Level(), nullptr);
    PropMap props = Box("Web_1", 600, 300, 190, 190, "static", {{"ItemType", "Web"}});
    if (*c.widthScale) props["WidthScaleRatio"] = c.widthScale;
    EXPECT_NEAR(Add<Web>(props)->m_fStickRange, c.range, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Scales, WebRangeTest,
                         ::testing::Values(WebRangeCase{"", 2.90625f}, WebRangeCase{"2", 5.8125f},
                                           WebRangeCase{"0.5", 1.453125f}, WebRangeCase{"-2", 5.8125f},
                                           WebRangeCase{"nan", 2.90625f}));

TEST_F(HazardTest, AnItemStuckInOneWebIsNotCaughtByAnother) {
    ASSERT_NE(Level(), nullptr);
    Web* first = Add<Web>(Box("Web_1", 600, 300, 190, 190, "static", {{"ItemType", "Web"}}));
    Web* second = Add<Web>(Box("Web_2", 600, 300, 190, 190, "static", {{"ItemType", "Web"}}));
    // Ten points below the centre and falling, so it is already moving away from the centre and
    // can be caught in the first pass, without a world step.
    GameItem* crate = Add(Box("Crate_1", 600, 290, 20, 20, "dynamic"));
    crate->m_pBody->SetGravityScale(0.f);
    crate->m_pBody->SetLinearVelocity(b2Vec2(0.f, -3.f));
    // Both webs cover the same spot and both see the crate in this pass. The flag set by the first
    // must stop the second, or the crate would hang on two joints.
    ItemPass();
    EXPECT_TRUE(crate->m_bIsStuckInWeb);
    int stickJoints = 0;
    for (auto& joint : GameLayer::s_Joints)
        stickJoints += joint.first.find("_Stick_Joint") != std::string::npos;
    EXPECT_EQ(stickJoints, 1);
    EXPECT_EQ(GameLayer::s_Joints.count("Web_1_Crate_1_Stick_Joint"), 1u);
    (void)first;
    (void)second;
    // Iron and stone pieces are never caught.
    GameItem* iron = Add(Box("Iron_1", 600, 290, 20, 20, "dynamic"));
    iron->m_pBody->SetGravityScale(0.f);
    iron->m_pBody->SetLinearVelocity(b2Vec2(0.f, -3.f));
    ItemPass();
    // Same place, size and speed as the crate that was caught; the name is the only thing that
    // differs.
    EXPECT_FALSE(iron->m_bIsStuckInWeb);
}

TEST_F(HazardTest, FireballWithinRangeAndHalfItsWidthBurnsTheWebInTwoSeconds) {
    ASSERT_NE(Level(), nullptr);
    Web* web = Add<Web>(Box("Web_1", 600, 300, 190, 190, "static",
                            {{"ItemType", "Web"}, {"ItemResource", "GameItems/Common/Web.png"}}));
    GameItem* crate = Add(Box("Crate_1", 600, 290, 20, 20, "dynamic"));
    crate->m_pBody->SetGravityScale(0.f);
    crate->m_pBody->SetLinearVelocity(b2Vec2(0.f, -3.f));
    // The crate is caught before the fireball comes, so that its release can be checked once the
    // web has burnt.
    ItemPass();
    ASSERT_TRUE(crate->m_bIsStuckInWeb);
    // 93 points of range and 32 of the fireball's half picture: 120 points away still sets it alight.
    FireBall* ball =
        Add<FireBall>(Box("FireBall_1", 720, 300, 64, 64, "dynamic",
                          {{"ItemType", "FireBall"}, {"ItemResource", "GameItems/Common/FireBall_1.png"}}));
    ball->m_pBody->SetGravityScale(0.f);
    ItemPass();
    EXPECT_TRUE(web->m_bIsBurning);
    // The fireball sets the web alight without being held by it, although it is in reach.
    EXPECT_FALSE(ball->m_bIsStuckInWeb);
    EXPECT_EQ(web->m_ChildGameItems.size(), 3u);
    EXPECT_EQ(Sounds("Sounds/burn.ogg"), 1);
    // The web caught fire one pass ago and these bring it to just under two seconds; 3 more take
    // it past them.
    for (int i = 0; i < 118; ++i) ItemPass();
    EXPECT_TRUE(Registered("Web_1"));
    for (int i = 0; i < 3; ++i) ItemPass();
    EXPECT_FALSE(Registered("Web_1"));
    // The web must free what it holds as it goes. A crate still marked as stuck would be passed
    // over by other webs.
    EXPECT_FALSE(crate->m_bIsStuckInWeb);
    EXPECT_EQ(GameLayer::s_Joints.count("Web_1_Crate_1_Stick_Joint"), 0u);
}

// A burning ragdoll is both prey and fire: the same pass catches it and lights the web, and it is
// let go when the web has burnt away.
TEST_F(HazardTest, FireRagdollIsCaughtBurnsTheWebAndIsFreed) {
    ASSERT_NE(Level("FireCannonDock"), nullptr);
    Ragdoll* ragdoll = Shoot(engine::Vec2(200, 0));
    // The dock type chosen for the level is what gives a fire ragdoll; the rest of the test means
    // nothing without one.
    ASSERT_EQ(ragdoll->m_nRagdollKind, RAGDOLL_KIND_FIRE);
    ragdoll->SetGravityScale(0.f);
    const b2Vec2 chest = ragdoll->m_pChest->m_pBody->GetPosition();
    const b2Vec2 v = ragdoll->m_pChest->m_pBody->GetLinearVelocity();
    // The web's centre a little behind the chest: it is leaving the centre now.
    Web* web = Add<Web>(Box("Web_1", int((chest.x - v.x * 0.02f) * 32.f), int(chest.y * 32.f), 190, 190,
                            "static", {{"ItemType", "Web"}, {"ItemResource", "GameItems/Common/Web.png"}}));
    ItemPass();
    EXPECT_TRUE(ragdoll->m_bIsStuckInWeb);
    EXPECT_TRUE(web->m_bIsBurning);
    EXPECT_FALSE(ragdoll->m_bDrawOrbit);
    // While it is stuck, the ragdoll has no category bits and collides with nothing. They have to
    // be restored on release, which is checked at the end.
    EXPECT_EQ(ragdoll->m_pChest->m_pBody->GetFixtureList()->GetFilterData().categoryBits, 0);
    EXPECT_EQ(GameLayer::s_Joints.count("Web_1_" + ragdoll->m_strItemName + "_Stick_Joint"), 1u);
    // 125 passes are 2.08 s, a little more than the two seconds a web burns.
    for (int i = 0; i < 125; ++i) ItemPass();
    EXPECT_FALSE(Registered("Web_1"));
    EXPECT_FALSE(ragdoll->m_bIsStuckInWeb);
    EXPECT_EQ(ragdoll->m_pChest->m_pBody->GetFixtureList()->GetFilterData().categoryBits,
              GameConstants::RAGDOLL_CHEST_HEAD_PHYSICS_CATEGORY_BITS);
    EXPECT_TRUE(ragdoll->m_pChest->m_pBody->IsEnabled());  // freed, not parked
}

// Both fired ragdolls share a launch point and offset, so a web set just behind one chest suits
// both. A plain ragdoll in their place would be leaving the centre and be caught.
TEST_F(HazardTest, PenetratingBlackHoleAndUnfiredRagdollsPassWebs) {
    ASSERT_NE(Level(), nullptr);
    Ragdoll* penetrating = Shoot(engine::Vec2(200, 0));
    Ragdoll* blackHole = Shoot(engine::Vec2(200, 0));
    penetrating->m_bIsPenetrate = true;
    blackHole->m_bIsBlackHole = true;
    const b2Vec2 chest = penetrating->m_pChest->m_pBody->GetPosition();
    const b2Vec2 v = penetrating->m_pChest->m_pBody->GetLinearVelocity();
    // The centre is put back along the flight by 0.02 s of travel, so the chest has just passed it
    // when the first pass runs.
    Add<Web>(Box("Web_1", int((chest.x - v.x * 0.02f) * 32.f), int(chest.y * 32.f), 190, 190, "static",
                 {{"ItemType", "Web"}}));
    // The unfired ragdolls of the pool lie at the launch point too, inactive.
    ItemPass();
    EXPECT_FALSE(penetrating->m_bIsStuckInWeb);
    EXPECT_FALSE(blackHole->m_bIsStuckInWeb);
    // Goes over the whole pool: a web must also ignore the inactive ragdolls waiting to be fired,
    // or one could be stuck before its launch.
    for (Ragdoll* pooled : RagdollManager::s_NormalRagdolls) EXPECT_FALSE(pooled->m_bIsStuckInWeb);
}

}  // namespace
