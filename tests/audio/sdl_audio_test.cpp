// The SDL2_mixer backend on SDL's dummy driver: it opens without a sound card, mixes real Ogg
// Vorbis files, and keeps the effect and music semantics the game relies on.

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "engine/Audio.h"
#include "engine/Log.h"
#include "engine/SdlAudio.h"

namespace {

using engine::Audio;
using engine::SdlAudio;

// Ogg files made once per run in a temporary directory.
class SoundFiles {
public:
    // The files are made on the first call and removed by the destructor when the program ends, so
    // all tests share one set.
    static SoundFiles& get() {
        static SoundFiles files;
        return files;
    }
    bool ok() const { return m_ok; }
    std::string effect() const { return m_dir + "beep.ogg"; }
    std::string music() const { return m_dir + "tune.ogg"; }
    std::string damaged() const { return m_dir + "damaged.ogg"; }
    std::string missing() const { return m_dir + "nowhere.ogg"; }

private:
    // Each failure leaves m_ok false, which SetUp turns into a failed test instead of a confusing
    // playback error.
    SoundFiles() {
        // mkdtemp writes the unique name over the six X's, hence the writable string.
        std::string tmpl = (std::filesystem::temp_directory_path() / "ta2-audio-XXXXXX").string();
        char* made = ::mkdtemp(tmpl.data());
        if (!made) return;
        m_dir = std::string(made) + "/";
        // Short enough to end by itself within a test, loud enough for the peak test.
        std::string beep = "sox -q -n -r 44100 -c 2 '" + effect() + "' synth 0.4 sine 880 vol 0.8";
        std::string tune = "sox -q -n -r 44100 -c 2 '" + music() + "' synth 6 sine 330 vol 0.5";
        m_ok = std::system(beep.c_str()) == 0 && std::system(tune.c_str()) == 0;
        // Begins with the bytes that open an Ogg page, so the damage shows only once a decoder
        // reads on.
        std::ofstream(damaged(), std::ios::binary) << "OggS but not really an Ogg stream at all";
    }
    ~SoundFiles() {
        std::error_code ec;
        // The error_code form reports trouble without throwing, which a destructor must not do; an
        // empty name means no folder was made.
        if (!m_dir.empty()) std::filesystem::remove_all(m_dir, ec);
    }
    std::string m_dir;
    bool m_ok = false;
};

// Loudest sample the mixer produced since the last reset.
std::atomic<int> g_peak{0};
// Runs on SDL's audio thread after each mix, hence the atomic peak. len counts bytes and the
// samples are 16-bit, so 4096 bytes hold 2048 samples; widening to int lets abs take -32768.
void SDLCALL measurePeak(void*, Uint8* stream, int len) {
    const Sint16* samples = reinterpret_cast<const Sint16*>(stream);
    int peak = 0;
    for (int i = 0; i < len / 2; ++i) peak = std::max(peak, std::abs(int(samples[i])));
    if (peak > g_peak.load()) g_peak.store(peak);
}

// Polls until `done` holds, for at most `seconds` (the dummy driver mixes in real time).
bool waitFor(const std::function<bool()>& done, double seconds) {
    // One poll every 10 ms: 5 seconds make 500 tries, with a last one after the loop.
    for (int i = 0; i < int(seconds * 100); ++i) {
        if (done()) return true;
        SDL_Delay(10);
    }
    return done();
}

class SdlAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_TRUE(SoundFiles::get().ok()) << "sox could not make the test sounds";
        // Eight channels, the number the volume test walks through.
        audio = SdlAudio::open(8);
        ASSERT_NE(audio, nullptr) << "the dummy audio driver did not open";
        // Cleared before the callback is installed, so an earlier test's sound cannot count here.
        g_peak = 0;
        Mix_SetPostMix(measurePeak, nullptr);
    }
    void TearDown() override {
        // The callback is taken out before the backend it listens to goes away.
        Mix_SetPostMix(nullptr, nullptr);
        audio.reset();
    }
    std::unique_ptr<SdlAudio> audio;
};

TEST_F(SdlAudioTest, OpensOnTheDummyDriverAndMixesAnEffect) {
    EXPECT_EQ(audio->deviceDriver(), "dummy");
    unsigned id = audio->playEffect(SoundFiles::get().effect(), false);
    ASSERT_NE(id, 0u);
    EXPECT_TRUE(audio->isEffectPlaying(id));
    // The beep is made at 0.8 of full scale, about 26000 of 32767, so 10000 tells sound from
    // silence with room to spare.
    EXPECT_TRUE(waitFor([] { return g_peak.load() > 10000; }, 5.0)) << "peak " << g_peak.load();
    // A one-shot effect ends by itself.
    EXPECT_TRUE(waitFor([&] { return !audio->isEffectPlaying(id); }, 5.0));
}

TEST_F(SdlAudioTest, SeveralEffectsPlayAtOnceAndStopByIdOrAll) {
    const std::string beep = SoundFiles::get().effect();
    // Looping effects, so the counts below change only through the stop calls.
    unsigned a = audio->playEffect(beep, true);
    unsigned b = audio->playEffect(beep, true);
    unsigned c = audio->playEffect(beep, true);
    ASSERT_TRUE(a && b && c);
    EXPECT_TRUE(a != b && b != c && a != c);
    EXPECT_EQ(audio->playingEffectCount(), 3);
    audio->stopEffect(b);
    EXPECT_FALSE(audio->isEffectPlaying(b));
    EXPECT_TRUE(audio->isEffectPlaying(a));
    EXPECT_EQ(audio->playingEffectCount(), 2);
    audio->stopEffect(b);  // again: nothing else stops
    EXPECT_EQ(audio->playingEffectCount(), 2);
    audio->stopAllEffects();
    EXPECT_EQ(audio->playingEffectCount(), 0);
}

TEST_F(SdlAudioTest, OneEffectsVolumeForEveryChannel) {
    audio->setEffectsVolume(0.5f);
    EXPECT_FLOAT_EQ(audio->getEffectsVolume(), 0.5f);
    unsigned id = audio->playEffect(SoundFiles::get().effect(), true);
    ASSERT_NE(id, 0u);
    // -1 asks for the volume without changing it. Half of SDL_mixer's 128 is 64, and idle channels
    // must have it too.
    for (int ch = 0; ch < 8; ++ch) EXPECT_EQ(Mix_Volume(ch, -1), MIX_MAX_VOLUME / 2) << "channel " << ch;
    audio->setEffectsVolume(3.f);  // clamped
    EXPECT_FLOAT_EQ(audio->getEffectsVolume(), 1.f);
    audio->setEffectsVolume(std::nanf(""));  // ignored
    EXPECT_FLOAT_EQ(audio->getEffectsVolume(), 1.f);
}

TEST_F(SdlAudioTest, MusicLoopsPausesResumesWhereItWasAndRestartsFromTheTop) {
    const std::string tune = SoundFiles::get().music();
    audio->playBackgroundMusic(tune, true);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    EXPECT_EQ(audio->currentMusic(), tune);
    // Gets the music well away from 0, so the restart below can be told from playing on.
    ASSERT_TRUE(waitFor([&] { return audio->getBackgroundMusicPosition() > 0.3; }, 5.0));

    audio->pauseBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    EXPECT_TRUE(audio->isBackgroundMusicPaused());
    double pausedAt = audio->getBackgroundMusicPosition();
    SDL_Delay(200);
    EXPECT_DOUBLE_EQ(audio->getBackgroundMusicPosition(), pausedAt);  // holds still while paused

    audio->resumeBackgroundMusic();
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    ASSERT_TRUE(waitFor([&] { return audio->getBackgroundMusicPosition() > pausedAt + 0.1; }, 5.0));
    double resumedTo = audio->getBackgroundMusicPosition();
    EXPECT_LT(resumedTo, pausedAt + 3.0);  // went on from there, not from anywhere else

    audio->playBackgroundMusic(tune, true);  // again: from the start
    // pausedAt is above 0.3 s, so only a jump back to the start can be below it.
    EXPECT_LT(audio->getBackgroundMusicPosition(), pausedAt);
    audio->setBackgroundMusicVolume(0.25f);
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 4);
    audio->stopBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->resumeBackgroundMusic();  // nothing was paused: stays stopped
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
}

TEST_F(SdlAudioTest, MissingAndDamagedFilesPlayNothingAndAreReportedOnce) {
    int before = engine::errorLineCount();
    EXPECT_EQ(audio->playEffect(SoundFiles::get().missing(), false), 0u);
    EXPECT_EQ(audio->playEffect(SoundFiles::get().missing(), false), 0u);
    EXPECT_EQ(audio->playEffect(SoundFiles::get().damaged(), false), 0u);
    // Two failed plays of the missing file give one line and the damaged file another.
    EXPECT_EQ(engine::errorLineCount() - before, 2);
    audio->playBackgroundMusic(SoundFiles::get().damaged(), true);
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    // A good file still plays afterwards.
    EXPECT_NE(audio->playEffect(SoundFiles::get().effect(), false), 0u);
}

TEST(SdlAudioInstall, InstallsTheMixerBackendWhenTheDeviceOpens) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    // Starts from the silent backend so that the switch can be seen.
    Audio::setBackend(std::make_unique<engine::SilentAudio>());
    ASSERT_TRUE(SdlAudio::installIfAvailable());
    // silent() is null once another kind of backend is installed.
    EXPECT_EQ(Audio::silent(), nullptr);
    EXPECT_NE(dynamic_cast<SdlAudio*>(Audio::backend()), nullptr);
    // Puts the silent backend back, so later tests do not inherit the mixer.
    Audio::setBackend(std::make_unique<engine::SilentAudio>());
}

TEST(SdlAudioInstall, KeepsTheSilentBackendWithoutADevice) {
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    Audio::setBackend(std::make_unique<engine::SilentAudio>());
    // The driver name set above matches nothing, so opening fails and the backend from the line
    // before must still be there.
    EXPECT_FALSE(SdlAudio::installIfAvailable());
    EXPECT_NE(Audio::silent(), nullptr);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
}

}  // namespace
