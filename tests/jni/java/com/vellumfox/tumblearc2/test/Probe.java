package com.vellumfox.tumblearc2.test;

/** Natives of libta2jniprobe: drive and inspect the libtumblearc2 the host has loaded. */
final class Probe {
    private Probe() {}

    static void load() {
        System.loadLibrary("ta2jniprobe");
    }

    /** Calls the library's JNI_OnLoad again with this VM and gives what it returns. */
    static native int jniOnLoadVersion();

    // The game's requests to its host, made the way the screens make them.
    static native void requestAdView(boolean visible, int position);

    static native void requestEvent(String category, String action, String label, String value);

    static native void requestRate();

    static native void requestShare();

    static native void requestCatalog();

    static native void requestInterstitial();

    static native String appVersion();

    static native String deviceType();

    static native String androidVersion();

    static native String appVersionFromNativeThread();

    static native String moreExchangeClassName();

    static native boolean windowHasFocus();

    // The engine and the game.
    static native String writablePath();

    static native String[] searchPaths();

    static native boolean isLaunched();

    static native long application();

    static native long runningScene();

    static native int totalFrames();

    static native boolean isAnimating();

    static native boolean isEnded();

    static native int touchesDown();

    static native void playSound(int soundType);

    static native String[] audioRequests();

    static native void clearAudioRequests();

    static native void pauseMusic();

    /** One request straight to the engine's audio backend ("playEffect" gives the effect id). */
    static native int backendRequest(String request, String path, int id);

    static native boolean backendMusicPlaying();

    /** Minidumps and archives the crash reporter found at start. */
    static native int crashReportsWaiting();

    /** Keeps every log line from now on. */
    static native void startLogCapture();

    static native String[] capturedLog();

    /** Records every touch (in design points) and back key that reaches the dispatchers. */
    static native void startRecordingInput();

    static native void stopRecordingInput();

    static native String[] recordedInput();

    // SoundManager::SoundType values used by the tests.
    static final int SOUND_BG_MUSIC = 2;
    static final int SOUND_BUTTON = 5;
    static final int SOUND_APPLE_ATTRACTION = 12;
}
