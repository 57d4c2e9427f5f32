package com.vellumfox.tumblearc2.test;

import com.vellumfox.tumblearc2.RecordingHost;
import com.vellumfox.tumblearc2.TumbleArc2;
import com.vellumfox.tumblearc2.TumbleArc2Renderer;
import java.util.Arrays;
import java.util.List;

/**
 * The reference host on a desktop JVM against the real libtumblearc2: load, surface, frames,
 * input, background and focus, and every request the game makes of its host.
 */
public final class FullHostTest {
    private FullHostTest() {}

    private static final int WIDTH = 1280;
    private static final int HEIGHT = 720;

    private static RecordingHost sHost;

    /** The sound requests that reached the host. */
    private static List<String> audio() {
        return sHost.soundCalls();
    }

    private static int count(List<String> lines, String prefix) {
        int n = 0;
        for (String line : lines) {
            if (line.startsWith(prefix)) ++n;
        }
        return n;
    }

    private static boolean anyStartsWith(List<String> lines, String prefix) {
        for (String line : lines) {
            if (line.startsWith(prefix)) return true;
        }
        return false;
    }

    private static int[] ids(int... v) {
        return v;
    }

    private static float[] at(float... v) {
        return v;
    }

    public static void main(String[] args) {
        TumbleArc2Renderer.loadLibrary();
        Probe.load();
        final RecordingHost host = RecordingHost.attachNew();
        sHost = host;
        final TumbleArc2Renderer renderer = new TumbleArc2Renderer();

        Check.step("load", () -> {
            Check.eq(0x00010004, Probe.jniOnLoadVersion(), "JNI_OnLoad version");
            Check.eq(false, Probe.windowHasFocus(), "no focus reported yet");
            Check.eq(false, Probe.isLaunched(), "not launched before the surface");
            Check.eq(true, renderer.onDrawFrame(), "a frame before the surface is harmless");
            Check.eq(0, Probe.totalFrames(), "no frame runs before the surface");
        });

        Check.step("paths", () -> {
            String assets = System.getProperty("ta2.assets");
            String writable = System.getProperty("ta2.writable");
            renderer.setPaths(assets, writable);
            new java.io.File(writable).mkdirs();
            try (java.io.FileOutputStream dump = new java.io.FileOutputStream(new java.io.File(writable, "crash-1-1.dmp"))) {
                dump.write("crash dump 1\n".getBytes("UTF-8"));
            } catch (java.io.IOException e) {
                throw new RuntimeException(e);
            }
            Check.eq(Arrays.asList(assets + "/"), Check.list(Probe.searchPaths()), "asset root");
            Check.eq(writable + "/", Probe.writablePath(), "writable folder");
        });

        Check.step("surface and frames", () -> {
            renderer.onSurfaceCreated(WIDTH, HEIGHT);
            Check.eq(true, Probe.isLaunched(), "the first surface launches the game");
            Check.isTrue(Probe.runningScene() != 0, "a first scene runs");
            int before = Probe.totalFrames();
            for (int i = 0; i < 60; ++i) Check.eq(true, renderer.onDrawFrame(), "frame " + i);
            Check.eq(before + 60, Probe.totalFrames(), "every call runs one frame");
        });

        Check.step("sound preloaded by the host", () -> {
            List<String> sound = audio();
            Check.eq(26, count(sound, "preloadEffect Sounds/"), "every effect preloaded: " + sound);
            Check.contains(sound, "preloadEffect Sounds/button.ogg", "the button click");
            Check.eq(sound.indexOf("preloadEffect Sounds/balloon.ogg") + 1,
                     sound.indexOf("preloadBackgroundMusic Sounds/bg_music.ogg"), "the music, in table order");
            Check.isTrue(!anyStartsWith(sound, "play"), "nothing plays at start: " + sound);
        });

        Check.step("surface created again", () -> {
            long application = Probe.application();
            long scene = Probe.runningScene();
            renderer.onSurfaceCreated(WIDTH, HEIGHT);
            Check.eq(application, Probe.application(), "no second application object");
            Check.eq(scene, Probe.runningScene(), "no scene change");
            Check.eq(true, renderer.onDrawFrame(), "frames go on");
        });

        Check.step("focus and sound", () -> {
            host.clearSound();
            Probe.playSound(Probe.SOUND_BUTTON);
            Check.isTrue(!anyStartsWith(audio(), "playEffect"), "no sound before the focus: " + audio());

            host.saveWindowHasFocus(true);
            Check.eq(true, Probe.windowHasFocus(), "focus gained");
            Probe.playSound(Probe.SOUND_BUTTON);
            Probe.playSound(Probe.SOUND_BG_MUSIC);
            Check.isTrue(anyStartsWith(audio(), "playEffect"), "effects play with the focus: " + audio());
            Check.isTrue(anyStartsWith(audio(), "playBackgroundMusic"),
                         "music plays with the focus: " + audio());

            host.clearSound();
            host.saveWindowHasFocus(false);
            Check.eq(false, Probe.windowHasFocus(), "focus lost");
            Check.contains(audio(), "stopAllEffects", "losing the focus stops the effects");
            Check.contains(audio(), "pauseBackgroundMusic", "losing the focus pauses the music");
            Probe.playSound(Probe.SOUND_BUTTON);
            Check.isTrue(!anyStartsWith(audio(), "playEffect"), "no sound without the focus: " + audio());

            host.clearSound();
            host.saveWindowHasFocus(true);
            Check.eq(Arrays.asList(), audio(), "regaining the focus starts nothing");
        });

        Check.step("sound through the host", () -> {
            host.saveWindowHasFocus(true);
            Probe.pauseMusic();
            host.clearSound();
            Probe.playSound(Probe.SOUND_BUTTON);
            Probe.playSound(Probe.SOUND_APPLE_ATTRACTION);
            Probe.playSound(Probe.SOUND_BG_MUSIC);  // paused: goes on where it was
            Probe.playSound(Probe.SOUND_BG_MUSIC);  // playing: starts again
            Check.eq(Arrays.asList("setEffectsVolume 0.70", "playEffect Sounds/button.ogg 0.70",
                                   "setEffectsVolume 1.00", "playEffect Sounds/sound_apple_attraction.ogg 1.00",
                                   "setBackgroundMusicVolume 0.70", "resumeBackgroundMusic",
                                   "setBackgroundMusicVolume 0.70", "playBackgroundMusic Sounds/bg_music.ogg loop"),
                     audio(), "effects with their volume, music resumed and restarted");
            Check.eq(true, Probe.backendMusicPlaying(), "the music plays");

            host.clearSound();
            int id = Probe.backendRequest("playEffect", "Sounds/web.ogg", 0);
            Check.isTrue(id > 0, "the host's effect id reaches the engine: " + id);
            Probe.backendRequest("stopEffect", "", id);
            Probe.backendRequest("pauseAllEffects", "", 0);
            Probe.backendRequest("resumeAllEffects", "", 0);
            Probe.backendRequest("pauseBackgroundMusic", "", 0);
            Probe.backendRequest("resumeBackgroundMusic", "", 0);
            Probe.backendRequest("setBackgroundMusicVolume 0.25", "", 0);
            Probe.backendRequest("stopBackgroundMusic", "", 0);
            Check.eq(Arrays.asList("playEffect Sounds/web.ogg 1.00", "stopEffect " + id, "pauseAllEffects",
                                   "resumeAllEffects", "pauseBackgroundMusic", "resumeBackgroundMusic",
                                   "setBackgroundMusicVolume 0.25", "stopBackgroundMusic"),
                     audio(), "every request of the engine's audio reaches the host");
            Check.eq(false, Probe.backendMusicPlaying(), "stopped");
        });

        Check.step("crash reports at start", () -> {
            Check.eq(1, Probe.crashReportsWaiting(), "the minidump left before the start is listed");
            for (String getter : new String[] {"getDeviceType", "getAndroidVersion", "getAppVersion"})
                Check.contains(host.calls(), getter, "the archive's texts are asked for on the game's thread");
            Check.eq(true, new java.io.File(System.getProperty("ta2.writable"), "crash-1-1.dmp").isFile(),
                     "and not compressed at start");
        });

        Check.step("touches", () -> {
            Probe.startRecordingInput();
            // 1280 x 720 pixels show the 800 x 480 design area at 1.6 pixels a point, with 24 pixels of
            // it cropped above and below the surface.
            renderer.onTouchesBegan(ids(7), at(640f), at(360f));
            renderer.onDrawFrame();
            Check.eq(1, Probe.touchesDown(), "one finger down");
            renderer.onTouchesMoved(ids(7), at(960f), at(552f));
            renderer.onDrawFrame();
            renderer.onTouchesEnded(ids(7), at(960f), at(552f));
            renderer.onDrawFrame();
            Check.eq(0, Probe.touchesDown(), "finger lifted");

            renderer.onTouchesBegan(ids(1, 2), at(100f, 200f), at(100f, 200f));
            renderer.onDrawFrame();
            Check.eq(2, Probe.touchesDown(), "two fingers down");
            renderer.onTouchesCancelled(ids(1, 2), at(100f, 200f), at(100f, 200f));
            renderer.onDrawFrame();
            Check.eq(0, Probe.touchesDown(), "both cancelled");

            // A position that is not a number is dropped; arrays of different lengths give the
            // fingers all three describe.
            renderer.onTouchesBegan(ids(3), at(Float.NaN), at(5f));
            renderer.onTouchesBegan(ids(4, 5), at(0f), at(24f, 30f));
            renderer.onDrawFrame();
            renderer.onTouchesEnded(ids(4), at(0f), at(24f));
            renderer.onTouchesBegan(null, null, null);
            renderer.onDrawFrame();

            Check.eq(Arrays.asList("began 7 400.0,240.0", "moved 7 600.0,120.0", "ended 7 600.0,120.0",
                                   "began 1 62.5,402.5", "began 2 125.0,340.0", "cancelled 1 62.5,402.5",
                                   "cancelled 2 125.0,340.0", "began 4 0.0,450.0", "ended 4 0.0,450.0"),
                     Check.list(Probe.recordedInput()), "touches in design points");
        });

        Check.step("background and foreground", () -> {
            host.clearSound();
            renderer.onPause();
            Check.eq(false, Probe.isAnimating(), "no frames in the background");
            Check.contains(audio(), "stopAllEffects", "sound stops in the background");
            int frames = Probe.totalFrames();
            for (int i = 0; i < 3; ++i) Check.eq(true, renderer.onDrawFrame(), "paused frame call");
            Check.eq(frames, Probe.totalFrames(), "frame calls in the background run nothing");
            renderer.onResume();
            Check.eq(true, Probe.isAnimating(), "frames again in the foreground");
            renderer.onDrawFrame();
            Check.eq(frames + 1, Probe.totalFrames(), "a frame after the return");
        });

        Check.step("banner, analytics, rating, sharing, cross-promotion", () -> {
            host.clear();
            Probe.requestAdView(false, 3);
            Probe.requestAdView(true, 0);
            Probe.requestAdView(true, 2);
            String[][] events = {
                {"playinginfo", "levelenter", "biglevel:1,smalllevel:5", "1"},
                {"playinginfo", "levelpass", "biglevel:1,smalllevel:5,stars:3", "1"},
                {"consuming", "useapplegravity", "useapplegravity", "1"},
                {"consuming", "useblackholeragdoll", "useblackholeragdoll", "1"},
                {"consuming", "usepenetrateragdoll", "usepenetrateragdoll", "1"},
                {"ui_action", "button_click", "more_button_clicked", "0"},
                {"unlockworld", "unlockworld", "biglevel:2,coins on hand after unlocking:35", "1"},
                {"shopping", "buyappleattraction", "buyappleattraction,biglevel:3,smalllevel:7", "3"},
                {"shopping", "buyblackholeragdoll", "buyblackholeragdoll,biglevel:3,smalllevel:7", "2"},
                {"shopping", "buypenetrateragdoll", "buypenetrateragdoll,biglevel:3,smalllevel:7", "2"},
                {"ui_action", "button_click", "\u82f9\u679c \u2713 \ud83d\ude00", ""},
            };
            for (String[] e : events) Probe.requestEvent(e[0], e[1], e[2], e[3]);
            Probe.requestRate();
            Probe.requestShare();
            Probe.requestCatalog();
            Probe.requestInterstitial();

            List<String> expected = new java.util.ArrayList<>(
                Arrays.asList("setAdViewVisiblity 8 3", "setAdViewVisiblity 0 0", "setAdViewVisiblity 0 2"));
            for (String[] e : events) expected.add("gaLogEvent " + String.join("|", e));
            expected.addAll(Arrays.asList("rateGame", "share", "showCatalog host", "showInterstitial host"));
            Check.eq(expected, host.calls(), "the host's calls, in order");
        });

        Check.step("version and device texts", () -> {
            Check.eq(RecordingHost.APP_VERSION, Probe.appVersion(), "app version");
            Check.eq(RecordingHost.DEVICE_TYPE, Probe.deviceType(), "device type");
            Check.eq(RecordingHost.ANDROID_VERSION, Probe.androidVersion(), "android version");
            int threads = Thread.activeCount();
            Check.eq(RecordingHost.APP_VERSION, Probe.appVersionFromNativeThread(),
                     "app version, native thread");
            Check.eq(threads, Thread.activeCount(), "the attached native thread was detached when it ended");
        });

        Check.step("cross-promotion class setting", () -> {
            Check.eq("com/vellumfox/tumblearc2/MoreExchange", Probe.moreExchangeClassName(), "default class");
            TumbleArc2.setCrossPromotionClass("com.vellumfox.tumblearc2.test.OtherPromo");
            Check.eq("com/vellumfox/tumblearc2/test/OtherPromo", Probe.moreExchangeClassName(), "class set");
            host.clear();
            Probe.requestCatalog();
            Probe.requestInterstitial();
            Check.eq(Arrays.asList("OtherPromo.showCatalog true", "OtherPromo.showInterstitial true"),
                     OtherPromo.CALLS, "the named class gets the calls");
            Check.eq(Arrays.asList(), host.calls(), "the default class gets none");
            TumbleArc2.setCrossPromotionClass(null);
            Check.eq("com/vellumfox/tumblearc2/MoreExchange", Probe.moreExchangeClassName(), "default again");
            Probe.requestCatalog();
            Check.eq(Arrays.asList("showCatalog host"), host.calls(), "default class called again");

            // A name outside ASCII is refused where it is set; "more games" still reaches a class.
            TumbleArc2.setCrossPromotionClass("com.vellumfox.tumblearc2.test.Pr\u00f6mo\uD83C\uDF4E");
            Check.eq("com/vellumfox/tumblearc2/MoreExchange", Probe.moreExchangeClassName(), "refused name");
            host.clear();
            Probe.requestCatalog();
            Check.eq(Arrays.asList("showCatalog host"), host.calls(), "the class in use gets the call");
        });

        Check.step("host gone", () -> {
            host.detachHost();
            host.clear();
            Probe.requestShare();
            Probe.requestCatalog();
            Check.eq("", Probe.appVersion(), "a null answer gives the empty text");
            Check.eq(Arrays.asList(), host.calls(), "nothing reaches a detached host");
            RecordingHost.attachNew();
        });

        Check.step("back key", () -> {
            renderer.onBackPressed();
            boolean running = renderer.onDrawFrame();
            List<String> input = Check.list(Probe.recordedInput());
            Check.eq("back", input.get(input.size() - 1), "the back key reached the dispatcher once");
            Check.eq(1, java.util.Collections.frequency(input, "back"), "once per press");
            Check.eq(!Probe.isEnded(), running, "a frame reports whether the game goes on");
            Probe.stopRecordingInput();
        });

        Check.finish("FullHostTest");
    }
}
