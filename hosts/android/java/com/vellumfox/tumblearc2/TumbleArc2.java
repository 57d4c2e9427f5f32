package com.vellumfox.tumblearc2;

import android.app.Activity;

/**
 * The host activity as the game library sees it: the static methods the library calls over JNI
 * (banner, analytics, rating, sharing, version and device texts), the instance the cross-promotion
 * calls receive, and the focus report the library needs before it plays any sound.
 *
 * <p>This class is plain Java apart from its base class, so the same file runs on a device and on
 * a desktop JVM. The Android activity ({@code TumbleArc2Activity}, in the android source set)
 * extends it and supplies the {@link Services}; the desktop reference host supplies recording ones.
 */
public class TumbleArc2 extends Activity {
    /** What the host does for the game. Calls arrive on the game's thread (the GL renderer's). */
    public interface Services {
        /** {@code visibility} is View.VISIBLE (0) or View.GONE (8); {@code position} picks the place. */
        void setAdViewVisibility(int visibility, int position);

        void logEvent(String category, String action, String label, String value);

        void openRatingPage();

        void shareGame();

        String appVersion();

        String deviceType();

        String androidVersion();
    }

    /**
     * Plays the game's sound: short effects (several at once) and one background-music track.
     * Calls arrive on the game's thread. Paths name files on the file system (the unpacked assets);
     * volumes are 0..1.
     */
    public interface Sound {
        void preloadEffect(String path);

        /** Returns an id for {@link #stopEffect}, 0 when nothing plays. */
        int playEffect(String path, boolean loop, float volume);

        void stopEffect(int id);

        void stopAllEffects();

        void pauseAllEffects();

        void resumeAllEffects();

        /** The one volume of every effect, also of those playing now. */
        void setEffectsVolume(float volume);

        void preloadBackgroundMusic(String path);

        /** Starts the track from its beginning, replacing the one playing. */
        void playBackgroundMusic(String path, boolean loop);

        void pauseBackgroundMusic();

        /** Goes on where the track was paused. */
        void resumeBackgroundMusic();

        void stopBackgroundMusic();

        void setBackgroundMusicVolume(float volume);
    }

    private static volatile TumbleArc2 sInstance;
    private static volatile Services sServices;
    private static volatile Sound sSound;

    /** Makes {@code activity} the one the game talks to, served by {@code services}. */
    protected static void attach(TumbleArc2 activity, Services services) {
        sInstance = activity;
        sServices = services;
    }

    /** Forgets the activity (it is being destroyed); requests are dropped until the next attach. */
    protected static void detach(TumbleArc2 activity) {
        if (sInstance == activity) {
            sInstance = null;
            sServices = null;
        }
    }

    /** Plays the game's sound with {@code sound}; null makes the game silent. */
    protected static void attachSound(Sound sound) {
        sSound = sound;
    }

    public static TumbleArc2 getInstance() {
        return sInstance;
    }

    public static void setAdViewVisiblity(int visibility, int position) {
        Services services = sServices;
        if (services != null) services.setAdViewVisibility(visibility, position);
    }

    public static void gaLogEvent(String category, String action, String label, String value) {
        Services services = sServices;
        if (services != null) services.logEvent(category, action, label, value);
    }

    public static void rateGame() {
        Services services = sServices;
        if (services != null) services.openRatingPage();
    }

    public static void share() {
        Services services = sServices;
        if (services != null) services.shareGame();
    }

    public static String getAppVersion() {
        Services services = sServices;
        return services != null ? services.appVersion() : null;
    }

    public static String getDeviceType() {
        Services services = sServices;
        return services != null ? services.deviceType() : null;
    }

    public static String getAndroidVersion() {
        Services services = sServices;
        return services != null ? services.androidVersion() : null;
    }

    // ---- sound: the library's audio backend calls these ----

    public static void preloadEffect(String path) {
        Sound sound = sSound;
        if (sound != null) sound.preloadEffect(path);
    }

    public static int playEffect(String path, boolean loop, float volume) {
        Sound sound = sSound;
        return sound != null ? sound.playEffect(path, loop, volume) : 0;
    }

    public static void stopEffect(int id) {
        Sound sound = sSound;
        if (sound != null) sound.stopEffect(id);
    }

    public static void stopAllEffects() {
        Sound sound = sSound;
        if (sound != null) sound.stopAllEffects();
    }

    public static void pauseAllEffects() {
        Sound sound = sSound;
        if (sound != null) sound.pauseAllEffects();
    }

    public static void resumeAllEffects() {
        Sound sound = sSound;
        if (sound != null) sound.resumeAllEffects();
    }

    public static void setEffectsVolume(float volume) {
        Sound sound = sSound;
        if (sound != null) sound.setEffectsVolume(volume);
    }

    public static void preloadBackgroundMusic(String path) {
        Sound sound = sSound;
        if (sound != null) sound.preloadBackgroundMusic(path);
    }

    public static void playBackgroundMusic(String path, boolean loop) {
        Sound sound = sSound;
        if (sound != null) sound.playBackgroundMusic(path, loop);
    }

    public static void pauseBackgroundMusic() {
        Sound sound = sSound;
        if (sound != null) sound.pauseBackgroundMusic();
    }

    public static void resumeBackgroundMusic() {
        Sound sound = sSound;
        if (sound != null) sound.resumeBackgroundMusic();
    }

    public static void stopBackgroundMusic() {
        Sound sound = sSound;
        if (sound != null) sound.stopBackgroundMusic();
    }

    public static void setBackgroundMusicVolume(float volume) {
        Sound sound = sSound;
        if (sound != null) sound.setBackgroundMusicVolume(volume);
    }

    /**
     * The activity's window gained or lost the input focus. Deliver it on the renderer thread
     * (GLSurfaceView.queueEvent): the library stops its sound from there.
     */
    public native void saveWindowHasFocus(boolean hasFocus);

    /**
     * Names the cross-promotion class the library calls (dotted or slash form); null restores the
     * default, {@link MoreExchange}. Call it before the first frame.
     */
    public static native void setCrossPromotionClass(String className);
}
