package dravonix.smsPack;

/**
 * The render thread's entry points into libbulwark.so, as the game's Java side declares them.
 * Sizes and touch positions are in surface pixels, y down.
 */
public final class GameRenderer {
    private GameRenderer() {}

    public static native void setFolders(String content, String data);

    public static native boolean surfaceCreated(int width, int height);

    public static native boolean surfaceChanged(int width, int height);

    public static native boolean drawFrame();

    public static native void touchBegan(int id, float x, float y);

    public static native void touchesMoved(int[] ids, float[] xs, float[] ys);

    public static native void touchEnded(int id, float x, float y);

    public static native void touchesCancelled(int[] ids, float[] xs, float[] ys);

    public static native void backPressed();

    public static native void pause();

    public static native void resume();
}
