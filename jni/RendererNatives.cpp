// Natives of the host's GL renderer class: one frame, pause and resume, touches and the back key.
// They all run on the renderer thread, the game's main thread. Input is queued on the Director and
// dispatched at the start of the next frame. The surface's creation (native init) is in
// JniEntry.cpp.
//
// On Android the frames are drawn with the GLES 2 renderer in the GLSurfaceView's context; on a
// desktop JVM there is no GL context and the engine keeps its null renderer, so the whole game
// runs and draws nothing.

#include <engine/Application.h>
#include <engine/Director.h>
#include <engine/FileUtils.h>
#include <engine/Touch.h>
#include <jni.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "GameApplication.h"
#include "JniHostBridge.h"

#if defined(__ANDROID__)
#include <engine/GLES2Renderer.h>

#include <memory>
#endif

namespace {

// Nothing runs before the first surface has launched the game.
bool launched() {
    return GameApplication::Instance() != nullptr;
}

void queueTouches(JNIEnv* env, engine::TouchPhase phase, jintArray ids, jfloatArray xs, jfloatArray ys) {
    JniUtils::RememberJavaVM(env);
    if (!launched() || !ids || !xs || !ys) return;
    const jsize count =
        std::min({env->GetArrayLength(ids), env->GetArrayLength(xs), env->GetArrayLength(ys)});
    if (count <= 0) return;
    const size_t n = static_cast<size_t>(count);
    std::vector<jint> idValues(n);
    std::vector<jfloat> xValues(n), yValues(n);
    env->GetIntArrayRegion(ids, 0, count, idValues.data());
    env->GetFloatArrayRegion(xs, 0, count, xValues.data());
    env->GetFloatArrayRegion(ys, 0, count, yValues.data());

    std::vector<int> touchIds;
    std::vector<engine::Vec2> pixels;
    for (jsize i = 0; i < count; ++i) {
        if (!std::isfinite(xValues[i]) || !std::isfinite(yValues[i])) continue;
        touchIds.push_back(int(idValues[i]));
        pixels.emplace_back(float(xValues[i]), float(yValues[i]));
    }
    if (!touchIds.empty()) engine::Director::getInstance()->queueTouches(int(phase), touchIds, pixels);
}

}  // namespace

// Where the game's files are: the folder its assets were unpacked into and a folder it may write
// (saved progress, crash reports). Called before the first surface; an empty or null text keeps
// the engine's default for that folder.
extern "C" JNIEXPORT void JNICALL Java_com_vellumfox_tumblearc2_TumbleArc2Renderer_nativeSetPaths(
    JNIEnv* env, jobject, jstring assetRoot, jstring writableDir) {
    JniUtils::RememberJavaVM(env);
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string assets = JniUtils::JavaStringToUtf8(env, assetRoot);
    const std::string writable = JniUtils::JavaStringToUtf8(env, writableDir);
    if (!assets.empty()) files->setSearchPaths({assets});
    if (!writable.empty()) files->setWritablePath(writable);
}

// Runs one frame. Returns false once the game has ended (the back key on the cover): the host then
// finishes its activity.
extern "C" JNIEXPORT jboolean JNICALL
Java_com_vellumfox_tumblearc2_TumbleArc2Renderer_nativeRender(JNIEnv* env, jobject) {
    JniUtils::RememberJavaVM(env);
    if (!launched()) return JNI_TRUE;
    engine::Director* director = engine::Director::getInstance();
#if defined(__ANDROID__)
    static bool s_glRendererInstalled = false;
    if (!s_glRendererInstalled) {
        director->setRenderer(std::make_unique<engine::GLES2Renderer>());
        s_glRendererInstalled = true;
    }
#endif
    if (!director->isEnded() && director->isAnimating()) director->mainLoop();
    return director->isEnded() ? JNI_FALSE : JNI_TRUE;
}

// The activity went to the background: frames and sound stop.
extern "C" JNIEXPORT void JNICALL Java_com_vellumfox_tumblearc2_TumbleArc2Renderer_nativeOnPause(JNIEnv* env,
                                                                                                 jobject) {
    JniUtils::RememberJavaVM(env);
    if (launched()) engine::Application::getInstance()->applicationDidEnterBackground();
}

// The activity came back: frames start again (inside a level the game stays paused).
extern "C" JNIEXPORT void JNICALL Java_com_vellumfox_tumblearc2_TumbleArc2Renderer_nativeOnResume(JNIEnv* env,
                                                                                                  jobject) {
    JniUtils::RememberJavaVM(env);
    if (launched()) engine::Application::getInstance()->applicationWillEnterForeground();
}

// Touches: finger ids and positions in surface pixels (origin top-left, y down), one entry per finger.
extern "C" JNIEXPORT void JNICALL Java_com_vellumfox_tumblearc2_TumbleArc2Renderer_nativeTouchesBegan(
    JNIEnv* env, jobject, jintArray ids, jfloatArray xs, jfloatArray ys) {
    queueTouches(env, engine::TouchPhase::Began, ids, xs, ys);
}

extern "C" JNIEXPORT void JNICALL Java_com_vellumfox_tumblearc2_TumbleArc2Renderer_nativeTouchesMoved(
    JNIEnv* env, jobject, jintArray ids, jfloatArray xs, jfloatArray ys) {
    queueTouches(env, engine::TouchPhase::Moved, ids, xs, ys);
}

extern "C" JNIEXPORT void JNICALL Java_com_vellumfox_tumblearc2_TumbleArc2Renderer_nativeTouchesEnded(
    JNIEnv* env, jobject, jintArray ids, jfloatArray xs, jfloatArray ys) {
    queueTouches(env, engine::TouchPhase::Ended, ids, xs, ys);
}

extern "C" JNIEXPORT void JNICALL Java_com_vellumfox_tumblearc2_TumbleArc2Renderer_nativeTouchesCancelled(
    JNIEnv* env, jobject, jintArray ids, jfloatArray xs, jfloatArray ys) {
    queueTouches(env, engine::TouchPhase::Cancelled, ids, xs, ys);
}

// The back key was pressed (delivered once per press).
extern "C" JNIEXPORT void JNICALL Java_com_vellumfox_tumblearc2_TumbleArc2Renderer_nativeKeyBack(JNIEnv* env,
                                                                                                 jobject) {
    JniUtils::RememberJavaVM(env);
    if (launched()) engine::Director::getInstance()->queueBackKey();
}
