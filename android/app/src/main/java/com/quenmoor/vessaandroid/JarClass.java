package com.quenmoor.vessaandroid;

import android.app.Activity;
import android.app.AlertDialog;
import android.content.ActivityNotFoundException;
import android.content.Intent;
import android.util.Log;

import com.quenmoor.vessanotification.VessaNotificationManager;
import com.tolvric.hoopvane.AndroidPlatform;
import com.tolvric.hoopvane.HoopvaneActivity;
import com.tolvric.hoopvane.R;
import com.tolvric.hoopvane.ScreenshotBridge;
import com.tolvric.hoopvane.standins.AdsStandIn;
import com.tolvric.hoopvane.standins.AnalyticsStandIn;
import com.tolvric.hoopvane.standins.GameServicesStandIn;

/**
 * The platform bridge the game calls by JNI, one static method per request, the activity last.
 * Replies go back through {@link HoopvaneActivity#post} to the game's "ExternalInterfaceHandler".
 * Dialogs and intents run on the UI thread; the game calls in from its own thread.
 */
public final class JarClass {
    private static final String TAG = "Hoopvane.Bridge";
    private static final String GATEWAY = "ExternalInterfaceHandler";

    private JarClass() {}

    private static void reply(String text) { HoopvaneActivity.post(GATEWAY, "Receiver", text); }

    private static void ui(Activity activity, Runnable work) {
        if (activity == null) {
            Log.w(TAG, "no activity; call dropped");
            return;
        }
        activity.runOnUiThread(work);
    }

    // ---- start --------------------------------------------------------------------------

    /** Tells the game what it asks of the native side at start. */
    public static void initialize(Activity activity) {
        if (activity == null) return;
        HoopvaneActivity.post(GATEWAY, "SetMainActivityClassName", activity.getClass().getName());
        HoopvaneActivity.post(GATEWAY, "ScreenShotPath", ScreenshotBridge.path(activity));
        HoopvaneActivity.post(GATEWAY, "SetExternalPreferences", activity.getString(R.string.build_type));
        HoopvaneActivity.post(GATEWAY, "SetMicStatus", "false");
    }

    // ---- ads (no SDK in this build) -----------------------------------------------------

    public static void showBanner(boolean isOnTop, Activity activity) { AdsStandIn.banner(true, isOnTop, activity); }
    public static void hideBanner(boolean isOnTop, Activity activity) { AdsStandIn.banner(false, isOnTop, activity); }
    public static void showIntrestitial(int adsType, Activity activity) { AdsStandIn.interstitial(adsType, activity); }
    public static void showVideoAds(int id, Activity activity) { AdsStandIn.rewardedVideo(id, activity); }
    public static void showOfferwall(int id, Activity activity) { AdsStandIn.offerWall(id, activity); }

    // ---- game services (no SDK in this build) -------------------------------------------

    public static void submitScore(int id, int score, Activity activity) { GameServicesStandIn.score(id, Integer.toString(score)); }
    public static void submitScore(int id, float score, Activity activity) { GameServicesStandIn.score(id, Float.toString(score)); }
    public static void unlockAchievement(int id, Activity activity) { GameServicesStandIn.unlock(id); }
    public static void incrementAchievement(int id, int status, Activity activity) { GameServicesStandIn.increment(id, status); }
    public static void showLeaderBoards(Activity activity) { GameServicesStandIn.showLeaderboards(activity); }
    public static void showAchievements(Activity activity) { GameServicesStandIn.showAchievements(activity); }
    public static void gameServicesLogin(Activity activity) { GameServicesStandIn.signIn(activity); }
    public static void gameServicesLogout(Activity activity) { GameServicesStandIn.signOut(activity); }

    // ---- analytics (no SDK in this build) -----------------------------------------------

    public static void submitFlurryEvent(String key, Activity activity) { AnalyticsStandIn.event("second", key); }
    public static void analyticsEvent(String str, Activity activity) { AnalyticsStandIn.event("main", str); }
    public static void analyticsScreen(String str, Activity activity) { AnalyticsStandIn.screen(str); }

    // ---- dialogs ------------------------------------------------------------------------

    public static void showPopUp(String title, String msg, Activity activity) {
        ui(activity, () -> new AlertDialog.Builder(activity)
                .setTitle(title)
                .setMessage(msg)
                .setPositiveButton(android.R.string.ok, null)
                .show());
    }

    /** The exit confirmation: leaving finishes the activity, which ends the game. */
    public static void showExitPopUp(Activity activity) {
        ui(activity, () -> new AlertDialog.Builder(activity)
                .setTitle(R.string.exit_title)
                .setMessage(R.string.exit_message)
                .setPositiveButton(R.string.exit_yes, (dialog, which) -> activity.finish())
                .setNegativeButton(R.string.exit_no, null)
                .show());
    }

    // ---- store, share, pages ------------------------------------------------------------

    public static void rateApp(boolean isCallBackRequired, Activity activity) {
        boolean opened = activity != null && AndroidPlatform.openStorePage(activity.getPackageName(), activity);
        if (isCallBackRequired) reply(opened ? "true" : "false");
    }

    public static void moreGames(Activity activity) {
        if (activity != null) AndroidPlatform.openUrl(activity.getString(R.string.more_games_url), activity);
    }

    public static void like(Activity activity) {
        if (activity != null) AndroidPlatform.openUrl(activity.getString(R.string.like_url), activity);
    }

    public static void follow(Activity activity) {
        if (activity != null) AndroidPlatform.openUrl(activity.getString(R.string.follow_url), activity);
    }

    public static void shareGame(Activity activity) {
        if (activity == null) return;
        String text = activity.getString(R.string.share_game_text) + "\n\n"
                + activity.getString(R.string.store_details_base) + activity.getPackageName();
        AndroidPlatform.shareText(text, activity.getString(R.string.share_via), activity);
    }

    public static void shareScore(int id, int score, Activity activity) { shareScoreText(Integer.toString(score), activity); }
    public static void shareScore(int id, float score, Activity activity) { shareScoreText(Float.toString(score), activity); }

    private static void shareScoreText(String score, Activity activity) {
        if (activity == null) return;
        String text = activity.getString(R.string.share_score_text, score) + "\n\n"
                + activity.getString(R.string.store_details_base) + activity.getPackageName();
        AndroidPlatform.shareText(text, activity.getString(R.string.share_via), activity);
    }

    /** Shares the screenshot the game has just written. */
    public static void shareScreen(Activity activity) {
        ui(activity, () -> {
            Intent send = ScreenshotBridge.shareIntent(activity);
            if (send == null) {
                Log.w(TAG, "no screenshot to share");
                return;
            }
            try {
                activity.startActivity(Intent.createChooser(send, activity.getString(R.string.share_via)));
            } catch (ActivityNotFoundException e) {
                Log.w(TAG, "nothing to share the screenshot with");
            }
        });
    }

    public static void AlphonsoLinkShare(Activity activity) {
        Log.i(TAG, "AlphonsoLinkShare: not part of this build");
        reply("AlphonsoLink_false");
    }

    // ---- microphone ---------------------------------------------------------------------

    /** The game uses no microphone; the switch is remembered and confirmed. */
    public static void micStatus(boolean pStatus, Activity activity) {
        Log.i(TAG, "microphone " + (pStatus ? "on" : "off"));
        reply(pStatus ? "MicStatus_true" : "MicStatus_false");
    }

    // ---- old notification calls (the game schedules through VessaNotificationManager) ----

    public static void localNotification(String date, String msg, int classId, Activity activity) {
        Log.i(TAG, "localNotification is not used; schedule through the notification manager");
    }

    public static void cancellocalNotification(boolean all, Activity activity) {
        if (all) VessaNotificationManager.CancelAll();
    }
}
