/*
 * Detects a push from the distance between the cap's sprite and its dock's, and sends the action.
 * Nothing is detected until ButtonDock has set m_pDock, which it does after Init; the dock's joint
 * motor then lifts the cap again between presses.
 */
#include "Button.h"

#include "ButtonDock.h"
#include "PropReader.h"
#include "SoundManager.h"
#include "engine/Sprite.h"

const float Button::CAN_PRESS_INTERVAL = 1.f;
const float Button::PRESSED_DISTANCE = 6.f;

Button::Button()
    : m_pDock(nullptr),
      m_bCanPress(false),
      m_fTimeSincePress(1.f),
      m_bCanBeRepeatedlyPressed(true),
      m_bHasBeenPressed(false) {}

void Button::Init(PropMap& props, engine::Layer* layer) {
    GameItem::Init(props, layer);
    m_bCanPress = true;
    m_bCanBeBlown = false;
    m_strAction = PropReader::Text(props, "ItemAction");
    m_strActionTarget = PropReader::Text(props, "ItemActionTarget");
    if (m_pBody) {
        m_pBody->SetGravityScale(0.f);
        // On a static dock the cap never needs to turn; on a moving one it must be free to tilt
        // along with the dock.
        if (PropReader::Text(props, "ButtonDockBodyType") == "static") m_pBody->SetFixedRotation(true);
    }
    m_bCanBeRepeatedlyPressed = PropReader::IsTrue(props, "ItemCanBeRepeatedlyPressed");
}

void Button::Update(float dt) {
    GameItem::Update(dt);
    m_fTimeSincePress += dt;
    if (m_bIsDismissed || m_bIsInBlackHole || m_bShouldEnterBlackHole) return;
    if (m_pDock == nullptr || m_pSprite == nullptr || m_pDock->m_pSprite == nullptr) return;
    const float d = m_pSprite->getPosition().distance(m_pDock->m_pSprite->getPosition());
    // A cap held down clicks once, because m_bCanPress returns only when the distance exceeds 6. A
    // cap that rises and is pushed again after 0.5 s keeps m_bCanPress, so if it is still down
    // when the second is over, it clicks then.
    if (d < PRESSED_DISTANCE && m_bCanPress && m_fTimeSincePress > CAN_PRESS_INTERVAL) {
        OnPressed();
        m_bCanPress = false;
        m_fTimeSincePress = 0.f;
    }
    if (d > PRESSED_DISTANCE) m_bCanPress = true;
}

void Button::OnPressed() {
    SoundManager::Instance()->playSound(SoundManager::SOUND_BUTTON);
    if (!m_bHasBeenPressed || m_bCanBeRepeatedlyPressed) TriggerAction(m_strAction, m_strActionTarget);
    m_bHasBeenPressed = true;
}
