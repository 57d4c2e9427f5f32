// Catching fire: wood burns with three flames and darkens, ice melts and fades; either way the
// item is gone BURN_OUT_TIME after it caught fire.

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "Fire.h"
#include "GameConstants.h"
#include "GameItem.h"
#include "IceMelt.h"
#include "JointFactory.h"
#include "SoundManager.h"
#include "Utils.h"
#include "engine/Actions.h"
#include "engine/Animation.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"

namespace {

const float PTM = GameConstants::PTM_RATIO;
const float RAD_TO_DEG = 57.29578f;
// Flames stand this far (points) above the item's centre: 116 x 0.7 x 0.35.
const float FIRE_LIFT = 28.42f;

// A fraction in [0, 1) from the game's generator: its 31-bit output over 2^31.
float RandomFraction() {
    return static_cast<float>(lrand48() / 2147483648.0);
}

}  // namespace

// Sets the item alight once; later calls return at the first line. The flags and the clock are set
// before the body is checked, so an item without a body still burns out, only without flames or
// melting water.
void GameItem::SetUpFire() {
    if (m_bIsBurning) return;
    m_bIsBurning = true;
    m_bCatchFire = false;
    m_fBurnTime = 0.f;
    if (m_pBody == nullptr) return;

    const engine::Size picture = m_pSprite ? m_pSprite->getContentSize() : engine::Size();
    const b2Vec2 centre = m_pBody->GetWorldCenter();

    // Ice is replaced by its melting animation: its own picture is hidden and an IceMelt child is
    // put at its centre, at the same angle.
    if (m_strItemName.find("Ice") != std::string::npos) {
        SoundManager::Instance()->playSound(SoundManager::SOUND_MELT);
        if (m_pSprite) m_pSprite->setVisible(false);
        ResetFilterContact(0);

        PropMap melt;
        // The properties are text in points and degrees, while Box2D works in metres and radians,
        // hence the conversions.
        melt["x"] = Utils::ftoa(centre.x * PTM);
        melt["y"] = Utils::ftoa(centre.y * PTM);
        melt["angle"] = Utils::ftoa(m_pBody->GetAngle() * RAD_TO_DEG);
        melt["width"] = "3";
        melt["height"] = "3";
        melt["ItemZOrder"] = Utils::itoa(GameConstants::APPLE_ZORDER + 1);
        // The scale follows the size at which the ice is shown: a picture 160 points wide at scale
        // 0.5 gives 160 x 0.5 / 80 = 1.
        melt["WidthScaleRatio"] = Utils::ftoa(picture.width * m_fWidthScaleRatio / 80.f);
        melt["HeightScaleRatio"] = Utils::ftoa(picture.height * m_fHeightScaleRatio / 112.f);
        melt["ItemName"] = m_strItemName + "_" + "IceMelt";
        melt["ItemBodyType"] = "dynamic";
        melt["ItemResource"] = "GameItems/Common/IceToWaterAnim/IceToWater_1.png";
        melt["ItemDensity"] = "5";
        IceMelt* item = new IceMelt();
        item->Init(melt, m_pLayer);
        // As a child, the melting piece is reached by whatever is passed down the family, such as
        // Dismiss or a black hole. The weld below makes it move with the ice.
        AttachChildGameItem(item);
        if (item->m_pBody)
            JointFactory::CreateItemWeld(m_pBody, item->m_pBody, item->m_pBody->GetWorldCenter(),
                                         m_strItemName + "_" + item->m_strItemName + "_" + "IceMeltJoint");
        return;
    }

    SoundManager::Instance()->playSound(SoundManager::SOUND_BURN);
    const float angle = m_pBody->GetAngle();
    const float c = std::cos(angle), s = std::sin(angle);
    for (int i = 0; i < 3; ++i) {
        const float r1 = RandomFraction();
        const float r2 = RandomFraction();
        // A third of the shown width, one share for each flame.
        const float spread = picture.width * m_fWidthScaleRatio * 0.33f;
        // Each flame gets a random place within its own third, so they never bunch up. At a shown
        // width of 100 the spread is 33, and flame 0 lands between -49.5 and -16.5, flame 1
        // between -16.5 and 16.5, flame 2 between 16.5 and 49.5.
        const float ox = (r1 + i - 1.5f) * spread;
        // Up to a quarter of the shown height above or below the centre: 10 points either way for
        // a height of 40.
        const float oy = (r2 - 0.5f) * 0.5f * picture.height * m_fHeightScaleRatio;
        // The offset is turned with the item, but the lift is added afterwards, so flames rise
        // straight up however the item lies. With the item at 90 degrees, an offset of (30, 0)
        // becomes (0, 30 + 28.42).
        const float dx = ox * c - oy * s;
        const float dy = ox * s + oy * c + FIRE_LIFT;

        PropMap fire;
        fire["x"] = Utils::ftoa(centre.x * PTM + dx);
        fire["y"] = Utils::ftoa(centre.y * PTM + dy);
        fire["angle"] = "0";
        fire["width"] = "3";
        fire["height"] = "3";
        fire["ItemZOrder"] = Utils::itoa(GameConstants::APPLE_ZORDER + 1);
        fire["WidthScaleRatio"] = Utils::ftoa(m_fWidthScaleRatio * 0.7f);
        fire["HeightScaleRatio"] = Utils::ftoa(m_fHeightScaleRatio * 0.7f);
        // The index keeps the names apart: Log_2 asks for Log_2_Fire_0 to Log_2_Fire_2.
        fire["ItemName"] = m_strItemName + "_" + "Fire" + "_" + Utils::itoa(i);
        fire["ItemBodyType"] = "dynamic";
        fire["ItemResource"] = "GameItems/Common/Fire/Fire_1.png";
        fire["ItemDensity"] = "5";
        Fire* flame = new Fire();
        flame->Init(fire, m_pLayer);
        AttachChildGameItem(flame);
        // The three flames share one registry name: the registry keeps the last weld, the other two
        // go with the bodies.
        if (flame->m_pBody)
            JointFactory::CreateItemWeld(m_pBody, flame->m_pBody, flame->m_pBody->GetWorldCenter(),
                                         m_strItemName + "_" + flame->m_strItemName + "_" + "FireJoint");
    }
}

// Advances the burn clock and derives the look from it, so the fading is even whatever the frame
// rate. At the end the item is only marked for destruction.
void GameItem::UpdateForBurning(float dt) {
    m_fBurnTime += dt;
    if (m_fBurnTime >= BURN_OUT_TIME) {
        m_bShouldBeDestroyed = true;
        return;
    }
    const float fade = 255.f * m_fBurnTime / BURN_OUT_TIME;
    if (m_strItemName.find("Ice") != std::string::npos) {
        // Opacity falls evenly from 255 to 0; at half the time it is 127.
        SetOpacity(static_cast<int>(255.f - fade));
    } else if (m_pSprite) {
        // The extra 50 keeps wood at full brightness for about the first fifth of the time and
        // leaves it dark grey, not black, at the end. Halfway the value is 177.
        const int c = std::min(255, static_cast<int>(255.f - fade + 50.f));
        m_pSprite->setColor(engine::Color3B(uint8_t(c), uint8_t(c), uint8_t(c)));
    }
}

// Builds the endless flame animation on the first call and keeps it for later ones.
void GameItem::CreateFireAction() {
    if (m_pFireAction) return;
    engine::Animation* animation = engine::Animation::create();
    animation->setDelayPerUnit(0.09f);
    // Frames are numbered from 1; one missing from the cache is left out, which shortens the loop
    // by 0.09 seconds.
    for (int i = 1; i <= FIRE_ANIM_FRAME_COUNT; ++i)
        if (engine::SpriteFrame* frame =
                engine::SpriteFrameCache::getInstance()->spriteFrameByName("Fire_" + Utils::itoa(i) + ".png"))
            animation->addSpriteFrame(frame);
    engine::RepeatForever* repeat = engine::RepeatForever::create(engine::Animate::create(animation));
    m_pFireAction = engine::Speed::create(repeat, 1.0f);
    // The extra reference keeps the action alive after this call, so it must be released when the
    // item gives the action up.
    m_pFireAction->retain();
}
