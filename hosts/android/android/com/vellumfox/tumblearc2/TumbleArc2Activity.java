package com.vellumfox.tumblearc2;

import android.app.Activity;
import android.content.ActivityNotFoundException;
import android.content.Intent;
import android.content.pm.PackageManager;
import android.content.res.AssetManager;
import android.net.Uri;
import android.os.Build;
import android.os.Bundle;
import android.util.Log;
import android.view.Gravity;
import android.view.View;
import android.view.ViewGroup;
import android.widget.FrameLayout;
import java.io.File;
import java.io.FileOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;

/**
 * The Android activity: a full-screen GL view running the game, a banner above it, and the
 * services the game asks for. Declared in AndroidManifest.xml as the launcher activity.
 */
public class TumbleArc2Activity extends TumbleArc2 implements TumbleArc2.Services, MoreExchange.Handler {
    private static final String TAG = "TumbleArc2";
    private static final String STORE_PAGE = "https://play.google.com/store/apps/details?id=";
    private static final String STUDIO_PAGE = "https://play.google.com/store/apps/developer?id=VellumFox";

    static {
        TumbleArc2Renderer.loadLibrary();
    }

    private TumbleArc2GLSurfaceView mGameView;
    private TumbleArc2Sound mSound;
    // Stands for the advertising SDK's banner view; the position values pick where it sits.
    private View mBanner;

    @Override
    protected void onCreate(Bundle savedInstanceState) {
        super.onCreate(savedInstanceState);
        attach(this, this);
        MoreExchange.setHandler(this);
        mSound = new TumbleArc2Sound();
        attachSound(mSound);

        File assets = unpackAssets();
        File writable = new File(getFilesDir(), "writable");
        writable.mkdirs();

        FrameLayout root = new FrameLayout(this);
        mGameView = new TumbleArc2GLSurfaceView(this, assets.getAbsolutePath(), writable.getAbsolutePath());
        root.addView(mGameView, new FrameLayout.LayoutParams(ViewGroup.LayoutParams.MATCH_PARENT,
                                                             ViewGroup.LayoutParams.MATCH_PARENT));
        mBanner = new View(this);
        mBanner.setVisibility(View.GONE);
        root.addView(mBanner, new FrameLayout.LayoutParams(ViewGroup.LayoutParams.MATCH_PARENT, 0));
        setContentView(root);
    }

    @Override
    protected void onResume() {
        super.onResume();
        mGameView.onResume();
    }

    @Override
    protected void onPause() {
        mGameView.onPause();
        super.onPause();
    }

    @Override
    protected void onDestroy() {
        MoreExchange.setHandler(null);
        attachSound(null);
        mSound.release();
        detach(this);
        super.onDestroy();
    }

    @Override
    public void onWindowFocusChanged(final boolean hasFocus) {
        super.onWindowFocusChanged(hasFocus);
        // The library stops its sound on the renderer thread, where the game runs.
        mGameView.queueEvent(new Runnable() {
            @Override
            public void run() {
                saveWindowHasFocus(hasFocus);
            }
        });
    }

    @Override
    public void onBackPressed() {
        // The game decides what back means; it ends the activity itself from the cover.
        mGameView.onBackKey();
    }

    // ---- services the game asks for (called on the renderer thread) ----

    @Override
    public void setAdViewVisibility(final int visibility, final int position) {
        runOnUiThread(new Runnable() {
            @Override
            public void run() {
                FrameLayout.LayoutParams params = (FrameLayout.LayoutParams) mBanner.getLayoutParams();
                // 1 (pause dialog) and 3 (world selection) keep the top free for the game's buttons.
                params.gravity = (position == 1 || position == 3) ? Gravity.BOTTOM | Gravity.CENTER_HORIZONTAL
                                                                  : Gravity.TOP | Gravity.CENTER_HORIZONTAL;
                mBanner.setLayoutParams(params);
                mBanner.setVisibility(visibility);
            }
        });
    }

    @Override
    public void logEvent(String category, String action, String label, String value) {
        // Hand over to the analytics SDK here.
        Log.i(TAG, "event " + category + " / " + action + " / " + label + " / " + value);
    }

    @Override
    public void openRatingPage() {
        openPage("market://details?id=" + getPackageName(), STORE_PAGE + getPackageName());
    }

    @Override
    public void shareGame() {
        final Intent send = new Intent(Intent.ACTION_SEND);
        send.setType("text/plain");
        send.putExtra(Intent.EXTRA_TEXT, STORE_PAGE + getPackageName());
        runOnUiThread(new Runnable() {
            @Override
            public void run() {
                startActivity(Intent.createChooser(send, null));
            }
        });
    }

    @Override
    public String appVersion() {
        try {
            return getPackageManager().getPackageInfo(getPackageName(), 0).versionName;
        } catch (PackageManager.NameNotFoundException e) {
            return "";
        }
    }

    @Override
    public String deviceType() {
        return Build.MANUFACTURER + " " + Build.MODEL;
    }

    @Override
    public String androidVersion() {
        return Build.VERSION.RELEASE;
    }

    @Override
    public void showCatalog(Activity activity) {
        openPage("market://dev?id=VellumFox", STUDIO_PAGE);
    }

    @Override
    public void showInterstitial(Activity activity) {
        // Hand over to the advertising SDK's interstitial here.
        Log.i(TAG, "interstitial requested");
    }

    private void openPage(final String storeUri, final String webUri) {
        runOnUiThread(new Runnable() {
            @Override
            public void run() {
                try {
                    startActivity(new Intent(Intent.ACTION_VIEW, Uri.parse(storeUri)));
                } catch (ActivityNotFoundException e) {
                    startActivity(new Intent(Intent.ACTION_VIEW, Uri.parse(webUri)));
                }
            }
        });
    }

    // ---- assets ----

    /**
     * The library reads its files from the file system: the APK's assets are copied into the app's
     * private storage once per installed version.
     */
    private File unpackAssets() {
        File root = new File(getFilesDir(), "assets");
        File stamp = new File(root, ".version");
        String version = appVersion() + "/" + Build.TIME;
        if (version.equals(readSmallFile(stamp))) return root;
        try {
            copyAssetTree(getAssets(), "", root);
            writeSmallFile(stamp, version);
        } catch (IOException e) {
            Log.e(TAG, "unpacking the assets failed", e);
        }
        return root;
    }

    private static void copyAssetTree(AssetManager assets, String path, File target) throws IOException {
        String[] children = assets.list(path);
        if (children == null || children.length == 0) {
            target.getParentFile().mkdirs();
            try (InputStream in = assets.open(path); OutputStream out = new FileOutputStream(target)) {
                byte[] buffer = new byte[64 * 1024];
                for (int n; (n = in.read(buffer)) > 0;) out.write(buffer, 0, n);
            }
            return;
        }
        target.mkdirs();
        for (String child : children) {
            copyAssetTree(assets, path.isEmpty() ? child : path + "/" + child, new File(target, child));
        }
    }

    private static String readSmallFile(File file) {
        try (InputStream in = new java.io.FileInputStream(file)) {
            byte[] data = new byte[256];
            int n = in.read(data);
            return n > 0 ? new String(data, 0, n, "UTF-8") : "";
        } catch (IOException e) {
            return "";
        }
    }

    private static void writeSmallFile(File file, String text) throws IOException {
        try (OutputStream out = new FileOutputStream(file)) {
            out.write(text.getBytes("UTF-8"));
        }
    }
}
