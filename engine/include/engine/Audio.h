#pragma once
// Audio: effects (several at once, one shared volume) and one background-music channel.
// `Audio` forwards to a backend: the SDL2_mixer one on hosts with a sound device, or the silent one,
// which plays nothing and records every request for tests.

#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual void preloadEffect(const std::string& path) = 0;
    // Returns an effect id (0 when nothing could be played).
    virtual unsigned playEffect(const std::string& path, bool loop) = 0;
    virtual void stopEffect(unsigned id) = 0;
    virtual void stopAllEffects() = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    virtual void setEffectsVolume(float volume) = 0;  // 0..1
    virtual float getEffectsVolume() const = 0;

    virtual void preloadBackgroundMusic(const std::string& path) = 0;
    virtual void playBackgroundMusic(const std::string& path, bool loop) = 0;  // from the start
    virtual void stopBackgroundMusic() = 0;
    virtual void pauseBackgroundMusic() = 0;
    virtual void resumeBackgroundMusic() = 0;  // where it was paused
    virtual bool isBackgroundMusicPlaying() const = 0;
    virtual void setBackgroundMusicVolume(float volume) = 0;  // 0..1
    virtual float getBackgroundMusicVolume() const = 0;
};

// Plays nothing; keeps a line per request ("playEffect Sounds/x.ogg", "pauseBackgroundMusic", ...)
// and the music state, so tests can see what the game asked for.
class SilentAudio : public AudioBackend {
public:
    void preloadEffect(const std::string& path) override;
    unsigned playEffect(const std::string& path, bool loop) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void setEffectsVolume(float volume) override;
    float getEffectsVolume() const override { return m_effectsVolume; }
    void preloadBackgroundMusic(const std::string& path) override;
    void playBackgroundMusic(const std::string& path, bool loop) override;
    void stopBackgroundMusic() override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    bool isBackgroundMusicPlaying() const override { return m_musicPlaying; }
    void setBackgroundMusicVolume(float volume) override;
    float getBackgroundMusicVolume() const override { return m_musicVolume; }

    const std::vector<std::string>& requests() const { return m_requests; }
    void clearRequests() { m_requests.clear(); }
    const std::string& currentMusic() const { return m_music; }
    bool isMusicPaused() const { return m_musicPaused; }

private:
    std::vector<std::string> m_requests;
    std::string m_music;
    bool m_musicPlaying = false;
    bool m_musicPaused = false;
    float m_effectsVolume = 1.f;
    float m_musicVolume = 1.f;
    unsigned m_nextId = 1;
};

class Audio {
public:
    // The backend in use; a SilentAudio until a host installs another.
    static AudioBackend* backend();
    // nullptr puts a fresh SilentAudio back.
    static void setBackend(std::unique_ptr<AudioBackend> backend);
    // The backend as SilentAudio, or nullptr when another is installed.
    static SilentAudio* silent();
};

}  // namespace engine
