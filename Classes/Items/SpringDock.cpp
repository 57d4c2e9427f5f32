/*
 * Builds a spring out of three items: the dock itself, a static coil on its face and a dynamic
 * board on top of the coil. Init lets the base class set the dock up first, because createSpring
 * takes position, angle, sprite, z-order and body from it. The coil and board are then placed
 * along UpDirection, attached as children and linked by pointers, and a prismatic joint entered in
 * GameLayer::s_Joints guides the board.
 */
#include "SpringDock.h"

#include <cmath>

#include "GameConstants.h"
#include "GameLayer.h"
#include "PropReader.h"
#include "Spring.h"
#include "SpringBoard.h"
#include "Utils.h"
#include "engine/Sprite.h"

const std::string SpringDock::SPRING_DOCK_TYPE = "SpringDock";
const std::string SpringDock::SPRING_JOINT = "SpringJoint_";

namespace {
const float DEG_TO_RAD = 0.017453292f;
// The coil stands this far into the dock's picture, points.
const float COIL_SINK = 5.f;
const float COIL_HEIGHT = 100.f;
const float BOARD_HEIGHT = 26.f;
// The board may rise this far above its rest position, points.
const float BOARD_RISE = 0.1f;
const char* const DEFAULT_BOARD_DENSITY = "5";
const char* const ELASTIC_BOARD_DENSITY = "10";
}  // namespace

void SpringDock::Init(PropMap& props, engine::Layer* layer) {
    GameItem::Init(props, layer);
    createSpring(props, layer);
}

// Angle 0 gives (0, 1) and angle 90 gives (-1, 0), so positive angles turn counterclockwise.
b2Vec2 SpringDock::UpDirection() const {
    const float a = m_fAngle * DEG_TO_RAD;
    return b2Vec2(std::sin(-a), std::cos(-a));
}

void SpringDock::createSpring(PropMap& props, engine::Layer* layer) {
    using namespace PropReader;
    // The index is all the text after the first "_": "SpringDock_3" gives "3", and a name without
    // "_" gives an empty index.
    const std::string::size_type underscore = m_strItemName.find('_');
    const std::string index =
        underscore == std::string::npos ? std::string() : m_strItemName.substr(underscore + 1);
    const b2Vec2 u = UpDirection();
    const float H = m_pSprite ? m_pSprite->getContentSize().height : 0.f;

    PropMap coil;
    // Centre to centre: with H = 40 the coil sits 20 + 50 - 5 = 65 points up, its lower 5 points
    // inside the dock's picture.
    const float coilLift = H / 2.f + COIL_HEIGHT / 2.f - COIL_SINK;
    coil["x"] = Utils::ftoa(m_nX + u.x * coilLift);
    coil["y"] = Utils::ftoa(m_nY + u.y * coilLift);
    coil["angle"] = Utils::ftoa(m_fAngle);
    coil["width"] = "26";
    coil["height"] = "100";
    coil["ItemZOrder"] = Utils::itoa(m_nZOrder - 1);
    coil["ItemName"] = "Spring_" + index;
    coil["ItemBodyType"] = "static";
    coil["ItemResource"] = "Spring.png";
    Spring* spring = new Spring();
    spring->Init(coil, layer);
    // Set after Init, so the coil's Init cannot rely on its dock; the same holds for the board's
    // links below.
    spring->m_pDock = this;
    AttachChildGameItem(spring);
    m_pSpring = spring;

    const float S = spring->m_pSprite ? spring->m_pSprite->getContentSize().height : COIL_HEIGHT;
    PropMap board;
    // With H = 40 and S = 100 this is 20 + 100 + 13 - 5 = 128, which puts the board's underside at
    // 115, level with the coil's top.
    const float boardLift = H / 2.f + S + BOARD_HEIGHT / 2.f - COIL_SINK;
    board["x"] = Utils::ftoa(m_nX + u.x * boardLift);
    board["y"] = Utils::ftoa(m_nY + u.y * boardLift);
    board["angle"] = Utils::ftoa(m_fAngle);
    board["width"] = "70";
    board["height"] = "26";
    board["ItemZOrder"] = Utils::itoa(m_nZOrder - 1);
    board["ItemName"] = "SpringBoard_" + index;
    board["ItemBodyType"] = "dynamic";
    board["ItemResource"] = "SpringBoard.png";
    board["Coef"] = Text(props, "Coef");
    board["ItemDensity"] = DEFAULT_BOARD_DENSITY;
    // An elastic board is heavier; a density of the dock's own wins over both.
    if (Has(props, "ItemElasticity")) {
        board["ItemElasticity"] = props["ItemElasticity"];
        board["ItemDensity"] = ELASTIC_BOARD_DENSITY;
    }
    if (Has(props, "ItemDensity")) board["ItemDensity"] = props["ItemDensity"];
    if (Has(props, "AccumulatesPower")) {
        board["AccumulatesPower"] = props["AccumulatesPower"];
        board["AccumulateDistance"] = Text(props, "AccumulateDistance");
    }
    if (Has(props, "ThickerBoard")) board["ThickerBoard"] = props["ThickerBoard"];
    SpringBoard* plate = new SpringBoard();
    plate->Init(board, layer);
    spring->m_pBoard = plate;
    AttachChildGameItem(plate);
    plate->m_pDock = this;
    plate->m_pSpring = spring;
    m_pBoard = plate;

    // Without both bodies and a world there is no slide, but the coil and board remain as
    // children.
    if (m_pBody == nullptr || plate->m_pBody == nullptr || GameLayer::s_ptrWorld == nullptr) return;
    b2PrismaticJointDef def;
    // Translation 0 is the board's position at this moment, so the bodies must already be in
    // place. From there it can sink by the coil's height S and rise by BOARD_RISE. With the motor
    // off, the joint only guides and limits the board.
    def.Initialize(m_pBody, plate->m_pBody, m_pBody->GetWorldCenter(), u);
    def.enableLimit = true;
    def.lowerTranslation = -S / GameConstants::PTM_RATIO;
    def.upperTranslation = BOARD_RISE / GameConstants::PTM_RATIO;
    def.enableMotor = false;
    def.collideConnected = true;
    GameLayer::s_Joints[SPRING_JOINT + index] = GameLayer::s_ptrWorld->CreateJoint(&def);
}
