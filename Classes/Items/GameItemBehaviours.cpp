// What every item shares beyond its body: owned children, held items, bubble welds, switch and
// button actions, the scatter at the end of a level and the respawn of auto-reset items.

#include <cmath>
#include <cstdlib>

#include "Bomb.h"
#include "Bubble.h"
#include "CannonDock.h"
#include "Fan.h"
#include "FanDock.h"
#include "GameItem.h"
#include "GameLayer.h"
#include "JointFactory.h"
#include "LevelProblem.h"
#include "PropReader.h"
#include "Stone.h"
#include "Utils.h"
#include "WindMill.h"
#include "engine/Sprite.h"

// ---- hierarchy ----

void GameItem::AttachChildGameItem(GameItem* child) {
    // The link is kept on both sides: the child points to its parent, and the parent's list is
    // what recursive calls such as Dismiss and CreateJointsForBubble walk. A null child is
    // ignored.
    if (child == nullptr) return;
    child->m_pParentGameItem = this;
    m_ChildGameItems.push_back(child);
}

// Clears the child's link to its parent and takes every entry of it out of the list, so a child
// attached twice is gone after one call. The child itself is not deleted.
void GameItem::RemoveChildGameItem(GameItem* child) {
    if (child == nullptr) return;
    child->m_pParentGameItem = nullptr;
    for (std::vector<GameItem*>::iterator it = m_ChildGameItems.begin(); it != m_ChildGameItems.end();)
        it = (*it == child) ? m_ChildGameItems.erase(it) : it + 1;
}

// ---- held items and welds ----

void GameItem::CreateJointForContainedItem() {
    // Only an item with "Ice" somewhere in its name freezes its held item in place; for others the
    // name is left as it is.
    if (m_strContainedItemName.empty() || m_strItemName.find("Ice") == std::string::npos) return;
    // A copy, because the member is emptied before the lookup and the report below still need the
    // name.
    const std::string heldName = m_strContainedItemName;
    // Looked up once: a missing item is reported and not looked for again every frame.
    m_strContainedItemName.clear();
    std::map<std::string, VisioElement*>::iterator it = GameLayer::s_GameItems.find(heldName);
    GameItem* held = it == GameLayer::s_GameItems.end() ? nullptr : dynamic_cast<GameItem*>(it->second);
    // Both bodies must exist before a weld is made, and an item naming itself is refused because a
    // joint needs two different bodies.
    if (held == nullptr || held->m_pBody == nullptr || m_pBody == nullptr || held == this) {
        ReportLevelProblem(m_strItemName, "holds \"%s\", which is not an item of this level",
                           heldName.c_str());
        return;
    }
    // 125 of 255 is about half opacity, so the held item looks as if seen through the ice.
    if (held->m_pSprite) held->m_pSprite->setOpacity(125);
    JointFactory::CreateItemWeld(m_pBody, held->m_pBody, m_pBody->GetWorldCenter(),
                                 m_strItemName + "_" + held->m_strItemName + "_" + "InitialJoint");
}

// Children come first and each welds itself to the same bubble, so the whole family is carried
// even when this item has no body of its own.
void GameItem::CreateJointsForBubble(Bubble* bubble) {
    for (size_t i = 0; i < m_ChildGameItems.size(); ++i) m_ChildGameItems[i]->CreateJointsForBubble(bubble);
    if (m_pBody == nullptr || bubble == nullptr || bubble->m_pBody == nullptr) return;
    // The catch stops the spin and keeps 70% of the speed: an item moving at (10, 0) goes on at
    // (7, 0).
    m_pBody->SetAngularVelocity(0.f);
    m_pBody->SetLinearVelocity(0.7f * m_pBody->GetLinearVelocity());
    JointFactory::CreateItemWeld(m_pBody, bubble->m_pBody, m_pBody->GetWorldCenter(),
                                 m_strItemName + "_" + bubble->m_strItemName + "_BubbleJoint");
}

// Takes one joint of this item out of the registry, the first in name order, and returns the item
// at its other end. Null means that no registered joint touches this body or that it has no body.
GameItem* GameItem::RemoveJointOnItem() {
    if (m_pBody == nullptr) return nullptr;
    for (std::map<std::string, b2Joint*>::iterator it = GameLayer::s_Joints.begin();
         it != GameLayer::s_Joints.end(); ++it) {
        b2Joint* joint = it->second;
        if (joint == nullptr || (joint->GetBodyA() != m_pBody && joint->GetBodyB() != m_pBody)) continue;
        // The partner is read before the entry goes, and the function returns right after the
        // erase, so the invalidated iterator is not advanced.
        b2Body* other = joint->GetBodyA() == m_pBody ? joint->GetBodyB() : joint->GetBodyA();
        GameLayer::s_Joints.erase(it);
        return GameItemOfBody(other);
    }
    return nullptr;
}

// ---- actions of switches, buttons and bombs ----

namespace {

// The element has the form "ApplyImpulse;x;y". The first piece is not read, and a component left
// out stays 0, so "ApplyImpulse;3" pushes with (3, 0). The target must have a body; TriggerAction
// checks that before calling.
void ApplyImpulseElement(GameItem* target, const std::string& element) {
    std::vector<std::string> pieces;
    Utils::SeperateString(element, ';', pieces);
    float ix = 0.f, iy = 0.f;
    const bool xUsable = pieces.size() < 2 || PropReader::Decimal(pieces[1], ix);
    const bool yUsable = pieces.size() < 3 || PropReader::Decimal(pieces[2], iy);
    // One unreadable component cancels the whole push, so an item is not sent off in half of the
    // intended direction.
    if (!xUsable || !yUsable) {
        ReportLevelProblem(target->m_strItemName, "impulse \"%s\" is not usable; none applied",
                           element.c_str());
        return;
    }
    // Applied at the centre of mass, the impulse adds no spin; the last argument wakes a sleeping
    // body.
    target->m_pBody->ApplyLinearImpulse(b2Vec2(ix, iy), target->m_pBody->GetWorldCenter(), true);
}

}  // namespace

// Applies one action to each name of a comma-separated list. Names that are not in the registry
// are passed over, and so are items of a type the action does not fit.
void GameItem::TriggerAction(std::string action, std::string targets) {
    std::vector<std::string> names;
    Utils::SeperateString(targets, ',', names);
    for (size_t i = 0; i < names.size(); ++i) {
        // Here the names are those of joints, so they must be handled before the lookup among the
        // items.
        if (action == "DestroyJoint") {
            GameLayer::destroyJointByName(names[i]);
            continue;
        }
        std::map<std::string, VisioElement*>::iterator it = GameLayer::s_GameItems.find(names[i]);
        // This also passes over an "ApplyImpulse;..." element when its own turn comes, since it
        // names no item.
        if (it == GameLayer::s_GameItems.end() || it->second == nullptr) continue;
        VisioElement* element = it->second;
        GameItem* item = dynamic_cast<GameItem*>(element);

        if (action == "StaticToDynamic") {
            if (item == nullptr || item->m_pBody == nullptr) continue;
            // The type changes first, because Box2D ignores an impulse on a body that is not
            // dynamic.
            item->m_pBody->SetType(b2_dynamicBody);
            // The push belongs to the name just before it: with "Box_1,ApplyImpulse;0;5", Box_1
            // becomes dynamic and gets (0, 5).
            if (i + 1 < names.size() && names[i + 1].find("ApplyImpulse") != std::string::npos)
                ApplyImpulseElement(item, names[i + 1]);
        } else if (action == "RevertRotation") {
            if (WindMill* mill = dynamic_cast<WindMill*>(element)) mill->Reverse();
        } else if (action == "RotateWindMill") {
            if (WindMill* mill = dynamic_cast<WindMill*>(element)) mill->Rotate();
        } else if (action == "RotateFan") {
            FanDock* dock = dynamic_cast<FanDock*>(element);
            if (dock && dock->m_pFan) dock->m_pFan->SwitchBlowing();
        } else if (action == "TriggerExplosion") {
            Bomb* bomb = dynamic_cast<Bomb*>(element);
            if (bomb && !bomb->m_bHasExploded) bomb->m_bShouldExplode = true;
        } else if (action == "Destroy") {
            // Only flags are set, so nothing is deleted while the list is still being worked
            // through. A stone is also marked to break, and a bomb that has not gone off is marked
            // to explode.
            element->m_bShouldBeDestroyed = true;
            if (Stone* stone = dynamic_cast<Stone*>(element)) stone->m_bShouldBreak = true;
            Bomb* bomb = dynamic_cast<Bomb*>(element);
            if (bomb && !bomb->m_bHasExploded) bomb->m_bShouldExplode = true;
        }
    }
}

// ---- end of the level ----

void GameItem::Dismiss(int strength) {
    for (size_t i = 0; i < m_ChildGameItems.size(); ++i) m_ChildGameItems[i]->Dismiss(strength);
    if (m_pBody) {
        const float a = static_cast<float>((Random::nextInt(6) - 3) * strength);
        const float b = static_cast<float>((Random::nextInt(6) - 3) * strength);
        // The order matters: in Box2D, changing the fixed rotation zeroes the spin, and a static
        // body takes no velocity, so both velocities come last.
        m_pBody->SetFixedRotation(false);
        m_pBody->SetType(b2_dynamicBody);
        // The same number serves as spin and as horizontal speed, so an item thrown to the right
        // turns counter-clockwise.
        m_pBody->SetAngularVelocity(a);
        m_pBody->SetLinearVelocity(b2Vec2(a, b));
    }
    m_bIsDismissed = true;
}

// ---- respawn ----

void GameItem::UpdateForAutoReset(float dt) {
    m_fAutoResetTimer += dt;
    if (m_fAutoResetTimer < m_fAutoResetInterval) return;
    m_fAutoResetTimer = 0.f;
    // The flag and the timer are cleared before the successor is built, so this item's turn is
    // used up even if no successor comes of it.
    m_bAutoReset = false;

    // The successor counts on from the number after the last "_" (Box_4 -> Box_5; a name without
    // "_" counts from 0, so Box -> 1).
    const std::string::size_type underscore = m_strItemName.rfind('_');
    const std::string prefix =
        underscore == std::string::npos ? std::string() : m_strItemName.substr(0, underscore + 1);
    // Text that is not a number counts as 0, so Box_Red is followed by Box_1; leading zeros are
    // lost, so Box_09 is followed by Box_10.
    const std::string number =
        underscore == std::string::npos ? std::string() : m_strItemName.substr(underscore + 1);
    const std::string successorName = prefix + Utils::itoa(std::atoi(number.c_str()) + 1);
    // Only the property map gets the new name; this item keeps its own, which the report below
    // still uses.
    m_ItemProperties["ItemName"] = successorName;

    VisioElement* successor = VisioElement::CreateVisioElement(m_ItemProperties, m_pLayer);
    if (successor == nullptr) return;
    // Docks of every kind belong to the dock list, never to the registry.
    if (dynamic_cast<CannonDock*>(successor)) return;
    // Storing under a name already taken would overwrite the pointer to the existing item, so the
    // unregistered successor is deleted instead.
    if (GameLayer::s_GameItems.count(successor->m_strItemName)) {
        ReportLevelProblem(m_strItemName,
                           "successor \"%s\" would take the name of an existing item; not made",
                           successor->m_strItemName.c_str());
        delete successor;
        return;
    }
    GameLayer::s_GameItems[successor->m_strItemName] = successor;
}
