package com.tolvric.hoopvane.standins;

import android.app.Activity;
import android.util.Log;

import com.tolvric.hoopvane.HoopvaneActivity;

/**
 * STAND-IN: this build ships no game-services SDK (sign-in, leaderboards, achievements). Calls
 * are logged; sign-in answers that it did not happen, sign-out that it did. Replace this one
 * class when a game-services SDK is added.
 */
public final class GameServicesStandIn {
    private static final String TAG = "Hoopvane.GameServicesStandIn";

    private GameServicesStandIn() {}

    public static void signIn(Activity activity) {
        Log.i(TAG, "sign-in (no game services SDK): not signed in");
        HoopvaneActivity.post("ExternalInterfaceHandler", "Receiver", "GoogleSignIn_false");
    }

    public static void signOut(Activity activity) {
        Log.i(TAG, "sign-out (no game services SDK)");
        HoopvaneActivity.post("ExternalInterfaceHandler", "Receiver", "GoogleSignIn_true");
    }

    public static void score(int board, String score) { Log.i(TAG, "score " + score + " on board " + board); }

    public static void unlock(int achievement) { Log.i(TAG, "unlock achievement " + achievement); }

    public static void increment(int achievement, int steps) {
        Log.i(TAG, "achievement " + achievement + " +" + steps);
    }

    public static void showLeaderboards(Activity activity) { Log.i(TAG, "leaderboards (no game services SDK)"); }

    public static void showAchievements(Activity activity) { Log.i(TAG, "achievements (no game services SDK)"); }
}
