package quorvel1.vodra;

import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Comparator;
import java.util.stream.Stream;

/** Loads libvodra.so into this virtual machine and plays the platform side against it: every native method with
 * texts beyond ASCII, then frames, touches and keys through the renderer's entry points on a render thread of its
 * own. Exits non-zero on a failure; run it with -Xcheck:jni. Arguments: the package folder. */
public final class JniCheck {
    public static final String TEXT = "Ærø 東京 🐉";

    private JniCheck() {}

    /** Calls every native method of the platform class once, with TEXT and numbers that show their place. */
    public static void callNatives(String text) {
        vodraJni.refServerList(0);
        vodraJni.refServerList(2);
        vodraJni.getServerId();
        vodraJni.gotoLogin();
        vodraJni.onLoginSuccess(text, "token-" + text, "7");
        vodraJni.onLoginSuccess2("user-" + text, "channel", "product");
        vodraJni.onLoginSuccess3(text, "token", "game-" + text, "9");
        require(vodraJni.getVersion(1) != null, "getVersion gives a text");
        vodraJni.refreshMoney();
        vodraJni.HasFirstPay();
        vodraJni.onlogin();
        vodraJni.setMusicEnabled(1);
        vodraJni.gameShowLogin();
        vodraJni.onGameLogin(text, "pässword");
        vodraJni.onGameReg("", text);
        vodraJni.onGameBinding(text, "");
    }

    static void require(boolean condition, String what) {
        if (!condition) throw new AssertionError(what);
    }

    static void drawFrames(String packageRoot, Path writable) {
        VodraRenderer.nativeSetPaths(packageRoot, writable.toString() + "/");
        VodraRenderer.nativeInit(480, 850);
        VodraRenderer.nativeInit(480, 850);  // the surface made again: no second game
        for (int frame = 0; frame < 5; ++frame) VodraRenderer.nativeRender();
        int[] ids = {0};
        VodraRenderer.nativeTouchesBegin(ids, new float[] {240}, new float[] {425});
        VodraRenderer.nativeTouchesMove(ids, new float[] {250}, new float[] {430});
        VodraRenderer.nativeTouchesEnd(ids, new float[] {250}, new float[] {430});
        VodraRenderer.nativeTouchesBegin(ids, new float[] {10}, new float[] {10});
        VodraRenderer.nativeTouchesCancel(ids, new float[] {10}, new float[] {10});
        VodraRenderer.nativeKeyBack();
        VodraRenderer.nativeOnPause();
        VodraRenderer.nativeOnResume();
        VodraRenderer.nativeInit(720, 1280);  // turned or resized
        for (int frame = 0; frame < 5; ++frame) VodraRenderer.nativeRender();
    }

    public static void main(String[] args) throws Exception {
        require(args.length == 1, "usage: JniCheck PACKAGE_FOLDER");
        System.loadLibrary("vodra");
        callNatives(TEXT);

        Path writable = Files.createTempDirectory("vodra-jni-");
        Throwable[] failure = {null};
        Thread render = new Thread(() -> {
            try {
                drawFrames(args[0], writable);
            } catch (Throwable t) {
                failure[0] = t;
            }
        }, "render");
        render.start();
        render.join();
        try (Stream<Path> files = Files.walk(writable)) {
            files.sorted(Comparator.reverseOrder()).forEach(path -> path.toFile().delete());
        }
        if (failure[0] != null) throw new AssertionError("the render thread failed", failure[0]);

        String[] calls = vodraJni.takeReceived();
        System.out.println("The library ran and made " + calls.length + " platform calls: " + String.join(", ", calls));
    }
}
