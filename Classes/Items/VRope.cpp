/*
 * Simulates a rope as a chain of points joined by sticks and draws it with sprites. GetEnds
 * supplies the two ends, PointCountFor turns their distance into a point count, and createRope
 * builds points, then sticks, then sprites. After that, update moves the chain and updateSprites
 * copies the result to the pictures, so updateSprites belongs after update. The sprite list runs
 * parallel to the stick list: sprite i shows stick i.
 */
#include "VRope.h"

#include <cmath>

#include "GameConstants.h"
#include "VPoint.h"
#include "VStick.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"

namespace {
const float PTM = GameConstants::PTM_RATIO;
const float RAD_TO_DEG = 57.29578f;
const int CONTRACT_PASSES = 4;
const int SEGMENT_LENGTH = 8;
const float NODE_ROPE_ANTI_SAG = 0.1f;
// No rope in a level is longer than this (points); a longer one is drawn with the points of this
// length, so a broken level cannot ask for millions of sprites.
const float MAX_ROPE_LENGTH = 32768.f;

b2Vec2 InPoints(const b2Vec2& metres) {
    return b2Vec2(metres.x * PTM, metres.y * PTM);
}

// The angle points from b towards a and is negated for the sprite. With a at (0, 8) and b at (0,
// 0), atan2(8, 0) is 90 degrees and the result is -90.
float StickRotation(const VPoint* a, const VPoint* b) {
    return -std::atan2(a->m_fY - b->m_fY, a->m_fX - b->m_fX) * RAD_TO_DEG;
}
}  // namespace

VRope::VRope(b2Body* bodyA, b2Body* bodyB, engine::SpriteBatchNode* batch, bool rebuildOnStretch,
             bool keepStraight, float antiSagHack)
    : m_nNumPoints(0),
      m_pSpriteSheet(batch),
      m_fAntiSagHack(antiSagHack),
      m_pBodyA(bodyA),
      m_pBodyB(bodyB),
      m_pJoint(nullptr),
      m_bRebuildOnStretch(rebuildOnStretch),
      m_bKeepStraight(keepStraight),
      m_nSegmentLength(SEGMENT_LENGTH),
      m_pItemA(nullptr),
      m_pItemB(nullptr) {
    b2Vec2 a, b;
    GetEnds(a, b);
    createRope(a, b);
}

VRope::VRope(b2Joint* joint, engine::SpriteBatchNode* batch)
    : m_nNumPoints(0),
      m_pSpriteSheet(batch),
      m_fAntiSagHack(NODE_ROPE_ANTI_SAG),
      m_pBodyA(nullptr),
      m_pBodyB(nullptr),
      m_pJoint(joint),
      m_bRebuildOnStretch(false),
      m_bKeepStraight(false),
      m_nSegmentLength(SEGMENT_LENGTH),
      m_pItemA(nullptr),
      m_pItemB(nullptr) {
    b2Vec2 a, b;
    GetEnds(a, b);
    createRope(a, b);
}

VRope::~VRope() {
    removeSprites();
    DeletePointsAndSticks();
}

// A joint takes precedence over the bodies. With neither, both ends are zero, and a rope of length
// 0 gets no points.
void VRope::GetEnds(b2Vec2& pointA, b2Vec2& pointB) const {
    if (m_pJoint) {
        pointA = InPoints(m_pJoint->GetAnchorA());
        pointB = InPoints(m_pJoint->GetAnchorB());
    } else if (m_pBodyA && m_pBodyB) {
        pointA = InPoints(m_pBodyA->GetPosition());
        pointB = InPoints(m_pBodyB->GetPosition());
    } else {
        pointA.SetZero();
        pointB.SetZero();
    }
}

// The length is capped before the cast because a float too large for an int has no defined
// conversion. Fractions are dropped: a length of 100 gives 100 / 8 = 12 points, and 15.9 gives 1,
// which is too few to draw. An infinite or NaN length gives 0.
int VRope::PointCountFor(const b2Vec2& pointA, const b2Vec2& pointB) const {
    const float d = (pointB - pointA).Length();
    if (!std::isfinite(d)) return 0;
    return static_cast<int>(std::fmin(d, MAX_ROPE_LENGTH)) / m_nSegmentLength;
}

// Appends to the lists, so they must be empty on entry; update clears them before calling this
// again. The count is stored even when it is below 2, so update does not take an undrawn rope for
// a changed one on the next frame.
void VRope::createRope(const b2Vec2& pointA, const b2Vec2& pointB) {
    m_nNumPoints = PointCountFor(pointA, pointB);
    // Fewer than two points have no spacing: such a short rope is not drawn at all.
    if (m_nNumPoints < 2) return;
    for (int i = 0; i < m_nNumPoints; ++i) {
        m_Points.push_back(new VPoint());
        m_Points.back()->setGravity(m_fGravityX, m_fGravityY);
    }
    LayPoints(pointA, pointB);
    // Made after LayPoints because a stick takes its rest length from where its points lie at this
    // moment.
    for (int i = 0; i + 1 < m_nNumPoints; ++i) m_Sticks.push_back(new VStick(m_Points[i], m_Points[i + 1]));
    CreateSprites((pointB - pointA).Length() / float(m_nNumPoints - 1));
}

void VRope::LayPoints(const b2Vec2& pointA, const b2Vec2& pointB) {
    const int n = static_cast<int>(m_Points.size());
    if (n < 2) return;
    const b2Vec2 diff = pointB - pointA;
    const float d = diff.Length();
    // Coincident ends have no direction: every point waits on end A.
    const b2Vec2 unit = d > b2_epsilon ? b2Vec2(diff.x / d, diff.y / d) : b2Vec2(0.f, 0.f);
    // With d = 100, n = 12 and a hack of 0.1, the step is 100 / 11 * 0.9, about 8.18, so the last
    // point lies 90 from A. The sticks then have a total rest length of 90, and once the ends are
    // pinned 100 apart they pull the rope taut.
    const float step = d / float(n - 1) * (1.f - m_fAntiSagHack);
    for (int i = 0; i < n; ++i)
        m_Points[i]->setPos(pointA.x + unit.x * step * i, pointA.y + unit.y * step * i);
}

void VRope::CreateSprites(float spacing) {
    if (m_pSpriteSheet == nullptr || m_pSpriteSheet->getTexture() == nullptr) return;
    engine::Texture2D* texture = m_pSpriteSheet->getTexture();
    const float textureWidth = float(texture->getPixelsWide());
    const float textureHeight = float(texture->getPixelsHigh());
    // The texture does not repeat: a stick longer than the picture stretches it.
    const float width = std::fmin(spacing, textureWidth);
    engine::Node* layer = m_pSpriteSheet->getParent();
    for (VStick* stick : m_Sticks) {
        engine::Sprite* sprite =
            engine::Sprite::createWithTexture(texture, engine::Rect(0.f, 0.f, width, textureHeight));
        if (width > 0.f && spacing > width) sprite->setScaleX(spacing / width);
        const VPoint* a = stick->getPointA();
        const VPoint* b = stick->getPointB();
        sprite->setPosition(engine::Vec2((a->m_fX + b->m_fX) * 0.5f, (a->m_fY + b->m_fY) * 0.5f));
        sprite->setRotation(StickRotation(a, b));
        // Paired with the release in removeSprites; it also keeps the sprite alive when there is
        // no layer to hold it.
        sprite->retain();
        if (layer) layer->addChild(sprite, GameConstants::ROPE_ZORDER);
        m_Sprites.push_back(sprite);
    }
}

void VRope::update(float dt) {
    b2Vec2 a, b;
    GetEnds(a, b);
    // A rebuild happens when the point count changes, not on every small stretch: lengths 96 to
    // 103 all give 12 points, and 104 gives 13.
    if (m_pJoint == nullptr && m_bRebuildOnStretch && PointCountFor(a, b) != m_nNumPoints) {
        DeletePointsAndSticks();
        removeSprites();
        createRope(a, b);
    }
    updateWithPoints(a, b, dt);
}

void VRope::updateWithPoints(const b2Vec2& pointA, const b2Vec2& pointB, float dt) {
    const size_t n = m_Points.size();
    if (n < 2) return;
    // The ends are pinned anew on each call because contract moves both points of a stick, the end
    // points included.
    m_Points.front()->setPos(pointA.x, pointA.y);
    m_Points.back()->setPos(pointB.x, pointB.y);
    for (size_t i = 1; i + 1 < n; ++i) {
        m_Points[i]->applyGravity(dt);
        m_Points[i]->update();
    }
    // Correcting one stick disturbs its neighbours, so several passes are needed to bring the
    // whole chain near its rest lengths.
    for (int pass = 0; pass < CONTRACT_PASSES; ++pass)
        for (VStick* stick : m_Sticks) stick->contract();
    if (m_bKeepStraight) reset();
}

void VRope::reset() {
    b2Vec2 a, b;
    GetEnds(a, b);
    resetWithPoints(a, b);
}

void VRope::resetWithPoints(const b2Vec2& pointA, const b2Vec2& pointB) {
    LayPoints(pointA, pointB);
}

void VRope::updateSprites() {
    for (size_t i = 0; i < m_Sprites.size() && i < m_Sticks.size(); ++i) {
        const VPoint* a = m_Sticks[i]->getPointA();
        const VPoint* b = m_Sticks[i]->getPointB();
        m_Sprites[i]->setPosition(engine::Vec2((a->m_fX + b->m_fX) * 0.5f, (a->m_fY + b->m_fY) * 0.5f));
        // Coincident points keep the sprite's last direction.
        if (a->m_fX != b->m_fX || a->m_fY != b->m_fY) m_Sprites[i]->setRotation(StickRotation(a, b));
    }
}

void VRope::removeSprites() {
    for (engine::Sprite* sprite : m_Sprites) {
        sprite->removeFromParentAndCleanup(true);
        sprite->release();
    }
    m_Sprites.clear();
}

void VRope::setGravity(float gx, float gy) {
    m_fGravityX = gx;
    m_fGravityY = gy;
    for (VPoint* point : m_Points) point->setGravity(gx, gy);
}

// Sticks hold bare pointers to the points, so they go first. m_nNumPoints keeps its old value
// until createRope sets it.
void VRope::DeletePointsAndSticks() {
    for (VStick* stick : m_Sticks) delete stick;
    m_Sticks.clear();
    for (VPoint* point : m_Points) delete point;
    m_Points.clear();
}
