package com.vellumfox.tumblearc2;

import android.app.Activity;

/**
 * The cross-promotion service the library calls: the catalogue of the studio's other games and an
 * interstitial between levels. The host plugs in what actually shows them.
 */
public final class MoreExchange {
    /** Shows the catalogue or the interstitial over {@code activity}. */
    public interface Handler {
        void showCatalog(Activity activity);

        void showInterstitial(Activity activity);
    }

    private static volatile Handler sHandler;

    private MoreExchange() {}

    public static void setHandler(Handler handler) {
        sHandler = handler;
    }

    public static void showCatalog(Activity activity) {
        Handler handler = sHandler;
        if (handler != null) handler.showCatalog(activity);
    }

    public static void showInterstitial(Activity activity) {
        Handler handler = sHandler;
        if (handler != null) handler.showInterstitial(activity);
    }
}
