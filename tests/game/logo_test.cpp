// The logo timeline: the sweep, the fades and glows, the sheet hand-over, the clamp of long frames,
// the ignored back key, and the cover at the end whatever the frame times.
#include "CoverLayer.h"
#include "PreLogo.h"
#include "ResourceManager.h"
#include "engine/SpriteFrameCache.h"
#include "menu_screens_support.h"

namespace {

using menus_test::MenuScreensTest;

class LogoTest : public MenuScreensTest {
protected:
    // A logo screen driven tick by tick, outside any scene.
    engine::RefPtr<PreLogo> makeLogo() { return engine::RefPtr<PreLogo>(PreLogo::create()); }
    static void ticks(PreLogo* logo, int n, float dt = 0.01f) {
        for (int i = 0; i < n; ++i) logo->updateLogic(dt);
    }
    // The cover is on its way: pending, or already running when nothing ran before it.
    static bool coverIsNext() {
        for (engine::Scene* scene : {director()->getNextScene(), director()->getRunningScene()})
            if (scene != nullptr && !scene->getChildren().empty() &&
                dynamic_cast<CoverLayer*>(scene->getChildren().front()) != nullptr)
                return true;
        return false;
    }
};

TEST_F(LogoTest, TimelineInTenMillisecondTicks) {
    engine::RefPtr<PreLogo> logo = makeLogo();
    ASSERT_TRUE(logo);
    EXPECT_TRUE(playedEffect("Sounds/logo.ogg"));
    EXPECT_FLOAT_EQ(logo->GetLineX(), -400.f);

    // 800 * 10 / 300 = 26 points a tick: the line reaches the centre in the 31st tick.
    ticks(logo.get(), 30);
    EXPECT_FLOAT_EQ(logo->GetLineX(), -400.f + 30 * 26);
    EXPECT_FALSE(logo->IsLogoStarted());
    ticks(logo.get(), 1);
    EXPECT_FLOAT_EQ(logo->GetLineX(), 400.f);
    EXPECT_TRUE(logo->IsLogoStarted());
    EXPECT_NEAR(logo->GetLineAlpha(), 1.f - 10.f / 300.f, 1e-5f);

    struct Step {
        int untilMs;
        float studio, game, light, logoAlpha;
        bool sheetsPending;
    } steps[] = {
        {1300, 0.f, 0.f, 0.f, 1.f, true},    // nothing but the line and the logo yet
        {1310, 0.02f, 0.f, 0.f, 1.f, true},  // the studio picture starts
        {1810, 1.f, 0.02f, 0.f, 1.f, true},  // the game picture starts
        {2800, 1.f, 1.f, 0.98f, 1.f, true},  // glows rise from 2300 to 2800 (exclusive)
        {3300, 1.f, 1.f, 0.f, 1.f, true},    // and fall again
        {3310, 1.f, 1.f, 0.f, 1.f, false},   // the cover's sheets are loaded once
        {4400, 1.f, 1.f, 0.f, 0.8f, false},  // everything fades with the logo
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.untilMs);
        ticks(logo.get(), (s.untilMs - logo->GetElapsedMs()) / 10);
        ASSERT_EQ(logo->GetElapsedMs(), s.untilMs);
        EXPECT_NEAR(logo->GetStudioAlpha(), s.studio, 1e-4f);
        EXPECT_NEAR(logo->GetGameAlpha(), s.game, 1e-4f);
        EXPECT_NEAR(logo->GetLightAlpha(), s.light, 1e-4f);
        EXPECT_NEAR(logo->GetLogoAlpha(), s.logoAlpha, 1e-4f);
        EXPECT_EQ(logo->IsSheetsPending(), s.sheetsPending);
        EXPECT_FALSE(coverIsNext());
    }
    EXPECT_EQ(ResourceManager::GetInstance()->getCurrentScene(), ResourceManager::SCENE_COVER);
    EXPECT_EQ(logo->GetLineAlpha(), 0.f);
    ticks(logo.get(), 41);  // 0.8 more to fade: 40 ticks, plus one for rounding
    EXPECT_EQ(logo->GetLogoAlpha(), 0.f);
    EXPECT_TRUE(coverIsNext());
}

TEST_F(LogoTest, ALongFrameAdvancesAtMostFiftyMilliseconds) {
    struct Case {
        float dt;
        int ms;
    } cases[] = {{0.5f, 50}, {0.05f, 50}, {0.0166667f, 16}, {-1.f, 0}, {std::nanf(""), 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dt);
        engine::RefPtr<PreLogo> logo = makeLogo();
        logo->updateLogic(c.dt);
        EXPECT_EQ(logo->GetElapsedMs(), c.ms);
        EXPECT_FLOAT_EQ(logo->GetLineX(), -400.f + static_cast<float>(800 * c.ms / 300));
    }
}

TEST_F(LogoTest, AlwaysEndsOnTheCover) {
    struct Case {
        const char* name;
        float dt;
        int minFrames;  // the cover cannot come earlier than about 4.8 s of timeline
    } cases[] = {{"sixty frames a second", 1.f / 60.f, 4800 / 16}, {"one frame a second", 1.f, 4800 / 50}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        director()->reset();
        show(PreLogo::scene());
        ASSERT_NE(runningLayer<PreLogo>(), nullptr);

        // The back key does nothing while the logo shows.
        director()->queueBackKey();
        frames(1);
        EXPECT_FALSE(director()->isEnded());

        int n = 2;
        while (runningLayer<CoverLayer>() == nullptr && n < 2000) {
            frames(1, c.dt);
            ++n;
        }
        ASSERT_NE(runningLayer<CoverLayer>(), nullptr);
        EXPECT_GE(n, c.minFrames);
        EXPECT_LE(n, c.minFrames + 20);
        EXPECT_FALSE(engine::SpriteFrameCache::getInstance()->isSheetLoaded(PreLogo::LOGO_PLIST))
            << "the logo's frames are gone with it";
    }
}

}  // namespace
