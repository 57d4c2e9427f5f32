// Natives of the host activity class: the window focus report and the cross-promotion setting.

#include <jni.h>

#include "JniHostBridge.h"
#include "JniUtils.h"

// The activity's window gained or lost the input focus. The reference host delivers it on the
// renderer thread (the game's main thread), where the sound manager lives.
extern "C" JNIEXPORT void JNICALL
Java_com_vellumfox_tumblearc2_TumbleArc2_saveWindowHasFocus(JNIEnv* env, jobject, jboolean hasFocus) {
    JniUtils::RememberJavaVM(env);
    JniUtils::WindowFocusChanged(hasFocus != JNI_FALSE);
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
