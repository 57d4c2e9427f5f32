#include "engine/Audio.h"

#include <cstdio>

namespace engine {

namespace {

float clampVolume(float v) {
    if (!(v >= 0.f)) return 0.f;  // also catches NaN
    return v > 1.f ? 1.f : v;
}

// Two decimals keep the lines predictable: a volume of 0.5 gives "setEffectsVolume 0.50".
std::string volumeLine(const char* request, float v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s %.2f", request, static_cast<double>(v));
    return buf;
}

std::unique_ptr<AudioBackend>& installedBackend() {
    // Created at first use, so it is ready even for calls made during static initialisation.
    static std::unique_ptr<AudioBackend> backend;
    return backend;
}

}  // namespace

void SilentAudio::preloadEffect(const std::string& path) {
    m_requests.push_back("preloadEffect " + path);
}

unsigned SilentAudio::playEffect(const std::string& path, bool loop) {
    m_requests.push_back("playEffect " + path + (loop ? " loop" : ""));
    // Each call gets a new id, though nothing is playing under it.
    return m_nextId++;
}

void SilentAudio::stopEffect(unsigned id) {
    m_requests.push_back("stopEffect " + std::to_string(id));
}
void SilentAudio::stopAllEffects() {
    m_requests.push_back("stopAllEffects");
}
void SilentAudio::pauseAllEffects() {
    m_requests.push_back("pauseAllEffects");
}
void SilentAudio::resumeAllEffects() {
    m_requests.push_back("resumeAllEffects");
}

void SilentAudio::setEffectsVolume(float volume) {
    // The clamped value is what gets stored and logged, so a request for 3 reads 1.00.
    m_effectsVolume = clampVolume(volume);
    m_requests.push_back(volumeLine("setEffectsVolume", m_effectsVolume));
}

void SilentAudio::preloadBackgroundMusic(const std::string& path) {
    m_requests.push_back("preloadBackgroundMusic " + path);
}

void SilentAudio::playBackgroundMusic(const std::string& path, bool loop) {
    m_requests.push_back("playBackgroundMusic " + path + (loop ? " loop" : ""));
    m_music = path;
    m_musicPlaying = true;
    m_musicPaused = false;
}

void SilentAudio::stopBackgroundMusic() {
    m_requests.push_back("stopBackgroundMusic");
    m_musicPlaying = false;
    m_musicPaused = false;
}

void SilentAudio::pauseBackgroundMusic() {
    m_requests.push_back("pauseBackgroundMusic");
    // Like a real channel: only music that plays can be paused; stopped or absent music stays so.
    if (m_musicPlaying) {
        m_musicPlaying = false;
        m_musicPaused = true;
    }
}

void SilentAudio::resumeBackgroundMusic() {
    m_requests.push_back("resumeBackgroundMusic");
    // Music that was stopped, or never paused, is not started by a resume.
    if (m_musicPaused) {
        m_musicPaused = false;
        m_musicPlaying = true;
    }
}

void SilentAudio::setBackgroundMusicVolume(float volume) {
    m_musicVolume = clampVolume(volume);
    m_requests.push_back(volumeLine("setBackgroundMusicVolume", m_musicVolume));
}

AudioBackend* Audio::backend() {
    std::unique_ptr<AudioBackend>& b = installedBackend();
    // Never returns null: with nothing installed, or after setBackend(nullptr), a new SilentAudio
    // steps in.
    if (!b) b = std::make_unique<SilentAudio>();
    return b.get();
}

// The previous backend is destroyed here, so pointers from earlier backend() calls must not be
// kept.
void Audio::setBackend(std::unique_ptr<AudioBackend> backend) {
    installedBackend() = std::move(backend);
}

// Null when the installed backend is not a SilentAudio.
SilentAudio* Audio::silent() {
    return dynamic_cast<SilentAudio*>(backend());
}

}  // namespace engine
