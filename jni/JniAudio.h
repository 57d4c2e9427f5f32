#pragma once
// Sound on a Java host: the engine's audio backend whose effects and music are played by the host
// activity (on Android with the platform's sound pool and media player). Every request is a call
// of a static method of the activity class:
//
//   preloadEffect(String path)                          preloadBackgroundMusic(String path)
//   int playEffect(String path, boolean loop, float v)  playBackgroundMusic(String path, boolean loop)
//   stopEffect(int id)   stopAllEffects()               pauseBackgroundMusic()  resumeBackgroundMusic()
//   pauseAllEffects()    resumeAllEffects()             stopBackgroundMusic()
//   setEffectsVolume(float v)                           setBackgroundMusicVolume(float v)
//
// Paths are the files' full paths where the asset roots hold them, else the names as the game
// gives them. Volumes are 0..1. A host without one of the methods gets one log line for it, and
// that request is skipped from then on: the game stays silent, it never fails.

#include <engine/Audio.h>

#include <mutex>
#include <set>
#include <string>

#include "JniHostBridge.h"

class JniAudio : public engine::AudioBackend {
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

private:
    // Finds the activity's static method; false (reported once per method) when the host lacks it.
    bool find(const char* name, const char* signature, JniUtils::JniMethodInfo& info);
    // Clears a Java exception thrown by the host's method (logged) and deletes the class reference.
    void finish(JniUtils::JniMethodInfo& info, const char* name);
    void callVoid(const char* name);
    void callFloat(const char* name, float value);
    void callPath(const char* name, const std::string& path);

    float m_effectsVolume = 1.f;
    float m_musicVolume = 1.f;
    bool m_musicPlaying = false;
    bool m_musicPaused = false;
    std::mutex m_mutex;  // the focus report may stop the sound from another thread
    std::set<std::string> m_missing;
};
