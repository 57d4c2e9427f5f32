/*
 * Turns Box2D's contact callbacks into marks on the touching items, with a few direct calls such
 * as switching cannons. BeginContact handles bombs and fire when a touch starts, PreSolve handles
 * mirrors, trajectory dots and the black hole while the contact can still be switched off, and
 * PostSolve runs the remaining rules on contacts that were solved. Most rules expect their two
 * items in fixed roles and are called both ways round, because Box2D may report a pair in either
 * order. In PostSolve, m_bContactHandled turns the call order into a priority list.
 */
#include "ContactListener.h"

#include <cstdlib>
#include <string>

#include "Apple.h"
#include "Ballon.h"
#include "Bomb.h"
#include "Bubble.h"
#include "Cannon.h"
#include "CannonDock.h"
#include "FireRagdoll.h"
#include "GameItem.h"
#include "GameLayer.h"
#include "GameStatus.h"
#include "MirrorBoard.h"
#include "Ragdoll.h"
#include "RopeSegment.h"
#include "SoundManager.h"
#include "engine/Sprite.h"

namespace {

// A heavy ragdoll breaks a rope when its chest moves faster than this, m/s.
const float ROPE_BREAK_SPEED = 20.f;
// A ragdoll's head or chest hitting an elastic board faster than this makes it twang, m/s.
const float REBOUND_SOUND_SPEED = 6.f;
// What is left of a ragdoll's velocity after it breaks a rope or touches ice as a fire ragdoll.
const float SLOW_DOWN = 0.2f;
// Below this opacity the apple is fading and cannot be won.
const int APPLE_MIN_OPACITY = 250;

// Rules find their items by case-sensitive substrings, so renaming an item can switch a rule on or
// off for it.
bool Contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

bool IsRagdollPart(const GameItem* item) {
    return item && Contains(item->m_strItemName, "Ragdoll");
}

// The ragdoll a part belongs to, or null.
Ragdoll* RagdollOf(GameItem* item) {
    return IsRagdollPart(item) ? dynamic_cast<Ragdoll*>(item->m_pParentGameItem) : nullptr;
}

// Null counts as not a black hole, so callers that need a ragdoll test for null as well.
bool IsBlackHole(const Ragdoll* ragdoll) {
    return ragdoll && ragdoll->m_bIsBlackHole;
}

// The ragdoll must not be null. A missing chest or body gives zero speed, which fails the speed
// tests below.
b2Vec2 ChestVelocity(const Ragdoll* ragdoll) {
    return ragdoll->m_pChest && ragdoll->m_pChest->m_pBody ? ragdoll->m_pChest->m_pBody->GetLinearVelocity()
                                                           : b2Vec2(0.f, 0.f);
}

// The cannon an item is: a cannon itself, or the cannon of a dock; null for anything else.
Cannon* CannonOf(GameItem* item) {
    if (CannonDock* dock = dynamic_cast<CannonDock*>(item)) return dock->GetCannon();
    return dynamic_cast<Cannon*>(item);
}

// False means an idle launcher or no launcher at all, so IsLauncher has to be asked first.
bool IsActiveLauncher(GameItem* item) {
    if (CannonDock* dock = dynamic_cast<CannonDock*>(item)) return dock->m_bIsActive;
    if (Cannon* cannon = dynamic_cast<Cannon*>(item)) return cannon->m_bIsActive;
    return false;
}

bool IsLauncher(GameItem* item) {
    return dynamic_cast<CannonDock*>(item) || dynamic_cast<Cannon*>(item);
}

void Items(b2Contact* contact, GameItem*& a, GameItem*& b) {
    a = GameItemOfFixture(contact->GetFixtureA());
    b = GameItemOfFixture(contact->GetFixtureB());
}

}  // namespace

// ---- begin: bombs and fire ----

void ContactListener::BeginContact(b2Contact* contact) {
    GameItem* a = nullptr;
    GameItem* b = nullptr;
    Items(contact, a, b);
    // Both items are needed by the rules, which use them without further null tests.
    if (a == nullptr || b == nullptr) return;
    CheckForBomb(a, b);
    CheckFire(a, b);
}

void ContactListener::EndContact(b2Contact* contact) {
    (void)contact;
}

void ContactListener::CheckForBomb(GameItem* a, GameItem* b) {
    CheckForBombImpl(a, b);
    CheckForBombImpl(b, a);
}

// A ragdoll sets off the bomb and is itself marked for reset; a fireball only sets off the bomb. A
// black hole ragdoll does neither.
void ContactListener::CheckForBombImpl(GameItem* item, GameItem* other) {
    if (!Contains(item->m_strItemName, "Bomb")) return;
    Bomb* bomb = dynamic_cast<Bomb*>(item);
    if (bomb == nullptr) return;
    if (IsRagdollPart(other)) {
        Ragdoll* ragdoll = RagdollOf(other);
        if (ragdoll == nullptr || IsBlackHole(ragdoll)) return;
        bomb->m_bShouldExplode = true;
        ragdoll->m_bShouldReset = true;
    } else if (Contains(other->m_strItemName, "FireBall")) {
        bomb->m_bShouldExplode = true;
    }
}

void ContactListener::CheckFire(GameItem* a, GameItem* b) {
    CheckFireImpl(a, b);
    CheckFireImpl(b, a);
}

// Here item is what may burn and other is the source of heat. A name like "Ice_Cannon" does not
// count as ice, but the wood test has no such exception.
void ContactListener::CheckFireImpl(GameItem* item, GameItem* other) {
    const std::string& name = item->m_strItemName;
    const bool ice = Contains(name, "Ice_") && !Contains(name, "Cannon");
    const bool wood = Contains(name, "Wood");
    if (!ice && !wood) return;
    Ragdoll* ragdoll = RagdollOf(other);
    // Stays null for a fire ragdoll that is a black hole, so its touch does not light anything.
    FireRagdoll* fire = ragdoll && ragdoll->m_nRagdollKind == RAGDOLL_KIND_FIRE && !IsBlackHole(ragdoll)
                            ? dynamic_cast<FireRagdoll*>(ragdoll)
                            : nullptr;
    const bool hot =
        fire || Contains(other->m_strItemName, "FireBall") || Contains(other->m_strItemName, "HotIronBar");
    if (!hot) return;
    item->m_bCatchFire = true;
    if (ice && fire) {
        // The ice puts the fire ragdoll out: it slows down and fades away.
        fire->m_bIsDisappearing = true;
        // The chest's velocity stands for the whole ragdoll: (10, -5) becomes about (2, -1).
        const b2Vec2 v = ChestVelocity(fire);
        fire->SetLinearVelocity(v.x * SLOW_DOWN, v.y * SLOW_DOWN);
    }
}

// ---- pre-solve: mirrors, the trajectory dots and the black hole ----

void ContactListener::PreSolve(b2Contact* contact, const b2Manifold* oldManifold) {
    (void)oldManifold;
    GameItem* a = nullptr;
    GameItem* b = nullptr;
    Items(contact, a, b);
    if (a == nullptr || b == nullptr) return;
    // A disabled contact is not solved, so there is no bounce and no PostSolve for it. Box2D
    // enables it again at the next step, so the mirror has to claim it anew while the touch lasts.
    // The dots check below still runs, so a mirror ends the dots too.
    if (CheckForMirror(a, b)) contact->SetEnabled(false);
    CheckForDrawOrbitAndBlackHoleRagdollImpl(a, b, contact);
    CheckForDrawOrbitAndBlackHoleRagdollImpl(b, a, contact);
}

bool ContactListener::CheckForMirror(GameItem* a, GameItem* b) {
    // The second order is tried only if the first took nothing, so one callback transports at most
    // one item.
    return CheckForMirrorImpl(a, b) || CheckForMirrorImpl(b, a);
}

bool ContactListener::CheckForMirrorImpl(GameItem* item, GameItem* other) {
    if (!Contains(item->m_strItemName, "MirrorBoard")) return false;
    MirrorBoard* board = dynamic_cast<MirrorBoard*>(item);
    // A board whose target is "None" leads nowhere and collides like an ordinary one.
    if (board == nullptr || board->m_strTransportTarget == "None") return false;
    if (IsRagdollPart(other)) {
        Ragdoll* ragdoll = RagdollOf(other);
        if (ragdoll == nullptr || IsBlackHole(ragdoll)) return false;
        // The whole ragdoll is handed over, not just the part that touched.
        board->TransportAGameItem(ragdoll);
        return true;
    }
    if (Contains(other->m_strItemName, "FireBall")) {
        board->TransportAGameItem(other);
        return true;
    }
    return false;
}

void ContactListener::CheckForDrawOrbitAndBlackHoleRagdollImpl(GameItem* item, GameItem* other,
                                                               b2Contact* contact) {
    // Contacts between two ragdoll parts are left out; otherwise a ragdoll's own limbs could end
    // its dots.
    if (!IsRagdollPart(item) || IsRagdollPart(other)) return;
    if (Ragdoll* ragdoll = RagdollOf(item)) RagdollTouchedGameItem(ragdoll, other, contact);
}

void ContactListener::RagdollTouchedGameItem(Ragdoll* ragdoll, GameItem* item, b2Contact* contact) {
    // The dots stop at the ragdoll's first touch of anything.
    ragdoll->m_bDrawOrbit = false;
    // Cannons and the apple stop the dots but do not open the black hole.
    if (Contains(item->m_strItemName, "Cannon") || Contains(item->m_strItemName, "Apple")) return;
    // The flags let the black hole trigger once: the first item touched is remembered, and later
    // contacts are solved as usual. The triggering contact is switched off so that it does not
    // push the ragdoll away in this step.
    if (ragdoll->m_bIsBlackHole && !ragdoll->m_bBlackHoleTriggered && !ragdoll->m_bBlackHoleShown) {
        ragdoll->m_bBlackHoleTriggered = true;
        ragdoll->m_pBlackHoleTriggerItem = item;
        contact->SetEnabled(false);
    }
}

// ---- post-solve: the rules that act once per contact ----

void ContactListener::PostSolve(b2Contact* contact, const b2ContactImpulse* impulse) {
    (void)impulse;
    // Box2D calls this again in each step that a solved contact lasts, so the handlers must bear
    // repeats; flags such as m_bHasBlasted and m_bHasPlayedRopeSound serve that. Nothing is
    // handled while the win dialog is up.
    if (GameStatus::s_IsShowingWinDlg) return;
    GameItem* a = nullptr;
    GameItem* b = nullptr;
    Items(contact, a, b);
    if (a == nullptr || b == nullptr) return;
    // Cleared for each contact, or one handled contact would block the rules for those after it.
    m_bContactHandled = false;
    // Winning comes first, so no other rule can claim an apple contact before it.
    HandleRagdollShootApple(a, b);
    HandleRagdollShootApple(b, a);
    // Called once, since this handler sorts out the two roles itself.
    HandleRagdollActiveCannon(a, b);
    HandleRagdollAppleTouchBubble(a, b);
    HandleRagdollAppleTouchBubble(b, a);
    HandleRagdollShootBallon(a, b);
    HandleRagdollShootBallon(b, a);
    HandleBubbleBlast(a, b);
    HandleBubbleBlast(b, a);
    HandleHeavyCannonBreakUpRope(a, b);
    HandleHeavyCannonBreakUpRope(b, a);
    HandleIceRagdollTouchHotItems(a, b);
    HandleIceRagdollTouchHotItems(b, a);
    HandleRagdollTouchElasticBoard(a, b);
    HandleRagdollTouchElasticBoard(b, a);
}

void ContactListener::HandleRagdollShootApple(GameItem* item, GameItem* other) {
    // The name must match exactly here, unlike the substring tests elsewhere. There is no black
    // hole test either, so a black hole ragdoll can win the apple.
    if (m_bContactHandled || GameStatus::s_IsShowingWinDlg || item->m_strItemName != Apple::APPLE_NAME)
        return;
    // With one of these in use, the bubble, web and fading checks are skipped. Without them an
    // opacity of 249 is refused and 250 counts.
    const bool powerUp = GameStatus::s_IsUsingBlackHoleRagdoll || GameStatus::s_IsUsingPenetrateRagdoll ||
                         GameStatus::s_IsUsingAttractionApple;
    if (!powerUp) {
        // An apple held in a bubble or a web, or fading away, cannot be won.
        if (item->m_bIsInBubble || item->m_bIsStuckInWeb) return;
        if (item->m_pSprite && item->m_pSprite->getOpacity() < APPLE_MIN_OPACITY) return;
    }
    if (!IsRagdollPart(other)) return;
    Ragdoll* ragdoll = RagdollOf(other);
    if (ragdoll == nullptr) return;
    if (FireRagdoll* fire = dynamic_cast<FireRagdoll*>(ragdoll))
        if (fire->m_bIsDisappearing) return;
    GameLayer::s_bHasRagdollTouchedApple = true;
    m_bContactHandled = true;
}

void ContactListener::HandleRagdollActiveCannon(GameItem* item, GameItem* other) {
    if (m_bContactHandled) return;
    GameItem* part = nullptr;
    GameItem* launcher = nullptr;
    if (IsRagdollPart(item) && IsLauncher(other)) {
        part = item;
        launcher = other;
    } else if (IsRagdollPart(other) && IsLauncher(item)) {
        part = other;
        launcher = item;
    }
    // Touching the launcher that is already active does nothing, and the contact stays open to
    // later handlers.
    if (part == nullptr || IsActiveLauncher(launcher)) return;
    Cannon* touched = CannonOf(launcher);
    Ragdoll* ragdoll = RagdollOf(part);
    if (touched == nullptr || ragdoll == nullptr) return;
    // The ragdoll goes into the cannon.
    ragdoll->m_bShouldReset = true;
    // A ragdoll shot from "Cannon_1" that touches "Cannon_2" switches cannons; one that falls back
    // into an idle "Cannon_1" is only reset.
    if (ragdoll->m_strShootCannonName != touched->m_strItemName) {
        // Another cannon takes over; the camera flies there and touches wait until it has arrived.
        GameLayer::s_bTouchEnable = false;
        // The old cannon is looked up and switched off before the new one is switched on, while
        // the lookup still means the old one.
        if (Cannon* active = Cannon::GetActiveCannon()) active->UnActiveCannon();
        touched->ActiveCannon();
        Cannon::s_bActivateCannon = true;
    }
    m_bContactHandled = true;
}

void ContactListener::HandleRagdollAppleTouchBubble(GameItem* item, GameItem* other) {
    if (m_bContactHandled || !Contains(item->m_strItemName, "Bubble")) return;
    Bubble* bubble = dynamic_cast<Bubble*>(item);
    // A bubble that already holds something does not catch a second item.
    if (bubble == nullptr || !bubble->m_bIsEmpty) return;
    GameItem* caught = nullptr;
    if (IsRagdollPart(other)) {
        Ragdoll* ragdoll = RagdollOf(other);
        // Fire ragdolls are not caught; HandleBubbleBlast lets them burst the bubble instead.
        if (ragdoll == nullptr || Contains(other->m_strItemName, "Fire") || IsBlackHole(ragdoll)) return;
        caught = ragdoll;
    } else if (Contains(other->m_strItemName, "Apple")) {
        caught = other;
    } else {
        return;
    }
    // For a ragdoll, the whole ragdoll is linked, marked and made weightless, not the touching
    // part. The capture itself is only requested here.
    bubble->m_pContainedItem = caught;
    caught->m_bIsInBubble = true;
    caught->SetGravityScale(0.f);
    bubble->m_bShouldCapture = true;
    m_bContactHandled = true;
}

void ContactListener::HandleRagdollShootBallon(GameItem* item, GameItem* other) {
    if (m_bContactHandled || !Contains(item->m_strItemName, "Ballon") || !IsRagdollPart(other)) return;
    Ragdoll* ragdoll = RagdollOf(other);
    Ballon* balloon = dynamic_cast<Ballon*>(item);
    if (ragdoll == nullptr || balloon == nullptr || IsBlackHole(ragdoll)) return;
    // Several parts can hit the same balloon, so the flag keeps it from blasting twice; the
    // contact counts as handled either way.
    if (!balloon->m_bHasBlasted) balloon->Blast();
    m_bContactHandled = true;
}

void ContactListener::HandleBubbleBlast(GameItem* item, GameItem* other) {
    if (m_bContactHandled) return;
    const std::string& name = item->m_strItemName;
    // A fire ragdoll is known by a part name holding both "Ragdoll" and "Fire".
    const bool hot = Contains(name, "FireBall") || Contains(name, "HotIronBar") ||
                     (Contains(name, "Ragdoll") && Contains(name, "Fire"));
    if (!hot || !Contains(other->m_strItemName, "Bubble")) return;
    Bubble* bubble = dynamic_cast<Bubble*>(other);
    if (bubble == nullptr) return;
    if (!bubble->m_bHasBlasted) bubble->m_bShouldBlast = true;
    m_bContactHandled = true;
}

// The rope is broken by a ragdoll of the heavy kind, not by a cannon.
void ContactListener::HandleHeavyCannonBreakUpRope(GameItem* item, GameItem* other) {
    if (m_bContactHandled || !Contains(item->m_strItemName, "Rope_") || !IsRagdollPart(other)) return;
    Ragdoll* ragdoll = RagdollOf(other);
    if (ragdoll == nullptr || IsBlackHole(ragdoll)) return;
    // Other kinds rattle the chain once per mark and leave the contact unhandled.
    if (ragdoll->m_nRagdollKind != RAGDOLL_KIND_HEAVY) {
        if (!ragdoll->m_bHasPlayedRopeSound) {
            SoundManager::Instance()->playSound(SoundManager::SOUND_IRON_CHAIN);
            ragdoll->m_bHasPlayedRopeSound = true;
        }
        return;
    }
    const b2Vec2 v = ChestVelocity(ragdoll);
    // The limit itself does not break the rope: a chest at (12, -16) has speed 20 and only rattles
    // it, while (15, -20) has speed 25, breaks it and leaves about (3, -4).
    if (v.Length() > ROPE_BREAK_SPEED) {
        // The segment number follows the first "_" of the segment's name.
        const std::string& name = item->m_strItemName;
        // The "Rope_" test on entry guarantees an underscore. "Rope_12" asks for joint 12, and
        // atoi stops at the first character that is not a digit.
        const std::string::size_type underscore = name.find('_');
        RopeSegment::s_nDestoryJointIndex = std::atoi(name.c_str() + underscore + 1);
        ragdoll->SetLinearVelocity(v.x * SLOW_DOWN, v.y * SLOW_DOWN);
        SoundManager::Instance()->playSound(SoundManager::SOUND_BREAK_IRON_CHAIN);
    } else if (!ragdoll->m_bHasPlayedRopeSound) {
        SoundManager::Instance()->playSound(SoundManager::SOUND_IRON_CHAIN);
        ragdoll->m_bHasPlayedRopeSound = true;
    }
    m_bContactHandled = true;
}

void ContactListener::HandleIceRagdollTouchHotItems(GameItem* item, GameItem* other) {
    if (m_bContactHandled || !IsRagdollPart(other)) return;
    if (!Contains(item->m_strItemName, "HotIronBar") && !Contains(item->m_strItemName, "FireBall")) return;
    Ragdoll* ragdoll = RagdollOf(other);
    // Only the ice kind suffers from heat here; other kinds pass on without claiming the contact.
    if (ragdoll == nullptr || ragdoll->m_nRagdollKind != RAGDOLL_KIND_ICE || IsBlackHole(ragdoll)) return;
    ragdoll->m_bShouldReset = true;
    m_bContactHandled = true;
}

void ContactListener::HandleRagdollTouchElasticBoard(GameItem* item, GameItem* other) {
    // Only a sound: it plays whatever else the contact did.
    if (!IsRagdollPart(other) || !Contains(item->m_strItemName, "ElasticBoard")) return;
    // Limbs stay silent, so one bounce does not sound for each arm and leg.
    if (!Contains(other->m_strItemName, "Head") && !Contains(other->m_strItemName, "Chest")) return;
    Ragdoll* ragdoll = RagdollOf(other);
    // A chest velocity of (3, 4) has speed 5 and is silent; (6, 8) has speed 10 and sounds.
    if (ragdoll && ChestVelocity(ragdoll).Length() > REBOUND_SOUND_SPEED)
        SoundManager::Instance()->playSound(SoundManager::SOUND_REBOUND);
}
