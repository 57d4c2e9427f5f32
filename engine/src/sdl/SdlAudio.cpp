/*
 * Plays sound effects and one background track through SDL_mixer. Effects are decoded whole and
 * cached by path until destruction, while music streams from bytes held beside the single loaded
 * track. A played effect is known to callers by a nonzero id, which m_channelIds ties to the mixer
 * channel it was started on; the later calls look the id up there. open() must succeed before any
 * of this is used, and the destructor undoes what it set up.
 */
#include "engine/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace engine {

namespace {

// Rounds to the nearest mixer step instead of cutting off: 0.7 * 128 is 89.6 and becomes 90.
int toMixerVolume(float volume) {
    return int(std::lround(volume * MIX_MAX_VOLUME));
}

// Volumes outside 0..1 are clamped; a non-finite one leaves the volume as it was.
bool cleanVolume(float& volume) {
    // This test has to come first, because std::clamp lets a NaN through unchanged.
    if (!std::isfinite(volume)) return false;
    volume = std::clamp(volume, 0.f, 1.f);
    return true;
}

}  // namespace

// Returns null when any stage fails. Each failure path undoes the earlier stages itself, since no
// object exists yet whose destructor could do it.
std::unique_ptr<SdlAudio> SdlAudio::open(int channels) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log("audio: no sound device (%s); sound stays silent", SDL_GetError());
        return nullptr;
    }
    // Mix_Init returns a mask of the decoders that are ready, so the Ogg bit is tested rather than
    // the whole value.
    if ((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0) {
        log("audio: no Ogg Vorbis decoder (%s); sound stays silent", Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        log("audio: the sound device does not open (%s); sound stays silent", Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<SdlAudio> audio(new SdlAudio());
    // At least one channel is requested: zero would free them all, and a negative number would
    // only query the count.
    int allocated = Mix_AllocateChannels(std::max(1, channels));
    // Slot i holds the id last started on channel i, and 0 means none.
    audio->m_channelIds.assign(size_t(std::max(allocated, 0)), 0u);
    const char* driver = SDL_GetCurrentAudioDriver();
    audio->m_driver = driver ? driver : "";
    Mix_Volume(-1, MIX_MAX_VOLUME);
    Mix_VolumeMusic(MIX_MAX_VOLUME);
    return audio;
}

bool SdlAudio::installIfAvailable() {
    std::unique_ptr<SdlAudio> audio = open();
    if (!audio) return false;
    // The log line comes before the move, which leaves audio empty.
    log("audio: SDL mixer on the '%s' driver", audio->deviceDriver().c_str());
    Audio::setBackend(std::move(audio));
    return true;
}

// Playback stops first, then the sounds are freed while the mixer is still open, and the device
// and libraries close in the reverse order of open().
SdlAudio::~SdlAudio() {
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    freeMusic();
    for (auto& entry : m_chunks)
        if (entry.second) Mix_FreeChunk(entry.second);
    m_chunks.clear();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// The cache keeps ownership of the returned chunk and frees it only in the destructor, so a chunk
// stays valid while channels play it. Null means the file could not be used.
Mix_Chunk* SdlAudio::chunkFor(const std::string& path) {
    auto found = m_chunks.find(path);
    if (found != m_chunks.end()) return found->second;
    Mix_Chunk* chunk = nullptr;
    std::string data;
    if (!FileUtils::getInstance()->getFileData(path, data)) {
        logError("audio: sound file %s is missing", path.c_str());
    } else if (data.size() > size_t(INT32_MAX)) {
        logError("audio: sound file %s is too large", path.c_str());
    } else {
        // Effects are decoded whole, so the file bytes are not needed afterwards.
        SDL_RWops* rw = SDL_RWFromConstMem(data.data(), int(data.size()));
        // The 1 hands rw to the loader, which closes it on failure too. An empty file gives a null
        // rw and ends up in the same error branch.
        chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
        if (!chunk) logError("audio: sound file %s does not decode (%s)", path.c_str(), Mix_GetError());
    }
    // A failure is remembered too, so a broken file is reported once, not at every play.
    m_chunks[path] = chunk;
    return chunk;
}

void SdlAudio::preloadEffect(const std::string& path) {
    chunkFor(path);
}

unsigned SdlAudio::playEffect(const std::string& path, bool loop) {
    Mix_Chunk* chunk = chunkFor(path);
    if (!chunk) return 0;
    // The last argument counts extra repeats: 0 plays once, -1 loops until stopped.
    int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0 || size_t(channel) >= m_channelIds.size()) return 0;  // every channel is busy
    Mix_Volume(channel, toMixerVolume(m_effectsVolume));
    unsigned id = m_nextId++;
    // Id 0 is reserved for "no effect", so after 4294967295 the counter continues at 1.
    if (m_nextId == 0) m_nextId = 1;
    m_channelIds[size_t(channel)] = id;
    return id;
}

void SdlAudio::stopEffect(unsigned id) {
    if (id == 0) return;
    for (size_t ch = 0; ch < m_channelIds.size(); ++ch) {
        if (m_channelIds[ch] != id) continue;
        // The channel may have finished and been reused; only the effect that still carries the id stops.
        Mix_HaltChannel(int(ch));
        m_channelIds[ch] = 0;
    }
}

void SdlAudio::stopAllEffects() {
    Mix_HaltChannel(-1);
    std::fill(m_channelIds.begin(), m_channelIds.end(), 0u);
}

void SdlAudio::pauseAllEffects() {
    Mix_Pause(-1);
}

void SdlAudio::resumeAllEffects() {
    Mix_Resume(-1);
}

void SdlAudio::setEffectsVolume(float volume) {
    if (!cleanVolume(volume)) return;
    m_effectsVolume = volume;
    Mix_Volume(-1, toMixerVolume(volume));
}

// An effect that ends by itself leaves its id in the slot, so a match alone is not enough and the
// mixer is asked about the channel.
bool SdlAudio::isEffectPlaying(unsigned id) const {
    if (id == 0) return false;
    for (size_t ch = 0; ch < m_channelIds.size(); ++ch)
        if (m_channelIds[ch] == id) return Mix_Playing(int(ch)) != 0;
    return false;
}

int SdlAudio::playingEffectCount() const {
    // Paused channels are counted as well, since the mixer still regards them as playing.
    return Mix_Playing(-1);
}

void SdlAudio::freeMusic() {
    if (m_music) {
        Mix_HaltMusic();
        Mix_FreeMusic(m_music);
        m_music = nullptr;
    }
    // The bytes go only after the music is freed, because the track reads from them.
    m_musicData.clear();
    m_musicPath.clear();
    m_musicPaused = false;
}

bool SdlAudio::loadMusic(const std::string& path) {
    // A track that is already loaded is kept as it is, position included; any other path drops the
    // old track before the new file is read.
    if (m_music && path == m_musicPath) return true;
    freeMusic();
    std::string data;
    if (!FileUtils::getInstance()->getFileData(path, data)) {
        logError("audio: music file %s is missing", path.c_str());
        return false;
    }
    if (data.size() > size_t(INT32_MAX)) {
        logError("audio: music file %s is too large", path.c_str());
        return false;
    }
    // Music streams from these bytes while it plays, so they are kept with it.
    m_musicData = std::move(data);
    // rw points into the member's own buffer, so m_musicData must not change until freeMusic()
    // runs.
    SDL_RWops* rw = SDL_RWFromConstMem(m_musicData.data(), int(m_musicData.size()));
    m_music = rw ? Mix_LoadMUS_RW(rw, 1) : nullptr;
    if (!m_music) {
        logError("audio: music file %s does not decode (%s)", path.c_str(), Mix_GetError());
        m_musicData.clear();
        return false;
    }
    m_musicPath = path;
    return true;
}

void SdlAudio::preloadBackgroundMusic(const std::string& path) {
    // Loading another track would cut the one that plays; it is loaded when it is played instead.
    if (Mix_PlayingMusic() && path != m_musicPath) return;
    loadMusic(path);
}

void SdlAudio::playBackgroundMusic(const std::string& path, bool loop) {
    // Halting first makes a repeated play of the same path start from the beginning, as
    // loadMusic() then keeps the loaded track.
    Mix_HaltMusic();
    m_musicPaused = false;
    if (!loadMusic(path)) return;
    Mix_VolumeMusic(toMixerVolume(m_musicVolume));
    // Unlike for channels, this argument counts whole plays: 1 plays once, -1 loops.
    if (Mix_PlayMusic(m_music, loop ? -1 : 1) != 0)
        logError("audio: music %s does not play (%s)", path.c_str(), Mix_GetError());
}

void SdlAudio::stopBackgroundMusic() {
    // The track stays loaded, so playing the same path again needs no file read.
    Mix_HaltMusic();
    m_musicPaused = false;
}

void SdlAudio::pauseBackgroundMusic() {
    if (!Mix_PlayingMusic() || m_musicPaused) return;
    Mix_PauseMusic();
    m_musicPaused = true;
}

void SdlAudio::resumeBackgroundMusic() {
    if (!m_musicPaused) return;
    Mix_ResumeMusic();
    m_musicPaused = false;
}

bool SdlAudio::isBackgroundMusicPlaying() const {
    return Mix_PlayingMusic() && !Mix_PausedMusic();
}

bool SdlAudio::isBackgroundMusicPaused() const {
    return m_musicPaused && Mix_PausedMusic();
}

double SdlAudio::getBackgroundMusicPosition() const {
    // -1.0 stands for no loaded track.
    return m_music ? Mix_GetMusicPosition(m_music) : -1.0;
}

void SdlAudio::setBackgroundMusicVolume(float volume) {
    if (!cleanVolume(volume)) return;
    // The value is stored so that playBackgroundMusic() can apply it again to later tracks.
    m_musicVolume = volume;
    Mix_VolumeMusic(toMixerVolume(volume));
}

}  // namespace engine
