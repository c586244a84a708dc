package dravonix.smsPack;

/**
 * What a phone's GLSurfaceView gives its render thread: an OpenGL ES 2 context current on
 * it. Here a context without a window, made by a small native library of the tests.
 */
public final class EglSurface {
    private EglSurface() {}

    /** Loads the natives. */
    public static void load(String path) { System.load(path); }

    /** Makes a new context of this size current on the calling thread (replacing any). */
    public static native boolean create(int width, int height);

    /** Destroys the context: everything made in it is lost. */
    public static native void destroy();
}
