package dravonix.smsPack;

/**
 * The phone host's audio class as the tests see it: every static method records its call
 * (file paths as given, volumes as sent), and the music plays from playMusic until it is
 * stopped or paused. isMusicPlaying is answered without being recorded.
 */
public final class GameAudio {
    private static final StringBuilder calls = new StringBuilder();
    private static boolean musicPlaying = false;
    private static int nextEffect = 100;

    private GameAudio() {}

    /** Forgets the calls and the music, and numbers effects from 100 again. */
    public static void reset() {
        calls.setLength(0);
        musicPlaying = false;
        nextEffect = 100;
    }

    /** The calls recorded since the last take, each followed by ';'. */
    public static String takeCalls() {
        String s = calls.toString();
        calls.setLength(0);
        return s;
    }

    private static void record(String call) { calls.append(call).append(';'); }

    public static void playMusic(String path, boolean loop) {
        record("playMusic(" + path + "," + loop + ")");
        musicPlaying = true;
    }

    public static void stopMusic() {
        record("stopMusic()");
        musicPlaying = false;
    }

    public static void pauseMusic() {
        record("pauseMusic()");
        musicPlaying = false;
    }

    public static void resumeMusic() {
        record("resumeMusic()");
        musicPlaying = true;
    }

    public static void rewindMusic() { record("rewindMusic()"); }

    public static void setMusicVolume(float volume) { record("setMusicVolume(" + volume + ")"); }

    public static boolean isMusicPlaying() { return musicPlaying; }

    public static int playEffect(String path) {
        record("playEffect(" + path + ")");
        return nextEffect++;
    }

    public static void stopEffect(int id) { record("stopEffect(" + id + ")"); }

    public static void pauseEffect(int id) { record("pauseEffect(" + id + ")"); }

    public static void resumeEffect(int id) { record("resumeEffect(" + id + ")"); }

    public static void stopAllEffects() { record("stopAllEffects()"); }

    public static void pauseAllEffects() { record("pauseAllEffects()"); }

    public static void resumeAllEffects() { record("resumeAllEffects()"); }

    public static void setEffectsVolume(float volume) {
        record("setEffectsVolume(" + volume + ")");
    }

    public static void preloadEffect(String path) { record("preloadEffect(" + path + ")"); }

    public static void unloadEffect(String path) { record("unloadEffect(" + path + ")"); }
}
