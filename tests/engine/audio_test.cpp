/*
 * Checks the contract of the audio interface against the backend that plays nothing and records
 * what it was asked. The fixture installs a fresh SilentAudio in the shared Audio holder before
 * each test and removes it afterwards, so no log, volume or music state carries over. The tests
 * drive the backend and then read its request log or its getters. The last one swaps in a backend
 * of another type to show when the silent one can be reached.
 */
#include <engine/Audio.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using engine::Audio;
using engine::SilentAudio;

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override { Audio::setBackend(std::make_unique<SilentAudio>()); }
    void TearDown() override { Audio::setBackend(nullptr); }
};

TEST_F(AudioTest, SilentBackendRecordsEveryRequest) {
    engine::AudioBackend* a = Audio::backend();
    a->preloadEffect("Sounds/x.ogg");
    unsigned first = a->playEffect("Sounds/x.ogg", false);
    unsigned second = a->playEffect("Sounds/y.ogg", true);
    a->setEffectsVolume(0.5f);
    a->playBackgroundMusic("Sounds/m.ogg", true);
    a->pauseBackgroundMusic();
    a->resumeBackgroundMusic();
    a->setBackgroundMusicVolume(0.7f);
    a->stopAllEffects();
    // Zero is not a valid id for a started effect, and two starts must be told apart so that one
    // can be stopped alone.
    EXPECT_NE(first, 0u);
    EXPECT_NE(first, second);
    // The log keeps call order, appends "loop" when looping was asked for, and writes volumes with
    // two decimals, so 0.5f becomes 0.50.
    EXPECT_EQ(Audio::silent()->requests(),
              (std::vector<std::string>{
                  "preloadEffect Sounds/x.ogg", "playEffect Sounds/x.ogg", "playEffect Sounds/y.ogg loop",
                  "setEffectsVolume 0.50", "playBackgroundMusic Sounds/m.ogg loop", "pauseBackgroundMusic",
                  "resumeBackgroundMusic", "setBackgroundMusicVolume 0.70", "stopAllEffects"}));
    Audio::silent()->clearRequests();
    EXPECT_TRUE(Audio::silent()->requests().empty());
}

TEST_F(AudioTest, MusicPausesOnlyWhenPlayingAndResumesOnlyWhenPaused) {
    SilentAudio* s = Audio::silent();
    s->resumeBackgroundMusic();  // nothing was paused
    EXPECT_FALSE(s->isBackgroundMusicPlaying());
    s->pauseBackgroundMusic();  // nothing plays
    EXPECT_FALSE(s->isMusicPaused());

    s->playBackgroundMusic("Sounds/m.ogg", true);
    EXPECT_TRUE(s->isBackgroundMusicPlaying());
    EXPECT_EQ(s->currentMusic(), "Sounds/m.ogg");
    s->pauseBackgroundMusic();
    EXPECT_FALSE(s->isBackgroundMusicPlaying());
    EXPECT_TRUE(s->isMusicPaused());
    s->resumeBackgroundMusic();
    EXPECT_TRUE(s->isBackgroundMusicPlaying());
    EXPECT_FALSE(s->isMusicPaused());

    s->pauseBackgroundMusic();
    s->playBackgroundMusic("Sounds/m.ogg", true);  // starting again clears the pause
    EXPECT_TRUE(s->isBackgroundMusicPlaying());
    EXPECT_FALSE(s->isMusicPaused());

    s->stopBackgroundMusic();
    s->resumeBackgroundMusic();  // stopped music stays stopped
    EXPECT_FALSE(s->isBackgroundMusicPlaying());
}

TEST_F(AudioTest, VolumesStayBetweenZeroAndOne) {
    SilentAudio* s = Audio::silent();
    s->setEffectsVolume(1.5f);
    EXPECT_EQ(s->getEffectsVolume(), 1.f);
    // NaN fails every ordered comparison, so a plain range check could let it through. It has to
    // come out as 0.
    s->setEffectsVolume(NAN);
    EXPECT_EQ(s->getEffectsVolume(), 0.f);
    s->setBackgroundMusicVolume(-2.f);
    EXPECT_EQ(s->getBackgroundMusicVolume(), 0.f);
    // The log holds the clamped value, 0.00, and not the -2 that was passed in.
    EXPECT_EQ(s->requests().back(), "setBackgroundMusicVolume 0.00");
}

// A do-nothing backend unrelated to SilentAudio, needed so that Audio::silent() has something it
// must refuse to return.
struct NotSilent : engine::AudioBackend {
    void preloadEffect(const std::string&) override {}
    unsigned playEffect(const std::string&, bool) override { return 0; }
    void stopEffect(unsigned) override {}
    void stopAllEffects() override {}
    void pauseAllEffects() override {}
    void resumeAllEffects() override {}
    void setEffectsVolume(float) override {}
    float getEffectsVolume() const override { return 1.f; }
    void preloadBackgroundMusic(const std::string&) override {}
    void playBackgroundMusic(const std::string&, bool) override {}
    void stopBackgroundMusic() override {}
    void pauseBackgroundMusic() override {}
    void resumeBackgroundMusic() override {}
    bool isBackgroundMusicPlaying() const override { return false; }
    void setBackgroundMusicVolume(float) override {}
    float getBackgroundMusicVolume() const override { return 1.f; }
};

TEST_F(AudioTest, InstalledBackendReplacesTheSilentOne) {
    Audio::setBackend(std::make_unique<NotSilent>());
    EXPECT_EQ(Audio::silent(), nullptr);
    Audio::setBackend(nullptr);  // back to a fresh silent backend
    // Asserted rather than expected, because the next line dereferences the pointer.
    ASSERT_NE(Audio::silent(), nullptr);
    EXPECT_TRUE(Audio::silent()->requests().empty());
}

}  // namespace
