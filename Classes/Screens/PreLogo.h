#pragma once
// The logo sequence shown once at start-up: a line sweeps across, the logo animates, the studio
// and game pictures fade in, glows pulse, everything fades out, and the cover follows.
//
//   engine::Scene* scene = engine::Scene::create();
//   scene->addChild(PreLogo::create());            // or simply PreLogo::scene()

#include "engine/Scene.h"

namespace engine {
class Action;
class Sprite;
}  // namespace engine

class PreLogo : public engine::Layer {
public:
    static constexpr float TICK_INTERVAL = 0.01f;  // seconds between timeline ticks
    static constexpr float MAX_TICK = 0.05f;       // a longer frame advances the timeline by this much

    static PreLogo* create();
    // A new scene holding a new logo screen.
    static engine::Scene* scene();

    PreLogo();
    ~PreLogo() override;
    bool init() override;
    void onExit() override;
    // The back key is ignored while the logo shows.
    void onBackKey() override {}

    void reset();
    void createLogoAnimation();
    void updateLogic(float dt);

    // ---- state, read by tests and tools ----
    int GetElapsedMs() const { return m_nElapsedMs; }
    float GetLineX() const { return m_fLineX; }
    float GetLineAlpha() const { return m_fLineAlpha; }
    float GetLogoAlpha() const { return m_fLogoAlpha; }
    float GetStudioAlpha() const { return m_fStudioAlpha; }
    float GetGameAlpha() const { return m_fGameAlpha; }
    float GetLightAlpha() const { return m_fLightAlpha; }
    bool IsLogoStarted() const { return m_bLogoStarted; }
    bool IsSheetsPending() const { return m_bSheetsPending; }

    static const char* const LOGO_PLIST;
    static const char* const LOGO_TEXTURE;

private:
    void updatePictures();

    engine::Action* m_pLogoAction;  // retained
    int m_nElapsedMs;
    float m_fLineX;
    float m_fLineY;
    float m_fLogoX, m_fLogoY;
    float m_fStudioX, m_fStudioY;
    float m_fGameX, m_fGameY;
    float m_fLineAlpha;
    float m_fLogoAlpha;
    float m_fStudioAlpha;
    float m_fGameAlpha;
    float m_fLightAlpha;
    bool m_bLogoStarted;
    bool m_bSheetsPending;

    int m_nWidth;  // window size in whole points
    int m_nHeight;

    engine::Sprite* m_pLine;
    engine::Sprite* m_pLogo;
    engine::Sprite* m_pStudio;
    engine::Sprite* m_pGame;
    engine::Sprite* m_pLogoLight;
    engine::Sprite* m_pStudioLight;
    engine::Sprite* m_pGameLight;
};
