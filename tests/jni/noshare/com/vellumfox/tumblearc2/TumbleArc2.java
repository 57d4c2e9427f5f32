package com.vellumfox.tumblearc2;

import android.app.Activity;
import java.util.ArrayList;
import java.util.List;

/**
 * A host activity class that lacks some of what the library asks for: no share(), no
 * getAndroidVersion(), rateGame() as an instance method (so no static one), a getAppVersion() that
 * answers null and a getDeviceType() that throws. No cross-promotion class is on the class path.
 */
public class TumbleArc2 extends Activity {
    public static final List<String> CALLS = new ArrayList<>();
    private static final TumbleArc2 INSTANCE = new TumbleArc2();

    public static TumbleArc2 getInstance() {
        return INSTANCE;
    }

    public static void setAdViewVisiblity(int visibility, int position) {
        CALLS.add("setAdViewVisiblity " + visibility + " " + position);
    }

    public static void gaLogEvent(String category, String action, String label, String value) {
        CALLS.add("gaLogEvent " + category + "|" + action + "|" + label + "|" + value);
    }

    public void rateGame() {
        CALLS.add("rateGame (instance)");
    }

    public static String getAppVersion() {
        return null;
    }

    public static String getDeviceType() {
        throw new IllegalStateException("no device here");
    }

    public native void saveWindowHasFocus(boolean hasFocus);

    public static native void setCrossPromotionClass(String className);
}
