package com.tolvric.hoopvane;

import android.app.Activity;
import android.content.ActivityNotFoundException;
import android.content.ClipData;
import android.content.ClipboardManager;
import android.content.Context;
import android.content.Intent;
import android.content.pm.PackageManager;
import android.net.Uri;
import android.util.Log;

import java.util.concurrent.CountDownLatch;
import java.util.concurrent.TimeUnit;
import java.util.concurrent.atomic.AtomicReference;

/** The app's own helpers the game calls from native code: browser, clipboard, share sheet, store, packages. */
public final class AndroidPlatform {
    private static final String TAG = "Hoopvane";
    private static final long UI_WAIT_MS = 2000;

    private AndroidPlatform() {}

    /** Runs on the UI thread and waits (a little) for the answer; the game's thread calls in. */
    static <T> T onUiThread(Activity activity, T fallback, java.util.concurrent.Callable<T> work) {
        if (activity == null) return fallback;
        AtomicReference<T> result = new AtomicReference<>(fallback);
        CountDownLatch done = new CountDownLatch(1);
        activity.runOnUiThread(() -> {
            try {
                result.set(work.call());
            } catch (Exception e) {
                Log.w(TAG, "platform call failed: " + e);
            } finally {
                done.countDown();
            }
        });
        try {
            if (!done.await(UI_WAIT_MS, TimeUnit.MILLISECONDS)) Log.w(TAG, "platform call timed out");
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
        }
        return result.get();
    }

    public static boolean openUrl(String url, Activity activity) {
        if (url == null || url.isEmpty()) return false;
        return onUiThread(activity, false, () -> {
            try {
                activity.startActivity(new Intent(Intent.ACTION_VIEW, Uri.parse(url)));
                return true;
            } catch (ActivityNotFoundException e) {
                Log.w(TAG, "no app opens " + url);
                return false;
            }
        });
    }

    public static boolean setClipboardText(String text, Activity activity) {
        return onUiThread(activity, false, () -> {
            ClipboardManager clipboard = (ClipboardManager) activity.getSystemService(Context.CLIPBOARD_SERVICE);
            if (clipboard == null) return false;
            clipboard.setPrimaryClip(ClipData.newPlainText("Hoopvane", text));
            return true;
        });
    }

    public static String clipboardText(Activity activity) {
        return onUiThread(activity, "", () -> {
            ClipboardManager clipboard = (ClipboardManager) activity.getSystemService(Context.CLIPBOARD_SERVICE);
            if (clipboard == null || !clipboard.hasPrimaryClip()) return "";
            ClipData clip = clipboard.getPrimaryClip();
            if (clip == null || clip.getItemCount() == 0) return "";
            CharSequence text = clip.getItemAt(0).coerceToText(activity);
            return text == null ? "" : text.toString();
        });
    }

    /** Android's share sheet with a text, under the chooser title. No result comes back. */
    public static void shareText(String text, String chooserTitle, Activity activity) {
        Log.i(TAG, text);
        if (activity == null) return;
        activity.runOnUiThread(() -> {
            Intent send = new Intent(Intent.ACTION_SEND);
            send.setType("text/plain");
            send.putExtra(Intent.EXTRA_TEXT, text);
            try {
                activity.startActivity(Intent.createChooser(send, chooserTitle));
            } catch (ActivityNotFoundException e) {
                Log.w(TAG, "nothing to share with");
            }
        });
    }

    /** The store's details page of a package: the store app when there is one, else the web page. */
    public static boolean openStorePage(String packageName, Activity activity) {
        return onUiThread(activity, false, () -> {
            try {
                activity.startActivity(new Intent(Intent.ACTION_VIEW, Uri.parse("market://details?id=" + packageName)));
                return true;
            } catch (ActivityNotFoundException e) {
                String web = activity.getString(R.string.store_details_base) + packageName;
                try {
                    activity.startActivity(new Intent(Intent.ACTION_VIEW, Uri.parse(web)));
                    return true;
                } catch (ActivityNotFoundException again) {
                    Log.w(TAG, "no app opens the store page of " + packageName);
                    return false;
                }
            }
        });
    }

    /** True when the package manager knows the package (it needs a matching manifest query). */
    public static boolean isPackageInstalled(String packageName, Activity activity) {
        if (activity == null) return false;
        try {
            activity.getPackageManager().getPackageInfo(packageName, 0);
            return true;
        } catch (PackageManager.NameNotFoundException e) {
            Log.i(TAG, "package not installed: " + packageName);
            return false;
        }
    }
}
