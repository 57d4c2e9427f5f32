package com.vellumfox.tumblearc2;

import android.app.Activity;
import android.content.Context;
import android.opengl.GLSurfaceView;
import android.view.MotionEvent;
import javax.microedition.khronos.egl.EGLConfig;
import javax.microedition.khronos.opengles.GL10;

/**
 * The GL view the game draws into. Its renderer thread is the game's main thread: every call into
 * the library (frames, touches, back key, pause and resume) is made there.
 */
public class TumbleArc2GLSurfaceView extends GLSurfaceView {
    private final TumbleArc2Renderer mGame = new TumbleArc2Renderer();

    public TumbleArc2GLSurfaceView(Context context, final String assetRoot, final String writableDir) {
        super(context);
        setEGLContextClientVersion(2);
        setPreserveEGLContextOnPause(true);
        setRenderer(new Renderer() {
            private boolean mSurfaceIsNew;
            private boolean mPathsSet;

            @Override
            public void onSurfaceCreated(GL10 gl, EGLConfig config) {
                // A new context (the first, or one made again after a loss); its size comes next.
                mSurfaceIsNew = true;
            }

            @Override
            public void onSurfaceChanged(GL10 gl, int width, int height) {
                if (!mPathsSet) {
                    mGame.setPaths(assetRoot, writableDir);
                    mPathsSet = true;
                }
                if (mSurfaceIsNew) {
                    mSurfaceIsNew = false;
                    mGame.onSurfaceCreated(width, height);
                }
            }

            @Override
            public void onDrawFrame(GL10 gl) {
                if (!mGame.onDrawFrame()) finishActivity();
            }
        });
    }

    @Override
    public void onPause() {
        queueEvent(new Runnable() {
            @Override
            public void run() {
                mGame.onPause();
            }
        });
        super.onPause();
    }

    @Override
    public void onResume() {
        super.onResume();
        queueEvent(new Runnable() {
            @Override
            public void run() {
                mGame.onResume();
            }
        });
    }

    public void onBackKey() {
        queueEvent(new Runnable() {
            @Override
            public void run() {
                mGame.onBackPressed();
            }
        });
    }

    @Override
    public boolean onTouchEvent(MotionEvent event) {
        final int action = event.getActionMasked();
        final boolean single = action == MotionEvent.ACTION_DOWN || action == MotionEvent.ACTION_POINTER_DOWN
                               || action == MotionEvent.ACTION_UP || action == MotionEvent.ACTION_POINTER_UP;
        final int first = single ? event.getActionIndex() : 0;
        final int count = single ? 1 : event.getPointerCount();
        final int[] ids = new int[count];
        final float[] xs = new float[count];
        final float[] ys = new float[count];
        for (int i = 0; i < count; ++i) {
            ids[i] = event.getPointerId(first + i);
            xs[i] = event.getX(first + i);
            ys[i] = event.getY(first + i);
        }
        final Runnable deliver;
        switch (action) {
            case MotionEvent.ACTION_DOWN:
            case MotionEvent.ACTION_POINTER_DOWN:
                deliver = new Runnable() {
                    @Override
                    public void run() {
                        mGame.onTouchesBegan(ids, xs, ys);
                    }
                };
                break;
            case MotionEvent.ACTION_MOVE:
                deliver = new Runnable() {
                    @Override
                    public void run() {
                        mGame.onTouchesMoved(ids, xs, ys);
                    }
                };
                break;
            case MotionEvent.ACTION_UP:
            case MotionEvent.ACTION_POINTER_UP:
                deliver = new Runnable() {
                    @Override
                    public void run() {
                        mGame.onTouchesEnded(ids, xs, ys);
                    }
                };
                break;
            case MotionEvent.ACTION_CANCEL:
                deliver = new Runnable() {
                    @Override
                    public void run() {
                        mGame.onTouchesCancelled(ids, xs, ys);
                    }
                };
                break;
            default:
                return super.onTouchEvent(event);
        }
        queueEvent(deliver);
        return true;
    }

    private void finishActivity() {
        final Activity activity = (Activity) getContext();
        activity.runOnUiThread(new Runnable() {
            @Override
            public void run() {
                activity.finish();
            }
        });
    }
}
