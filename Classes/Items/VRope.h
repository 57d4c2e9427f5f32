#pragma once
// A drawn rope: a row of verlet points from end A to end B, held together by sticks and shown as
// one textured sprite per stick. Its ends follow either two bodies (the pulley's ropes) or the two
// anchors of a joint (a rope tied between two nodes).

#include <box2d/box2d.h>

#include <string>
#include <vector>

namespace engine {
class Sprite;
class SpriteBatchNode;
}  // namespace engine

class GameItem;
class VPoint;
class VStick;

class VRope {
public:
    // Ends on the two bodies' positions.
    VRope(b2Body* bodyA, b2Body* bodyB, engine::SpriteBatchNode* batch, bool rebuildOnStretch,
          bool keepStraight, float antiSagHack);
    // Ends on the joint's two anchors; hangs under gravity, laid at 0.9 of its length.
    VRope(b2Joint* joint, engine::SpriteBatchNode* batch);
    // Deletes the points and sticks and takes the sprites out of their layer.
    ~VRope();

    void update(float dt);
    void updateSprites();
    void removeSprites();
    void setGravity(float gx, float gy);
    // Lays the points on the straight line from A to B (world points) and makes sticks and sprites.
    void createRope(const b2Vec2& pointA, const b2Vec2& pointB);
    // Lays the existing points on the straight line between the current ends again.
    void reset();
    void resetWithPoints(const b2Vec2& pointA, const b2Vec2& pointB);
    void updateWithPoints(const b2Vec2& pointA, const b2Vec2& pointB, float dt);

    // The ends now, in world points.
    void GetEnds(b2Vec2& pointA, b2Vec2& pointB) const;
    // The number of points a rope between A and B gets: one per m_nSegmentLength points of length.
    int PointCountFor(const b2Vec2& pointA, const b2Vec2& pointB) const;

    int m_nNumPoints;
    std::vector<VPoint*> m_Points;            // owned
    std::vector<VStick*> m_Sticks;            // owned
    std::vector<engine::Sprite*> m_Sprites;   // retained, children of the batch's parent layer
    engine::SpriteBatchNode* m_pSpriteSheet;  // not owned
    float m_fAntiSagHack;
    b2Body* m_pBodyA;
    b2Body* m_pBodyB;
    b2Joint* m_pJoint;
    bool m_bRebuildOnStretch;
    bool m_bKeepStraight;
    int m_nSegmentLength;

    // Who holds the ends, so that the rope can tell when they are gone: the items (and their names)
    // of a body-based rope, the registry name of a joint-based rope's joint. Set by whoever makes the
    // rope; an item pointer is only compared, never followed, until the registry confirms it.
    GameItem* m_pItemA;
    GameItem* m_pItemB;
    std::string m_strItemNameA;
    std::string m_strItemNameB;
    std::string m_strJointName;

private:
    void DeletePointsAndSticks();
    // The gravity of the points, kept for the points a rebuild makes.
    float m_fGravityX = 0.f;
    float m_fGravityY = 9.8f;
    void LayPoints(const b2Vec2& pointA, const b2Vec2& pointB);
    void CreateSprites(float spacing);
};
