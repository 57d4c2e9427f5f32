/*
 * Turns the text properties of a level entry into a Box2D joint. CreateJoint picks a builder by
 * type; the builder looks up the bodies of the named items, fills a joint definition from where
 * those bodies stand now and passes it to PutJoint2Map, which creates and registers the joint. The
 * items must therefore exist and be in their starting places first. An entry whose bodies cannot
 * be found is logged and skipped, and the level goes on without that joint. CreateItemWeld is a
 * separate way in that takes bodies directly and reads no properties.
 */
#include "JointFactory.h"

#include <cmath>
#include <utility>

#include "CannonDock.h"
#include "GameConstants.h"
#include "GameItem.h"
#include "GameLayer.h"
#include "LevelProblem.h"
#include "PropReader.h"
#include "Rope.h"
#include "engine/Sprite.h"

const std::string JointFactory::PULLEY_JOINT_TYPE = "b2PulleyJoint";

namespace {

const float PTM = GameConstants::PTM_RATIO;
const float DEG_TO_RAD = 0.017453292f;
const float WELD_FREQUENCY_HZ = 30.f;
const float WELD_DAMPING_RATIO = 1.f;

// The body of the item the key names, or null after one log line naming the joint and the key.
b2Body* FindBody(const PropMap& props, const std::string& key, GameItem** item = nullptr) {
    const std::string jointName = PropReader::Text(props, "ItemName");
    const std::string itemName = PropReader::Text(props, key);
    GameItem* found = JointFactory::FindGameItemByName(itemName);
    // Set before the checks below, so a caller still receives an item that turns out to have no
    // body.
    if (item) *item = found;
    if (found == nullptr) {
        ReportLevelProblem(jointName, "\"%s\" names \"%s\", which is not an item of this level; no joint",
                           key.c_str(), itemName.c_str());
        return nullptr;
    }
    if (found->m_pBody == nullptr) {
        ReportLevelProblem(jointName, "\"%s\" names \"%s\", which has no body; no joint", key.c_str(),
                           itemName.c_str());
        return nullptr;
    }
    return found->m_pBody;
}

// Box2D asserts when a joint connects a body with itself.
bool DistinctBodies(const PropMap& props, b2Body* a, b2Body* b) {
    // Callers rule out null first; two null bodies would count as the same one here.
    if (a != b) return true;
    ReportLevelProblem(PropReader::Text(props, "ItemName"), "joins an item with itself; no joint");
    return false;
}

b2Vec2 Anchor(const PropMap& props) {
    // The coordinates are read as whole numbers, but dividing by the float PTM keeps the fraction:
    // at a ratio of 32, x = 48 gives 1.5 metres.
    return b2Vec2(PropReader::Int(props, "x") / PTM, PropReader::Int(props, "y") / PTM);
}

void MoveSpriteToZOrder(GameItem* item, int zOrder) {
    // A missing item or sprite is passed over, so callers need not check optional parts.
    if (item && item->m_pSprite) item->m_pSprite->setZOrder(zOrder);
}

}  // namespace

void JointFactory::CreateJoint(PropMap& props) {
    const std::string type = PropReader::Text(props, "ItemType");
    if (type == "b2RevoluteJoint")
        Createb2RevoluteJoint(props);
    else if (type == "b2DistanceJoint")
        Createb2DistanceJoint(props);
    else if (type == "b2WeldJoint")
        Createb2WeldJoint(props);
    else if (type == PULLEY_JOINT_TYPE)
        Createb2PulleyJoint(props);
    else if (type == "b2PrismaticJoint")
        Createb2PrismaticJoint(props);
}

void JointFactory::Createb2RevoluteJoint(PropMap& props) {
    b2Body* a = FindBody(props, "A");
    b2Body* b = FindBody(props, "B");
    // Both lookups have run by now, so an entry with two bad names gets a log line for each of
    // them.
    if (!a || !b || !DistinctBodies(props, a, b)) return;
    b2RevoluteJointDef def;
    // Initialize takes the present pose as the joint's zero angle, so the bodies must not be
    // turned between placing them and this call.
    def.Initialize(a, b, Anchor(props));
    if (PropReader::Text(props, "EnableLimit") == "True") {
        def.enableLimit = true;
        // A limit that the level leaves out stays at B's present angle, in radians.
        def.lowerAngle = def.upperAngle = b->GetAngle();
        // Level files give the limits in radians, as whole numbers.
        if (PropReader::Has(props, "LowerAngle"))
            def.lowerAngle = float(PropReader::Int(props, "LowerAngle"));
        if (PropReader::Has(props, "UpperAngle"))
            def.upperAngle = float(PropReader::Int(props, "UpperAngle"));
        // Box2D expects lower <= upper. This can also happen when just one limit is given: with B
        // at angle 0 and only LowerAngle = 2, the pair is 2 and 0, and it is swapped to 0 and 2.
        if (def.lowerAngle > def.upperAngle) {
            ReportLevelProblem(PropReader::Text(props, "ItemName"),
                               "lower angle %g above upper angle %g; swapped", def.lowerAngle,
                               def.upperAngle);
            std::swap(def.lowerAngle, def.upperAngle);
        }
    } else {
        def.enableLimit = false;
    }
    def.collideConnected = false;
    PutJoint2Map(props, &def);
}

void JointFactory::Createb2DistanceJoint(PropMap& props) {
    b2Body* a = FindBody(props, "A");
    b2Body* b = FindBody(props, "B");
    if (!a || !b || !DistinctBodies(props, a, b)) return;
    // Rest length = the centres' distance now; no stiffness, so it is a rigid rod.
    b2DistanceJointDef def;
    def.Initialize(a, b, a->GetWorldCenter(), b->GetWorldCenter());
    def.collideConnected = false;
    PutJoint2Map(props, &def);
}

void JointFactory::Createb2WeldJoint(PropMap& props) {
    b2Body* a = FindBody(props, "A");
    b2Body* b = FindBody(props, "B");
    if (!a || !b || !DistinctBodies(props, a, b)) return;
    b2WeldJointDef def;
    def.Initialize(a, b, Anchor(props));
    // Derives stiffness and damping from the rotational inertia of both bodies, so light and heavy
    // items get the same springiness. Left at zero stiffness, the weld would be rigid instead of
    // soft.
    b2AngularStiffness(def.stiffness, def.damping, WELD_FREQUENCY_HZ, WELD_DAMPING_RATIO, a, b);
    def.collideConnected = false;
    PutJoint2Map(props, &def);
}

void JointFactory::Createb2PrismaticJoint(PropMap& props) {
    // The item is kept beside its body because the slide axis comes from its sprite.
    GameItem* itemA = nullptr;
    b2Body* a = FindBody(props, "A", &itemA);
    b2Body* b = FindBody(props, "B");
    if (!a || !b || !DistinctBodies(props, a, b)) return;
    // The slide runs along item A's picture "up": its clockwise sprite rotation r gives (sin r, cos r).
    const float r =
        (itemA->m_pSprite ? itemA->m_pSprite->getRotation() : -a->GetAngle() / DEG_TO_RAD) * DEG_TO_RAD;
    b2PrismaticJointDef def;
    // Only the direction counts, as Box2D normalizes the axis; the factor 10 changes nothing. A
    // sprite rotation of 90 degrees gives (10, 0), a slide to the right. Without a sprite the body
    // angle is negated, since bodies turn counter-clockwise and sprites clockwise. The axis is
    // stored in A's frame and turns with A.
    def.Initialize(a, b, a->GetWorldCenter(), b2Vec2(std::sin(r) * 10.f, std::cos(r) * 10.f));
    def.enableLimit = false;
    def.enableMotor = false;
    def.collideConnected = false;
    PutJoint2Map(props, &def);
}

void JointFactory::Createb2PulleyJoint(PropMap& props) {
    GameItem *groundA = nullptr, *groundB = nullptr, *itemA = nullptr, *itemB = nullptr;
    b2Body* ga = FindBody(props, "PulleyGroundA", &groundA);
    b2Body* gb = FindBody(props, "PulleyGroundB", &groundB);
    b2Body* a = FindBody(props, "GameItemA", &itemA);
    b2Body* b = FindBody(props, "GameItemB", &itemB);
    // The grounds are used only for their positions, so just the two hanging bodies have to
    // differ.
    if (!ga || !gb || !a || !b || !DistinctBodies(props, a, b)) return;
    // Wheels and hooks are looked up without a log line: they matter only for the drawing order
    // below, and the joint is made without them.
    GameItem* wheelA = FindGameItemByName(PropReader::Text(props, "PulleyWheelA"));
    GameItem* wheelB = FindGameItemByName(PropReader::Text(props, "PulleyWheelB"));
    GameItem* hookA = FindGameItemByName(PropReader::Text(props, "PulleyHookA"));
    GameItem* hookB = FindGameItemByName(PropReader::Text(props, "PulleyHookB"));

    float ratio = PropReader::FloatOr(props, "Ratio", PropReader::Text(props, "ItemName"), 0.f);
    // The negated test also catches NaN. A missing ratio reads as 0 and ends up as 1 as well;
    // Box2D asserts on a ratio that is not above b2_epsilon.
    if (!(ratio > b2_epsilon)) {
        ReportLevelProblem(PropReader::Text(props, "ItemName"), "pulley ratio %g is not positive; 1 is used",
                           ratio);
        ratio = 1.f;
    }
    b2PulleyJointDef def;
    // The rope lengths are the present distances from each ground to its item, and lengthA + ratio
    // * lengthB stays constant. With ratio 2, raising B by 1 metre lets A down by 2.
    def.Initialize(a, b, ga->GetWorldCenter(), gb->GetWorldCenter(), a->GetWorldCenter(), b->GetWorldCenter(),
                   ratio);
    def.collideConnected = false;
    PutJoint2Map(props, &def);

    // Hanging items and wheels over the rope, hooks over them.
    MoveSpriteToZOrder(itemA, GameConstants::ROPE_ZORDER + 1);
    MoveSpriteToZOrder(itemB, GameConstants::ROPE_ZORDER + 1);
    MoveSpriteToZOrder(wheelA, GameConstants::ROPE_ZORDER + 1);
    MoveSpriteToZOrder(wheelB, GameConstants::ROPE_ZORDER + 1);
    MoveSpriteToZOrder(hookA, GameConstants::ROPE_ZORDER + 2);
    MoveSpriteToZOrder(hookB, GameConstants::ROPE_ZORDER + 2);

    // Three ropes are made: one between the two grounds and one from each ground to the item on
    // its side.
    Rope::CreateVRope(groundA, groundB);
    Rope::CreateVRope(groundA, itemA);
    Rope::CreateVRope(groundB, itemB);
}

GameItem* JointFactory::FindGameItemByName(const std::string& name) {
    if (name.find("CannonDock") != std::string::npos) {
        for (std::vector<CannonDock*>::reverse_iterator it = CannonDock::s_CannonDocks.rbegin();
             it != CannonDock::s_CannonDocks.rend(); ++it)
            if (*it && (*it)->m_strItemName == name) return *it;
        // A dock name is never looked up in the registry, even when no dock matches.
        return nullptr;
    }
    std::map<std::string, VisioElement*>::iterator it = GameLayer::s_GameItems.find(name);
    // The registry holds VisioElement pointers; an element that is not a GameItem gives null, just
    // like an unknown name.
    return it == GameLayer::s_GameItems.end() ? nullptr : dynamic_cast<GameItem*>(it->second);
}

void JointFactory::PutJoint2Map(PropMap& props, b2JointDef* def) {
    if (GameLayer::s_ptrWorld == nullptr || def == nullptr) return;
    // The world owns the joint; the map only keeps a pointer to it for lookup by name.
    GameLayer::s_Joints[PropReader::Text(props, "ItemName")] = GameLayer::s_ptrWorld->CreateJoint(def);
}

b2Joint* JointFactory::CreateItemWeld(b2Body* bodyA, b2Body* bodyB, const b2Vec2& anchor,
                                      const std::string& name) {
    if (bodyA == nullptr || bodyB == nullptr || bodyA == bodyB) return nullptr;
    b2WeldJointDef def;
    def.Initialize(bodyA, bodyB, anchor);
    b2AngularStiffness(def.stiffness, def.damping, WELD_FREQUENCY_HZ, WELD_DAMPING_RATIO, bodyA, bodyB);
    def.collideConnected = false;
    // The joint is made in bodyA's own world, so both bodies must belong to that world.
    b2Joint* joint = bodyA->GetWorld()->CreateJoint(&def);
    GameLayer::s_Joints[name] = joint;
    return joint;
}
