package com.vellumfox.tumblearc2;

/**
 * Drives the game library from the host's GL renderer thread: surface creation, one frame per
 * call, pause and resume, touches and the back key. Every method must be called on that one
 * thread (GLSurfaceView's renderer thread on a device; the test's thread on a desktop JVM).
 *
 * <p>Plain Java: the Android glue (TumbleArc2GLSurfaceView) forwards GLSurfaceView.Renderer and
 * MotionEvent callbacks here, and the desktop reference host calls it directly.
 */
public class TumbleArc2Renderer {
    /** Loads libtumblearc2 (its JNI_OnLoad takes the Java VM). Call once before anything else. */
    public static void loadLibrary() {
        System.loadLibrary("tumblearc2");
    }

    /**
     * Tells the library where its assets were unpacked and which folder it may write (saved
     * progress, crash reports). Call before the first surface; null keeps the library's default.
     */
    public void setPaths(String assetRoot, String writableDir) {
        nativeSetPaths(assetRoot, writableDir);
    }

    /**
     * The GL surface was created (again) with this size in pixels. The first call launches the
     * game; a later one, after the GL context was lost, only reloads the game's GL resources.
     */
    public void onSurfaceCreated(int widthPixels, int heightPixels) {
        nativeInit(widthPixels, heightPixels);
    }

    /** Runs one frame. False once the game has ended (back on the cover): finish the activity. */
    public boolean onDrawFrame() {
        return nativeRender();
    }

    public void onPause() {
        nativeOnPause();
    }

    public void onResume() {
        nativeOnResume();
    }

    /** Finger ids and positions in surface pixels, origin top-left, y down; one entry per finger. */
    public void onTouchesBegan(int[] ids, float[] xs, float[] ys) {
        nativeTouchesBegan(ids, xs, ys);
    }

    public void onTouchesMoved(int[] ids, float[] xs, float[] ys) {
        nativeTouchesMoved(ids, xs, ys);
    }

    public void onTouchesEnded(int[] ids, float[] xs, float[] ys) {
        nativeTouchesEnded(ids, xs, ys);
    }

    public void onTouchesCancelled(int[] ids, float[] xs, float[] ys) {
        nativeTouchesCancelled(ids, xs, ys);
    }

    public void onBackPressed() {
        nativeKeyBack();
    }

    private native void nativeSetPaths(String assetRoot, String writableDir);

    private native void nativeInit(int widthPixels, int heightPixels);

    private native boolean nativeRender();

    private native void nativeOnPause();

    private native void nativeOnResume();

    private native void nativeTouchesBegan(int[] ids, float[] xs, float[] ys);

    private native void nativeTouchesMoved(int[] ids, float[] xs, float[] ys);

    private native void nativeTouchesEnded(int[] ids, float[] xs, float[] ys);

    private native void nativeTouchesCancelled(int[] ids, float[] xs, float[] ys);

    private native void nativeKeyBack();
}
