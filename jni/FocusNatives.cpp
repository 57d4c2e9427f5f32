// Natives of the host activity class: the window focus report and the cross-promotion setting.

#include <jni.h>

#include "JniHostBridge.h"
#include "JniUtils.h"
#include "SoundManager.h"

// The activity's window gained or lost the input focus. The reference host delivers it on the
// renderer thread (the game's main thread), where the sound manager lives.
extern "C" JNIEXPORT void JNICALL
Java_com_vellumfox_tumblearc2_TumbleArc2_saveWindowHasFocus(JNIEnv* env, jobject, jboolean hasFocus) {
    JniUtils::RememberJavaVM(env);
    JniUtils::s_bWindowHasFocus = hasFocus != JNI_FALSE;
    // Losing the focus stops the effects and pauses the music; regaining it starts nothing: the
    // music comes back with the next request for it.
    if (!JniUtils::s_bWindowHasFocus) SoundManager::Instance()->stopAllSound();
}

// The host names its cross-promotion class (dotted or slash form); null or empty restores the
// default.
extern "C" JNIEXPORT void JNICALL
Java_com_vellumfox_tumblearc2_TumbleArc2_setCrossPromotionClass(JNIEnv* env, jclass, jstring name) {
    JniUtils::RememberJavaVM(env);
    std::string slashName = name ? JniUtils::JavaStringToUtf8(env, name) : std::string();
    for (char& c : slashName) {
        if (c == '.') c = '/';
    }
    JniUtils::SetMoreExchangeClassName(slashName);
}
