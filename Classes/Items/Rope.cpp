/*
 * Ties level items together with drawn ropes and keeps those drawings in step with the physics.
 * Rope nodes are taken in pairs: each pair gets a distance joint, registered by name in
 * GameLayer::s_Joints, and a VRope built on that joint, while CreateVRope builds one straight on
 * two bodies. Both paths draw through one shared batch node, made on first use. Update then drops
 * a rope whose ends no longer match the registries before moving the others, and RemoveRope must
 * run before a new layer can get its own batch.
 */
#include "Rope.h"

#include <algorithm>

#include "GameItem.h"
#include "GameLayer.h"
#include "GameStatus.h"
#include "JointFactory.h"
#include "LevelProblem.h"
#include "Utils.h"
#include "VRope.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"

const std::string Rope::ROPE_NODE_TYPE = "RopeNode";
const std::string Rope::ROPE_JOINT_BY_NODE = "Rope_Joint_By_Node";
const std::string Rope::ROPE_TEXTURE = "GameItems/Common/RopeTexture.png";

std::vector<VRope*> Rope::s_VRopes;
engine::SpriteBatchNode* Rope::s_ptrRopeBatchNode = nullptr;
engine::Layer* Rope::s_ptrLayer = nullptr;

namespace {
b2Body* BodyOf(VisioElement* element) {
    // The cast gives null for an element that is not a GameItem, so such a node counts as having
    // no body.
    GameItem* item = dynamic_cast<GameItem*>(element);
    return item ? item->m_pBody : nullptr;
}
}  // namespace

void Rope::CreateRope() {
    std::vector<VisioElement*> nodes;
    VisioElement::GetVisioElementsByType(ROPE_NODE_TYPE, nodes);
    if (!nodes.empty()) CreateRopeForRope(nodes, static_cast<int>(nodes.size()));
}

void Rope::CreateRopeForRope(std::vector<VisioElement*>& nodes, int count) {
    count = std::min(count, static_cast<int>(nodes.size()));
    if (count <= 0 || GameLayer::s_ptrWorld == nullptr) return;
    CreateBatchNode(nodes[0]->m_pLayer);
    // Pairs are (0,1), (2,3) and so on, so with 5 nodes the node at index 4 is left over and only
    // reported.
    if (count % 2 != 0)
        ReportLevelProblem(nodes[count - 1]->m_strItemName,
                           "a rope node without a partner; no rope is tied to it");
    for (int i = 0; i + 1 < count; i += 2) {
        b2Body* a = BodyOf(nodes[i]);
        b2Body* b = BodyOf(nodes[i + 1]);
        // Box2D asserts when a joint is given the same body twice, so such a pair is skipped along
        // with missing bodies.
        if (a == nullptr || b == nullptr || a == b) {
            ReportLevelProblem(nodes[i]->m_strItemName, "rope to \"%s\" needs two bodies; no rope",
                               nodes[i + 1]->m_strItemName.c_str());
            continue;
        }
        // A rope only keeps its ends from moving apart: a distance joint that may shorten to nothing
        // and stretch to the nodes' distance now, with no spring.
        const b2Vec2 anchorA = a->GetWorldCenter();
        const b2Vec2 anchorB = b->GetWorldCenter();
        const float length = (anchorB - anchorA).Length();
        b2DistanceJointDef def;
        def.bodyA = a;
        def.bodyB = b;
        // These are the same centres the length was measured between, so the rope starts exactly
        // taut.
        def.localAnchorA = a->GetLocalCenter();
        def.localAnchorB = b->GetLocalCenter();
        def.length = length;
        def.minLength = 0.f;
        def.maxLength = length;
        def.stiffness = 0.f;
        def.damping = 0.f;
        def.collideConnected = false;
        b2Joint* joint = GameLayer::s_ptrWorld->CreateJoint(&def);
        // The number follows the pair, not the ropes built: i = 4 gives 3 even if an earlier pair
        // was skipped.
        const std::string name = ROPE_JOINT_BY_NODE + "_" + Utils::itoa(i / 2 + 1);
        GameLayer::s_Joints[name] = joint;
        VRope* rope = new VRope(joint, s_ptrRopeBatchNode);
        // EndsAreAlive looks the joint up by this name; without it the rope would be dropped at
        // the next update.
        rope->m_strJointName = name;
        s_VRopes.push_back(rope);
    }
}

void Rope::CreateVRope(GameItem* itemA, GameItem* itemB) {
    if (itemA == nullptr || itemB == nullptr || itemA->m_pBody == nullptr || itemB->m_pBody == nullptr)
        return;
    CreateBatchNode(itemA->m_pLayer);
    VRope* rope = new VRope(itemA->m_pBody, itemB->m_pBody, s_ptrRopeBatchNode, true, true, 0.f);
    rope->setGravity(0.f, 0.f);
    // Pointers and names are both kept, so that EndsAreAlive can ask the registry by name and
    // compare the answer with the pointer.
    rope->m_pItemA = itemA;
    rope->m_pItemB = itemB;
    rope->m_strItemNameA = itemA->m_strItemName;
    rope->m_strItemNameB = itemB->m_strItemName;
    s_VRopes.push_back(rope);
}

void Rope::CreateBatchNode(engine::Layer* layer) {
    // The first layer wins: later calls change nothing until RemoveRope. After a failed create the
    // pointer stays null and the next call tries again.
    if (s_ptrRopeBatchNode) return;
    s_ptrRopeBatchNode = engine::SpriteBatchNode::create(ROPE_TEXTURE);
    if (s_ptrRopeBatchNode == nullptr) return;
    // This reference keeps the node valid even if the layer goes first; RemoveRope releases it.
    s_ptrRopeBatchNode->retain();
    s_ptrLayer = layer;
    if (layer) layer->addChild(s_ptrRopeBatchNode);
}

bool Rope::EndsAreAlive(const VRope* rope) {
    if (rope->m_pJoint) {
        // Only the pointer value is compared, so a joint that was destroyed and taken out of the
        // map is not touched.
        std::map<std::string, b2Joint*>::const_iterator it = GameLayer::s_Joints.find(rope->m_strJointName);
        return it != GameLayer::s_Joints.end() && it->second == rope->m_pJoint;
    }
    if (rope->m_pItemA == nullptr || rope->m_pItemB == nullptr) return rope->m_pBodyA && rope->m_pBodyB;
    // The pointers are compared with the registry first: an item that was deleted is not followed.
    return JointFactory::FindGameItemByName(rope->m_strItemNameA) == rope->m_pItemA &&
           JointFactory::FindGameItemByName(rope->m_strItemNameB) == rope->m_pItemB &&
           rope->m_pItemA->m_pBody == rope->m_pBodyA && rope->m_pItemB->m_pBody == rope->m_pBodyB;
}

void Rope::Update(float dt) {
    if (GameStatus::s_IsShowingWinDlg) return;
    for (std::vector<VRope*>::iterator it = s_VRopes.begin(); it != s_VRopes.end();) {
        VRope* rope = *it;
        if (!EndsAreAlive(rope)) {
            delete rope;
            it = s_VRopes.erase(it);
            continue;
        }
        rope->update(dt);
        rope->updateSprites();
        ++it;
    }
}

void Rope::RemoveRope() {
    // The ropes were built with the batch node, so they go while it still exists. Their joints
    // stay in the world and in s_Joints.
    for (VRope* rope : s_VRopes) delete rope;  // its sprites leave their layer with it
    s_VRopes.clear();
    if (s_ptrRopeBatchNode) {
        s_ptrRopeBatchNode->removeFromParentAndCleanup(true);
        s_ptrRopeBatchNode->release();
        s_ptrRopeBatchNode = nullptr;
    }
    s_ptrLayer = nullptr;
}
