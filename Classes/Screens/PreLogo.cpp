/*
 * Plays the start-up sequence from a single millisecond counter. Each scheduled tick of
 * updateLogic adds the elapsed time, moves the line and changes the fade factors by fixed time
 * marks, and updatePictures then copies those values to the sprites. The pictures are created
 * hidden and appear only when their factor or start flag says so. Near the end the cover's
 * resources are requested, and the scene is replaced when the logo has faded to nothing, about 4.8
 * s in.
 */
#include "PreLogo.h"

#include <cmath>

#include "CoverLayer.h"
#include "Items/VisioElement.h"
#include "ResourceManager.h"
#include "ScreenUtils.h"
#include "SoundManager.h"
#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"

const char* const PreLogo::LOGO_PLIST = "GameUI/loading/LogoAnimation.plist";
const char* const PreLogo::LOGO_TEXTURE = "GameUI/loading/LogoAnimation.png";

namespace {

float Clamp01(float value) {
    if (value < 0.f) return 0.f;
    if (value > 1.f) return 1.f;
    return value;
}

// Clamping first keeps the product within 0 to 255, the range of the byte. The fraction is cut
// off, so 0.5 gives 127.
uint8_t ToOpacity(float factor) {
    return static_cast<uint8_t>(Clamp01(factor) * 255.f);
}

engine::Sprite* HiddenPicture(engine::Sprite* sprite, float x, float y) {
    sprite->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    sprite->setPosition(engine::Vec2(x, y));
    sprite->setVisible(false);
    return sprite;
}

}  // namespace

PreLogo* PreLogo::create() {
    return ScreenUtils::CreateInitialised<PreLogo>();
}

// If the screen cannot be created, SceneWith receives null and the result is an empty scene.
engine::Scene* PreLogo::scene() {
    return ScreenUtils::SceneWith(create());
}

PreLogo::PreLogo()
    : m_pLogoAction(nullptr),
      m_nElapsedMs(0),
      m_fLineX(0.f),
      m_fLineY(0.f),
      m_fLogoX(0.f),
      m_fLogoY(0.f),
      m_fStudioX(0.f),
      m_fStudioY(0.f),
      m_fGameX(0.f),
      m_fGameY(0.f),
      m_fLineAlpha(1.f),
      m_fLogoAlpha(1.f),
      m_fStudioAlpha(0.f),
      m_fGameAlpha(0.f),
      m_fLightAlpha(0.f),
      m_bLogoStarted(false),
      m_bSheetsPending(true),
      m_nWidth(0),
      m_nHeight(0),
      m_pLine(nullptr),
      m_pLogo(nullptr),
      m_pStudio(nullptr),
      m_pGame(nullptr),
      m_pLogoLight(nullptr),
      m_pStudioLight(nullptr),
      m_pGameLight(nullptr) {}

// Gives back the reference taken in createLogoAnimation; the pointer stays null if no action was
// made.
PreLogo::~PreLogo() {
    if (m_pLogoAction) m_pLogoAction->release();
}

// Needs m_nWidth and m_nHeight to be set already. For a window of 480 x 320 the line starts at x
// -240, y 192, the logo stands at (240, 202), the studio picture at y 100 and the game picture at
// y 64.
void PreLogo::reset() {
    const int halfWidth = m_nWidth / 2;
    m_nElapsedMs = 0;
    m_fLineX = static_cast<float>(-halfWidth);
    m_fLineY = static_cast<float>(3 * m_nHeight / 5);
    m_fLogoX = static_cast<float>(halfWidth);
    m_fLogoY = m_fLineY + 10.f;
    m_fStudioX = static_cast<float>(halfWidth);
    m_fStudioY = static_cast<float>(m_nHeight) / 3.2f;
    m_fGameX = static_cast<float>(halfWidth);
    m_fGameY = static_cast<float>(m_nHeight / 5);
    m_fLineAlpha = 1.f;
    m_fLogoAlpha = 1.f;
    m_fStudioAlpha = 0.f;
    m_fGameAlpha = 0.f;
    m_fLightAlpha = 0.f;
    m_bLogoStarted = false;
    m_bSheetsPending = true;
}

bool PreLogo::init() {
    if (!engine::Layer::init()) return false;
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    m_nWidth = static_cast<int>(win.width);
    m_nHeight = static_cast<int>(win.height);
    // Has to come before the sprites are made, because they take their positions from the values
    // it sets.
    reset();

    // The logo sprite below is looked up by frame name, so its sheet must be registered first.
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(LOGO_PLIST);

    m_pLine = HiddenPicture(engine::Sprite::create("GameUI/loading/load_line.png"), m_fLineX, m_fLineY);
    addChild(m_pLine);
    m_pLogo = HiddenPicture(engine::Sprite::createWithSpriteFrameName("load_logo_1.png"), m_fLogoX, m_fLogoY);
    addChild(m_pLogo);
    // Called after m_pLogo exists, since it also positions and hides that sprite.
    createLogoAnimation();

    m_pStudio =
        HiddenPicture(engine::Sprite::create("GameUI/loading/load_vellumfox.png"), m_fStudioX, m_fStudioY);
    addChild(m_pStudio);
    m_pGame = HiddenPicture(engine::Sprite::create("GameUI/loading/load_game.png"), m_fGameX, m_fGameY);
    addChild(m_pGame);
    m_pLogoLight =
        HiddenPicture(engine::Sprite::create("GameUI/loading/load_logo_light.png"), m_fLogoX, m_fLogoY);
    addChild(m_pLogoLight);
    m_pStudioLight = HiddenPicture(engine::Sprite::create("GameUI/loading/load_vellumfox_light.png"),
                                   m_fStudioX, m_fStudioY);
    addChild(m_pStudioLight);
    m_pGameLight =
        HiddenPicture(engine::Sprite::create("GameUI/loading/load_game_light.png"), m_fGameX, m_fGameY);
    addChild(m_pGameLight);

    schedule(
        "updateLogic", [this](float dt) { updateLogic(dt); }, TICK_INTERVAL);
    setKeypadEnabled(true);
    SoundManager::Instance()->playSound(SoundManager::SOUND_LOGO);
    return true;
}

void PreLogo::createLogoAnimation() {
    if (m_pLogoAction) {
        m_pLogoAction->release();
        m_pLogoAction = nullptr;
    }
    VisioElement::CreateAnimationAction(5, "load_logo", 0.05f, false, &m_pLogoAction);
    // The action is not run until the line reaches the centre, many ticks later, so it is retained
    // to survive until then. A repeated call releases the earlier action first.
    if (m_pLogoAction) m_pLogoAction->retain();
    if (m_pLogo) {
        m_pLogo->setPosition(engine::Vec2(m_fLogoX, m_fLogoY));
        m_pLogo->setVisible(false);
    }
}

// The test below is written as a negated comparison so that a NaN step counts as zero too, just
// like a negative one.
void PreLogo::updateLogic(float dt) {
    // A frame that took long (or a broken clock) advances the timeline by at most one step.
    if (!(dt > 0.f)) dt = 0.f;
    if (dt > MAX_TICK) dt = MAX_TICK;
    // Whole milliseconds, truncated; the small bias keeps 0.01 s (not exact in binary) at 10 ms.
    const int d = static_cast<int>(static_cast<double>(dt) * 1000.0 + 1e-3);
    // Truncation would turn a step of 0.01 s, stored as slightly less, into 9 ms without the bias
    // above; with it the counter gains 10.
    m_nElapsedMs += d;
    const int t = m_nElapsedMs;

    if (t > 0) {
        // The line crosses the screen in 300 ms, stops at the centre and fades in another 300 ms;
        // the logo starts animating when it arrives.
        const int halfWidth = m_nWidth / 2;
        m_fLineX += static_cast<float>(m_nWidth * d / 300);
        if (m_fLineX >= static_cast<float>(halfWidth)) {
            m_fLineX = static_cast<float>(halfWidth);
            m_fLineAlpha = Clamp01(m_fLineAlpha - static_cast<float>(d) / 300.f);
            // The line stays at the centre on later ticks, so this flag is what keeps the
            // animation from being started again on each of them.
            if (!m_bLogoStarted) {
                m_bLogoStarted = true;
                if (m_pLogoAction && m_pLogo) m_pLogo->runAction(m_pLogoAction);
            }
        }
        // A full fade takes 500 ms; a 10 ms tick changes a factor by 0.02. The studio picture
        // therefore fades in from 1300 to 1800 ms and the game picture from 1800 to 2300 ms.
        const float step = static_cast<float>(d) / 500.f;
        if (t > 1300) m_fStudioAlpha = Clamp01(m_fStudioAlpha + step);
        if (t > 1800) m_fGameAlpha = Clamp01(m_fGameAlpha + step);
        // The glow rises until 2800 ms and then falls. A tick landing exactly on 2800 changes
        // nothing, so with 10 ms ticks it peaks at about 0.98 after 49 steps.
        if (t > 2300 && t < 2800) {
            m_fLightAlpha = Clamp01(m_fLightAlpha + step);
        } else if (t > 2800) {
            m_fLightAlpha = Clamp01(m_fLightAlpha - step);
        }
        // Done once, when the glow has faded and the pictures stand still. However long the call
        // takes, the next tick advances the timeline by at most 50 ms.
        if (t > 3300 && m_bSheetsPending) {
            m_bSheetsPending = false;
            ResourceManager::GetInstance()->switchScene(ResourceManager::SCENE_COVER);
        }
        // The test for a factor above zero makes the scene change happen once: after the tick that
        // reaches zero this block is not entered again.
        if (t > 4300 && m_fLogoAlpha > 0.f) {
            m_fLogoAlpha = Clamp01(m_fLogoAlpha - step);
            if (m_fLogoAlpha <= 0.f)
                engine::Director::getInstance()->replaceScene(CoverLayer::CreatCoverScene());
        }
    }
    updatePictures();
}

void PreLogo::updatePictures() {
    if (m_pLine) {
        m_pLine->setVisible(m_fLineAlpha > 0.f);
        m_pLine->setOpacity(ToOpacity(m_fLineAlpha));
        m_pLine->setPosition(engine::Vec2(m_fLineX, m_fLineY));
    }
    if (m_pLogo) {
        m_pLogo->setVisible(m_bLogoStarted);
        m_pLogo->setOpacity(ToOpacity(m_fLogoAlpha));
    }
    // While the logo fades out, everything else fades with it.
    auto show = [this](engine::Sprite* sprite, float factor) {
        if (sprite == nullptr) return;
        sprite->setVisible(factor > 0.f);
        // Until the logo starts to fade, each picture uses its own factor; from then on it takes
        // the logo's. The glows are back at zero by that time, so they stay hidden.
        sprite->setOpacity(ToOpacity(m_fLogoAlpha >= 1.f ? factor : m_fLogoAlpha));
    };
    show(m_pStudio, m_fStudioAlpha);
    show(m_pGame, m_fGameAlpha);
    show(m_pLogoLight, m_fLightAlpha);
    show(m_pStudioLight, m_fLightAlpha);
    show(m_pGameLight, m_fLightAlpha);
}

// Drops the logo sheet's frames before the texture they refer to. The logo's actions are stopped
// separately, because stopAllActions on the layer covers only the layer's own.
void PreLogo::onExit() {
    engine::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(LOGO_PLIST);
    engine::TextureCache* textures = engine::TextureCache::getInstance();
    textures->removeTextureForKey(LOGO_TEXTURE);
    textures->removeUnusedTextures();
    if (m_pLogo) m_pLogo->stopAllActions();
    stopAllActions();
    unscheduleAllSelectors();
    engine::Layer::onExit();
}
