package dravonix.smsPack;

/**
 * A small phone host: drives the game through GameRenderer the way a phone's render thread
 * does, on a surface twice the design size, and reports what it saw as "key=value;" pairs.
 */
public final class PhoneHost {
    private PhoneHost() {}

    /** Runs n frames; answers how many were drawn. */
    public static int frames(int n) {
        int drawn = 0;
        for (int i = 0; i < n; ++i) {
            if (GameRenderer.drawFrame()) {
                ++drawn;
            }
        }
        return drawn;
    }

    /** A finger down and up at a surface position, a frame after each. */
    public static void tap(float x, float y) {
        GameRenderer.touchBegan(0, x, y);
        frames(1);
        GameRenderer.touchEnded(0, x, y);
        frames(1);
    }

    /** A finger pressed at `from`, moved to `to` over `steps` frames, and lifted. */
    public static void drag(float fromX, float fromY, float toX, float toY, int steps) {
        GameRenderer.touchBegan(0, fromX, fromY);
        frames(1);
        for (int i = 1; i <= steps; ++i) {
            float x = fromX + (toX - fromX) * i / steps;
            float y = fromY + (toY - fromY) * i / steps;
            GameRenderer.touchesMoved(new int[] {0}, new float[] {x}, new float[] {y});
            frames(1);
        }
        GameRenderer.touchEnded(0, toX, toY);
        frames(1);
    }

    /**
     * Makes the render thread's GL context and creates a surface of this size for a fresh
     * game; answers whether it started.
     */
    public static boolean open(String content, String data, int width, int height) {
        GameRenderer.setFolders(content, data);
        return EglSurface.create(width, height) && GameRenderer.surfaceCreated(width, height);
    }

    /** The app back from the background with a new, empty GL context. */
    public static boolean loseContext(int width, int height) {
        EglSurface.destroy();
        return EglSurface.create(width, height) && GameRenderer.surfaceCreated(width, height);
    }

    /** Creates the surface and runs 120 frames. */
    public static String start(String content, String data) {
        StringBuilder seen = new StringBuilder();
        seen.append("beforeStart=").append(GameRenderer.drawFrame()).append(';');
        GameRenderer.setFolders(content, data);
        seen.append("context=").append(EglSurface.create(1600, 960)).append(';');
        seen.append("created=").append(GameRenderer.surfaceCreated(1600, 960)).append(';');
        seen.append("changed=").append(GameRenderer.surfaceChanged(1600, 960)).append(';');
        seen.append("drawn=").append(frames(120)).append(';');
        return seen.toString();
    }

    /** A tap in the middle, then the back key; reports the host calls the game made. */
    public static String tapAndBack() {
        StringBuilder seen = new StringBuilder();
        JniTestHelper.takeCalls();
        GameRenderer.touchBegan(0, 800, 480);
        GameRenderer.touchesMoved(new int[] {0}, new float[] {810}, new float[] {470});
        frames(1);
        GameRenderer.touchEnded(0, 810, 470);
        frames(1);
        GameRenderer.backPressed();
        frames(1);
        seen.append("afterBack=").append(JniTestHelper.takeCalls()).append(';');
        return seen.toString();
    }

    /** Pauses (twice), runs 10 frames, resumes, runs 10 frames. */
    public static String pauseAndResume() {
        StringBuilder seen = new StringBuilder();
        GameRenderer.pause();
        GameRenderer.pause(); // a second pause changes nothing
        seen.append("drawnPaused=").append(frames(10)).append(';');
        GameRenderer.resume();
        seen.append("drawnResumed=").append(frames(10)).append(';');
        return seen.toString();
    }
}
