// The item's fixture: its outline from the shape properties, checked before Box2D sees it.

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "AssertMessage.h"
#include "GameConstants.h"
#include "GameItem.h"
#include "LevelProblem.h"
#include "MirrorDock.h"
#include "PropReader.h"
#include "Rope.h"
#include "ShapeCheck.h"
#include "Utils.h"

namespace {

const float PTM = GameConstants::PTM_RATIO;
// The smallest box edge an item gets, points; a zero-sized box has no area and no mass.
const float MIN_BOX_SIZE = 2.0f;
// Positive densities below this make masses so small that Box2D's inertia sums lose all precision.
const float MIN_DENSITY = 1.0e-4f;

// Half of a box edge in metres, never below half the smallest edge.
float HalfExtent(float sizeInPoints) {
    return std::fmax(sizeInPoints, MIN_BOX_SIZE) * 0.5f / PTM;
}

}  // namespace

void GameItem::GetShapeVertices(const std::string& text, std::vector<std::string>& out) {
    Utils::SeperateString(text, ',', out);
}

bool GameItem::SetShapeVertices(const std::vector<std::string>& pieces, b2Shape& shape) {
    const int count = static_cast<int>(pieces.size() / 2);
    std::vector<b2Vec2> vertices(count);
    for (int i = 0; i < count; ++i) {
        float px = static_cast<float>(std::atoi(pieces[2 * i].c_str()));
        float py = static_cast<float>(std::atoi(pieces[2 * i + 1].c_str()));
        if (m_bHasWidthScaleRatio) px *= m_fWidthScaleRatio;
        if (m_bHasHeightScaleRatio) py *= m_fHeightScaleRatio;
        vertices[i].Set((px - m_nWidth * 0.5f) / PTM, (py - m_nHeight * 0.5f) / PTM);
    }
    if (count < 9) {
        if (shape.GetType() != b2Shape::e_polygon) return false;
        std::string problem = ShapeCheck::PolygonProblem(vertices.data(), count);
        if (problem.empty()) {
            static_cast<b2PolygonShape&>(shape).Set(vertices.data(), count);
            return true;
        }
        // A slightly concave, crossed or repeated outline keeps the hull of its points, as Box2D
        // itself would make of them; only a hull without area falls back to the box.
        std::vector<b2Vec2> hull(count > 0 ? count : 1);
        const int corners = count >= 3 ? ShapeCheck::ConvexHull(vertices.data(), count, hull.data()) : 0;
        const std::string hullProblem =
            corners >= 3 ? ShapeCheck::PolygonProblem(hull.data(), corners) : problem;
        if (!hullProblem.empty()) {
            ReportLevelProblem(m_strItemName, "outline rejected (%s); the item gets its box",
                               hullProblem.c_str());
            return false;
        }
        ReportLevelProblem(m_strItemName, "outline replaced by its convex hull of %d corners (%s)", corners,
                           problem.c_str());
        static_cast<b2PolygonShape&>(shape).Set(hull.data(), corners);
        return true;
    }
    if (shape.GetType() != b2Shape::e_chain) return false;
    const std::string problem = ShapeCheck::ChainLoopProblem(vertices.data(), count);
    if (!problem.empty()) {
        ReportLevelProblem(m_strItemName, "outline rejected (%s); the item gets its box", problem.c_str());
        return false;
    }
    // A loop collides on the right of its edges only: wound counter-clockwise, that is its outside,
    // the side a player sees the outline from.
    if (ShapeCheck::SignedArea2(vertices.data(), count) < 0.0) std::reverse(vertices.begin(), vertices.end());
    static_cast<b2ChainShape&>(shape).CreateLoop(vertices.data(), count);
    return true;
}

void GameItem::SetAsItemBox(b2PolygonShape& shape) const {
    if (m_nWidth <= 0 || m_nHeight <= 0)
        ReportLevelProblem(m_strItemName, "size %d x %d is empty; the box is made at least %g points wide",
                           m_nWidth, m_nHeight, MIN_BOX_SIZE);
    shape.SetAsBox(HalfExtent(float(m_nWidth)), HalfExtent(float(m_nHeight)));
}

void GameItem::InitFixture(PropMap& props) {
    using namespace PropReader;
    if (m_pBody == nullptr) return;
    b2CircleShape circle;
    b2PolygonShape polygon;
    b2ChainShape chain;
    b2Shape* shape = &polygon;
    const std::string type = Text(props, "ItemType");

    if (Text(props, "ItemShape") == "Circle") {
        if (m_nWidth <= 0)
            ReportLevelProblem(m_strItemName, "circle of width %d; its radius is made %g points", m_nWidth,
                               MIN_BOX_SIZE * 0.5f);
        circle.m_radius = HalfExtent(float(m_nWidth));
        shape = &circle;
    } else if (Has(props, "ItemVertice")) {
        std::vector<std::string> pieces;
        GetShapeVertices(Text(props, "ItemVertice"), pieces);
        if (pieces.size() < 18) {
            if (!SetShapeVertices(pieces, polygon)) SetAsItemBox(polygon);
        } else if (SetShapeVertices(pieces, chain)) {
            shape = &chain;
        } else {
            SetAsItemBox(polygon);
        }
    } else if (m_strItemName.find("SpringBoard_") != std::string::npos) {
        // A spring board's base needs the thin outline; anything else is a broken level entry.
        if (!IsFalse(props, "ThickerBoard"))
            ShowAssertMessage("jni/../../Classes/Items/GameItem", "InitFixture", 403);
        SetAsItemBox(polygon);
    } else if (type == "MirrorDock") {
        // The picture's box without its top OFFSET_FOR_MIRROR points, where the board sits.
        const float offset = MirrorDock::OFFSET_FOR_MIRROR;
        const float halfHeight = m_nHeight * 0.5f + offset * 0.5f;
        if (m_nWidth <= 0 || halfHeight * 2.f < MIN_BOX_SIZE)
            ReportLevelProblem(m_strItemName, "mirror dock of %d x %d points is too small for its box",
                               m_nWidth, m_nHeight);
        polygon.SetAsBox(HalfExtent(float(m_nWidth)), HalfExtent(halfHeight * 2.f),
                         b2Vec2(0.f, offset * 0.5f / PTM), 0.f);
    } else if (type == "Web") {
        // A web catches within an 80 x 80 point square at scale 1, whatever its picture size.
        const float w = m_fWidthScaleRatio * 80.f, h = m_fHeightScaleRatio * 80.f;
        if (!(w > 0.f) || !(h > 0.f))
            ReportLevelProblem(m_strItemName, "web scale %g x %g leaves no square", m_fWidthScaleRatio,
                               m_fHeightScaleRatio);
        polygon.SetAsBox(HalfExtent(w > 0.f ? w : 0.f), HalfExtent(h > 0.f ? h : 0.f));
    } else {
        SetAsItemBox(polygon);
    }

    b2FixtureDef def;
    def.shape = shape;
    def.density = FloatOr(props, "ItemDensity", m_strItemName, 0.5f);
    def.restitution = FloatOr(props, "ItemElasticity", m_strItemName, 0.5f);
    def.friction = FloatOr(props, "ItemFriction", m_strItemName, 0.5f);
    if (def.density < 0.f || (def.density > 0.f && def.density < MIN_DENSITY)) {
        ReportLevelProblem(m_strItemName, "density %g is not usable; 0.5 is used", def.density);
        def.density = 0.5f;
    }
    if (def.friction < 0.f) {
        ReportLevelProblem(m_strItemName, "negative friction %g; 0.5 is used", def.friction);
        def.friction = 0.5f;
    }
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    def.filter.categoryBits = GameConstants::GAMEITEM_PHYSICS_CATEGORY_BITS;
    def.filter.maskBits = GameConstants::GAMEITEM_PHYSICS_CATEGORY_BITS;
    def.filter.groupIndex = 0;
    m_pFixture = m_pBody->CreateFixture(&def);
    if (m_strItemName.find(Rope::ROPE_NODE_TYPE) != std::string::npos)
        ResetFilterContact(GameConstants::CANNON_PHYSICS_CATEGORY_BITS);
}
