/*
 * Gives a broken stone's piece a random start velocity and a limited life. Init launches it and
 * zeroes its clock; Update advances the clock and flags the piece for destruction, without
 * deleting it itself.
 */
#include "StonePiece.h"

#include <cstdlib>

const std::string StonePiece::STONEPIECE_TYPE = "StonePiece";
// Stone::Break passes the lengths of these lists as literal counts, so a list that grows or
// shrinks needs its count changed there too.
const std::vector<std::string> StonePiece::s_smallGardenStationSharedResources = {
    "SmallGardenStationShared_BrokenStone_1.png", "SmallGardenStationShared_BrokenStone_2.png",
    "SmallGardenStationShared_BrokenStone_3.png", "SmallGardenStationShared_BrokenStone_4.png"};
const std::vector<std::string> StonePiece::s_smallGardenResources = {
    "SmallGarden_BrokenStone_1.png", "SmallGarden_BrokenStone_2.png", "SmallGarden_BrokenStone_3.png"};
const std::vector<std::string> StonePiece::s_skyResources = {
    "StarrySky_BrokenStone_1.png", "StarrySky_BrokenStone_2.png", "StarrySky_BrokenStone_3.png",
    "StarrySky_BrokenStone_4.png"};
const std::vector<std::string> StonePiece::s_stationResources = {
    "Station_BrokenStone_1.png", "Station_BrokenStone_2.png", "Station_BrokenStone_3.png"};

namespace {
float RandomFraction() {
    return static_cast<float>(lrand48() / 2147483648.0);
}
}  // namespace

StonePiece::~StonePiece() = default;

void StonePiece::Init(PropMap& props, engine::Layer* layer) {
    GameItem::Init(props, layer);
    m_bCanBeStuck = false;
    // The registry keeps the unique name; the element itself is just a piece.
    m_strItemName = STONEPIECE_TYPE;
    // Each component is spread evenly around zero: a draw of 0.75 gives half of MAX_START_SPEED, 5
    // m/s.
    const float vx = (2.f * RandomFraction() - 1.f) * MAX_START_SPEED;
    const float vy = (2.f * RandomFraction() - 1.f) * MAX_START_SPEED;
    if (m_pBody) m_pBody->SetLinearVelocity(b2Vec2(vx, vy));
    m_fLifeTime = 0.f;
}

void StonePiece::Update(float dt) {
    GameItem::Update(dt);
    m_fLifeTime += dt;
    // A piece without a body never counts as at rest and stays until LIFE_TIME has passed.
    const bool atRest = m_pBody && m_pBody->GetLinearVelocity().Length() < REST_SPEED;
    if ((m_fLifeTime > REST_LIFE_TIME && atRest) || m_fLifeTime > LIFE_TIME) m_bShouldBeDestroyed = true;
}
