// The sound table, its routing to effects or music, the focus and sound-switch gates, and the
// music's pause and resume.
#include <gtest/gtest.h>

#include <memory>

#include "GameStatus.h"
#include "JniUtils.h"
#include "SoundManager.h"
#include "engine/Audio.h"

namespace {

// Read while the test program starts, before any test touches it.
const bool kFocusWhenLoaded = JniUtils::s_bWindowHasFocus;

using Lines = std::vector<std::string>;

// Checks SoundManager by the text of the requests it sends to a silent audio backend, which
// records them in order. The fixture installs a new backend, initialises the manager on it and
// opens both gates, window focus and the sound switch. A test then makes a call and compares
// take() with the exact lines it expects, so an extra request fails as surely as a missing one.
// SoundManager is a single shared instance, so its current music and pause flag last from test to
// test until init() clears them.
class SoundManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_savedFocus = JniUtils::s_bWindowHasFocus;
        m_savedSound = GameStatus::s_PlaySound;
        engine::Audio::setBackend(std::make_unique<engine::SilentAudio>());
        // Comes after the new backend, which has to receive the preloads, and also forgets any
        // music an earlier test left current or paused.
        sound()->init();
        // Removes the preload lines, so each test starts with an empty list.
        audio()->clearRequests();
        JniUtils::s_bWindowHasFocus = true;
        GameStatus::s_PlaySound = true;
    }
    void TearDown() override {
        JniUtils::s_bWindowHasFocus = m_savedFocus;
        GameStatus::s_PlaySound = m_savedSound;
        // Leaves a new backend behind, so no volume or playing music reaches the tests that
        // follow.
        engine::Audio::setBackend(std::make_unique<engine::SilentAudio>());
    }

    static SoundManager* sound() { return SoundManager::Instance(); }
    // Asked for on each use and not kept, because setBackend() takes ownership of a new object and
    // a stored pointer would still refer to the old one.
    static engine::SilentAudio* audio() { return engine::Audio::silent(); }
    // The requests since the last call.
    static Lines take() {
        // Has to be a copy, since the next line empties the backend's own list.
        Lines lines = audio()->requests();
        audio()->clearRequests();
        return lines;
    }

    bool m_savedFocus = false;
    bool m_savedSound = true;
};

// One expected entry of the sound table. The value repeats the enum's number by hand, so inserting
// or reordering types is noticed instead of quietly shifting every sound after it.
struct TableRow {
    SoundManager::SoundType type;
    int value;
    const char* file;
    bool isEffect;
    float volume;
};

// Rows stand in value order, which the preload test also relies on. The background music is the
// one entry that is not an effect. Five effects differ from the usual volume of 0.7: three at 1.0,
// one at 0.4 and one at 0.55.
const TableRow kTable[] = {
    {SoundManager::SOUND_APPLE_OUT_WINDOW, 0, "Sounds/appleOutWindow.ogg", true, 0.7f},
    {SoundManager::SOUND_BALLOON, 1, "Sounds/balloon.ogg", true, 0.7f},
    {SoundManager::SOUND_BG_MUSIC, 2, "Sounds/bg_music.ogg", false, 0.7f},
    {SoundManager::SOUND_BREAK_IRON_CHAIN, 3, "Sounds/breakIronChain.ogg", true, 0.7f},
    {SoundManager::SOUND_BURN, 4, "Sounds/burn.ogg", true, 0.7f},
    {SoundManager::SOUND_BUTTON, 5, "Sounds/button.ogg", true, 0.7f},
    {SoundManager::SOUND_IRON_CHAIN, 6, "Sounds/ironChain.ogg", true, 0.7f},
    {SoundManager::SOUND_LOGO, 7, "Sounds/logo.ogg", true, 0.7f},
    {SoundManager::SOUND_MELT, 8, "Sounds/melt.ogg", true, 0.7f},
    {SoundManager::SOUND_MIRROR_TRANSPORT, 9, "Sounds/Mirrortransport.ogg", true, 0.7f},
    {SoundManager::SOUND_SHOOT, 10, "Sounds/shoot.ogg", true, 0.7f},
    {SoundManager::SOUND_ACTIVATE_CANNON, 11, "Sounds/sound_activate_cannon.ogg", true, 0.7f},
    {SoundManager::SOUND_APPLE_ATTRACTION, 12, "Sounds/sound_apple_attraction.ogg", true, 1.0f},
    {SoundManager::SOUND_BLACKHOLE_RAGDOLL, 13, "Sounds/sound_blackhole_ragdoll.ogg", true, 0.4f},
    {SoundManager::SOUND_BLACKHOLE_RAGDOLL_ABSORB, 14, "Sounds/sound_blackhole_ragdoll_absorb.ogg", true,
     1.0f},
    {SoundManager::SOUND_BOMB, 15, "Sounds/sound_bomb.ogg", true, 0.7f},
    {SoundManager::SOUND_BUBBLE, 16, "Sounds/sound_bubble.ogg", true, 0.7f},
    {SoundManager::SOUND_CANNON_ROLL, 17, "Sounds/sound_cannon_roll.ogg", true, 0.7f},
    {SoundManager::SOUND_NEW_LEVEL, 18, "Sounds/sound_new_level.ogg", true, 0.7f},
    {SoundManager::SOUND_PENETRATE, 19, "Sounds/sound_penetrate.ogg", true, 1.0f},
    {SoundManager::SOUND_REBOUND, 20, "Sounds/sound_rebound.ogg", true, 0.7f},
    {SoundManager::SOUND_SKIP_EFFECT, 21, "Sounds/sound_skip_effect.ogg", true, 0.7f},
    {SoundManager::SOUND_SPRING, 22, "Sounds/sound_spring.ogg", true, 0.55f},
    {SoundManager::SOUND_STAR, 23, "Sounds/sound_star.ogg", true, 0.7f},
    {SoundManager::SOUND_SWITCH, 24, "Sounds/sound_switch.ogg", true, 0.7f},
    {SoundManager::SOUND_WEB, 25, "Sounds/web.ogg", true, 0.7f},
    {SoundManager::SOUND_WIN, 26, "Sounds/win.ogg", true, 0.7f},
};

// The copy taken at start-up is used because the fixture changes the flag itself. Starting at
// false means that playSound stays silent until something reports focus.
TEST(SoundFocus, NoFocusWhenTheLibraryIsLoaded) {
    EXPECT_FALSE(kFocusWhenLoaded);
}

TEST_F(SoundManagerTest, TableInValueOrder) {
    // A type added to the enum without a row here stops the test at once.
    ASSERT_EQ(sizeof(kTable) / sizeof(kTable[0]), static_cast<size_t>(SoundManager::SOUND_TYPE_COUNT));
    for (const TableRow& row : kTable) {
        EXPECT_EQ(static_cast<int>(row.type), row.value) << row.file;
        const SoundManager::SoundItem* item = sound()->GetSoundItem(row.value);
        // Stops before a missing entry would be dereferenced.
        ASSERT_NE(item, nullptr) << row.file;
        EXPECT_EQ(item->m_strFileName, row.file);
        EXPECT_EQ(item->m_bIsEffect, row.isEffect) << row.file;
        EXPECT_FLOAT_EQ(item->m_fVolume, row.volume) << row.file;
        // The flag is false for the music as well, although it is played with "loop": looping
        // comes from the music path and not from this field.
        EXPECT_FALSE(item->m_bLoop) << row.file;
    }
    // The valid values are 0 to 26, so -1 and 27 are the nearest ones outside and must give null.
    EXPECT_EQ(sound()->GetSoundItem(-1), nullptr);
    EXPECT_EQ(sound()->GetSoundItem(27), nullptr);
}

// Music is started and paused first, so that there is state for init() to clear; without that the
// last two checks would hold anyway. It also shows that init() can run a second time and preloads
// everything again.
TEST_F(SoundManagerTest, InitPreloadsEverySoundInOrderAndForgetsTheMusic) {
    sound()->playSound(SoundManager::SOUND_BG_MUSIC);
    sound()->pauseBackGround();
    take();
    EXPECT_TRUE(sound()->init());
    Lines want;
    for (const TableRow& row : kTable)
        want.push_back(std::string(row.isEffect ? "preloadEffect " : "preloadBackgroundMusic ") + row.file);
    // Compares the whole list, so order, number and the kind of preload must all match the table.
    EXPECT_EQ(take(), want);
    // -1 stands for no current music.
    EXPECT_EQ(sound()->GetCurrentMusic(), -1);
    EXPECT_FALSE(sound()->getBGMusicPaused());
}

// The backend has one volume for all effects, so each effect sets its own before it plays. Shoot
// sets 0.70, the apple attraction then raises it to 1.00, and the spring lowers it to 0.55. An
// effect that is still sounding shares the change.
TEST_F(SoundManagerTest, EffectsSetTheSharedVolumeThenPlayOnce) {
    sound()->playSound(SoundManager::SOUND_SHOOT);
    EXPECT_EQ(take(), (Lines{"setEffectsVolume 0.70", "playEffect Sounds/shoot.ogg"}));
    // A full-volume effect while a 0.7 one may still sound: the one volume goes to 1.
    sound()->playSound(SoundManager::SOUND_APPLE_ATTRACTION);
    EXPECT_EQ(take(), (Lines{"setEffectsVolume 1.00", "playEffect Sounds/sound_apple_attraction.ogg"}));
    EXPECT_FLOAT_EQ(audio()->getEffectsVolume(), 1.f);
    sound()->playSound(SoundManager::SOUND_SPRING);
    EXPECT_EQ(take(), (Lines{"setEffectsVolume 0.55", "playEffect Sounds/sound_spring.ogg"}));
}

// The first four cases close one gate at a time, for an effect and for music; the last three keep
// both open and pass a type that has no entry. In all of them not even a volume request may go
// out.
TEST_F(SoundManagerTest, GatesLetNothingThrough) {
    struct Case {
        const char* name;
        bool focus, soundOn;
        // A plain integer, so that the table can also hold numbers that are not in the enum, such
        // as -7.
        int type;
    } cases[] = {
        {"no focus, effect", false, true, SoundManager::SOUND_LOGO},
        {"no focus, music", false, true, SoundManager::SOUND_BG_MUSIC},
        {"sound off, effect", true, false, SoundManager::SOUND_BUTTON},
        {"sound off, music", true, false, SoundManager::SOUND_BG_MUSIC},
        {"no sound", true, true, SoundManager::SOUND_NONE},
        {"past the table", true, true, SoundManager::SOUND_TYPE_COUNT},
        {"below the table", true, true, -7},
    };
    for (const Case& c : cases) {
        // Both gates are set anew for each case, so none inherits a closed one.
        JniUtils::s_bWindowHasFocus = c.focus;
        GameStatus::s_PlaySound = c.soundOn;
        sound()->playSound(static_cast<SoundManager::SoundType>(c.type));
        EXPECT_EQ(take(), Lines{}) << c.name;
    }
    // Refused music must not be remembered as current either, or later calls would act on music
    // that never started.
    EXPECT_EQ(sound()->GetCurrentMusic(), -1);
}

// A request without focus is dropped and not queued: once focus is there, only the new sound goes
// out and the logo does not follow.
TEST_F(SoundManagerTest, SoundRequestedBeforeTheFocusIsNeverHeardLater) {
    JniUtils::s_bWindowHasFocus = false;
    sound()->playSound(SoundManager::SOUND_LOGO);
    JniUtils::s_bWindowHasFocus = true;
    sound()->playSound(SoundManager::SOUND_NEW_LEVEL);
    EXPECT_EQ(take(), (Lines{"setEffectsVolume 0.70", "playEffect Sounds/sound_new_level.ogg"}));
}

// The same request does three things depending on the state: it starts the music when none is
// current, restarts it while it plays, and resumes it when it is paused.
TEST_F(SoundManagerTest, MusicPausesResumesAndRestartsWhilePlaying) {
    sound()->playSound(SoundManager::SOUND_BG_MUSIC);
    EXPECT_EQ(take(),
              (Lines{"setBackgroundMusicVolume 0.70", "playBackgroundMusic Sounds/bg_music.ogg loop"}));
    EXPECT_EQ(sound()->GetCurrentMusic(), SoundManager::SOUND_BG_MUSIC);

    // A request while it plays starts it from the top again.
    sound()->playSound(SoundManager::SOUND_BG_MUSIC);
    EXPECT_EQ(take(),
              (Lines{"setBackgroundMusicVolume 0.70", "playBackgroundMusic Sounds/bg_music.ogg loop"}));

    sound()->pauseBackGround();
    EXPECT_EQ(take(), Lines{"pauseBackgroundMusic"});
    EXPECT_TRUE(sound()->getBGMusicPaused());
    EXPECT_TRUE(audio()->isMusicPaused());

    // Paused: the request resumes where it stopped.
    sound()->playSound(SoundManager::SOUND_BG_MUSIC);
    // The volume is set again on a resume too, and the pause flag is cleared, so a further request
    // would restart the music.
    EXPECT_EQ(take(), (Lines{"setBackgroundMusicVolume 0.70", "resumeBackgroundMusic"}));
    EXPECT_FALSE(sound()->getBGMusicPaused());
    EXPECT_TRUE(audio()->isBackgroundMusicPlaying());
}

// Effects are stopped for good, but the music is only paused and stays current. That is what lets
// the next request continue it instead of starting over.
TEST_F(SoundManagerTest, StopAllSoundPausesTheMusicSoTheNextRequestResumesIt) {
    sound()->playSound(SoundManager::SOUND_BG_MUSIC);
    sound()->playSound(SoundManager::SOUND_BURN);
    take();
    sound()->stopAllSound();
    EXPECT_EQ(take(), (Lines{"stopAllEffects", "pauseBackgroundMusic"}));
    EXPECT_TRUE(sound()->getBGMusicPaused());
    sound()->playSound(SoundManager::SOUND_BG_MUSIC);
    EXPECT_EQ(take(), (Lines{"setBackgroundMusicVolume 0.70", "resumeBackgroundMusic"}));
}

// The switch is looked at when a sound is requested, so turning it off blocks new requests but
// leaves running music alone. Silencing that takes a separate stopAllSound() call.
TEST_F(SoundManagerTest, TurningSoundOffStopsNothingAndTheMusicComesBackOnRequest) {
    sound()->playSound(SoundManager::SOUND_BG_MUSIC);
    take();
    GameStatus::s_PlaySound = false;
    sound()->playSound(SoundManager::SOUND_BG_MUSIC);
    EXPECT_EQ(take(), Lines{});
    EXPECT_TRUE(audio()->isBackgroundMusicPlaying());

    // Off, the pause dialog pauses the music; on again, the next request resumes it.
    sound()->stopAllSound();
    // Set before the request, which would otherwise be dropped. The pause made while the switch
    // was off has been remembered, so the music resumes.
    GameStatus::s_PlaySound = true;
    take();
    sound()->playSound(SoundManager::SOUND_BG_MUSIC);
    EXPECT_EQ(take(), (Lines{"setBackgroundMusicVolume 0.70", "resumeBackgroundMusic"}));
}

// Calls the effect and music halves directly, without going through playSound. Each has to cope by
// itself with a type that has no entry, such as 40, which lies beyond the 27 in the table.
TEST_F(SoundManagerTest, HalvesIgnoreTypesWithoutAnEntry) {
    sound()->playSoundEffect(SoundManager::SOUND_NONE);
    sound()->playBackground(static_cast<SoundManager::SoundType>(40));
    EXPECT_EQ(take(), Lines{});
}

}  // namespace
