package hvtest;

import android.app.Activity;
import com.tolvric.hoopvane.HoopvaneActivity;
import java.util.ArrayList;
import java.util.List;

// What the doubles were called with, one line per call: name(arg, arg, ...). Ints are written
// plainly, floats with an f, longs with an L, texts in quotes, the activity as "activity" when
// it is the current one.
public final class Calls {
    private static final List<String> calls = new ArrayList<>();
    public static boolean installed = true;
    public static boolean walletInstalled = true;
    public static String clipboard = "";

    private Calls() {}

    public static String show(Object a) {
        if (a == null) return "null";
        if (a instanceof Activity) return a == HoopvaneActivity.currentActivity ? "activity" : "other-activity";
        if (a instanceof String) return "\"" + a + "\"";
        if (a instanceof Float) return a + "f";
        if (a instanceof Long) return a + "L";
        return String.valueOf(a);
    }

    public static synchronized void add(String name, Object... args) {
        StringBuilder b = new StringBuilder(name).append('(');
        for (int i = 0; i < args.length; ++i) {
            if (i > 0) b.append(',');
            b.append(show(args[i]));
        }
        calls.add(b.append(')').toString());
    }

    // The calls so far, one per line, and forgets them.
    public static synchronized String take() {
        String all = String.join("\n", calls);
        calls.clear();
        return all;
    }

    public static void setCurrentActivity(String name) {
        HoopvaneActivity.currentActivity = name == null ? null : new HoopvaneActivity(name);
    }

    // Sends an inbound message from a Java thread of its own, as the UI thread would.
    public static void sendFromThread(String object, String method, String text) throws InterruptedException {
        Thread t = new Thread(() -> HoopvaneActivity.sendMessage(object, method, text));
        t.start();
        t.join();
    }

    // A text of `length` characters, for the size limits.
    public static String longText(int length) {
        char[] chars = new char[length];
        java.util.Arrays.fill(chars, 'x');
        return new String(chars);
    }

    // A string holding a lone surrogate, which no valid UTF-8 can carry.
    public static String loneSurrogate() { return "a\uD800b"; }
}
