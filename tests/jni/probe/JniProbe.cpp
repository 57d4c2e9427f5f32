// Natives of the JVM test's probe class. The probe library is linked against libtumblearc2.so, so it
// drives and inspects the very library the host loaded: the game's requests to the host (as the
// screens make them), the Director, the input that reached the dispatchers and the sound requests.

#include <engine/Audio.h>
#include <engine/Director.h>
#include <engine/FileUtils.h>
#include <engine/Log.h>
#include <engine/Ref.h>
#include <engine/Scene.h>
#include <engine/Touch.h>
#include <jni.h>

#include <climits>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "CrashDump.h"
#include "GameApplication.h"
#include "JniHostBridge.h"
#include "JniUtils.h"
#include "SoundManager.h"

// Each PROBE function below is one call from the Java test, running a request or a query on the
// engine and game singletons and returning plain numbers, strings or string arrays. Input
// recording spans several calls: startRecordingInput registers two recorders that append to one
// shared list, recordedInput copies that list out, and stopRecordingInput unregisters them. Log
// capture works the same way through a sink that fills its own list. These lists are process-wide
// and have no lock here.
extern "C" jint JNI_OnLoad(JavaVM* vm, void* reserved);

namespace {

std::string text(JNIEnv* env, jstring s) {
    return JniUtils::JavaStringToUtf8(env, s);
}

jobjectArray toJava(JNIEnv* env, const std::vector<std::string>& lines) {
    jclass stringClass = env->FindClass("java/lang/String");
    jobjectArray array = env->NewObjectArray(jsize(lines.size()), stringClass, nullptr);
    for (size_t i = 0; i < lines.size(); ++i) {
        jstring line = JniUtils::NewJavaString(env, lines[i]);
        env->SetObjectArrayElement(array, jsize(i), line);
        // The array now holds the string, so the local reference can go. Without this a long
        // recording would pile up one local reference per line until the native method returns.
        env->DeleteLocalRef(line);
    }
    env->DeleteLocalRef(stringClass);
    return array;
}

// One decimal keeps the recorded lines short and easy to compare: (12.5, 300) becomes
// "12.5,300.0".
std::string point(const engine::Vec2& p) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.1f,%.1f", double(p.x), double(p.y));
    return buffer;
}

// Sees every touch first (lowest priority value) and swallows none.
class TouchRecorder : public engine::TargetedTouchDelegate {
public:
    std::vector<std::string> lines;
    bool onTouchBegan(engine::Touch* touch) override {
        lines.push_back("began " + std::to_string(touch->id) + " " + point(touch->getLocation()));
        return true;
    }
    void onTouchMoved(engine::Touch* touch) override {
        lines.push_back("moved " + std::to_string(touch->id) + " " + point(touch->getLocation()));
    }
    void onTouchEnded(engine::Touch* touch) override {
        lines.push_back("ended " + std::to_string(touch->id) + " " + point(touch->getLocation()));
    }
    void onTouchCancelled(engine::Touch* touch) override {
        lines.push_back("cancelled " + std::to_string(touch->id) + " " + point(touch->getLocation()));
    }
};

class BackKeyRecorder : public engine::Layer {
public:
    // Not owned. startRecordingInput points it at the touch recorder's list, so back presses and
    // touches stand in one list in the order they arrived; while it is null a press is dropped.
    std::vector<std::string>* lines = nullptr;
    void onBackKey() override {
        if (lines) lines->push_back("back");
    }
};

TouchRecorder g_touches;
// Created by the first startRecordingInput and kept for later recordings; stopRecordingInput only
// unregisters it.
BackKeyRecorder* g_back = nullptr;

}  // namespace

// The pasted name must match the Java package, class and method exactly, because the VM looks
// natives up by symbol: PROBE(jint, totalFrames) ends in Probe_totalFrames. A rename on one side
// only shows up as an UnsatisfiedLinkError when the method is called.
#define PROBE(ret, name) extern "C" JNIEXPORT ret JNICALL Java_com_vellumfox_tumblearc2_test_Probe_##name

PROBE(jint, jniOnLoadVersion)(JNIEnv* env, jclass) {
    JavaVM* vm = nullptr;
    env->GetJavaVM(&vm);
    // Calls the entry point directly, as the VM does on loading, to hand its returned JNI version
    // to the test. Whatever set-up it does runs again with each call.
    return JNI_OnLoad(vm, nullptr);
}

PROBE(void, requestAdView)(JNIEnv*, jclass, jboolean visible, jint position) {
    JniUtils::AdMobSetAdViewVisiblity(visible != JNI_FALSE, position);
}

PROBE(void, requestEvent)
(JNIEnv* env, jclass, jstring category, jstring action, jstring label, jstring value) {
    JniUtils::GAEventTrack(text(env, category), text(env, action), text(env, label), text(env, value));
}

PROBE(void, requestRate)(JNIEnv*, jclass) {
    JniUtils::RateGame();
}
PROBE(void, requestShare)(JNIEnv*, jclass) {
    JniUtils::Share();
}
PROBE(void, requestCatalog)(JNIEnv*, jclass) {
    JniUtils::MoreExchangeShowCatalog();
}
PROBE(void, requestInterstitial)(JNIEnv*, jclass) {
    JniUtils::MoreExchangeShowInterstitial();
}

PROBE(jstring, appVersion)(JNIEnv* env, jclass) {
    return JniUtils::NewJavaString(env, JniUtils::GetAppVersion());
}
PROBE(jstring, deviceType)(JNIEnv* env, jclass) {
    return JniUtils::NewJavaString(env, JniUtils::getDeviceType());
}
PROBE(jstring, androidVersion)(JNIEnv* env, jclass) {
    return JniUtils::NewJavaString(env, JniUtils::GetAndroidVersion());
}

// The crash-report thread asks for the version texts from a thread the VM has never seen.
PROBE(jstring, appVersionFromNativeThread)(JNIEnv* env, jclass) {
    std::string version;
    std::thread worker([&version] { version = JniUtils::GetAppVersion(); });
    // Joining first makes the captured reference valid for the whole life of the thread and the
    // text complete before it is read. The Java string is made out here because env belongs to the
    // calling thread.
    worker.join();
    return JniUtils::NewJavaString(env, version);
}

PROBE(jstring, moreExchangeClassName)(JNIEnv* env, jclass) {
    return JniUtils::NewJavaString(env, JniUtils::MORE_EXCHANGE_CLASS_NAME);
}

PROBE(jboolean, windowHasFocus)(JNIEnv*, jclass) {
    return JniUtils::s_bWindowHasFocus ? JNI_TRUE : JNI_FALSE;
}

PROBE(jboolean, isLaunched)(JNIEnv*, jclass) {
    return GameApplication::Instance() ? JNI_TRUE : JNI_FALSE;
}

PROBE(jlong, application)(JNIEnv*, jclass) {
    // The address serves only as an identity: equal values mean the same object, and 0 means there
    // is none. Going through intptr_t keeps the cast valid where pointers are 32 bits wide.
    return jlong(reinterpret_cast<intptr_t>(GameApplication::Instance()));
}

PROBE(jlong, runningScene)(JNIEnv*, jclass) {
    return jlong(reinterpret_cast<intptr_t>(engine::Director::getInstance()->getRunningScene()));
}

PROBE(jint, totalFrames)(JNIEnv*, jclass) {
    return jint(engine::Director::getInstance()->getTotalFrames());
}

PROBE(jboolean, isAnimating)(JNIEnv*, jclass) {
    return engine::Director::getInstance()->isAnimating() ? JNI_TRUE : JNI_FALSE;
}

PROBE(jboolean, isEnded)(JNIEnv*, jclass) {
    return engine::Director::getInstance()->isEnded() ? JNI_TRUE : JNI_FALSE;
}

PROBE(jint, touchesDown)(JNIEnv*, jclass) {
    return jint(engine::Director::getInstance()->getTouchDispatcher()->getTouchesDown());
}

PROBE(void, playSound)(JNIEnv*, jclass, jint type) {
    // The number must be that of a SoundType enumerator; the cast checks no range.
    SoundManager::Instance()->playSound(SoundManager::SoundType(type));
}

PROBE(jobjectArray, audioRequests)(JNIEnv* env, jclass) {
    engine::SilentAudio* silent = engine::Audio::silent();
    // With another backend the answer is one marker line, so a test can tell that case from a
    // silent backend that received no requests.
    return toJava(env, silent ? silent->requests() : std::vector<std::string>{"(not the silent backend)"});
}

PROBE(void, clearAudioRequests)(JNIEnv*, jclass) {
    if (engine::SilentAudio* silent = engine::Audio::silent()) silent->clearRequests();
}

PROBE(void, startRecordingInput)(JNIEnv*, jclass) {
    engine::Director* director = engine::Director::getInstance();
    // Each recording starts empty. Stopping does not clear the list, so recordedInput can still be
    // read afterwards.
    g_touches.lines.clear();
    director->getTouchDispatcher()->addTargetedDelegate(&g_touches, INT_MIN, false);
    if (!g_back) {
        g_back = new BackKeyRecorder();
        g_back->init();
        // Set before the recorder is registered below, so that no back press reaches it without a
        // list.
        g_back->lines = &g_touches.lines;
    }
    director->getKeypadDispatcher()->addDelegate(g_back);
}

PROBE(void, stopRecordingInput)(JNIEnv*, jclass) {
    engine::Director* director = engine::Director::getInstance();
    director->getTouchDispatcher()->removeDelegate(&g_touches);
    // A stop without any earlier start finds no back recorder to remove.
    if (g_back) director->getKeypadDispatcher()->removeDelegate(g_back);
}

PROBE(jobjectArray, recordedInput)(JNIEnv* env, jclass) {
    return toJava(env, g_touches.lines);
}

PROBE(jstring, writablePath)(JNIEnv* env, jclass) {
    return JniUtils::NewJavaString(env, engine::FileUtils::getInstance()->getWritablePath());
}

PROBE(jobjectArray, searchPaths)(JNIEnv* env, jclass) {
    return toJava(env, engine::FileUtils::getInstance()->getSearchPaths());
}

PROBE(void, pauseMusic)(JNIEnv*, jclass) {
    SoundManager::Instance()->pauseBackGround();
}

// The request is matched by its whole text, and one that matches nothing is ignored and returns 0.
// Only playEffect uses the path and returns a value, the sound id that a later stopEffect takes as
// its id argument. The volume is part of the text: "setBackgroundMusicVolume 0.25" sets 0.25,
// while the same words with 0.5 do nothing.
PROBE(jint, backendRequest)(JNIEnv* env, jclass, jstring request, jstring path, jint id) {
    engine::AudioBackend* audio = engine::Audio::backend();
    const std::string what = text(env, request), file = text(env, path);
    if (what == "playEffect") return jint(audio->playEffect(file, false));
    if (what == "stopEffect") audio->stopEffect(unsigned(id));
    if (what == "pauseAllEffects") audio->pauseAllEffects();
    if (what == "resumeAllEffects") audio->resumeAllEffects();
    if (what == "pauseBackgroundMusic") audio->pauseBackgroundMusic();
    if (what == "resumeBackgroundMusic") audio->resumeBackgroundMusic();
    if (what == "setBackgroundMusicVolume 0.25") audio->setBackgroundMusicVolume(0.25f);
    if (what == "stopBackgroundMusic") audio->stopBackgroundMusic();
    return 0;
}

PROBE(jboolean, backendMusicPlaying)(JNIEnv*, jclass) {
    return engine::Audio::backend()->isBackgroundMusicPlaying() ? JNI_TRUE : JNI_FALSE;
}

PROBE(jint, crashReportsWaiting)(JNIEnv*, jclass) {
    // Adds the reports still unzipped to those already zipped: two of the first and one of the
    // second give 3.
    return jint(CrashDump::s_CrashDumpFileNames.size() + CrashDump::s_ZipedCrashDumpFileNames.size());
}

namespace {
std::vector<std::string> g_log;
}

PROBE(void, startLogCapture)(JNIEnv*, jclass) {
    // The sink captures nothing and writes to the global list, so it stays valid after this call
    // returns. The level is dropped and only the text kept. Starting again does not empty the
    // list, so lines from an earlier capture remain in front.
    engine::setLogSink([](engine::LogLevel, const std::string& line) { g_log.push_back(line); });
}

PROBE(jobjectArray, capturedLog)(JNIEnv* env, jclass) {
    return toJava(env, g_log);
}
