/*
 * Supplies what sets the fire ragdoll apart from the base Ragdoll: its name and kind, its part
 * classes, its layout numbers and a timed fade. Once m_bIsDisappearing is set from outside, Update
 * advances the timer and lowers the opacity until DISAPPEAR_TIME, then calls Reset. Shoot cancels
 * a fade before firing.
 */
#include "FireRagdoll.h"

#include "FireRagdollParts.h"
#include "Utils.h"

const std::string FireRagdoll::FIRE_RAGDOLL_TYPE = "FireRagdoll";

const float FireRagdoll::DISAPPEAR_TIME = 0.8f;

FireRagdoll::FireRagdoll() : m_bIsDisappearing(false), m_fDisappearTimer(0.f) {}

// m_nRagdollIndex must be set before this runs: index 2 gives the name "FireRagdoll_2". Name and
// kind are in place before the base Init starts.
void FireRagdoll::Init(PropMap& props, engine::Layer* layer) {
    m_strItemName = FIRE_RAGDOLL_TYPE + "_" + Utils::itoa(m_nRagdollIndex);
    m_nRagdollKind = RAGDOLL_KIND_FIRE;
    Ragdoll::Init(props, layer);
}

RagdollPart* FireRagdoll::CreateNewChest() {
    return new FireRagdollChest();
}
RagdollPart* FireRagdoll::CreateNewHead() {
    return new FireRagdollHead();
}
RagdollPart* FireRagdoll::CreateNewLeftArm() {
    return new FireRagdollLeftArm();
}
RagdollPart* FireRagdoll::CreateNewLeftHand() {
    return new FireRagdollLeftHand();
}
RagdollPart* FireRagdoll::CreateNewRightArm() {
    return new FireRagdollRightArm();
}
RagdollPart* FireRagdoll::CreateNewRightHand() {
    return new FireRagdollRightHand();
}
RagdollPart* FireRagdoll::CreateNewLeftLeg() {
    return new FireRagdollLeftLeg();
}
RagdollPart* FireRagdoll::CreateNewLeftFoot() {
    return new FireRagdollLeftFoot();
}
RagdollPart* FireRagdoll::CreateNewRightLeg() {
    return new FireRagdollRightLeg();
}
RagdollPart* FireRagdoll::CreateNewRightFoot() {
    return new FireRagdollRightFoot();
}

// The chest has no row here: its part class passes zero offsets itself.
void FireRagdoll::InitDataForRagdollType() {
    SetPartLayout(0, 0.f, 26.f, 0.f, 13.5f);        // head
    SetPartLayout(1, -13.5f, 3.5f, -14.3f, 7.5f);   // left arm
    SetPartLayout(2, -12.5f, -9.f, -14.5f, -0.2f);  // left hand
    SetPartLayout(3, 13.5f, 3.5f, 14.3f, 7.5f);     // right arm
    SetPartLayout(4, 12.5f, -9.f, 14.5f, -0.2f);    // right hand
    SetPartLayout(5, -3.5f, -16.f, -3.5f, -13.7f);  // left leg
    SetPartLayout(6, -5.f, -27.5f, -3.5f, -20.f);   // left foot
    SetPartLayout(7, 3.5f, -16.f, 3.5f, -13.7f);    // right leg
    SetPartLayout(8, 4.5f, -27.5f, 3.5f, -20.f);    // right foot
}

// Clearing first keeps the timer of an earlier fade from resetting the ragdoll in mid-flight.
void FireRagdoll::Shoot(engine::Vec2 aim) {
    ResetDisappearingState();
    Ragdoll::Shoot(aim);
}

void FireRagdoll::ResetDisappearingState() {
    SetOpacity(255);
    m_bIsDisappearing = false;
    m_fDisappearTimer = 0.f;
    m_bShouldReset = false;
}

void FireRagdoll::Update(float dt) {
    Ragdoll::Update(dt);
    if (!m_bIsDisappearing) return;
    m_fDisappearTimer += dt;
    // Past the limit the opacity formula below would go negative, so this branch resets the
    // ragdoll and returns before reaching it.
    if (m_fDisappearTimer >= DISAPPEAR_TIME) {
        m_bIsDisappearing = false;
        m_fDisappearTimer = 0.f;
        Reset();
        return;
    }
    // Halfway, at 0.4 s, this gives 127.5, cut to 127.
    SetOpacity(static_cast<int>(255.f - 255.f * m_fDisappearTimer / DISAPPEAR_TIME));
}
