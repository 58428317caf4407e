package com.tolvric.hoopvane;

import android.app.Activity;
import android.content.Intent;
import android.net.Uri;
import android.os.Bundle;
import android.util.Log;

import org.libsdl.app.SDLActivity;

/**
 * The game's activity: SDL's activity running the game library, the running activity for the
 * native side (read at every call from {@link #currentActivity}), and the one way back into the
 * game ({@link #sendMessage}), whose messages are queued and handled on the game's thread.
 */
public class HoopvaneActivity extends SDLActivity {
    private static final String TAG = "Hoopvane";

    /** The activity in front; the native side reads it anew for every call. */
    public static Activity currentActivity;

    /** Queues a message for the game object of that name; registered by the game library. */
    public static native void sendMessage(String object, String method, String text);

    /** sendMessage that never throws: before the library is loaded the message is logged and dropped. */
    public static void post(String object, String method, String text) {
        try {
            sendMessage(object, method, text);
        } catch (UnsatisfiedLinkError e) {
            Log.w(TAG, "game library not loaded yet; message " + object + "." + method + " dropped");
        }
    }

    @Override
    protected String[] getLibraries() {
        return new String[] {"c++_shared", "SDL2", "SDL2_mixer", "main"};
    }

    @Override
    protected void onCreate(Bundle savedInstanceState) {
        currentActivity = this;
        super.onCreate(savedInstanceState);  // loads the libraries; the game's JNI_OnLoad runs here
        handleDeepLink(getIntent());
    }

    @Override
    protected void onResume() {
        currentActivity = this;
        super.onResume();
    }

    @Override
    protected void onNewIntent(Intent intent) {
        super.onNewIntent(intent);
        setIntent(intent);
        handleDeepLink(intent);
    }

    @Override
    protected void onDestroy() {
        if (currentActivity == this) currentActivity = null;
        super.onDestroy();
    }

    // The payment sign-in returns to the game through its redirect address.
    private void handleDeepLink(Intent intent) {
        if (intent == null || !Intent.ACTION_VIEW.equals(intent.getAction())) return;
        Uri data = intent.getData();
        if (data == null) return;
        Log.i(TAG, "deep link " + data);
        post("DeepLink", "Open", data.toString());
    }
}
