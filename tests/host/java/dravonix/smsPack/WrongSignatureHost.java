package dravonix.smsPack;

/** A host whose methods have the right names but other signatures: no lookup may match. */
public final class WrongSignatureHost {
    private static final StringBuilder calls = new StringBuilder();

    private WrongSignatureHost() {}

    public static String takeCalls() {
        String s = calls.toString();
        calls.setLength(0);
        return s;
    }

    public static int isMusicOn() {
        calls.append("isMusicOn;");
        return 1;
    }

    public static void showTipDialog(String title) { calls.append("showTipDialog;"); }

    public static void setSMS(String code) { calls.append("setSMS;"); }

    public static int QuitGame(int code) {
        calls.append("QuitGame;");
        return code;
    }

    public void MoreGames() { calls.append("MoreGames;"); }
}
