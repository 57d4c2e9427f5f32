/*
 * Answers Box2D's question whether two fixtures may collide by asking a chain of rules. A helper
 * sets decided when its rule applies, and its answer is then final; otherwise the next rule is
 * asked, and a pair that no rule claims collides.
 */
#include "ContactFilter.h"

#include <cmath>

#include "GameItem.h"
#include "Ragdoll.h"

namespace {
bool Contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}
}  // namespace

bool IsLimb(b2Fixture* fixture) {
    if (fixture == nullptr) return false;
    // Limbs are known by their density; the heavy kind's are three times as dense and are not light.
    const float difference = fixture->GetDensity() - Ragdoll::LEG_ARM_DENSITY;
    return std::fabs(static_cast<double>(difference)) < 1e-6;
}

// With decided false the returned false means nothing, so callers must test decided first.
bool ContactFilter::CheckForPenetrateRagdoll(GameItem* item, GameItem* other, bool& decided) {
    decided = false;
    if (item == nullptr || other == nullptr || !Contains(item->m_strItemName, "Ragdoll")) return false;
    Ragdoll* ragdoll = dynamic_cast<Ragdoll*>(item->m_pParentGameItem);
    if (ragdoll == nullptr || !ragdoll->m_bIsPenetrate) return false;
    decided = true;
    return Contains(other->m_strItemName, "Apple") || Contains(other->m_strItemName, "Cannon");
}

bool ContactFilter::ShouldCollideForRagdollParts(b2Fixture* fixtureA, b2Fixture* fixtureB, bool& decided) {
    // Both must be light limbs, even of different ragdolls; a limb still hits a chest or a head.
    decided = IsLimb(fixtureA) && IsLimb(fixtureB);
    return !decided;
}

bool ContactFilter::ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB) {
    // A refusal by category, mask or group is final; the rules below can only forbid more.
    if (!b2ContactFilter::ShouldCollide(fixtureA, fixtureB)) return false;
    GameItem* a = GameItemOfFixture(fixtureA);
    GameItem* b = GameItemOfFixture(fixtureB);
    bool decided = false;
    bool answer = CheckForPenetrateRagdoll(a, b, decided);
    if (decided) return answer;
    answer = CheckForPenetrateRagdoll(b, a, decided);
    if (decided) return answer;
    answer = ShouldCollideForRagdollParts(fixtureA, fixtureB, decided);
    return decided ? answer : true;
}
