package com.tolvric.hoopvane;

import android.app.Activity;

// Test double of the game's activity: the static current activity and the native inbound call.
public class HoopvaneActivity extends Activity {
    public static Activity currentActivity;

    public HoopvaneActivity(String name) { super(name); }

    public static native void sendMessage(String object, String method, String text);
}
