// Tearing a level down: its joints, cannons, items and ropes, and the removal of single joints
// when an item goes.

#include <cctype>
#include <set>
#include <vector>

#include "Cannon.h"
#include "GameItem.h"
#include "GameLayer.h"
#include "Ragdoll.h"
#include "RagdollManager.h"
#include "Rope.h"
#include "WindParticle.h"
#include "engine/Sprite.h"

namespace {

bool Contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

void DestroyJointInWorld(b2Joint* joint) {
    if (joint) joint->GetBodyA()->GetWorld()->DestroyJoint(joint);
}

// A web lets go of what it held: a fire ragdoll is freed, any other ragdoll is parked, an item falls.
void ReleaseFromWeb(const std::string& jointName, b2Joint* joint, b2Body* webBody) {
    const std::string::size_type at = jointName.find("Ragdoll");
    if (at != std::string::npos) {
        // The ragdoll's slot is the digit after "Ragdoll_" in the joint's name.
        const std::string::size_type digit = at + 8;
        if (digit >= jointName.size() || !std::isdigit(static_cast<unsigned char>(jointName[digit]))) return;
        const size_t slot = static_cast<size_t>(jointName[digit] - '0');
        if (slot >= RagdollManager::s_ActiveRagdolls.size()) return;
        Ragdoll* ragdoll = RagdollManager::s_ActiveRagdolls[slot];
        if (ragdoll == nullptr) return;
        if (ragdoll->m_nRagdollKind == RAGDOLL_KIND_FIRE) {
            ragdoll->m_bIsStuckInWeb = false;
            ragdoll->ResetFilterContactToOrig();
        } else {
            ragdoll->Reset();
        }
        return;
    }
    b2Body* other = joint->GetBodyA() == webBody ? joint->GetBodyB() : joint->GetBodyA();
    if (GameItem* held = GameItemOfBody(other)) held->m_bIsStuckInWeb = false;
}

}  // namespace

void GameLayer::DestroyCurrentWorld() {
    DestroyJoints();
    Cannon::DestroyCannons();
    DestroyGameItems();
    Rope::RemoveRope();
}

void GameLayer::DestroyJoints() {
    // Each joint once, even if it was registered under two names.
    std::set<b2Joint*> joints;
    for (auto& entry : s_Joints)
        if (entry.second) joints.insert(entry.second);
    s_Joints.clear();
    for (b2Joint* joint : joints) DestroyJointInWorld(joint);
}

void GameLayer::DestroyGameItems() {
    ++s_nGameItemsGeneration;
    // An element may register others as it goes (a stone leaves its pieces); they go too.
    while (!s_GameItems.empty()) {
        std::vector<VisioElement*> items;
        items.reserve(s_GameItems.size());
        for (auto& entry : s_GameItems) items.push_back(entry.second);
        s_GameItems.clear();
        for (VisioElement* item : items) delete item;
    }
    // No puff of wind is left, so the next level may count their names from the start.
    WindParticle::s_partidleIdx = 0;
}

void GameLayer::destroyJointByName(const std::string& name) {
    std::map<std::string, b2Joint*>::iterator it = s_Joints.find(name);
    if (it == s_Joints.end() || it->second == nullptr) return;
    b2Joint* joint = it->second;
    s_Joints.erase(it);
    DestroyJointInWorld(joint);
}

void GameLayer::destroyJointsByBody(b2Body* body) {
    if (body == nullptr) return;
    GameItem* owner = GameItemOfBody(body);
    const std::string ownerName = owner ? owner->m_strItemName : std::string();
    for (std::map<std::string, b2Joint*>::iterator it = s_Joints.begin(); it != s_Joints.end();) {
        std::map<std::string, b2Joint*>::iterator current = it++;
        b2Joint* joint = current->second;
        if (joint == nullptr || (joint->GetBodyA() != body && joint->GetBodyB() != body)) continue;
        const std::string name = current->first;
        // Unregister first: releasing a ragdoll may ask for this body's joints again.
        s_Joints.erase(current);
        if (Contains(name, "Web") && Contains(ownerName, "Web")) ReleaseFromWeb(name, joint, body);
        if (Contains(name, "Ice") && Contains(name, "InitialJoint") && Contains(ownerName, "Ice")) {
            // The frozen item shows fully again.
            b2Body* other = joint->GetBodyA() == body ? joint->GetBodyB() : joint->GetBodyA();
            GameItem* held = GameItemOfBody(other);
            if (held && held->m_pSprite) held->m_pSprite->setOpacity(255);
        }
        DestroyJointInWorld(joint);
        it = s_Joints.upper_bound(name);
    }
}
