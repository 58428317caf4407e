package com.tolvric.hoopvane;

import android.app.Activity;
import hvtest.Calls;

// Test double of the app's own helpers.
public final class AndroidPlatform {
    private AndroidPlatform() {}

    public static boolean openUrl(String url, Activity a) { Calls.add("openUrl", url, a); return !url.isEmpty(); }
    public static boolean setClipboardText(String text, Activity a) {
        Calls.add("setClipboardText", text, a);
        Calls.clipboard = text;
        return true;
    }
    public static String clipboardText(Activity a) { Calls.add("clipboardText", a); return Calls.clipboard; }
    public static void shareText(String text, String title, Activity a) { Calls.add("shareText", text, title, a); }
    public static boolean openStorePage(String pkg, Activity a) { Calls.add("openStorePage", pkg, a); return true; }
    public static boolean isPackageInstalled(String pkg, Activity a) {
        Calls.add("isPackageInstalled", pkg, a);
        return Calls.walletInstalled;
    }
}
