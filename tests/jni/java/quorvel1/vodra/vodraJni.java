package quorvel1.vodra;

import java.util.ArrayList;
import java.util.List;

/** The platform class as the tests play it: the library's native methods, and the static methods it calls, which
 * answer fixed values and record what they received. */
public final class vodraJni {
    private vodraJni() {}

    // Called by the platform side, answered by the library.
    public static native int refServerList(int flag);
    public static native int getServerId();
    public static native void gotoLogin();
    public static native void onLoginSuccess(String retailUser, String token, String retailId);
    public static native void onLoginSuccess2(String channelUserId, String channel, String productCode);
    public static native void onLoginSuccess3(String retailUser, String token, String game, String retailId);
    public static native String getVersion(int which);
    public static native void refreshMoney();
    public static native int HasFirstPay();
    public static native void onlogin();
    public static native void setMusicEnabled(int enabled);
    public static native void gameShowLogin();
    public static native void onGameLogin(String user, String password);
    public static native void onGameReg(String user, String password);
    public static native void onGameBinding(String user, String password);

    // Called by the library.
    public static final String PRICE_LIST = "6=¥6 💎×60";
    private static final List<String> received = new ArrayList<>();

    /** A platform side that does what a phone's does with the calls it receives (JniWorld); none by default. */
    interface Side {
        void received(String call);
    }
    static volatile Side side;

    private static synchronized void record(String call) {
        received.add(call);
        Side s = side;
        if (s != null) s.received(call);
    }

    /** The calls received since the last take, each as its name and arguments separated by '|'. */
    public static synchronized String[] takeReceived() {
        String[] calls = received.toArray(new String[0]);
        received.clear();
        return calls;
    }

    static void login() { record("login"); }
    static void login2(int which) { record("login2|" + which); }
    static void logout() { record("logout"); }
    static int getPlatformType() { record("getPlatformType"); return 3; }
    static void pay(int item) { record("pay|" + item); }
    static void downloadServerList(String zone) { record("downloadServerList|" + zone); }
    static void dowZoneList() { record("dowZoneList"); }
    static void selectRole(String report) { record("selectRole|" + report); }
    // With a platform side there is no newer app to install, and the player joins.
    static int onUpdataApk() { record("onUpdataApk"); return side != null ? 1 : 0; }
    static void backKeyPressed() { record("backKeyPressed"); }
    static void showPlatformMsgBox(String text) { record("showPlatformMsgBox|" + text); }
    static String getPriceListAND() { record("getPriceListAND"); return PRICE_LIST; }
    static int isMunsc() { record("isMunsc"); return 1; }
    static void setPurchase(String report) { record("setPurchase|" + report); }
    static int getPlatform() { record("getPlatform"); return 0; }
    static int getLanguage() { record("getLanguage"); return 2; }
    static void gameLogin(String user, String password) { record("gameLogin|" + user + "|" + password); }
    static void gameReg(String user, String password, String again) {
        record("gameReg|" + user + "|" + password + "|" + again);
    }
    static void gameBinding(String user, String password, String again, String number) {
        record("gameBinding|" + user + "|" + password + "|" + again + "|" + number);
    }

    /** A platform method that fails. */
    static int failing() { throw new IllegalStateException("the platform failed on purpose"); }
}
