// The library's start-up entries: the JNI version handshake when the host loads the library, and
// the renderer's native init each time the host's GL surface is created.

#include <engine/Audio.h>
#include <jni.h>

#include <memory>

#include "CrashDump.h"
#include "GameApplication.h"
#include "JniAudio.h"
#include "JniHostBridge.h"

namespace {

// Before the first launch: sound goes through the host, and crash reports are set up first of all.
void prepareFirstLaunch() {
    static bool s_prepared = false;
    if (s_prepared || GameApplication::Instance()) return;
    s_prepared = true;
    engine::Audio::setBackend(std::make_unique<JniAudio>());
    GameApplication::SetCrashHandlerInstaller([] {
#if !defined(__ANDROID__)
        // A desktop Java VM takes SIGSEGV for its own null checks and safepoints and has no signal
        // chain for a library's handler: here the reports of earlier crashes are only sent. On
        // Android the runtime's signal chain hands a fault on only when it is not its own.
        CrashDump::s_bInstallCrashHandler = false;
#endif
        CrashDump::InitCrashDump();
    });
}

}  // namespace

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
    prepareFirstLaunch();
    GameApplication::NativeInit(static_cast<int>(width), static_cast<int>(height));
}
