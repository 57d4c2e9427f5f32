package com.vellumfox.tumblearc2;

import android.app.Activity;
import java.util.ArrayList;
import java.util.List;
import java.util.Locale;

/**
 * The desktop reference host: a TumbleArc2 activity whose services and cross-promotion record every
 * call as one line of text ("setAdViewVisiblity 8 3", "gaLogEvent playinginfo|levelenter|1-1|1",
 * "showCatalog <activity>"), and answer the version and device questions with fixed texts. Its
 * sound records every request in a list of its own ("playEffect Sounds/button.ogg 0.70",
 * "playBackgroundMusic Sounds/bg_music.ogg loop", "pauseBackgroundMusic", ...).
 */
public final class RecordingHost extends TumbleArc2
        implements TumbleArc2.Services, MoreExchange.Handler {
    public static final String APP_VERSION = "2.0.1-desktop";
    public static final String DEVICE_TYPE = "Desktop JVM";
    public static final String ANDROID_VERSION = "none (desktop)";

    private final List<String> mCalls = new ArrayList<>();
    private final List<String> mSound = new ArrayList<>();
    private int mNextEffectId = 1;

    /** Makes a host and attaches it as the activity and the cross-promotion handler. */
    public static RecordingHost attachNew() {
        RecordingHost host = new RecordingHost();
        TumbleArc2.attach(host, host);
        TumbleArc2.attachSound(host.mSoundRecorder);
        MoreExchange.setHandler(host);
        return host;
    }

    public void detachHost() {
        TumbleArc2.detach(this);
        TumbleArc2.attachSound(null);
        MoreExchange.setHandler(null);
    }

    /** Every call so far, oldest first. */
    public synchronized List<String> calls() {
        return new ArrayList<>(mCalls);
    }

    public synchronized void clear() {
        mCalls.clear();
    }

    private synchronized void record(String line) {
        mCalls.add(line);
    }

    /** Every sound request so far, oldest first. */
    public synchronized List<String> soundCalls() {
        return new ArrayList<>(mSound);
    }

    public synchronized void clearSound() {
        mSound.clear();
    }

    private synchronized void sound(String line) {
        mSound.add(line);
    }

    private static String volume(float v) {
        return String.format(Locale.ROOT, "%.2f", v);
    }

    /** The sound the library plays through this host, recorded. */
    private final TumbleArc2.Sound mSoundRecorder = new TumbleArc2.Sound() {
        @Override
        public void preloadEffect(String path) {
            sound("preloadEffect " + path);
        }

        @Override
        public int playEffect(String path, boolean loop, float volume) {
            sound("playEffect " + path + " " + volume(volume) + (loop ? " loop" : ""));
            return nextEffectId();
        }

        @Override
        public void stopEffect(int id) {
            sound("stopEffect " + id);
        }

        @Override
        public void stopAllEffects() {
            sound("stopAllEffects");
        }

        @Override
        public void pauseAllEffects() {
            sound("pauseAllEffects");
        }

        @Override
        public void resumeAllEffects() {
            sound("resumeAllEffects");
        }

        @Override
        public void setEffectsVolume(float volume) {
            sound("setEffectsVolume " + volume(volume));
        }

        @Override
        public void preloadBackgroundMusic(String path) {
            sound("preloadBackgroundMusic " + path);
        }

        @Override
        public void playBackgroundMusic(String path, boolean loop) {
            sound("playBackgroundMusic " + path + (loop ? " loop" : ""));
        }

        @Override
        public void pauseBackgroundMusic() {
            sound("pauseBackgroundMusic");
        }

        @Override
        public void resumeBackgroundMusic() {
            sound("resumeBackgroundMusic");
        }

        @Override
        public void stopBackgroundMusic() {
            sound("stopBackgroundMusic");
        }

        @Override
        public void setBackgroundMusicVolume(float volume) {
            sound("setBackgroundMusicVolume " + volume(volume));
        }
    };

    private synchronized int nextEffectId() {
        return mNextEffectId++;
    }

    @Override
    public void setAdViewVisibility(int visibility, int position) {
        record("setAdViewVisiblity " + visibility + " " + position);
    }

    @Override
    public void logEvent(String category, String action, String label, String value) {
        record("gaLogEvent " + category + "|" + action + "|" + label + "|" + value);
    }

    @Override
    public void openRatingPage() {
        record("rateGame");
    }

    @Override
    public void shareGame() {
        record("share");
    }

    @Override
    public String appVersion() {
        record("getAppVersion");
        return APP_VERSION;
    }

    @Override
    public String deviceType() {
        record("getDeviceType");
        return DEVICE_TYPE;
    }

    @Override
    public String androidVersion() {
        record("getAndroidVersion");
        return ANDROID_VERSION;
    }

    @Override
    public void showCatalog(Activity activity) {
        record("showCatalog " + (activity == this ? "host" : String.valueOf(activity)));
    }

    @Override
    public void showInterstitial(Activity activity) {
        record("showInterstitial " + (activity == this ? "host" : String.valueOf(activity)));
    }
}
