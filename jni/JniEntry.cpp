// The library's start-up entries: the JNI version handshake when the host loads the library, and
// the renderer's native init each time the host's GL surface is created.

#include <jni.h>

#include "GameApplication.h"
#include "JniHostBridge.h"

// Keeps the Java VM for every later call into the host; answers with JNI 1.4.
extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    JniUtils::SetJavaVM(vm);
    return 0x00010004;  // JNI_VERSION_1_4
}

// The GL surface was created with this size in pixels. The first surface of the process launches
// the game; a later one (the GL context was lost and made again) reloads the GL resources only.
extern "C" JNIEXPORT void JNICALL Java_com_vellumfox_tumblearc2_TumbleArc2Renderer_nativeInit(JNIEnv* env,
                                                                                              jobject,
                                                                                              jint width,
                                                                                              jint height) {
    JniUtils::RememberJavaVM(env);
    GameApplication::NativeInit(static_cast<int>(width), static_cast<int>(height));
}
