package dravonix.smsPack;

/**
 * A small phone host: drives the game through GameRenderer the way a phone's render thread
 * does, on a surface twice the design size, and reports what it saw as "key=value;" pairs.
 */
public final class PhoneHost {
    private PhoneHost() {}

    private static int frames(int n) {
        int drawn = 0;
        for (int i = 0; i < n; ++i) {
            if (GameRenderer.drawFrame()) {
                ++drawn;
            }
        }
        return drawn;
    }

    /** Creates the surface and runs 120 frames. */
    public static String start(String content, String data) {
        StringBuilder seen = new StringBuilder();
        seen.append("beforeStart=").append(GameRenderer.drawFrame()).append(';');
        GameRenderer.setFolders(content, data);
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
