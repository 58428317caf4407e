package com.quenmoor.vessaandroid;

import android.app.Activity;
import com.tolvric.hoopvane.HoopvaneActivity;
import hvtest.Calls;

// Test double of the platform bridge: records each call; the calls that have replies answer
// through the game's inbound message at once, as a quick native side would.
public final class JarClass {
    private JarClass() {}

    private static void reply(String text) { HoopvaneActivity.sendMessage("ExternalInterfaceHandler", "Receiver", text); }

    public static void initialize(Activity a) { Calls.add("initialize", a); }
    public static void showBanner(boolean top, Activity a) { Calls.add("showBanner", top, a); }
    public static void hideBanner(boolean top, Activity a) { Calls.add("hideBanner", top, a); }
    public static void showIntrestitial(int type, Activity a) { Calls.add("showIntrestitial", type, a); }
    public static void showVideoAds(int id, Activity a) { Calls.add("showVideoAds", id, a); reply("VideoAds_true"); }
    public static void submitScore(int id, int score, Activity a) { Calls.add("submitScore", id, score, a); }
    public static void submitScore(int id, float score, Activity a) { Calls.add("submitScore", id, score, a); }
    public static void unlockAchievement(int id, Activity a) { Calls.add("unlockAchievement", id, a); }
    public static void incrementAchievement(int id, int steps, Activity a) { Calls.add("incrementAchievement", id, steps, a); }
    public static void showLeaderBoards(Activity a) { Calls.add("showLeaderBoards", a); }
    public static void showAchievements(Activity a) { Calls.add("showAchievements", a); }
    public static void showExitPopUp(Activity a) { Calls.add("showExitPopUp", a); }
    public static void showPopUp(String title, String message, Activity a) { Calls.add("showPopUp", title, message, a); }
    public static void rateApp(boolean callBack, Activity a) { Calls.add("rateApp", callBack, a); }
    public static void shareScreen(Activity a) { Calls.add("shareScreen", a); }
    public static void submitFlurryEvent(String key, Activity a) { Calls.add("submitFlurryEvent", key, a); }
    public static void like(Activity a) { Calls.add("like", a); }
    public static void follow(Activity a) { Calls.add("follow", a); }
    public static void shareGame(Activity a) { Calls.add("shareGame", a); }
    public static void moreGames(Activity a) { Calls.add("moreGames", a); }
    public static void shareScore(int id, int score, Activity a) { Calls.add("shareScore", id, score, a); }
    public static void shareScore(int id, float score, Activity a) { Calls.add("shareScore", id, score, a); }
    public static void analyticsEvent(String text, Activity a) { Calls.add("analyticsEvent", text, a); }
    public static void analyticsScreen(String text, Activity a) { Calls.add("analyticsScreen", text, a); }
    public static void gameServicesLogin(Activity a) { Calls.add("gameServicesLogin", a); reply("GoogleSignIn_true"); }
    public static void gameServicesLogout(Activity a) { Calls.add("gameServicesLogout", a); }
    public static void micStatus(boolean on, Activity a) { Calls.add("micStatus", on, a); }
    public static void AlphonsoLinkShare(Activity a) { Calls.add("AlphonsoLinkShare", a); }
    public static void showOfferwall(int id, Activity a) { Calls.add("showOfferwall", id, a); }
    public static void localNotification(String date, String msg, int classId, Activity a) {
        Calls.add("localNotification", date, msg, classId, a);
    }
    public static void cancellocalNotification(boolean all, Activity a) { Calls.add("cancellocalNotification", all, a); }
}
