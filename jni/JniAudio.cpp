/*
 * Turns the engine's sound requests into calls of static methods on the host's activity class. A
 * request looks its method up with find(), fills in the arguments, makes the call and ends with
 * finish(), which has to follow every successful find() because it clears a pending Java exception
 * and frees the class reference. Volumes and the music's playing and paused flags are kept on this
 * side, so the getters answer without asking the host, even when it lacks the method.
 */
#include "JniAudio.h"

#include <engine/FileUtils.h>
#include <engine/Log.h>

#include "JniUtils.h"

namespace {

float clampVolume(float v) {
    if (!(v >= 0.f)) return 0.f;  // also NaN
    return v > 1.f ? 1.f : v;
}

// The file the host should play: its full path when an asset root holds it.
std::string hostPath(const std::string& path) {
    std::string full = engine::FileUtils::getInstance()->fullPathForFilename(path);
    return full.empty() ? path : full;
}

}  // namespace

// On true, info holds a local class reference that the caller must pass on to finish(). Missing
// methods are remembered by name alone, without the signature.
bool JniAudio::find(const char* name, const char* signature, JniUtils::JniMethodInfo& info) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_missing.count(name)) return false;
    }
    if (JniUtils::getStaticMethodInfo(info, JniUtils::ACTIVITY_CLASS_NAME.c_str(), name, signature))
        return true;
    // Without an environment (no VM yet) nothing is known about the host: not reported.
    if (!JniUtils::getJNIEnv()) return false;
    // The lookup above ran without the lock, so two threads can miss the same name together;
    // insert() reports a new entry to just one of them, and that one logs.
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_missing.insert(name).second)
        engine::logError("sound: the host has no static %s%s; that request is skipped", name, signature);
    return false;
}

void JniAudio::finish(JniUtils::JniMethodInfo& info, const char* name) {
    if (info.env->ExceptionCheck()) {
        info.env->ExceptionClear();
        engine::logError("sound: the host's %s threw; ignored", name);
    }
    info.env->DeleteLocalRef(info.classID);
    info.classID = nullptr;
}

void JniAudio::callVoid(const char* name) {
    JniUtils::JniMethodInfo info;
    if (!find(name, "()V", info)) return;
    info.env->CallStaticVoidMethod(info.classID, info.methodID);
    finish(info, name);
}

void JniAudio::callFloat(const char* name, float value) {
    JniUtils::JniMethodInfo info;
    if (!find(name, "(F)V", info)) return;
    jvalue args[1];
    args[0].f = value;
    info.env->CallStaticVoidMethodA(info.classID, info.methodID, args);
    finish(info, name);
}

void JniAudio::callPath(const char* name, const std::string& path) {
    JniUtils::JniMethodInfo info;
    if (!find(name, "(Ljava/lang/String;)V", info)) return;
    jvalue args[1];
    args[0].l = JniUtils::NewJavaString(info.env, hostPath(path));
    // A null string means it could not be made: the host is not called, and finish() still clears
    // the exception and frees the class.
    if (args[0].l) {
        info.env->CallStaticVoidMethodA(info.classID, info.methodID, args);
        info.env->DeleteLocalRef(args[0].l);
    }
    finish(info, name);
}

void JniAudio::preloadEffect(const std::string& path) {
    callPath("preloadEffect", path);
}

unsigned JniAudio::playEffect(const std::string& path, bool loop) {
    JniUtils::JniMethodInfo info;
    if (!find("playEffect", "(Ljava/lang/String;ZF)I", info)) return 0;
    jvalue args[3];
    args[0].l = JniUtils::NewJavaString(info.env, hostPath(path));
    args[1].z = loop ? JNI_TRUE : JNI_FALSE;
    args[2].f = m_effectsVolume;
    jint id = 0;
    if (args[0].l) {
        id = info.env->CallStaticIntMethodA(info.classID, info.methodID, args);
        info.env->DeleteLocalRef(args[0].l);
    }
    // The returned number means nothing after a throw, and this has to be asked before finish()
    // clears the exception.
    if (info.env->ExceptionCheck()) id = 0;
    finish(info, "playEffect");
    // Zero stands for no effect: a host answer of -1 becomes 0, which stopEffect() ignores.
    return id > 0 ? unsigned(id) : 0;
}

void JniAudio::stopEffect(unsigned id) {
    if (id == 0) return;
    JniUtils::JniMethodInfo info;
    if (!find("stopEffect", "(I)V", info)) return;
    jvalue args[1];
    args[0].i = jint(id);
    info.env->CallStaticVoidMethodA(info.classID, info.methodID, args);
    finish(info, "stopEffect");
}

void JniAudio::stopAllEffects() {
    callVoid("stopAllEffects");
}

void JniAudio::pauseAllEffects() {
    callVoid("pauseAllEffects");
}

void JniAudio::resumeAllEffects() {
    callVoid("resumeAllEffects");
}

void JniAudio::setEffectsVolume(float volume) {
    // The clamped value is also sent along with each later playEffect(); 1.5 is kept as 1.
    m_effectsVolume = clampVolume(volume);
    callFloat("setEffectsVolume", m_effectsVolume);
}

void JniAudio::preloadBackgroundMusic(const std::string& path) {
    callPath("preloadBackgroundMusic", path);
}

void JniAudio::playBackgroundMusic(const std::string& path, bool loop) {
    // Set before the lookup, so the game sees its music as playing even when the host has no
    // method for it.
    m_musicPlaying = true;
    m_musicPaused = false;
    JniUtils::JniMethodInfo info;
    if (!find("playBackgroundMusic", "(Ljava/lang/String;Z)V", info)) return;
    jvalue args[2];
    args[0].l = JniUtils::NewJavaString(info.env, hostPath(path));
    args[1].z = loop ? JNI_TRUE : JNI_FALSE;
    if (args[0].l) {
        info.env->CallStaticVoidMethodA(info.classID, info.methodID, args);
        info.env->DeleteLocalRef(args[0].l);
    }
    finish(info, "playBackgroundMusic");
}

void JniAudio::stopBackgroundMusic() {
    m_musicPlaying = false;
    m_musicPaused = false;
    callVoid("stopBackgroundMusic");
}

void JniAudio::pauseBackgroundMusic() {
    // Only playing music becomes paused, so a pause after a stop leaves nothing for resume to mark
    // as playing. The host gets the call either way.
    if (m_musicPlaying) {
        m_musicPlaying = false;
        m_musicPaused = true;
    }
    callVoid("pauseBackgroundMusic");
}

void JniAudio::resumeBackgroundMusic() {
    if (m_musicPaused) {
        m_musicPaused = false;
        m_musicPlaying = true;
    }
    callVoid("resumeBackgroundMusic");
}

void JniAudio::setBackgroundMusicVolume(float volume) {
    m_musicVolume = clampVolume(volume);
    callFloat("setBackgroundMusicVolume", m_musicVolume);
}
