package com.vellumfox.tumblearc2.test;

import android.app.Activity;
import java.util.ArrayList;
import java.util.List;

/** A cross-promotion class under another name, for the class-name setting. */
public final class OtherPromo {
    static final List<String> CALLS = new ArrayList<>();

    private OtherPromo() {}

    public static void showCatalog(Activity activity) {
        CALLS.add("OtherPromo.showCatalog " + (activity != null));
    }

    public static void showInterstitial(Activity activity) {
        CALLS.add("OtherPromo.showInterstitial " + (activity != null));
    }
}
