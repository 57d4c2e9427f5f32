package com.vellumfox.tumblearc2;

import android.media.AudioAttributes;
import android.media.MediaPlayer;
import android.media.SoundPool;
import android.util.Log;
import java.io.IOException;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.Iterator;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;

/**
 * The game's sound on a device: effects in a SoundPool, the background music in a MediaPlayer.
 * The library calls it on the renderer thread (through the static methods of {@link TumbleArc2});
 * the pool reports finished loads on the main looper, so the state is guarded by this object.
 *
 * <p>Paths are files of the unpacked assets. A SoundPool loads in the background: an effect asked
 * for before its load has finished plays as soon as it is loaded. Effect ids are ours; the pool's
 * stream ids of the last few effects are kept so they can be stopped and take volume changes.
 */
final class TumbleArc2Sound implements TumbleArc2.Sound {
    private static final String TAG = "TumbleArc2";
    private static final int MAX_STREAMS = 8;
    private static final int KEPT_STREAMS = 32;

    private final SoundPool mPool;
    private final Map<String, Integer> mSoundIds = new HashMap<>();  // path -> pool sound id
    private final Map<Integer, Boolean> mLoaded = new HashMap<>();   // pool sound id -> ready
    private final Map<Integer, List<int[]>> mWaiting = new HashMap<>();  // sound id -> {our id, loop}
    private final LinkedHashMap<Integer, Integer> mStreams = new LinkedHashMap<Integer, Integer>() {
        @Override
        protected boolean removeEldestEntry(Map.Entry<Integer, Integer> eldest) {
            return size() > KEPT_STREAMS;  // long finished
        }
    };
    private int mNextId = 1;
    private float mEffectsVolume = 1f;

    private MediaPlayer mMusic;
    private String mMusicPath;
    private boolean mMusicPaused;
    private float mMusicVolume = 1f;

    TumbleArc2Sound() {
        AudioAttributes attributes = new AudioAttributes.Builder()
                                         .setUsage(AudioAttributes.USAGE_GAME)
                                         .setContentType(AudioAttributes.CONTENT_TYPE_SONIFICATION)
                                         .build();
        mPool = new SoundPool.Builder().setMaxStreams(MAX_STREAMS).setAudioAttributes(attributes).build();
        mPool.setOnLoadCompleteListener(new SoundPool.OnLoadCompleteListener() {
            @Override
            public void onLoadComplete(SoundPool pool, int soundId, int status) {
                loaded(soundId, status == 0);
            }
        });
    }

    /** Frees the pool and the player (the activity is destroyed). */
    synchronized void release() {
        mPool.release();
        releaseMusic();
    }

    // ---- effects ----

    private int soundIdFor(String path) {
        Integer id = mSoundIds.get(path);
        if (id == null) {
            id = mPool.load(path, 1);  // 0 when the file cannot be opened
            mSoundIds.put(path, id);
            if (id != 0) mLoaded.put(id, false);
        }
        return id;
    }

    private synchronized void loaded(int soundId, boolean ok) {
        mLoaded.put(soundId, ok);
        List<int[]> waiting = mWaiting.remove(soundId);
        if (waiting == null || !ok) return;
        for (int[] request : waiting) start(request[0], soundId, request[1] != 0);
    }

    private void start(int ourId, int soundId, boolean loop) {
        int stream = mPool.play(soundId, mEffectsVolume, mEffectsVolume, 1, loop ? -1 : 0, 1f);
        if (stream != 0) mStreams.put(ourId, stream);
    }

    @Override
    public synchronized void preloadEffect(String path) {
        soundIdFor(path);
    }

    @Override
    public synchronized int playEffect(String path, boolean loop, float volume) {
        mEffectsVolume = volume;
        int soundId = soundIdFor(path);
        if (soundId == 0) return 0;
        int ourId = mNextId++;
        Boolean ready = mLoaded.get(soundId);
        if (ready == null || !ready) {
            List<int[]> waiting = mWaiting.get(soundId);
            if (waiting == null) mWaiting.put(soundId, waiting = new ArrayList<>());
            waiting.add(new int[] {ourId, loop ? 1 : 0});
        } else {
            start(ourId, soundId, loop);
        }
        return ourId;
    }

    @Override
    public synchronized void stopEffect(int id) {
        Integer stream = mStreams.remove(id);
        if (stream != null) mPool.stop(stream);
        for (List<int[]> waiting : mWaiting.values()) {
            for (Iterator<int[]> it = waiting.iterator(); it.hasNext();) {
                if (it.next()[0] == id) it.remove();
            }
        }
    }

    @Override
    public synchronized void stopAllEffects() {
        for (int stream : mStreams.values()) mPool.stop(stream);
        mStreams.clear();
        mWaiting.clear();
    }

    @Override
    public synchronized void pauseAllEffects() {
        mPool.autoPause();
    }

    @Override
    public synchronized void resumeAllEffects() {
        mPool.autoResume();
    }

    @Override
    public synchronized void setEffectsVolume(float volume) {
        mEffectsVolume = volume;
        for (int stream : mStreams.values()) mPool.setVolume(stream, volume, volume);
    }

    // ---- music ----

    private void releaseMusic() {
        if (mMusic != null) mMusic.release();
        mMusic = null;
        mMusicPath = null;
        mMusicPaused = false;
    }

    /** A prepared player for {@code path}: the one there when it plays that file, else a new one. */
    private boolean prepareMusic(String path) {
        if (mMusic != null && path.equals(mMusicPath)) return true;
        releaseMusic();
        MediaPlayer player = new MediaPlayer();
        try {
            player.setDataSource(path);
            player.prepare();
        } catch (IOException | RuntimeException e) {
            Log.w(TAG, "music " + path + " cannot be played", e);
            player.release();
            return false;
        }
        mMusic = player;
        mMusicPath = path;
        mMusic.setVolume(mMusicVolume, mMusicVolume);
        return true;
    }

    @Override
    public synchronized void preloadBackgroundMusic(String path) {
        if (mMusic == null) prepareMusic(path);
    }

    @Override
    public synchronized void playBackgroundMusic(String path, boolean loop) {
        if (!prepareMusic(path)) return;
        mMusic.setLooping(loop);
        mMusic.seekTo(0);
        mMusic.start();
        mMusicPaused = false;
    }

    @Override
    public synchronized void pauseBackgroundMusic() {
        if (mMusic != null && mMusic.isPlaying()) {
            mMusic.pause();
            mMusicPaused = true;
        }
    }

    @Override
    public synchronized void resumeBackgroundMusic() {
        if (mMusic != null && mMusicPaused) {
            mMusic.start();
            mMusicPaused = false;
        }
    }

    @Override
    public synchronized void stopBackgroundMusic() {
        // A stopped MediaPlayer needs preparing again: the next play makes a new one.
        releaseMusic();
    }

    @Override
    public synchronized void setBackgroundMusicVolume(float volume) {
        mMusicVolume = volume;
        if (mMusic != null) mMusic.setVolume(volume, volume);
    }
}
