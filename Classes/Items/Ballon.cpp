/*
 * Keeps a balloon afloat through its body's gravity scale and takes it away after it bursts. Blast
 * only starts the animation and the sound; Update then waits for the animation to end before it
 * drops the joint and marks the balloon for removal, so the load hangs on for about 3 * 0.075 =
 * 0.225 s.
 */
#include "Ballon.h"

#include "PropReader.h"
#include "SoundManager.h"
#include "engine/Action.h"
#include "engine/Sprite.h"

const std::string Ballon::BALLON_TYPE = "Ballon";
const std::string Ballon::BALLON_EXPLODE = "BallonExplode";
const std::string Ballon::BALLON_VERTICE = "53,0,98,34,106,77,96,103,62,127,19,114,1,83,4,40";
const int Ballon::BLAST_FRAME_COUNT = 3;
const float Ballon::BLAST_FRAME_TIME = 0.075f;

Ballon::Ballon() {
    VisioElement::CreateAnimationAction(BLAST_FRAME_COUNT, BALLON_EXPLODE, BLAST_FRAME_TIME, false,
                                        &m_pBlastAction);
    if (m_pBlastAction) m_pBlastAction->retain();
}

Ballon::~Ballon() {
    if (m_pBlastAction) {
        m_pBlastAction->release();
        m_pBlastAction = nullptr;
    }
}

void Ballon::Init(PropMap& props, engine::Layer* layer) {
    props["ItemVertice"] = BALLON_VERTICE;
    GameItem::Init(props, layer);
    // Without a gravity scale a balloon floats where it is put until something pulls it.
    const float scale = PropReader::FloatOr(props, "ItemGravityScale", m_strItemName, 0.f);
    // A negative scale turns gravity round for this body, so the balloon rises.
    if (m_pBody) m_pBody->SetGravityScale(scale);
}

void Ballon::Blast() {
    m_bHasBlasted = true;
    if (m_pSprite && m_pBlastAction) {
        m_pSprite->runAction(m_pBlastAction);
        m_bBlastRun = true;
    }
    SoundManager::Instance()->playSound(SoundManager::SOUND_BALLOON);
}

bool Ballon::IsBlastDone() const {
    // m_bBlastRun keeps the action's state from counting before Blast has run it on the sprite.
    return m_bBlastRun && m_pBlastAction && m_pBlastAction->isDone();
}

void Ballon::Update(float dt) {
    GameItem::Update(dt);
    // The second test makes the joint removal happen once, although the action stays done on later
    // updates.
    if (!IsBlastDone() || m_bShouldBeDestroyed) return;
    m_bShouldBeDestroyed = true;
    RemoveJointOnItem();
}
