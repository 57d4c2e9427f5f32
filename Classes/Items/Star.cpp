/*
 * Animates a star through endless twinkles. Init remembers the sprite's place and starts the first
 * twinkle; Update then grows the scale to its peak, shrinks it to zero and calls InitShiningVars
 * for the next one. m_fTime drives both halves, counting up and then down.
 */
#include "Star.h"

#include <algorithm>
#include <cstdlib>

#include "Utils.h"
#include "engine/Sprite.h"

namespace {
// Uniform in [0, 1), a fresh draw each call.
float Random01() {
    return float(double(lrand48()) / 2147483648.0);
}
float RandomMinus1To1() {
    return 2.f * Random01() - 1.f;
}
}  // namespace

const std::string Star::STAR_TYPE = "Star";
int Star::starIdx = 0;

Star::Star()
    : m_fScale(0.f),
      m_fTime(0.f),
      m_fRotateSpeed(0.f),
      m_fDuration(0.f),
      m_bIsGrowing(false),
      m_fMaxScale(0.f) {
    ++starIdx;
}

Star::~Star() {
    --starIdx;
}

void Star::Init(PropMap& props, engine::Layer* layer) {
    VisioElement::Init(props, layer);
    m_strItemName = STAR_TYPE + "_" + Utils::itoa(starIdx);
    // Each twinkle is offset from this saved place, not from the last spot, so the star never
    // drifts away.
    if (m_pSprite) m_OriginPosition = m_pSprite->getPosition();
    InitShiningVars(true);
}

void Star::InitShiningVars(bool randomPhase) {
    const float dx = RandomMinus1To1() * POSITION_RADIUS;
    const float dy = RandomMinus1To1() * POSITION_RADIUS;
    if (Random01() > 0.8f)
        m_fMaxScale = (Random01() * 0.5f + 0.5f) * MAX_SCALE;  // one star in five shines big
    else
        m_fMaxScale = Random01() * 0.3f + 0.2f;
    const float phase = randomPhase ? Random01() : 0.f;
    m_fScale = m_fMaxScale * phase;
    // Between about 1.35 and 2.7 s for a full unit of scale. A smaller peak is reached sooner:
    // peak 0.4 at 2 s per unit takes 0.8 s from zero.
    m_fDuration = (Random01() * 1.5f + 1.5f) * 0.9f;
    m_fTime = m_fDuration * phase;
    if (RandomMinus1To1() > 0.f) {
        m_fRotateSpeed = 0.f;
    } else {
        m_fRotateSpeed = RandomMinus1To1() * 180.f + 180.f;
        if (RandomMinus1To1() > 0.f) m_fRotateSpeed = -m_fRotateSpeed;
    }
    m_bIsGrowing = true;

    if (m_pSprite) {
        m_pSprite->setPosition(m_OriginPosition + engine::Vec2(dx, dy));
        m_pSprite->setRotation(0.f);
        m_pSprite->setScale(m_fScale);
    }
}

void Star::Update(float dt) {
    VisioElement::Update(dt);
    // The constructor leaves the duration at 0, so this also prevents a division by zero before
    // Init has run.
    if (m_pSprite == nullptr || m_fDuration <= 0.f) return;
    m_pSprite->setRotation(m_pSprite->getRotation() + m_fRotateSpeed * dt);
    if (m_bIsGrowing) {
        m_fTime += dt;
        m_fScale = std::min(m_fTime / m_fDuration, m_fMaxScale);
        m_pSprite->setScale(m_fScale);
        // Only growth changes the opacity: at 0.4 of the duration it is 255 - 0.4 x 39, cut to
        // 239. It then holds through the shrinking.
        const float opacity = 255.f - (m_fTime / m_fDuration) * float(255 - MIN_OPACITY);
        m_pSprite->setOpacity(uint8_t(std::max(0, std::min(255, int(opacity)))));
        // The exact comparison works because std::min returns m_fMaxScale itself once the peak is
        // reached; the test against 0 below relies on std::max likewise.
        if (m_fScale == m_fMaxScale) m_bIsGrowing = false;
    } else {
        m_fTime -= dt;
        m_fScale = std::max(m_fTime / m_fDuration, 0.f);
        m_pSprite->setScale(m_fScale);
        if (m_fScale == 0.f) InitShiningVars(false);
    }
}
