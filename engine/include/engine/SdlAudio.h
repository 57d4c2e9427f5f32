#pragma once
// The SDL2_mixer audio backend: Ogg Vorbis effects mixed on several channels with one shared
// effects volume, and one streamed background-music track (loops from the start, pauses and
// resumes where it was paused). Files are read through FileUtils, so asset search paths apply.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Audio.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace engine {

class SdlAudio : public AudioBackend {
public:
    // Opens the audio device. nullptr (and one log line) when there is no device; the caller then
    // keeps the silent backend.
    static std::unique_ptr<SdlAudio> open(int channels = 16);
    // Opens the device and installs the backend with Audio::setBackend when it opens; otherwise
    // logs and leaves the silent backend in place. Returns whether the SDL backend is in use.
    static bool installIfAvailable();
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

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
    bool isBackgroundMusicPlaying() const override;
    void setBackgroundMusicVolume(float volume) override;
    float getBackgroundMusicVolume() const override { return m_musicVolume; }

    // Introspection for hosts and tests.
    bool isEffectPlaying(unsigned id) const;
    int playingEffectCount() const;
    bool isBackgroundMusicPaused() const;
    // Seconds into the current music track; -1 when nothing is loaded or the format cannot tell.
    double getBackgroundMusicPosition() const;
    const std::string& currentMusic() const { return m_musicPath; }
    const std::string& deviceDriver() const { return m_driver; }

private:
    SdlAudio() = default;
    Mix_Chunk* chunkFor(const std::string& path);
    bool loadMusic(const std::string& path);
    void freeMusic();

    std::map<std::string, Mix_Chunk*> m_chunks;  // decoded effects; null for files that failed
    std::vector<unsigned> m_channelIds;          // effect id playing on each channel (0: none)
    unsigned m_nextId = 1;
    float m_effectsVolume = 1.f;

    Mix_Music* m_music = nullptr;
    std::string m_musicPath;
    std::string m_musicData;  // streamed from memory, so it lives as long as the music
    float m_musicVolume = 1.f;
    bool m_musicPaused = false;
    std::string m_driver;
};

}  // namespace engine
