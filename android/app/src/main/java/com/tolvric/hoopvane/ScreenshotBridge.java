package com.tolvric.hoopvane;

import android.app.Activity;
import android.content.Intent;
import android.net.Uri;

import java.io.File;

/** Where the game writes its screenshot, and the intent that shares it. */
public final class ScreenshotBridge {
    private ScreenshotBridge() {}

    /** The path handed to the game (it writes the PNG there). */
    public static String path(Activity activity) { return ScreenshotProvider.file(activity).getAbsolutePath(); }

    /** A send intent for the screenshot, or null when there is none yet. */
    public static Intent shareIntent(Activity activity) {
        File f = ScreenshotProvider.file(activity);
        if (!f.isFile()) return null;
        Uri uri = ScreenshotProvider.uri(activity);
        Intent send = new Intent(Intent.ACTION_SEND);
        send.setType("image/png");
        send.putExtra(Intent.EXTRA_STREAM, uri);
        send.addFlags(Intent.FLAG_GRANT_READ_URI_PERMISSION);
        return send;
    }
}
