package quorvel1.vodra;

/** The renderer's entry points of the library, as the platform side's view calls them on its render thread. */
public final class VodraRenderer {
    private VodraRenderer() {}

    public static native void nativeSetPaths(String packageRoot, String writablePath);
    public static native void nativeInit(int width, int height);
    public static native void nativeRender();
    public static native void nativeTouchesBegin(int[] ids, float[] xs, float[] ys);
    public static native void nativeTouchesMove(int[] ids, float[] xs, float[] ys);
    public static native void nativeTouchesEnd(int[] ids, float[] xs, float[] ys);
    public static native void nativeTouchesCancel(int[] ids, float[] xs, float[] ys);
    public static native void nativeKeyBack();
    public static native void nativeOnPause();
    public static native void nativeOnResume();
}
