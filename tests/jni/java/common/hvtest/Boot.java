package hvtest;

// Loaded through the app's own class loader; its native method runs the library's load step,
// so class lookups there see the app's classes, as System.loadLibrary does on Android.
public final class Boot {
    private Boot() {}

    public static native void boot();
}
