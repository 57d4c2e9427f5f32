/*
 * Turns a fixed table into one heap-allocated item per sound type, preloads the files and passes
 * play requests to the engine's audio backend. init has to run first, because until then the items
 * are null and requests are dropped. playSound checks focus and the sound switch, then hands over
 * to playSoundEffect or playBackground, which do not repeat those checks when called directly. The
 * current music and the paused flag together let playBackground choose between resuming and
 * starting.
 */
#include "SoundManager.h"

#include "GameStatus.h"
#include "JniUtils.h"
#include "engine/Audio.h"

namespace {

// Rows are matched to SoundType by position alone, so a new sound needs its row and its enum value
// at the same place and a larger SOUND_TYPE_COUNT. A count above the number of rows would leave a
// null file name, from which SoundItem cannot build its string.
struct SoundEntry {
    const char* file;
    bool isEffect;
    float volume;
};

// In SoundType order.
const SoundEntry kSoundTable[SoundManager::SOUND_TYPE_COUNT] = {
    {"Sounds/appleOutWindow.ogg", true, 0.7f},
    {"Sounds/balloon.ogg", true, 0.7f},
    {"Sounds/bg_music.ogg", false, 0.7f},
    {"Sounds/breakIronChain.ogg", true, 0.7f},
    {"Sounds/burn.ogg", true, 0.7f},
    {"Sounds/button.ogg", true, 0.7f},
    {"Sounds/ironChain.ogg", true, 0.7f},
    {"Sounds/logo.ogg", true, 0.7f},
    {"Sounds/melt.ogg", true, 0.7f},
    {"Sounds/Mirrortransport.ogg", true, 0.7f},
    {"Sounds/shoot.ogg", true, 0.7f},
    {"Sounds/sound_activate_cannon.ogg", true, 0.7f},
    {"Sounds/sound_apple_attraction.ogg", true, 1.0f},
    {"Sounds/sound_blackhole_ragdoll.ogg", true, 0.4f},
    {"Sounds/sound_blackhole_ragdoll_absorb.ogg", true, 1.0f},
    {"Sounds/sound_bomb.ogg", true, 0.7f},
    {"Sounds/sound_bubble.ogg", true, 0.7f},
    {"Sounds/sound_cannon_roll.ogg", true, 0.7f},
    {"Sounds/sound_new_level.ogg", true, 0.7f},
    {"Sounds/sound_penetrate.ogg", true, 1.0f},
    {"Sounds/sound_rebound.ogg", true, 0.7f},
    {"Sounds/sound_skip_effect.ogg", true, 0.7f},
    {"Sounds/sound_spring.ogg", true, 0.55f},
    {"Sounds/sound_star.ogg", true, 0.7f},
    {"Sounds/sound_switch.ogg", true, 0.7f},
    {"Sounds/web.ogg", true, 0.7f},
    {"Sounds/win.ogg", true, 0.7f},
};

engine::AudioBackend* audio() {
    return engine::Audio::backend();
}

}  // namespace

SoundManager* SoundManager::Instance() {
    static SoundManager instance;
    return &instance;
}

// The pointers must be null before the first init, since clearItems deletes whatever the array
// holds.
SoundManager::SoundManager() : m_nCurrentMusic(-1), m_bMusicPaused(false) {
    for (SoundItem*& item : m_pSoundItems) item = nullptr;
}

SoundManager::~SoundManager() {
    clearItems();
}

// Nulling each pointer after the delete lets init and the destructor both call this without
// freeing an item twice.
void SoundManager::clearItems() {
    for (SoundItem*& item : m_pSoundItems) {
        delete item;
        item = nullptr;
    }
}

// May be called again: the old items are freed and rebuilt, so pointers obtained earlier from
// GetSoundItem become invalid.
bool SoundManager::init() {
    m_nCurrentMusic = -1;
    m_bMusicPaused = false;
    clearItems();
    for (int i = 0; i < SOUND_TYPE_COUNT; ++i)
        m_pSoundItems[i] =
            new SoundItem(kSoundTable[i].file, kSoundTable[i].isEffect, kSoundTable[i].volume, false);
    dataInit();
    return true;
}

void SoundManager::dataInit() {
    for (SoundItem* item : m_pSoundItems) {
        if (item == nullptr) continue;
        if (item->m_bIsEffect)
            audio()->preloadEffect(item->m_strFileName);
        else
            audio()->preloadBackgroundMusic(item->m_strFileName);
    }
}

// The range check also catches SOUND_NONE, which is -1 and would index before the array. The
// manager keeps ownership of the returned item.
const SoundManager::SoundItem* SoundManager::GetSoundItem(int type) const {
    if (type < 0 || type >= SOUND_TYPE_COUNT) return nullptr;
    return m_pSoundItems[type];
}

// A refused request is not queued: music asked for without focus has to be requested again later.
void SoundManager::playSound(SoundType type) {
    if (!JniUtils::s_bWindowHasFocus) return;
    if (!GameStatus::s_PlaySound) return;
    if (type == SOUND_NONE) return;
    const SoundItem* item = GetSoundItem(type);
    if (item == nullptr) return;
    if (item->m_bIsEffect)
        playSoundEffect(type);
    else
        playBackground(type);
}

void SoundManager::playSoundEffect(SoundType type) {
    const SoundItem* item = GetSoundItem(type);
    if (item == nullptr) return;
    // One volume is shared by every effect: the latest request sets it.
    audio()->setEffectsVolume(item->m_fVolume);
    audio()->playEffect(item->m_strFileName, item->m_bLoop);
}

void SoundManager::playBackground(SoundType type) {
    const SoundItem* item = GetSoundItem(type);
    if (item == nullptr) return;
    // Set ahead of the branch so that resumed and newly started music both get the table's volume.
    audio()->setBackgroundMusicVolume(item->m_fVolume);
    if (type == m_nCurrentMusic && m_bMusicPaused) {
        audio()->resumeBackgroundMusic();
        m_bMusicPaused = false;
        return;
    }
    m_nCurrentMusic = type;
    audio()->playBackgroundMusic(item->m_strFileName, true);
}

// m_nCurrentMusic is kept so that playBackground can recognise the same music later. If nothing
// has played yet it is still -1, which matches no table entry, so the first request starts the
// music despite the paused flag.
void SoundManager::pauseBackGround() {
    audio()->pauseBackgroundMusic();
    m_bMusicPaused = true;
}

void SoundManager::stopAllSound() {
    audio()->stopAllEffects();
    pauseBackGround();
}
