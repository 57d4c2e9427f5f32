#pragma once
// The one place through which the game plays sound. Every sound has a fixed entry: its file,
// whether it is a short effect or the looping background music, and its volume. Requests are
// heard only while the host reports the window focus and the sound switch is on.

#include <string>

class SoundManager {
public:
    // Values index the sound table; SOUND_NONE stands for no sound.
    enum SoundType : int {
        SOUND_NONE = -1,
        SOUND_APPLE_OUT_WINDOW = 0,
        SOUND_BALLOON,
        SOUND_BG_MUSIC,
        SOUND_BREAK_IRON_CHAIN,
        SOUND_BURN,
        SOUND_BUTTON,
        SOUND_IRON_CHAIN,
        SOUND_LOGO,
        SOUND_MELT,
        SOUND_MIRROR_TRANSPORT,
        SOUND_SHOOT,
        SOUND_ACTIVATE_CANNON,
        SOUND_APPLE_ATTRACTION,
        SOUND_BLACKHOLE_RAGDOLL,
        SOUND_BLACKHOLE_RAGDOLL_ABSORB,
        SOUND_BOMB,
        SOUND_BUBBLE,
        SOUND_CANNON_ROLL,
        SOUND_NEW_LEVEL,
        SOUND_PENETRATE,
        SOUND_REBOUND,
        SOUND_SKIP_EFFECT,
        SOUND_SPRING,
        SOUND_STAR,
        SOUND_SWITCH,
        SOUND_WEB,
        SOUND_WIN,
    };
    static constexpr int SOUND_TYPE_COUNT = 27;

    class SoundItem {
    public:
        SoundItem(const std::string& fileName, bool isEffect, float volume, bool loop)
            : m_strFileName(fileName), m_bIsEffect(isEffect), m_fVolume(volume), m_bLoop(loop) {}
        std::string m_strFileName;
        bool m_bIsEffect;  // false: background music, one at a time
        float m_fVolume;   // 0..1, set on the audio engine before each playback
        bool m_bLoop;      // effects only
    };

    static SoundManager* Instance();

    // Builds the sound table and preloads every file; returns true.
    bool init();
    void dataInit();

    // Plays `type` when the window has the focus, sound is on and the type has an entry.
    void playSound(SoundType type);
    void playSoundEffect(SoundType type);
    // The same music while paused resumes where it was; otherwise the music starts from the top.
    void playBackground(SoundType type);
    void pauseBackGround();
    // Stops every effect and pauses the music, so the next request for it resumes it.
    void stopAllSound();
    bool getBGMusicPaused() const { return m_bMusicPaused; }

    // The entry of a type, or nullptr (none yet, or no such type).
    const SoundItem* GetSoundItem(int type) const;
    int GetCurrentMusic() const { return m_nCurrentMusic; }

private:
    SoundManager();
    ~SoundManager();
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;
    void clearItems();

    SoundItem* m_pSoundItems[SOUND_TYPE_COUNT];
    int m_nCurrentMusic;
    bool m_bMusicPaused;
};
