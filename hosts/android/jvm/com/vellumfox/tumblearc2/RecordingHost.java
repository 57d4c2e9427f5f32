package com.vellumfox.tumblearc2;

import android.app.Activity;
import java.util.ArrayList;
import java.util.List;

/**
 * The desktop reference host: a TumbleArc2 activity whose services and cross-promotion record every
 * call as one line of text ("setAdViewVisiblity 8 3", "gaLogEvent playinginfo|levelenter|1-1|1",
 * "showCatalog <activity>"), and answer the version and device questions with fixed texts.
 */
public final class RecordingHost extends TumbleArc2 implements TumbleArc2.Services, MoreExchange.Handler {
    public static final String APP_VERSION = "2.0.1-desktop";
    public static final String DEVICE_TYPE = "Desktop JVM";
    public static final String ANDROID_VERSION = "none (desktop)";

    private final List<String> mCalls = new ArrayList<>();

    /** Makes a host and attaches it as the activity and the cross-promotion handler. */
    public static RecordingHost attachNew() {
        RecordingHost host = new RecordingHost();
        TumbleArc2.attach(host, host);
        MoreExchange.setHandler(host);
        return host;
    }

    public void detachHost() {
        TumbleArc2.detach(this);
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
