package quorvel1.vodra;

import java.io.BufferedReader;
import java.io.IOException;
import java.io.InputStream;
import java.io.InputStreamReader;
import java.net.HttpURLConnection;
import java.net.URL;
import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.security.MessageDigest;
import java.security.SecureRandom;
import java.util.ArrayList;
import java.util.Comparator;
import java.util.List;
import java.util.concurrent.ConcurrentLinkedQueue;
import java.util.regex.Matcher;
import java.util.regex.Pattern;
import java.util.stream.Stream;

/** Loads libvodra.so into this virtual machine and plays a phone's platform side for it against a real stand-in
 * server: the account service's sign-in, the two lists, and touches on the render thread, from the logo through
 * role creation into the world; then back to the login scene and into the world again with the same hero. Exits
 * non-zero on a failure; run it with -Xcheck:jni. Arguments: the package folder, the server program and a work
 * folder, emptied first and left in place, since the library writes its settings at the process's exit. The keys
 * come from VODRA_SIGN_KEY and VODRA_LOGIN_KEY, which the server reads too. */
public final class JniWorld {
    private static final int WIDTH = 480, HEIGHT = 850;
    private static final int ACCOUNT_SERVICE = 90;
    private static final String CHANNEL = "2";  // the account service's device accounts
    private static final Pattern LISTENING = Pattern.compile("listening on (127\\.0\\.0\\.1:\\d+)");

    private final String address;  // "127.0.0.1:PORT"
    private final String signKey;
    private final Path writable;
    private final ConcurrentLinkedQueue<Runnable> betweenFrames = new ConcurrentLinkedQueue<>();
    private final List<String> calls = new ArrayList<>();  // render thread only
    private final ConcurrentLinkedQueue<String> arrived = new ConcurrentLinkedQueue<>();
    private String user = "", ticket = "";

    private JniWorld(String address, String signKey, Path writable) {
        this.address = address;
        this.signKey = signKey;
        this.writable = writable;
    }

    static void require(boolean condition, String what) {
        if (!condition) throw new AssertionError(what);
    }

    // ---- the wire, as the game's writer and reader speak it

    private static boolean passes(int b) {
        return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || "._-$,;~()".indexOf(b) >= 0;
    }

    static String urlEncode(String text) {
        StringBuilder out = new StringBuilder();
        for (byte raw : text.getBytes(StandardCharsets.UTF_8)) {
            int b = raw & 0xff;
            if (passes(b)) out.append((char) b);
            else out.append('%').append(Character.forDigit(b >> 4, 16)).append(Character.forDigit(b & 0xf, 16));
        }
        return out.toString();
    }

    static String md5Hex(String text) throws Exception {
        StringBuilder out = new StringBuilder();
        for (byte b : MessageDigest.getInstance("MD5").digest(text.getBytes(StandardCharsets.UTF_8)))
            out.append(Character.forDigit((b >> 4) & 0xf, 16)).append(Character.forDigit(b & 0xf, 16));
        return out.toString();
    }

    private static String readText(ByteBuffer reply) {
        int length = reply.getInt();
        byte[] bytes = new byte[Math.max(0, Math.min(length, reply.remaining()))];
        reply.get(bytes);
        return new String(bytes, StandardCharsets.UTF_8);
    }

    /** One request of the account service; the answer's two texts (account and ticket). */
    private String[] askAccountService(String... fields) throws Exception {
        StringBuilder query = new StringBuilder("MsgId=1&Sid=&Uid=0");
        for (int i = 0; i + 1 < fields.length; i += 2) query.append('&').append(fields[i]).append('=').append(urlEncode(fields[i + 1]));
        query.append("&ActionID=").append(ACCOUNT_SERVICE);
        String signed = query + "&sign=" + md5Hex(query + signKey);
        URL url = new URL("http://" + address + "/service.aspx?d=" + urlEncode(signed));
        HttpURLConnection connection = (HttpURLConnection) url.openConnection();
        connection.setConnectTimeout(5000);
        connection.setReadTimeout(5000);
        require(connection.getResponseCode() == 200, "the account service answers");
        byte[] body;
        try (InputStream in = connection.getInputStream()) {
            body = in.readAllBytes();
        }
        ByteBuffer reply = ByteBuffer.wrap(body).order(ByteOrder.LITTLE_ENDIAN);
        require(reply.getInt() == body.length, "the reply's length prefix");
        int result = reply.getInt();
        reply.getInt();  // RmId
        String error = readText(reply);
        require(result == 0, "the account service refused: " + result + " " + error);
        reply.getInt();  // ActionId
        readText(reply);
        return new String[] {readText(reply), readText(reply)};
    }

    // ---- the platform side: answers on the render thread before the next frame, never inside the game's call

    private void signIn() {
        betweenFrames.add(() -> vodraJni.onLoginSuccess(user, ticket, CHANNEL));
    }

    private void received(String call) {
        arrived.add(call);
        String[] parts = call.split("\\|", -1);
        switch (parts[0]) {
            case "login":
                signIn();
                break;
            case "dowZoneList":
                betweenFrames.add(() -> {
                    write("zoneCfg.xml", "<zones>\n<zone name=\"cn\" id=\"1\" ip=\"" + address
                            + "\" tip=\"The realm of Vodra.\" isOpen=\"1\"/><Version name=\"2.0.3\"/></zones>\n");
                    vodraJni.refServerList(0);
                });
                break;
            case "downloadServerList":
                betweenFrames.add(() -> {
                    String ip = parts.length > 1 ? parts[1] : address;
                    write("serverCfg2.xml", "<servers>\n<server name=\"Whispering Woods\" namedest=\"New\" status=\"1\" "
                            + "serial=\"1\" ip=\"" + ip + "\"/><server name=\"Ashen Vale\" namedest=\"\" status=\"1\" "
                            + "serial=\"2\" ip=\"" + ip + "\"/></servers>\n");
                    vodraJni.refServerList(1);
                });
                break;
            default:
                break;
        }
    }

    private void write(String name, String text) {
        try {
            Files.writeString(writable.resolve(name), text, StandardCharsets.UTF_8);
        } catch (IOException e) {
            throw new AssertionError("cannot write " + name, e);
        }
    }

    // ---- frames and touches on the render thread, in real time as a phone's view draws them

    private void frame() throws InterruptedException {
        for (Runnable job; (job = betweenFrames.poll()) != null;) job.run();
        VodraRenderer.nativeRender();
        for (String call; (call = arrived.poll()) != null;) calls.add(call);
        Thread.sleep(16);
    }

    private void frames(double seconds) throws InterruptedException {
        long end = System.nanoTime() + (long) (seconds * 1e9);
        while (System.nanoTime() < end) frame();
    }

    /** Draws frames until the game has made a platform call that starts with prefix and contains part. */
    private void until(String prefix, String part, double seconds) throws InterruptedException {
        long end = System.nanoTime() + (long) (seconds * 1e9);
        int seen = calls.size();
        while (System.nanoTime() < end) {
            for (int i = seen; i < calls.size(); ++i)
                if (calls.get(i).startsWith(prefix) && calls.get(i).contains(part)) return;
            frame();
        }
        throw new AssertionError("the game never called " + prefix + " with " + part + "; it called: " + calls);
    }

    /** A tap at a point of the 480 x 850 layout (pixels, top left origin), then time for what it opens. */
    private void tap(float x, float y, double settle) throws InterruptedException {
        int[] ids = {0};
        VodraRenderer.nativeTouchesBegin(ids, new float[] {x}, new float[] {y});
        frame();
        VodraRenderer.nativeTouchesEnd(ids, new float[] {x}, new float[] {y});
        frames(settle);
    }

    /** The login scene's road: the zone, the server (unless it stands chosen), enter-game. */
    private void enterGame(boolean chooseServer) throws InterruptedException {
        tap(240, 288, 1.0);  // the zone row
        tap(324, 491, 0);    // its OK
        until("downloadServerList", "", 10);
        frames(1.5);
        if (chooseServer) tap(240, 368, 1.0);  // "Whispering Woods"
        tap(240, 698, 0);                      // enter game
    }

    private void play(String packageRoot) throws Exception {
        String[] account = askAccountService("Op", "device", "Secret", newSecret());
        user = account[0];
        ticket = account[1];
        require(!user.isEmpty() && !ticket.isEmpty(), "the device account is signed in");

        VodraRenderer.nativeSetPaths(packageRoot, writable.toString() + "/");
        vodraJni.side = this::received;
        VodraRenderer.nativeInit(WIDTH, HEIGHT);
        signIn();
        until("dowZoneList", "", 15);  // the login scene asks for the zones
        frames(2.0);                   // its fade

        // A new account: no hero on this server, so role creation; the mage heroine with a random name.
        enterGame(true);
        frames(3.0);
        tap(240, 570, 1.0);  // the mage heroine
        tap(356, 660, 0.5);  // "Random name"
        tap(240, 765, 0);    // "Create hero"
        until("selectRole", "\"_id\":2", 10);  // the new hero is reported as the world opens
        frames(3.0);

        // Back to the login scene, as after a switch of account, and into the world again to the same hero.
        betweenFrames.add(vodraJni::gotoLogin);
        until("dowZoneList", "", 15);
        frames(2.0);
        enterGame(false);
        until("selectRole", "\"_id\":1", 10);  // entered with the hero that the server kept
        frames(3.0);
        for (String call : calls) {
            if (call.startsWith("selectRole")) System.out.println("reported: " + call);
        }
    }

    private static String newSecret() {
        byte[] bytes = new byte[16];
        new SecureRandom().nextBytes(bytes);
        StringBuilder out = new StringBuilder();
        for (byte b : bytes) out.append(String.format("%02x", b));
        return out.toString();
    }

    public static void main(String[] args) throws Exception {
        require(args.length == 3, "usage: JniWorld PACKAGE_FOLDER SERVER_PROGRAM WORK_FOLDER");
        String signKey = System.getenv("VODRA_SIGN_KEY");
        require(signKey != null && System.getenv("VODRA_LOGIN_KEY") != null, "VODRA_SIGN_KEY and VODRA_LOGIN_KEY");
        System.loadLibrary("vodra");

        Path folder = Path.of(args[2]);
        if (Files.exists(folder)) {
            try (Stream<Path> files = Files.walk(folder)) {
                files.sorted(Comparator.reverseOrder()).forEach(path -> path.toFile().delete());
            }
        }
        Path writable = Files.createDirectories(folder.resolve("data"));
        Process server = new ProcessBuilder(args[1], "--data", folder.resolve("server").toString(), "--port", "0")
                .redirectErrorStream(true)
                .start();
        try {
            BufferedReader output = new BufferedReader(new InputStreamReader(server.getInputStream(), StandardCharsets.UTF_8));
            String address = null;
            for (String line; address == null && (line = output.readLine()) != null;) {
                Matcher m = LISTENING.matcher(line);
                if (m.find()) address = m.group(1);
            }
            require(address != null, "the server listens");
            Thread drain = new Thread(() -> {
                try {
                    while (output.readLine() != null) {}
                } catch (IOException ignored) {
                    // the server has ended
                }
            }, "server output");
            drain.setDaemon(true);
            drain.start();

            JniWorld world = new JniWorld(address, signKey, writable);
            Throwable[] failure = {null};
            Thread render = new Thread(() -> {
                try {
                    world.play(args[0]);
                } catch (Throwable t) {
                    failure[0] = t;
                }
            }, "render");
            render.start();
            render.join();
            if (failure[0] != null) throw new AssertionError("the render thread failed", failure[0]);
            System.out.println("The library reached the world twice through the platform side.");
        } finally {
            server.destroy();
            server.waitFor();
        }
    }
}
