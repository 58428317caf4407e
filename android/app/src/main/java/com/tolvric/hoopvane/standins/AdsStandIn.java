package com.tolvric.hoopvane.standins;

import android.app.Activity;
import android.util.Log;

import com.tolvric.hoopvane.HoopvaneActivity;

/**
 * STAND-IN: this build ships no ad SDK. Every ad call is logged; a rewarded video or an offer
 * wall answers at once that nothing was watched, so the game never waits for a reward.
 * Replace this one class when an ad SDK is added.
 */
public final class AdsStandIn {
    private static final String TAG = "Hoopvane.AdsStandIn";

    private AdsStandIn() {}

    public static void banner(boolean show, boolean top, Activity activity) {
        Log.i(TAG, (show ? "show" : "hide") + " banner " + (top ? "top" : "bottom") + " (no ad SDK)");
    }

    public static void interstitial(int placement, Activity activity) {
        Log.i(TAG, "interstitial " + placement + " (no ad SDK)");
    }

    public static void rewardedVideo(int placement, Activity activity) {
        Log.i(TAG, "rewarded video " + placement + " (no ad SDK): not watched");
        HoopvaneActivity.post("ExternalInterfaceHandler", "Receiver", "VideoAds_false");
    }

    public static void offerWall(int placement, Activity activity) {
        Log.i(TAG, "offer wall " + placement + " (no ad SDK): nothing earned");
        HoopvaneActivity.post("ExternalInterfaceHandler", "Receiver", "OfferWall_false_0");
    }
}
