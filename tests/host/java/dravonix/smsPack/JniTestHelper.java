package dravonix.smsPack;

/** The phone host's bridge class as the tests see it: every static method records its call. */
public final class JniTestHelper {
    /** What isMusicOn answers. */
    public static boolean musicOn = true;
    /** When set, the next recorded call throws (and the flag is cleared). */
    public static boolean throwNext = false;

    private static final StringBuilder calls = new StringBuilder();

    private JniTestHelper() {}

    /** The calls recorded since the last take, each followed by ';'. */
    public static String takeCalls() {
        String s = calls.toString();
        calls.setLength(0);
        return s;
    }

    private static void record(String call) {
        calls.append(call).append(';');
        if (throwNext) {
            throwNext = false;
            throw new IllegalStateException("host failure in " + call);
        }
    }

    public static boolean isMusicOn() {
        record("isMusicOn()");
        return musicOn;
    }

    public static void showTipDialog(String title, String text) {
        record("showTipDialog(" + title + "|" + text + ")");
    }

    public static void setSMS(int code) { record("setSMS(" + code + ")"); }

    public static void QuitGame(int code) { record("QuitGame(" + code + ")"); }

    public static void MoreGames() { record("MoreGames()"); }

    // Decoys: a wrapper that asked for the wrong signature would reach one of these.
    public static void setSMS(long code) { record("wrong setSMS(long)"); }

    public static void QuitGame(String code) { record("wrong QuitGame(String)"); }

    public static int isMusicOn(int unused) {
        record("wrong isMusicOn(int)");
        return 1;
    }

    /** Implemented by libbulwark.so: ends the game's main loop. */
    public static native void exitApp();

    /** Loads the game library the way a phone host does. */
    public static void load(String path) { System.load(path); }

    /** The host deciding to close the game. */
    public static void requestExit() { exitApp(); }

    /** Registered by the test: calls every game-side wrapper `times` times from native code. */
    public static native void driveWrappers(int times);

    public static void callDriveWrappers(int times) { driveWrappers(times); }
}
