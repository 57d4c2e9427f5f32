package com.vellumfox.tumblearc2.test;

import com.vellumfox.tumblearc2.TumbleArc2;
import com.vellumfox.tumblearc2.TumbleArc2Renderer;
import java.util.Arrays;

/**
 * A host without some of the methods and without the cross-promotion class: those requests are
 * skipped, every other one still works, and no Java exception is left behind for the host (it
 * would be thrown out of the native call here).
 */
public final class NoShareHostTest {
    private NoShareHostTest() {}

    public static void main(String[] args) {
        TumbleArc2Renderer.loadLibrary();
        Probe.load();

        Check.step("missing methods and class", () -> {
            Probe.requestAdView(false, 3);
            Probe.requestShare();
            Probe.requestRate();
            Probe.requestCatalog();
            Probe.requestInterstitial();
            Check.eq("", Probe.appVersion(), "a null answer gives the empty text");
            Check.eq("", Probe.deviceType(), "a throwing getter gives the empty text");
            Check.eq("", Probe.androidVersion(), "a missing getter gives the empty text");
            Probe.requestEvent("playinginfo", "levelenter", "biglevel:1,smalllevel:1", "1");
            Probe.requestAdView(true, 0);
            Check.eq(Arrays.asList("setAdViewVisiblity 8 3",
                                   "gaLogEvent playinginfo|levelenter|biglevel:1,smalllevel:1|1",
                                   "setAdViewVisiblity 0 0"),
                     TumbleArc2.CALLS, "the requests the host has");
        });

        Check.step("focus on this host", () -> {
            TumbleArc2.getInstance().saveWindowHasFocus(true);
            Check.eq(true, Probe.windowHasFocus(), "focus gained");
            TumbleArc2.getInstance().saveWindowHasFocus(false);
            Check.eq(false, Probe.windowHasFocus(), "focus lost");
        });

        Check.step("a host without sound", () -> {
            Probe.startLogCapture();
            TumbleArc2Renderer renderer = new TumbleArc2Renderer();
            renderer.setPaths(System.getProperty("ta2.assets"), System.getProperty("ta2.writable"));
            renderer.onSurfaceCreated(800, 480);  // preloads all 27 sounds
            TumbleArc2.getInstance().saveWindowHasFocus(true);
            for (int i = 0; i < 3; ++i) {
                Probe.playSound(Probe.SOUND_BUTTON);
                Probe.playSound(Probe.SOUND_BG_MUSIC);
                Check.eq(true, renderer.onDrawFrame(), "frames go on, silent");
            }
            TumbleArc2.getInstance().saveWindowHasFocus(false);
            java.util.List<String> log = Check.list(Probe.capturedLog());
            for (String method : new String[] {"preloadEffect", "preloadBackgroundMusic", "playEffect",
                                               "playBackgroundMusic", "setEffectsVolume", "stopAllEffects",
                                               "pauseBackgroundMusic"}) {
                int reports = 0;
                for (String line : log) {
                    if (line.startsWith("sound: the host has no static " + method + "(")) ++reports;
                }
                Check.eq(1, reports, method + " reported once: " + log);
            }
        });

        Check.finish("NoShareHostTest");
    }
}
