package com.tolvric.hoopvane.standins;

import android.util.Log;

/** STAND-IN: this build ships no analytics SDK; events and screen views are logged only. */
public final class AnalyticsStandIn {
    private static final String TAG = "Hoopvane.AnalyticsStandIn";

    private AnalyticsStandIn() {}

    public static void event(String channel, String text) { Log.i(TAG, channel + " event: " + text); }

    public static void screen(String name) { Log.i(TAG, "screen: " + name); }
}
