// Level items: the factory table, bodies, fixtures and outlines, the per-frame update, the
// recursive setters, and the shared behaviours (actions, fire, black hole, teleport, pushes,
// bubble welds, the end-of-level scatter and respawning).
#include <cmath>
#include <ostream>
#include <typeindex>
#include <typeinfo>

#include "Apple.h"
#include "BackGroundWinnower.h"
#include "Ballon.h"
#include "Bomb.h"
#include "Bubble.h"
#include "ButtonDock.h"
#include "Cloud.h"
#include "Fan.h"
#include "FanDock.h"
#include "Fire.h"
#include "FireBall.h"
#include "FireCannonDock.h"
#include "FireWheelCannonDock.h"
#include "HeavyCannonDock.h"
#include "HeavyWheelCannonDock.h"
#include "Help.h"
#include "IceCannonDock.h"
#include "IceMelt.h"
#include "IceWheelCannonDock.h"
#include "JointFactory.h"
#include "MirrorDock.h"
#include "PulleyGround.h"
#include "PulleyWheel.h"
#include "Ragdoll.h"
#include "SpringDock.h"
#include "Star.h"
#include "Stone.h"
#include "SwingItem.h"
#include "SwitchDock.h"
#include "Tower.h"
#include "Web.h"
#include "WheelCannonDock.h"
#include "WindMill.h"
#include "WindMillAxle.h"
#include "engine/Actions.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture2D.h"
#include "play_support.h"

using namespace play_test;

namespace {

// Points per metre. Items are placed and sized in points while Box2D works in metres, so an item
// made at (64, 96) has its body at (2, 3).
const float PTM = 32.f;

// Shared base of the suites below. The world comes from OwnWorld, which runs after the base SetUp.
// Most tests call Update by hand with a chosen dt, so timers move by exactly that amount; a test
// that needs bodies to fall or collide steps m_ownWorld itself.
class GameItemTest : public PlayFixture {
protected:
    void SetUp() override {
        PlayFixture::SetUp();
        OwnWorld();
    }
    // Steps the items' updates the way the play layer does, without the world step.
    static void UpdateAll(float dt) {
        // The iterator moves on before Update runs, so the loop stays valid even if an update
        // erases its own entry from s_GameItems. Updates can also add entries, as the auto-reset
        // tests show.
        for (auto it = GameLayer::s_GameItems.begin(); it != GameLayer::s_GameItems.end();) {
            auto current = it++;
            current->second->Update(dt);
        }
    }
    // Matches whole lines, so the expected text must be the complete request, including the
    // "playEffect " prefix and the sound path.
    static int Count(const std::vector<std::string>& lines, const std::string& line) {
        return static_cast<int>(std::count(lines.begin(), lines.end(), line));
    }
};

// ---- factory ----

struct FactoryCase {
    const char* type;
    const char* name;
    // A type_index rather than a type_info, because a type_info cannot be copied into a table.
    std::type_index expected;
    // True when creating the element also appends it to CannonDock::s_CannonDocks. This decides
    // who may delete it in the test.
    bool dock;
};

// How ctest and failure messages name a case.
inline void PrintTo(const FactoryCase& c, std::ostream* os) {
    *os << c.type << " " << c.name;
}

class FactoryTest : public GameItemTest, public ::testing::WithParamInterface<FactoryCase> {};

// Builds an element from the ItemType and name of the case, then compares its exact runtime class.
// A base class, or a class derived from the expected one, counts as a mismatch.
TEST_P(FactoryTest, TypeAndNameChooseTheClass) {
    const FactoryCase& c = GetParam();
    PropMap props = Box(c.name, 100, 100);
    props["ItemType"] = c.type;
    VisioElement* element = VisioElement::CreateVisioElement(props, nullptr);
    // Stops the test here, since typeid on a dereferenced null pointer would throw.
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(std::type_index(typeid(*element)), c.expected) << c.type << " / " << c.name;
    // The empty check must come first, because back() on an empty container is undefined. A new
    // dock is expected at the end of the list.
    const bool listed = !CannonDock::s_CannonDocks.empty() && CannonDock::s_CannonDocks.back() == element;
    EXPECT_EQ(listed, c.dock);
    // An element outside the dock list belongs to this test. A listed dock is left alone, because
    // the list would otherwise keep a pointer to freed memory.
    if (!listed) delete element;
}

// Type matching is case-sensitive: "cloud" gives a plain GameItem. Some types match on a part of
// the string, so "Stone_WindMillAxle" gives a WindMillAxle and "MyPulleyGround" a PulleyGround.
// The word Stone in the name decides when the type matches nothing, as with "Wood" and
// "BigStone_3", but it loses to a known type such as "Bomb".
INSTANTIATE_TEST_SUITE_P(
    Table, FactoryTest,
    ::testing::Values(
        FactoryCase{"VisioElement", "Picture_1", typeid(VisioElement), false},
        FactoryCase{"Cloud", "Cloud_1", typeid(Cloud), false},
        FactoryCase{"BackGroundWinnower", "Sail_1", typeid(BackGroundWinnower), false},
        FactoryCase{"SwingItem", "Swing_1", typeid(SwingItem), false},
        FactoryCase{"ButtonDock", "ButtonDock_1", typeid(ButtonDock), false},
        FactoryCase{"SpringDock", "SpringDock_1", typeid(SpringDock), false},
        FactoryCase{"Apple", "Apple_1", typeid(Apple), false},
        FactoryCase{"Help", "Help_1", typeid(Help), false},
        FactoryCase{"CannonDock", "CannonDock_1", typeid(CannonDock), true},
        FactoryCase{"WindMill", "WindMill_174_1", typeid(WindMill), false},
        FactoryCase{"Bubble", "Bubble_1", typeid(Bubble), false},
        FactoryCase{"Bomb", "Bomb_1", typeid(Bomb), false},
        FactoryCase{"PulleyWheel", "Wheel_1", typeid(PulleyWheel), false},
        FactoryCase{"MirrorDock", "MirrorDock_1", typeid(MirrorDock), false},
        FactoryCase{"Ballon", "Ballon_1", typeid(Ballon), false},
        FactoryCase{"WheelCannonDock", "WheelCannonDock_1", typeid(WheelCannonDock), true},
        FactoryCase{"FireCannonDock", "FireCannonDock_1", typeid(FireCannonDock), true},
        FactoryCase{"FireWheelCannonDock", "FireWheelCannonDock_1", typeid(FireWheelCannonDock), true},
        FactoryCase{"IceCannonDock", "IceCannonDock_1", typeid(IceCannonDock), true},
        FactoryCase{"IceWheelCannonDock", "IceWheelCannonDock_1", typeid(IceWheelCannonDock), true},
        FactoryCase{"HeavyCannonDock", "HeavyCannonDock_1", typeid(HeavyCannonDock), true},
        FactoryCase{"HeavyWheelCannonDock", "HeavyWheelCannonDock_1", typeid(HeavyWheelCannonDock), true},
        FactoryCase{"FanDock", "FanDock_1", typeid(FanDock), false},
        FactoryCase{"Tower", "Tower_1", typeid(Tower), false},
        FactoryCase{"SwitchDock", "SwitchDock_1", typeid(SwitchDock), false},
        FactoryCase{"Web", "Web_1", typeid(Web), false},
        FactoryCase{"FireBall", "FireBall_1", typeid(FireBall), false},
        FactoryCase{"Star", "Star_1", typeid(Star), false},
        // The name rule for stones comes after every exact type.
        FactoryCase{"Bomb", "Stone_1", typeid(Bomb), false}, FactoryCase{"", "Stone_2", typeid(Stone), false},
        FactoryCase{"Wood", "BigStone_3", typeid(Stone), false},
        FactoryCase{"Stone_WindMillAxle", "Axle_1", typeid(WindMillAxle), false},
        FactoryCase{"MyPulleyGround", "Ground_1", typeid(PulleyGround), false},
        FactoryCase{"cloud", "Thing_1", typeid(GameItem), false},
        FactoryCase{"", "Plain_1", typeid(GameItem), false}));

// ---- bodies and fixtures ----

TEST_F(GameItemTest, BodyAndFixtureDefaults) {
    GameItem* item = Make(Box("Plank_1", 64, 96, 40, 20, "", {{"angle", "90"}}));
    item->m_pBody->GetWorld();
    EXPECT_EQ(item->m_pBody->GetType(), b2_staticBody);
    EXPECT_EQ(item->m_pBody->GetPosition(), b2Vec2(2.f, 3.f));
    // The angle property is in degrees and the body's angle in radians: 90 becomes about 1.5708.
    // The sprite turns the opposite way to the body, so the same item shows -90 degrees.
    EXPECT_NEAR(item->m_pBody->GetAngle(), 1.5707963f, 1e-5f);
    EXPECT_FLOAT_EQ(item->m_pSprite->getRotation(), -90.f);
    b2Fixture* f = item->m_pFixture;
    ASSERT_EQ(f, item->m_pBody->GetFixtureList());
    EXPECT_FLOAT_EQ(f->GetDensity(), 0.5f);
    EXPECT_FLOAT_EQ(f->GetFriction(), 0.5f);
    EXPECT_FLOAT_EQ(f->GetRestitution(), 0.5f);
    // Category and mask are both 0x000E, so two items with default settings collide: 0x000E &
    // 0x000E is nonzero both ways. Group index 0 leaves the decision to these bits.
    EXPECT_EQ(f->GetFilterData().categoryBits, 0x000E);
    EXPECT_EQ(f->GetFilterData().maskBits, 0x000E);
    EXPECT_EQ(f->GetFilterData().groupIndex, 0);
    // Contact handling gets from a fixture back to its item this way, so the link has to be in
    // place once the item is made.
    EXPECT_EQ(GameItemOfFixture(f), item);
    ASSERT_EQ(f->GetShape()->GetType(), b2Shape::e_polygon);
    auto* box = static_cast<b2PolygonShape*>(f->GetShape());
    EXPECT_EQ(box->m_count, 4);
    // Box2D stores half extents around the body's centre: 40 x 20 points gives 0.625 x 0.3125
    // metres. The absolute value keeps the check independent of which corner comes first.
    EXPECT_FLOAT_EQ(std::fabs(box->m_vertices[0].x), 20.f / PTM);
    EXPECT_FLOAT_EQ(std::fabs(box->m_vertices[0].y), 10.f / PTM);
}

TEST_F(GameItemTest, BodySettingsFromProperties) {
    struct Case {
        const char* bodyType;
        b2BodyType expected;
    };
    // The body type is compared exactly; "Dynamic" with a capital is not recognised and falls back
    // to static.
    for (const Case& c : {Case{"dynamic", b2_dynamicBody}, Case{"kinematic", b2_kinematicBody},
                          Case{"static", b2_staticBody}, Case{"Dynamic", b2_staticBody}}) {
        GameItem* item = Make(Box(std::string("Kind_") + c.bodyType, 0, 0, 40, 40, c.bodyType));
        EXPECT_EQ(item->m_pBody->GetType(), c.expected) << c.bodyType;
    }
    // Every value here differs from the default, so a property that was ignored would show. The
    // angular velocity is given in degrees per second: 90 becomes about 1.5708 radians per second.
    GameItem* item = Make(Box("Spinner_1", 0, 0, 40, 40, "dynamic",
                              {{"ItemFixedRotation", "TRUE"},
                               {"ItemAngularVelocity", "90"},
                               {"ItemGravityScale", "0.25"},
                               {"ItemDensity", "2"},
                               {"ItemFriction", "0.1"},
                               {"ItemElasticity", "0.9"}}));
    EXPECT_TRUE(item->m_pBody->IsFixedRotation());
    EXPECT_NEAR(item->m_pBody->GetAngularVelocity(), 1.5707963f, 1e-5f);
    EXPECT_FLOAT_EQ(item->m_pBody->GetGravityScale(), 0.25f);
    EXPECT_FLOAT_EQ(item->m_pFixture->GetDensity(), 2.f);
    EXPECT_FLOAT_EQ(item->m_pFixture->GetFriction(), 0.1f);
    EXPECT_FLOAT_EQ(item->m_pFixture->GetRestitution(), 0.9f);
}

TEST_F(GameItemTest, ShapeRules) {
    // The radius is half the size, 30 / 2 / 32 = 0.46875 metres. The next item shows that the
    // shape name is case-sensitive, since "circle" ends up as a box.
    GameItem* ball = Make(Box("Ball_1", 0, 0, 30, 30, "dynamic", {{"ItemShape", "Circle"}}));
    ASSERT_EQ(ball->m_pFixture->GetShape()->GetType(), b2Shape::e_circle);
    EXPECT_FLOAT_EQ(ball->m_pFixture->GetShape()->m_radius, 15.f / PTM);
    GameItem* notBall = Make(Box("Ball_2", 0, 0, 30, 30, "dynamic", {{"ItemShape", "circle"}}));
    EXPECT_EQ(notBall->m_pFixture->GetShape()->GetType(), b2Shape::e_polygon);

    // A web catches within 80 x 80 points whatever its picture size.
    GameItem* web = Make(Box("Web_1", 0, 0, 200, 10, "static", {{"ItemType", "Web"}}));
    auto* square = static_cast<b2PolygonShape*>(web->m_pFixture->GetShape());
    EXPECT_FLOAT_EQ(std::fabs(square->m_vertices[0].x), 40.f / PTM);
    EXPECT_FLOAT_EQ(std::fabs(square->m_vertices[0].y), 40.f / PTM);

    // A mirror dock's box leaves out the top 21 points of its picture.
    GameItem* dock = Make(Box("MirrorDock_1", 0, 0, 60, 100, "static", {{"ItemType", "MirrorDock"}}));
    b2AABB box;
    dock->m_pFixture->GetShape()->ComputeAABB(&box, b2Transform(b2Vec2(0, 0), b2Rot(0)), 0);
    // The picture is 100 points high, so the box runs from -50 up to 50 - 21 = 29 points around
    // the centre. ComputeAABB widens a polygon by b2_polygonRadius on each side, hence the extra
    // term. The identity transform keeps the bounds in the body's own coordinates.
    EXPECT_NEAR(box.upperBound.y, (50.f - 21.f) / PTM + b2_polygonRadius, 1e-5f);
    EXPECT_NEAR(box.lowerBound.y, -50.f / PTM - b2_polygonRadius, 1e-5f);

    GameItem* node = Make(Box("RopeNode_1", 0, 0, 10, 10, "static"));
    // A rope node has a narrower category than the default but the usual mask. It still meets
    // default items, as 0x0008 & 0x000E is nonzero.
    EXPECT_EQ(node->m_pFixture->GetFilterData().categoryBits, 0x0008);
    EXPECT_EQ(node->m_pFixture->GetFilterData().maskBits, 0x000E);

    GameItem* finger = Make(Box("finger_1", 0, 0, 10, 10, "static", {{"ItemZOrder", "3"}}));
    // The stored order is 801 although ItemZOrder asks for 3.
    EXPECT_EQ(finger->m_nZOrder, 801);
}

// A spring board needs a ThickerBoard property to choose its outline. Without one, a message box
// is recorded in m_boxes and the item still gets a polygon, so play can go on. The second board
// supplies the property and adds no message.
TEST_F(GameItemTest, SpringBoardWithoutTheThinOutlineShowsTheAssertion) {
    GameItem* board = Make(Box("SpringBoard_1", 0, 0, 60, 10, "dynamic"));
    // Must be an ASSERT, since the next line reads the first element.
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0], "Assert error|jni/../../Classes/Items/GameItem function:InitFixture line:403");
    EXPECT_EQ(board->m_pFixture->GetShape()->GetType(), b2Shape::e_polygon);
    Make(Box("SpringBoard_2", 0, 0, 60, 10, "dynamic", {{"ThickerBoard", "FALSE"}}));
    EXPECT_EQ(m_boxes.size(), 1u);
}

// Integers are taken in pairs. 17 of them give 8 vertices, which is the most a Box2D polygon holds
// by default, and the odd one is dropped. 18 give 9 vertices, too many for a polygon, so the
// outline becomes a chain.
TEST_F(GameItemTest, SeventeenIntegersMakeAPolygonEighteenAChain) {
    // An octagon; the 17th integer is ignored.
    const std::string octagon = "20,0,40,0,60,20,60,40,40,60,20,60,0,40,0,20";
    GameItem* poly = Make(Box("Poly_1", 0, 0, 60, 60, "dynamic", {{"ItemVertice", octagon + ",5"}}));
    ASSERT_EQ(poly->m_pFixture->GetShape()->GetType(), b2Shape::e_polygon);
    EXPECT_EQ(static_cast<b2PolygonShape*>(poly->m_pFixture->GetShape())->m_count, 8);
    GameItem* chain = Make(Box("Chain_1", 0, 0, 60, 60, "static", {{"ItemVertice", octagon + ",10,10"}}));
    ASSERT_EQ(chain->m_pFixture->GetShape()->GetType(), b2Shape::e_chain);
    EXPECT_EQ(static_cast<b2ChainShape*>(chain->m_pFixture->GetShape())->m_count,
              10);  // 9 and the closing one
}

TEST_F(GameItemTest, ScaleRatiosScaleTheVertices) {
    // Searches the whole shape because Box2D may reorder vertices when it builds the polygon's
    // hull, so an index into the outline says nothing about the index in the shape.
    auto hasVertex = [](GameItem* item, float x, float y) {
        auto* shape = static_cast<b2PolygonShape*>(item->m_pFixture->GetShape());
        for (int i = 0; i < shape->m_count; ++i)
            if (std::fabs(shape->m_vertices[i].x - x) < 1e-5f &&
                std::fabs(shape->m_vertices[i].y - y) < 1e-5f)
                return true;
        return false;
    };
    const PropMap triangle = {{"ItemVertice", "10,0,40,0,10,30"}};
    GameItem* plain = Make(Box("Tri_1", 0, 0, 40, 30, "static", triangle));
    // Outline coordinates start at the picture's corner, while the shape is centred on the body,
    // so half the size is subtracted: (10 - 20, 0 - 15) points is (-0.3125, -0.46875) metres.
    EXPECT_TRUE(hasVertex(plain, (10.f - 20.f) / PTM, (0.f - 15.f) / PTM));
    PropMap scaled = triangle;
    scaled["WidthScaleRatio"] = "2";
    GameItem* wide = Make(Box("Tri_2", 0, 0, 40, 30, "static", scaled));
    // The ratio applies before the centring, and the half width subtracted stays 20: 10 x 2 - 20 =
    // 0. The y value is untouched, since only the width ratio is given.
    EXPECT_TRUE(hasVertex(wide, (20.f - 20.f) / PTM, (0.f - 15.f) / PTM));
    EXPECT_FLOAT_EQ(wide->m_pSprite->getScaleX(), 2.f);
}

// An outline that cannot be rescued. The problem text is the beginning of the reason logged in
// brackets, so it need not be the whole sentence.
struct BadOutline {
    const char* vertices;
    const char* problem;
};

// How ctest and failure messages name a case.
inline void PrintTo(const BadOutline& c, std::ostream* os) {
    *os << "\"" << c.vertices << "\" (" << c.problem << ")";
}

class BadOutlineTest : public GameItemTest, public ::testing::WithParamInterface<BadOutline> {};

// A rejected outline must leave a usable item: the four-cornered box of its 40 x 30 picture,
// exactly one log line and a positive mass for the dynamic body.
TEST_P(BadOutlineTest, RejectedOutlineGivesTheBoxAndOneLine) {
    // The log line names chapter and level as "level 7-9", so both are set before the item is
    // made.
    GameLevelData::s_CurrentChapter = 7;
    GameLevelData::s_CurrentLevel = 9;
    GameItem* item = Make(Box("Odd_1", 0, 0, 40, 30, "dynamic", {{"ItemVertice", GetParam().vertices}}));
    ASSERT_EQ(item->m_pFixture->GetShape()->GetType(), b2Shape::e_polygon);
    auto* box = static_cast<b2PolygonShape*>(item->m_pFixture->GetShape());
    EXPECT_EQ(box->m_count, 4);
    EXPECT_FLOAT_EQ(std::fabs(box->m_vertices[0].x), 20.f / PTM);
    EXPECT_EQ(LogLinesWith("level 7-9, item \"Odd_1\": outline rejected (" + std::string(GetParam().problem)),
              1);
    EXPECT_GT(item->m_pBody->GetMass(), 0.f);
}

// These have no hull with area to fall back on, or values that cannot be used. "0,0,40,0" is two
// points; the letters still make three vertices, but they coincide; (0,0) to (30,30) lies on one
// line. The nine-vertex case is long enough for a chain and repeats (10,0) in a row. The last one
// is a tiny triangle some 2800 metres from the origin on each axis.
INSTANTIATE_TEST_SUITE_P(
    Damaged, BadOutlineTest,
    ::testing::Values(BadOutline{"0,0,40,0", "fewer than 3"}, BadOutline{"", "fewer than 3"},
                      BadOutline{"a,b,c,d,e,f", "two vertices closer"},
                      BadOutline{"0,0,10,10,20,20,30,30", "the vertices are collinear"},
                      BadOutline{"0,0,10,0,10,0,20,0,30,10,30,20,20,30,10,30,0,20", "two neighbouring"},
                      BadOutline{"0,0,2000000000,0,0,2000000000", "a vertex is not a finite number"},
                      BadOutline{"90000,90000,90001,90000,90000,90001", "the outline lies far away"}));

// An outline with a flaw whose points still span an area. Corners and area describe the convex
// hull that should replace it.
struct RepairedOutline {
    const char* vertices;
    const char* problem;
    int corners;
    float area;  // square points
};

// How ctest and failure messages name a case.
inline void PrintTo(const RepairedOutline& c, std::ostream* os) {
    *os << "\"" << c.vertices << "\" (" << c.problem << ")";
}

class RepairedOutlineTest : public GameItemTest, public ::testing::WithParamInterface<RepairedOutline> {};

// The hull is checked by corner count and area instead of by vertex, so the order in which Box2D
// stores the corners does not matter. The log line must name both the corner count and the reason.
TEST_P(RepairedOutlineTest, AFlawedOutlineKeepsTheHullOfItsPoints) {
    GameLevelData::s_CurrentChapter = 7;
    GameLevelData::s_CurrentLevel = 9;
    GameItem* item = Make(Box("Odd_1", 0, 0, 40, 30, "dynamic", {{"ItemVertice", GetParam().vertices}}));
    ASSERT_EQ(item->m_pFixture->GetShape()->GetType(), b2Shape::e_polygon);
    auto* shape = static_cast<b2PolygonShape*>(item->m_pFixture->GetShape());
    EXPECT_EQ(shape->m_count, GetParam().corners);
    // Shoelace sum, which gives twice the signed area. It is positive only for a counter-clockwise
    // outline, so the check below also fails on a shape wound the other way.
    double area2 = 0.0;
    for (int i = 0; i < shape->m_count; ++i) {
        const b2Vec2& a = shape->m_vertices[i];
        // The modulo joins the last corner to the first; without it the sum would leave out the
        // closing edge.
        const b2Vec2& b = shape->m_vertices[(i + 1) % shape->m_count];
        area2 += double(a.x) * b.y - double(b.x) * a.y;
    }
    // The sum is in square metres, so it is halved and multiplied by 32 twice to get square
    // points.
    EXPECT_NEAR(area2 * 0.5 * PTM * PTM, GetParam().area, 0.5);
    EXPECT_EQ(LogLinesWith("level 7-9, item \"Odd_1\": outline replaced by its convex hull of " +
                           std::to_string(GetParam().corners) + " corners (" + GetParam().problem),
              1);
}

// In the first case (20,10) lies inside the triangle (0,0), (40,0), (20,30), leaving 3 corners and
// 40 x 30 / 2 = 600. The second visits the corners of a 30 x 20 rectangle crosswise: its signed
// area cancels to 0, so it is reported as collinear, yet the hull is the full 600. The third is a
// five-pointed star, whose hull is the pentagon of its tips. The fourth repeats (40,0), which
// leaves a triangle of area 300.
INSTANTIATE_TEST_SUITE_P(
    Flawed, RepairedOutlineTest,
    ::testing::Values(RepairedOutline{"0,0,40,0,20,10,20,30", "the outline is concave", 3, 600.f},
                      RepairedOutline{"0,0,30,20,30,0,0,20", "the vertices are collinear", 4, 600.f},
                      RepairedOutline{"20,30,32,4,1,20,39,20,8,4", "the outline crosses itself", 5, 686.f},
                      RepairedOutline{"20,0,40,0,40,0,0,30", "two vertices closer", 3, 300.f}));

TEST_F(GameItemTest, AClockwiseLoopHoldsWhatFallsOnItFromOutside) {
    // A ten-cornered ring traced clockwise, 200 points wide; a ball dropped on it must rest on top.
    std::string ring;
    // Ten points make 20 integers, enough for a chain. The negative angle step traces them
    // clockwise. Where Box2D chains are one-sided, the winding decides which face is solid, so the
    // loop must be solid outside whatever the order of its input.
    for (int i = 0; i < 10; ++i) {
        const double a = -2.0 * M_PI * i / 10.0;
        ring += (i ? "," : "") + std::to_string(int(100 + 100 * std::cos(a))) + "," +
                std::to_string(int(100 + 100 * std::sin(a)));
    }
    GameItem* loop = Make(Box("Loop_1", 400, 100, 200, 200, "static", {{"ItemVertice", ring}}));
    ASSERT_EQ(loop->m_pFixture->GetShape()->GetType(), b2Shape::e_chain);
    // The ball is a bare Box2D body, not an item, so it starts with no level behaviour of its own.
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position.Set(400.f / PTM, 300.f / PTM);
    b2Body* ball = m_ownWorld->CreateBody(&def);
    b2CircleShape circle;
    circle.m_radius = 10.f / PTM;
    b2FixtureDef fixture;
    fixture.shape = &circle;
    fixture.density = 1.f;
    fixture.filter = loop->m_pFixture->GetFilterData();  // collides as level items do
    ball->CreateFixture(&fixture);
    // Three seconds of simulated time for a fall of about 95 points.
    for (int i = 0; i < 180; ++i) m_ownWorld->Step(1.f / 60.f, 20, 20);
    // The ring's centre is at y = 100 and its flat top edge at 195, because 100 + 100 x sin 72
    // degrees is cut to 195. A ball of radius 10 resting on it has its centre near 205; one that
    // passed through would be below 195.
    EXPECT_GT(ball->GetPosition().y * PTM, 195.f);
    // No item owns this body, so the test removes it itself.
    m_ownWorld->DestroyBody(ball);
}

// Five unusable properties, each replaced by its default and each logged once: 1e999 overflows to
// infinity, a negative friction is refused, and a ratio that is not a number counts as absent. Bad
// values must not reach Box2D, where one NaN would spread through the simulation.
TEST_F(GameItemTest, NonFiniteNumbersAndEmptySizesFallBack) {
    GameItem* item = Make(Box("Wild_1", 0, 0, 40, 40, "dynamic",
                              {{"angle", "nan"},
                               {"ItemDensity", "inf"},
                               {"ItemGravityScale", "1e999"},
                               {"ItemFriction", "-3"},
                               {"WidthScaleRatio", "-nan"}}));
    EXPECT_EQ(item->m_pBody->GetAngle(), 0.f);
    EXPECT_FLOAT_EQ(item->m_pFixture->GetDensity(), 0.5f);
    EXPECT_FLOAT_EQ(item->m_pBody->GetGravityScale(), 1.f);
    EXPECT_FLOAT_EQ(item->m_pFixture->GetFriction(), 0.5f);
    EXPECT_FALSE(item->m_bHasWidthScaleRatio);
    EXPECT_EQ(LogLinesWith("item \"Wild_1\""), 5);

    // A 0 x 0 item still needs a fixture with mass. Stepping the world afterwards shows that its
    // position stays finite.
    GameItem* empty = Make(Box("Empty_1", 0, 0, 0, 0, "dynamic"));
    EXPECT_GT(empty->m_pBody->GetMass(), 0.f);
    EXPECT_EQ(LogLinesWith("item \"Empty_1\": size 0 x 0 is empty"), 1);
    for (int i = 0; i < 30; ++i) m_ownWorld->Step(1.f / 60.f, 20, 20);
    EXPECT_TRUE(empty->m_pBody->GetPosition().IsValid());
}

// ---- update, fall-out, reset, setters ----

TEST_F(GameItemTest, SpriteFollowsTheBody) {
    GameItem* item = Make(Box("Box_1", 0, 0, 40, 40, "dynamic"));
    // -7.5 radians is more than one full turn, so the rotation check below has something to wrap.
    item->m_pBody->SetTransform(b2Vec2(3.f, 4.f), -7.5f);
    // A dt of 0 copies the transform without advancing any timer: (3, 4) metres becomes (96, 128)
    // points.
    item->Update(0.f);
    EXPECT_EQ(item->m_pSprite->getPosition(), engine::Vec2(96.f, 128.f));
    // The remainder keeps the angle's sign.
    EXPECT_NEAR(item->m_pSprite->getRotation(), -std::fmod(-7.5f, 2.f * b2_pi) * 57.29578f, 1e-3f);
}

// An item that has dropped far below the level is marked for destruction; the limit lies between
// -1500 and -1601 points. Ropes and items with auto-reset are exempt, and so is everything while
// the win dialog is showing.
TEST_F(GameItemTest, FallOutCheck) {
    GameItem* box = Make(Box("Box_1", 0, -1601, 40, 40, "dynamic"));
    GameItem* rope = Make(Box("Rope_1", 0, -1700, 40, 40, "dynamic"));
    GameItem* spawner = Make(Box("Spawner_1", 0, -1700, 40, 40, "dynamic",
                                 {{"ItemAutoReset", "TRUE"}, {"ItemAutoResetInterval", "9"}}));
    GameItem* high = Make(Box("High_1", 0, -1500, 40, 40, "dynamic"));
    // With dt 0 the spawner's nine-second interval cannot run out, so what is tested here is the
    // fall check alone.
    UpdateAll(0.f);
    EXPECT_TRUE(box->m_bShouldBeDestroyed);
    EXPECT_FALSE(rope->m_bShouldBeDestroyed);
    EXPECT_FALSE(spawner->m_bShouldBeDestroyed);
    EXPECT_FALSE(high->m_bShouldBeDestroyed);
    // Cleared by hand, so that the next Update would have to set it again for the last check to
    // fail.
    box->m_bShouldBeDestroyed = false;
    GameStatus::s_IsShowingWinDlg = true;
    box->Update(0.f);
    EXPECT_FALSE(box->m_bShouldBeDestroyed);
}

TEST_F(GameItemTest, ResetPutsTheItemAndItsChildrenBack) {
    // Reset returns to the values given at creation: (64, 64) points is (2, 2) metres, and 30
    // degrees is about 0.5236 radians.
    GameItem* parent = Make(Box("Parent_1", 64, 64, 40, 40, "dynamic", {{"angle", "30"}}));
    GameItem* child = new GameItem();
    PropMap props = Box("Child_1", 128, 64);
    child->Init(props, nullptr);
    parent->AttachChildGameItem(child);
    parent->m_pBody->SetTransform(b2Vec2(9.f, 9.f), 2.f);
    parent->m_pBody->SetLinearVelocity(b2Vec2(3.f, 3.f));
    // The child is moved separately. Its expected place is its own starting point, 128 / 32 = 4
    // metres, not an offset from wherever the parent was.
    child->m_pBody->SetTransform(b2Vec2(-9.f, 9.f), 1.f);
    parent->Reset();
    EXPECT_EQ(parent->m_pBody->GetPosition(), b2Vec2(2.f, 2.f));
    EXPECT_NEAR(parent->m_pBody->GetAngle(), 30.f * 0.017453292f, 1e-6f);
    EXPECT_EQ(parent->m_pBody->GetLinearVelocity(), b2Vec2(0.f, 0.f));
    EXPECT_EQ(child->m_pBody->GetPosition(), b2Vec2(4.f, 2.f));
}

// A chain of three items, a over b over c, tells the two kinds of setter apart: linear velocity
// stops at direct children, while opacity, filter, body type and deactivation go all the way down.
TEST_F(GameItemTest, SettersReachDescendantsOrDirectChildren) {
    GameItem* a = Make(Box("A_1", 0, 0));
    GameItem* b = new GameItem();
    GameItem* c = new GameItem();
    PropMap pb = Box("B_1", 50, 0), pc = Box("C_1", 100, 0);
    b->Init(pb, nullptr);
    c->Init(pc, nullptr);
    a->AttachChildGameItem(b);
    b->AttachChildGameItem(c);
    // Tested before SetBodyType, because Box2D zeroes the velocity of a body that becomes static.
    a->SetLinearVelocity(1.f, 2.f);
    EXPECT_EQ(b->m_pBody->GetLinearVelocity(), b2Vec2(1.f, 2.f));
    EXPECT_EQ(c->m_pBody->GetLinearVelocity(), b2Vec2(0.f, 0.f));  // grandchildren keep theirs
    // Opacity is kept in one byte, so 0x180 loses its high bit and arrives as 0x80.
    a->SetOpacity(0x180);
    EXPECT_EQ(c->m_pSprite->getOpacity(), 0x80);
    a->ResetFilterContact(0x0008);
    EXPECT_EQ(c->m_pFixture->GetFilterData().categoryBits, 0x0008);
    EXPECT_EQ(c->m_pFixture->GetFilterData().maskBits, 0x000E);
    a->SetBodyType(b2_staticBody);
    EXPECT_EQ(c->m_pBody->GetType(), b2_staticBody);
    a->DeactiveBodies();
    EXPECT_FALSE(c->m_pBody->IsEnabled());
    // Removal clears both sides of the link, so b is no longer reached through a and the test has
    // to delete it.
    a->RemoveChildGameItem(b);
    EXPECT_EQ(b->GetParentGameItem(), nullptr);
    EXPECT_TRUE(a->GetChildGameItems().empty());
    delete b;
}

TEST_F(GameItemTest, ElementsByTypeInNameOrder) {
    // The type has to be followed by an underscore: "Boxer_1" is left out, while "BigBox_3"
    // contains "Box_" and is found.
    for (const char* name : {"Box_10", "Box_2", "Box_1", "Boxer_1", "BigBox_3"}) Make(Box(name, 0, 0));
    std::vector<VisioElement*> found;
    VisioElement::GetVisioElementsByType("Box", found);
    std::vector<std::string> names;
    for (VisioElement* e : found) names.push_back(e->m_strItemName);
    // Plain text order would put BigBox_3 first and Box_10 before Box_2. The expected order is
    // what sorting by length, then by text, gives.
    EXPECT_EQ(names, (std::vector<std::string>{"Box_1", "Box_2", "Box_10", "BigBox_3"}));
}

TEST_F(GameItemTest, AnimationFromSpriteFrames) {
    const uint8_t pixel[4] = {255, 255, 255, 255};
    engine::Texture2D* texture = engine::Texture2D::createWithRGBA(1, 1, pixel);
    // The frames must be in the cache beforehand. The animation looks them up by name as prefix,
    // underscore, a number counted from 1, and ".png".
    for (int i = 1; i <= 3; ++i)
        engine::SpriteFrameCache::getInstance()->addSpriteFrame(
            engine::SpriteFrame::create(texture, engine::Rect(0, 0, 1, 1)),
            "Spin_" + std::to_string(i) + ".png");
    engine::Action* once = nullptr;
    VisioElement::CreateAnimationAction(3, "Spin", 0.25f, false, &once);
    ASSERT_NE(once, nullptr);
    auto* animate = dynamic_cast<engine::FiniteTimeAction*>(once);
    ASSERT_NE(animate, nullptr);
    // Three frames of 0.25 seconds each.
    EXPECT_FLOAT_EQ(animate->getDuration(), 0.75f);
    engine::Action* forever = nullptr;
    VisioElement::CreateAnimationAction(3, "Spin", 0.25f, true, &forever);
    EXPECT_NE(dynamic_cast<engine::RepeatForever*>(forever), nullptr);
    // The cache is a singleton that outlives the test, so the frames are taken out again to keep
    // them from leaking into others.
    for (int i = 1; i <= 3; ++i)
        engine::SpriteFrameCache::getInstance()->removeSpriteFrameByName("Spin_" + std::to_string(i) +
                                                                         ".png");
}

// ---- actions ----

TEST_F(GameItemTest, StaticToDynamicWithAnImpulse) {
    GameItem* crate = Make(Box("Crate_1", 0, 0, 32, 32, "static"));
    GameItem* other = Make(Box("Crate_2", 100, 0, 32, 32, "static"));
    GameItem* last = Make(Box("Crate_3", 200, 0, 32, 32, "static"));
    // The argument is a comma-separated list of item names, where an ApplyImpulse;x;y entry
    // belongs to the name just before it. The unknown Missing_1 is skipped along with its impulse,
    // which must not spill over to Crate_2.
    crate->TriggerAction("StaticToDynamic",
                         "Crate_1,ApplyImpulse;0;5,Missing_1,ApplyImpulse;9;9,Crate_2,Crate_3");
    EXPECT_EQ(crate->m_pBody->GetType(), b2_dynamicBody);
    // The body has to be dynamic before the impulse is applied, as Box2D ignores impulses on
    // static bodies. A 1 x 1 metre crate of density 0.5 has mass 0.5, so an impulse of 5 gives a
    // speed of 10.
    EXPECT_NEAR(crate->m_pBody->GetLinearVelocity().y, 5.f / crate->m_pBody->GetMass(), 1e-4f);
    EXPECT_EQ(crate->m_pBody->GetLinearVelocity().x, 0.f);
    EXPECT_EQ(other->m_pBody->GetType(), b2_dynamicBody);
    EXPECT_EQ(other->m_pBody->GetLinearVelocity(), b2Vec2(0.f, 0.f));
    EXPECT_EQ(last->m_pBody->GetLinearVelocity(), b2Vec2(0.f, 0.f));
}

TEST_F(GameItemTest, DestroyAndExplosionActions) {
    Stone* stone = Make<Stone>(Box("Stone_1", 0, 0));
    Bomb* bomb = Make<Bomb>(Box("Bomb_1", 50, 0, 40, 40, "static", {{"ItemType", "Bomb"}}));
    Bomb* spent = Make<Bomb>(Box("Bomb_2", 90, 0, 40, 40, "static", {{"ItemType", "Bomb"}}));
    // A bomb that has gone off already must ignore a later TriggerExplosion.
    spent->m_bHasExploded = true;
    // Destroy sets flags and deletes nothing on the spot, so the pointers can still be read below.
    // Stones also get their break flag and bombs their explode flag. The item that triggers may
    // itself be in the list.
    stone->TriggerAction("Destroy", "Stone_1,Bomb_1");
    EXPECT_TRUE(stone->m_bShouldBeDestroyed);
    EXPECT_TRUE(stone->m_bShouldBreak);
    EXPECT_TRUE(bomb->m_bShouldBeDestroyed);
    EXPECT_TRUE(bomb->m_bShouldExplode);
    stone->TriggerAction("TriggerExplosion", "Bomb_2");
    EXPECT_FALSE(spent->m_bShouldExplode);
    stone->TriggerAction("Unknown", "Bomb_2");
    EXPECT_FALSE(spent->m_bShouldBeDestroyed);

    GameItem* a = Make(Box("A_1", 0, 100));
    GameItem* b = Make(Box("B_1", 40, 100));
    JointFactory::CreateItemWeld(a->m_pBody, b->m_pBody, b2Vec2(0, 3), "A_B_Weld");
    // The joint must leave both the s_Joints table and the world, because an entry left behind
    // would point to a destroyed joint. The unknown name in the list is passed over.
    stone->TriggerAction("DestroyJoint", "A_B_Weld,Nothing_Weld");
    EXPECT_EQ(GameLayer::s_Joints.count("A_B_Weld"), 0u);
    EXPECT_EQ(m_ownWorld->GetJointCount(), 0);
}

// ---- fire and ice ----

TEST_F(GameItemTest, BurningLastsTwoSecondsAndDarkensAfterAMoment) {
    GameItem* wood = Make(Box("Wood_1", 100, 100, 60, 20, "dynamic"));
    // The flag is a request: the next Update starts the fire and clears it.
    wood->m_bCatchFire = true;
    wood->Update(0.f);
    EXPECT_TRUE(wood->m_bIsBurning);
    EXPECT_FALSE(wood->m_bCatchFire);
    ASSERT_EQ(wood->m_ChildGameItems.size(), 3u);
    for (GameItem* flame : wood->m_ChildGameItems) {
        EXPECT_NE(dynamic_cast<Fire*>(flame), nullptr);
        // With category 0 no mask can match, so the flames collide with nothing and cannot push
        // the plank around.
        EXPECT_EQ(flame->m_pFixture->GetFilterData().categoryBits, 0);
    }
    EXPECT_EQ(GameLayer::s_Joints.count("Wood_1_Fire_FireJoint"), 1u);
    // One joint in the world for each flame. The key checked above can name just one of them.
    EXPECT_EQ(m_ownWorld->GetJointCount(), 3);
    EXPECT_EQ(Count(SoundRequests(), "playEffect Sounds/burn.ogg"), 1);

    // The updates add up to 0.39, 1.0, 1.5 and 2.0 seconds of burning. At 0.39 the colour is still
    // untouched.
    wood->Update(0.39f);
    EXPECT_EQ(wood->m_pSprite->getColor(), engine::Color3B(255, 255, 255));
    wood->Update(0.61f);  // t = 1: 255 - 127.5 + 50
    EXPECT_EQ(wood->m_pSprite->getColor().r, 177);
    wood->m_bCatchFire = true;  // a second request changes nothing
    wood->Update(0.5f);
    // Had the second request restarted the fire, the timer would be back near 0 and there would be
    // more than three flames.
    EXPECT_NEAR(wood->m_fBurnTime, 1.5f, 1e-5f);
    EXPECT_EQ(wood->m_ChildGameItems.size(), 3u);
    EXPECT_FALSE(wood->m_bShouldBeDestroyed);
    wood->Update(0.5f);
    EXPECT_TRUE(wood->m_bShouldBeDestroyed);
}

TEST_F(GameItemTest, IceMeltsAndFades) {
    GameItem* ice = Make(Box("Ice_1", 100, 100, 60, 60, "static"));
    // Called directly, without an Update in between. For ice it hides the sprite, switches off
    // collisions and attaches a melting child in its place, instead of adding flames.
    ice->SetUpFire();
    EXPECT_FALSE(ice->m_pSprite->isVisible());
    EXPECT_EQ(ice->m_pFixture->GetFilterData().categoryBits, 0);
    ASSERT_EQ(ice->m_ChildGameItems.size(), 1u);
    EXPECT_NE(dynamic_cast<IceMelt*>(ice->m_ChildGameItems[0]), nullptr);
    EXPECT_EQ(GameLayer::s_Joints.count("Ice_1_IceMelt_IceMeltJoint"), 1u);
    EXPECT_EQ(Count(SoundRequests(), "playEffect Sounds/melt.ogg"), 1);
    ice->Update(1.f);
    // Half gone after one second: 255 x 0.5 = 127.5, cut to 127.
    EXPECT_EQ(ice->m_ChildGameItems[0]->m_pSprite->getOpacity(), 127);
}

// ---- black hole ----

TEST_F(GameItemTest, SwallowSpiralsInAndEndsAfterASecond) {
    GameItem* box = Make(Box("Box_1", 96, 0, 20, 20, "static"));
    GameItem* other = Make(Box("Box_2", -96, 0, 20, 20, "dynamic"));
    // Drops the sounds requested so far, so the count below covers these two captures alone.
    engine::Audio::silent()->clearRequests();
    // The timer starts high enough for the first capture to be heard. The second follows at once
    // and stays silent, which is why one request is expected for two items.
    GameLayer::s_fNotPlayBlackHoleAbsorbEffectTimer = 5.f;
    box->SetInBlackHoleStatus(b2Vec2(0.f, 0.f));
    other->SetInBlackHoleStatus(b2Vec2(0.f, 0.f));
    EXPECT_EQ(Count(SoundRequests(), "playEffect Sounds/sound_blackhole_ragdoll_absorb.ogg"), 1);
    EXPECT_EQ(box->m_pBody->GetType(), b2_dynamicBody);

    // The starting distance, 96 / 32 = 3 metres. The loop then checks that the item does not move
    // outward from one frame to the next, with a small allowance for rounding.
    float lastDistance = 3.f;
    int frames = 0;
    // The frame limit keeps a swallow that does not finish from hanging the test.
    while (!box->m_bShouldBeDestroyed && frames < 120) {
        box->Update(1.f / 60.f);
        const float d = box->m_pBody->GetPosition().Length();
        EXPECT_LE(d, lastDistance + 1e-5f);
        lastDistance = d;
        ++frames;
    }
    // Collisions and gravity are switched off so that neither disturbs the spiral.
    EXPECT_EQ(box->m_pBody->GetFixtureList()->GetFilterData().categoryBits, 0);
    EXPECT_FLOAT_EQ(box->m_pBody->GetGravityScale(), 0.f);
    EXPECT_TRUE(box->m_bIsInBlackHole);
    // One second is 60 frames of 1/60. The sum of floats may reach the limit a frame early or
    // late.
    EXPECT_GE(frames, 59);
    EXPECT_LE(frames, 61);
    EXPECT_LT(lastDistance, 0.2f);
    EXPECT_LT(box->m_pSprite->getScaleX(), 0.05f);
    EXPECT_TRUE(box->m_pBody->GetPosition().IsValid());
}

// At distance 0 there is no direction towards the centre, and normalising it would divide by zero.
// The position and angle must stay finite, and the item must still finish within 70 frames, a
// little over a second.
TEST_F(GameItemTest, ItemAtTheVeryCentreIsSwallowedToo) {
    GameItem* box = Make(Box("Box_1", 0, 0, 20, 20, "dynamic"));
    box->SetInBlackHoleStatus(b2Vec2(0.f, 0.f));
    for (int i = 0; i < 70; ++i) box->Update(1.f / 60.f);
    EXPECT_TRUE(box->m_bShouldBeDestroyed);
    EXPECT_TRUE(box->m_pBody->GetPosition().IsValid());
    EXPECT_TRUE(std::isfinite(box->m_pBody->GetAngle()));
}

// ---- teleport ----

struct TeleportCase {
    float angleB;           // degrees, exit mirror
    // In metres, like the velocity below.
    b2Vec2 expectedOffset;  // from the exit mirror's centre
    b2Vec2 expectedVelocity;
};

// How ctest and failure messages name a case.
inline void PrintTo(const TeleportCase& c, std::ostream* os) {
    *os << "exit mirror at " << c.angleB << " degrees";
}

class TeleportTest : public GameItemTest, public ::testing::WithParamInterface<TeleportCase> {};

// The ball enters at offset (1, 1) with velocity (1, -2). Crossing turns the part along the
// mirror's normal round, giving (1, 2), and the result is then rotated by the difference between
// the mirrors. At 90 degrees (x, y) becomes (-y, x), so the offset is (-1, 1) and the velocity
// (-2, 1).
TEST_P(TeleportTest, LeavesThroughTheMirrorImage) {
    const TeleportCase& c = GetParam();
    MirrorDock* a =
        Make<MirrorDock>(Box("MirrorDock_1", 0, 0, 60, 60, "static", {{"ItemType", "MirrorDock"}}));
    MirrorDock* b =
        Make<MirrorDock>(Box("MirrorDock_2", 320, 0, 60, 60, "static", {{"ItemType", "MirrorDock"}}));
    // The exit mirror is turned after creation, so the teleport has to read the body's current
    // angle.
    b->m_pBody->SetTransform(b->m_pBody->GetPosition(), c.angleB * 0.017453292f);
    GameItem* ball = Make(Box("Ball_1", 32, 32, 10, 10, "dynamic", {{"ItemShape", "Circle"}}));
    ball->m_pBody->SetLinearVelocity(b2Vec2(1.f, -2.f));
    // Transport just records the request. The move happens in the next Update, which also clears
    // the flag and restarts the time since the last teleport.
    ball->Transport(a, b);
    ball->Update(0.f);
    EXPECT_FALSE(ball->m_bShouldTransport);
    EXPECT_EQ(ball->m_fTimeSinceTeleport, 0.f);
    const b2Vec2 offset = ball->m_pBody->GetPosition() - b->m_pBody->GetWorldCenter();
    EXPECT_NEAR(offset.x, c.expectedOffset.x, 2e-3f);
    EXPECT_NEAR(offset.y, c.expectedOffset.y, 2e-3f);
    EXPECT_NEAR(ball->m_pBody->GetLinearVelocity().x, c.expectedVelocity.x, 1e-3f);
    EXPECT_NEAR(ball->m_pBody->GetLinearVelocity().y, c.expectedVelocity.y, 1e-3f);
}

// Mirror A lies along the x axis; the ball sits at (1, 1) metres from it. The mirror dock boxes are
// empty pictures, so nothing pushes the ball out along the normal.
INSTANTIATE_TEST_SUITE_P(Geometry, TeleportTest,
                         ::testing::Values(TeleportCase{0.f, b2Vec2(1.f, 1.f), b2Vec2(1.f, 2.f)},
                                           TeleportCase{90.f, b2Vec2(-1.f, 1.f), b2Vec2(-2.f, 1.f)}));

TEST_F(GameItemTest, TeleportWithinASecondIsDroppedUnlessImmediate) {
    MirrorDock* a =
        Make<MirrorDock>(Box("MirrorDock_1", 0, 0, 60, 60, "static", {{"ItemType", "MirrorDock"}}));
    MirrorDock* b =
        Make<MirrorDock>(Box("MirrorDock_2", 320, 0, 60, 60, "static", {{"ItemType", "MirrorDock"}}));
    GameItem* ball = Make(Box("Ball_1", 32, 32, 10, 10, "dynamic"));
    // As if the ball had just teleported. Half a second later a new request is dropped, not
    // postponed: the flag clears and the ball stays where it was.
    ball->m_fTimeSinceTeleport = 0.f;
    ball->Update(0.5f);
    ball->Transport(a, b);
    ball->Update(0.f);
    EXPECT_FALSE(ball->m_bShouldTransport);
    EXPECT_EQ(ball->m_pBody->GetPosition(), b2Vec2(1.f, 1.f));
    // Set on the mirror being entered, this skips the waiting time. The exit mirror is at 320 / 32
    // = 10 metres, so the ball lands at 10 + 1 = 11.
    a->m_bTransportImmediately = true;
    ball->Transport(a, b);
    ball->Update(0.f);
    EXPECT_NEAR(ball->m_pBody->GetPosition().x, 11.f, 1e-3f);

    a->m_bTransportImmediately = false;
    // A full second lets the ordinary way work again, this time back from b to a, so x returns to
    // 1.
    ball->Update(1.f);
    ball->Transport(b, a);
    ball->Update(0.f);
    EXPECT_NEAR(ball->m_pBody->GetPosition().x, 1.f, 1e-3f);

    ball->Transport(nullptr, a);  // nowhere to go: the item carries on
    ball->Update(0.f);
    EXPECT_FALSE(ball->m_bShouldTransport);
}

// ---- pushes ----

TEST_F(GameItemTest, FanPushesWhatIsInFrontWithinReach) {
    FanDock* dock = Make<FanDock>(Box("FanDock_1", 0, 0, 40, 40, "static", {{"ItemType", "FanDock"}}));
    // The fan lives on the stack and the dock merely borrows it. Its reach is in metres.
    Fan fan;
    fan.m_fDistance = 10.f;
    dock->m_pFan = &fan;
    // The stream is as wide as the pictures: 0.6 of the dock's height and half the item's.
    dock->m_pSprite->setContentSize(engine::Size(40.f, 40.f));
    // The stream's axis: through the dock's centre along positive x.
    const TLine line = Geometry::LineFromPointAndAngle(TPoint(0.f, 0.f), 0.f);
    struct Case {
        int x, y;
        bool pushed;
    };
    int i = 0;
    // At 64 points the item is 2 metres away and gets 8 / 2 = 4. The reach of 10 metres is
    // exclusive: 320 points is exactly 10 and gets nothing, while 318 is 9.94 and is pushed. The
    // item at (64, 200) is ahead but far outside the stream's half width of 0.6 x 40 + 5 = 29
    // points.
    for (const Case& c : {Case{64, 0, true}, Case{-64, 0, false}, Case{320, 0, false}, Case{318, 0, true},
                          Case{64, 200, false}}) {
        GameItem* item = Make(Box("Leaf_" + std::to_string(++i), c.x, c.y, 10, 10, "dynamic"));
        item->m_pSprite->setContentSize(engine::Size(10.f, 10.f));
        item->Update(0.f);
        item->ApplyFanImpluse(8.f, line, dock);
        // Velocity times mass gives back the impulse, so the expected value does not depend on the
        // item's size.
        const float vx = item->m_pBody->GetLinearVelocity().x * item->m_pBody->GetMass();
        if (c.pushed)
            EXPECT_NEAR(vx, 8.f / (c.x / PTM), 1e-4f) << c.x;
        else
            EXPECT_EQ(vx, 0.f) << c.x << "," << c.y;
    }
    // Has to be cleared before the local fan goes out of scope, or the dock would keep a dangling
    // pointer.
    dock->m_pFan = nullptr;
}

// The push is power over distance: 64 points is 2 metres, so 10 / 2 = 5. The item at 200 points is
// 6.25 metres away, outside the radius of 5. The rope is well within it but is exempt.
TEST_F(GameItemTest, BombPushesByPowerOverDistance) {
    Bomb* bomb = Make<Bomb>(
        Box("Bomb_1", 0, 0, 40, 40, "static", {{"ItemType", "Bomb"}, {"Power", "10"}, {"Radius", "5"}}));
    GameItem* right = Make(Box("Right_1", 64, 0, 10, 10, "dynamic"));
    GameItem* diagonal = Make(Box("Diag_1", int(64 * 0.70710678f), int(64 * 0.70710678f), 10, 10, "dynamic"));
    GameItem* far = Make(Box("Far_1", 200, 0, 10, 10, "dynamic"));
    GameItem* rope = Make(Box("Rope_1", 0, 64, 10, 10, "dynamic"));
    for (GameItem* item : {right, diagonal, far, rope}) item->ApplyBombImpluse(bomb);
    EXPECT_NEAR(right->m_pBody->GetLinearVelocity().x * right->m_pBody->GetMass(), 5.f, 1e-4f);
    const b2Vec2 p = diagonal->m_pBody->GetLinearVelocity();
    const float d = diagonal->m_pBody->GetPosition().Length();
    // On the diagonal the push is a further 0.7071 smaller than power over distance. The distance
    // is read from the body because the position was cut to 45 points: about 1.989 metres, giving
    // an impulse near 3.56.
    EXPECT_NEAR(p.Length() * diagonal->m_pBody->GetMass(), 0.70710678f * 10.f / d, 1e-3f);
    EXPECT_EQ(far->m_pBody->GetLinearVelocity(), b2Vec2(0.f, 0.f));
    EXPECT_EQ(rope->m_pBody->GetLinearVelocity(), b2Vec2(0.f, 0.f));
}

// ---- bubble, held items, scatter, respawn ----

TEST_F(GameItemTest, BubbleCaptureWeldsAndSlows) {
    Bubble* bubble = Make<Bubble>(Box("Bubble_1", 0, 0, 60, 60, "dynamic", {{"ItemType", "Bubble"}}));
    GameItem* apple = Make(Box("Apple_1", 10, 10, 20, 20, "dynamic"));
    apple->m_pBody->SetLinearVelocity(b2Vec2(10.f, 0.f));
    apple->m_pBody->SetAngularVelocity(3.f);
    // Capture keeps 0.7 of the speed, 10 becoming 7, and stops the spin. The joint is filed under
    // the item's name, then the bubble's.
    apple->CreateJointsForBubble(bubble);
    EXPECT_NEAR(apple->m_pBody->GetLinearVelocity().x, 7.f, 1e-5f);
    EXPECT_EQ(apple->m_pBody->GetAngularVelocity(), 0.f);
    ASSERT_EQ(GameLayer::s_Joints.count("Apple_1_Bubble_1_BubbleJoint"), 1u);
    b2Joint* weld = GameLayer::s_Joints["Apple_1_Bubble_1_BubbleJoint"];
    EXPECT_EQ(weld->GetType(), e_weldJoint);
    EXPECT_FALSE(weld->GetCollideConnected());
    // A stiffness above 0 makes the weld springy; Box2D treats 0 as rigid.
    EXPECT_GT(static_cast<b2WeldJoint*>(weld)->GetStiffness(), 0.f);
    // Returns the captured item and forgets the joint's name, but leaves the joint in the world. A
    // second call finds nothing and returns null.
    EXPECT_EQ(bubble->RemoveJointOnItem(), apple);
    EXPECT_EQ(GameLayer::s_Joints.count("Apple_1_Bubble_1_BubbleJoint"), 0u);
    EXPECT_EQ(m_ownWorld->GetJointCount(), 1);  // the joint itself stays
    EXPECT_EQ(bubble->RemoveJointOnItem(), nullptr);
}

TEST_F(GameItemTest, HeldItemThatIsMissingIsReportedOnce) {
    GameItem* ice =
        Make(Box("Ice_1", 0, 0, 60, 60, "static", {{"IsEmpty", "FALSE"}, {"ContainedItemName", "Nope_1"}}));
    EXPECT_FALSE(ice->m_bIsEmpty);
    // Two updates but one log line: the search for a held item is not repeated after it has
    // failed.
    ice->Update(0.f);
    ice->Update(0.f);
    EXPECT_EQ(LogLinesWith("item \"Ice_1\": holds \"Nope_1\""), 1);
    GameItem* box =
        Make(Box("Box_1", 0, 0, 60, 60, "static", {{"IsEmpty", "FALSE"}, {"ContainedItemName", "Nope_1"}}));
    box->Update(0.f);
    EXPECT_EQ(box->m_strContainedItemName, "Nope_1");  // only ice holds things this way
}

// The bounds on each velocity component for a given strength, both ends included.
struct DismissCase {
    int strength;
    int low, high;
};

// How ctest and failure messages name a case.
inline void PrintTo(const DismissCase& c, std::ostream* os) {
    *os << "strength " << c.strength;
}

class DismissTest : public GameItemTest, public ::testing::WithParamInterface<DismissCase> {};

// Each component is a whole number from -3 to 2 times the strength: strength 3 gives -9 to 6 in
// steps of 3, and -1 flips the range to -2 to 3. The spin takes the same value as the x velocity.
TEST_P(DismissTest, ScatterVelocitiesScaleWithTheStrength) {
    const DismissCase& c = GetParam();
    GameItem* parent = Make(Box("Parent_1", 0, 0, 40, 40, "static", {{"ItemFixedRotation", "TRUE"}}));
    GameItem* child = new GameItem();
    PropMap props = Box("Child_1", 100, 0, 10, 10, "static");
    child->Init(props, nullptr);
    parent->AttachChildGameItem(child);
    // The velocities are random, so one call proves little; fifty make a value out of range likely
    // to show.
    for (int i = 0; i < 50; ++i) {
        parent->Dismiss(c.strength);
        const b2Vec2 v = parent->m_pBody->GetLinearVelocity();
        EXPECT_GE(v.x, c.low);
        EXPECT_LE(v.x, c.high);
        EXPECT_GE(v.y, c.low);
        EXPECT_LE(v.y, c.high);
        EXPECT_EQ(parent->m_pBody->GetAngularVelocity(), v.x);
        EXPECT_EQ(std::fmod(v.x, float(c.strength)), 0.f);
    }
    EXPECT_EQ(parent->m_pBody->GetType(), b2_dynamicBody);
    // The parent was created with fixed rotation. That has to be lifted, since Box2D does not let
    // such a body spin.
    EXPECT_FALSE(parent->m_pBody->IsFixedRotation());
    EXPECT_TRUE(parent->m_bIsDismissed);
    EXPECT_TRUE(child->m_bIsDismissed);
    EXPECT_EQ(child->m_pBody->GetType(), b2_dynamicBody);
}

INSTANTIATE_TEST_SUITE_P(Strengths, DismissTest,
                         ::testing::Values(DismissCase{-1, -2, 3}, DismissCase{1, -3, 2},
                                           DismissCase{3, -9, 6}));

TEST_F(GameItemTest, AutoResetSpawnsOneSuccessorPerInterval) {
    const PropMap reset = {{"ItemAutoReset", "TRUE"}, {"ItemAutoResetInterval", "1.5"}};
    GameItem* first = Make(Box("Box_4", 0, 0, 20, 20, "dynamic", reset));
    GameItem* plain = Make(Box("Crate", 200, 0, 20, 20, "dynamic", reset));
    EXPECT_TRUE(first->m_bAutoReset);
    // One second is short of the 1.5 second interval; the next half second completes it.
    UpdateAll(1.f);
    EXPECT_EQ(GameLayer::s_GameItems.count("Box_5"), 0u);
    UpdateAll(0.5f);
    ASSERT_EQ(GameLayer::s_GameItems.count("Box_5"), 1u);
    ASSERT_EQ(GameLayer::s_GameItems.count("1"), 1u);  // no "_": counts from 0
    // The duty passes on: the original stops and the successor carries the flag. Otherwise every
    // item would keep spawning and the number would grow without end.
    EXPECT_FALSE(first->m_bAutoReset);
    EXPECT_FALSE(plain->m_bAutoReset);
    auto* second = dynamic_cast<GameItem*>(GameLayer::s_GameItems["Box_5"]);
    EXPECT_TRUE(second->m_bAutoReset);
    // Box_5 has its own interval to run and then makes Box_6 in turn.
    UpdateAll(1.5f);
    EXPECT_EQ(GameLayer::s_GameItems.count("Box_6"), 1u);

    first->m_bAutoReset = true;  // a successor name that is taken is not made again
    // The timer is put back to 0 and then run past the interval, so a new spawn is due. As Box_5
    // exists, it is logged and not replaced.
    first->m_fAutoResetTimer = 0.f;
    first->Update(2.f);
    EXPECT_EQ(LogLinesWith("successor \"Box_5\" would take the name"), 1);

    GameItem* dismissed = Make(Box("Late_1", 0, 0, 20, 20, "dynamic", reset));
    // Once scattered at the end of the level an item makes no successor, even though 2 seconds is
    // beyond its interval.
    dismissed->Dismiss(1);
    dismissed->Update(2.f);
    EXPECT_EQ(GameLayer::s_GameItems.count("Late_2"), 0u);
}

TEST_F(GameItemTest, AutoResetDockJoinsTheDockListOnly) {
    CannonDock* dock = Make<CannonDock>(Box("WheelCannonDock_1", 0, 0, 60, 60, "dynamic",
                                            {{"ItemType", "WheelCannonDock"}, {"ItemAutoReset", "TRUE"}}));
    ASSERT_NE(dock, nullptr);
    // No interval is given, and an update of 0 seconds is already enough for the successor to
    // appear. It joins s_CannonDocks beside the original and gets no entry in s_GameItems.
    dock->Update(0.f);
    EXPECT_EQ(CannonDock::s_CannonDocks.size(), 2u);
    EXPECT_EQ(GameLayer::s_GameItems.count("WheelCannonDock_2"), 0u);
}

}  // namespace
