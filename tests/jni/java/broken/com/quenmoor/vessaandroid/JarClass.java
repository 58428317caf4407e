package com.quenmoor.vessaandroid;

import android.app.Activity;
import hvtest.Calls;

// A native side gone wrong: every method throws after recording its call, the decimal score
// form is missing, and there is no notification class at all.
public final class JarClass {
    private JarClass() {}

    private static void fail(String name, Object... args) {
        Calls.add(name, args);
        throw new IllegalStateException(name + " failed on purpose");
    }

    public static void initialize(Activity a) { fail("initialize", a); }
    public static void showBanner(boolean top, Activity a) { fail("showBanner", top, a); }
    public static void hideBanner(boolean top, Activity a) { fail("hideBanner", top, a); }
    public static void showIntrestitial(int type, Activity a) { fail("showIntrestitial", type, a); }
    public static void showVideoAds(int id, Activity a) { fail("showVideoAds", id, a); }
    public static void submitScore(int id, int score, Activity a) { fail("submitScore", id, score, a); }
    public static void unlockAchievement(int id, Activity a) { fail("unlockAchievement", id, a); }
    public static void incrementAchievement(int id, int steps, Activity a) { fail("incrementAchievement", id, steps, a); }
    public static void showLeaderBoards(Activity a) { fail("showLeaderBoards", a); }
    public static void showAchievements(Activity a) { fail("showAchievements", a); }
    public static void showExitPopUp(Activity a) { fail("showExitPopUp", a); }
    public static void showPopUp(String title, String message, Activity a) { fail("showPopUp", title, message, a); }
    public static void rateApp(boolean callBack, Activity a) { fail("rateApp", callBack, a); }
    public static void shareScreen(Activity a) { fail("shareScreen", a); }
    public static void submitFlurryEvent(String key, Activity a) { fail("submitFlurryEvent", key, a); }
    public static void like(Activity a) { fail("like", a); }
    public static void follow(Activity a) { fail("follow", a); }
    public static void shareGame(Activity a) { fail("shareGame", a); }
    public static void moreGames(Activity a) { fail("moreGames", a); }
    public static void shareScore(int id, int score, Activity a) { fail("shareScore", id, score, a); }
    public static void shareScore(int id, float score, Activity a) { fail("shareScore", id, score, a); }
    public static void analyticsEvent(String text, Activity a) { fail("analyticsEvent", text, a); }
    public static void analyticsScreen(String text, Activity a) { fail("analyticsScreen", text, a); }
    public static void gameServicesLogin(Activity a) { fail("gameServicesLogin", a); }
    public static void gameServicesLogout(Activity a) { fail("gameServicesLogout", a); }
    public static void micStatus(boolean on, Activity a) { fail("micStatus", on, a); }
    public static void AlphonsoLinkShare(Activity a) { fail("AlphonsoLinkShare", a); }
    public static void showOfferwall(int id, Activity a) { fail("showOfferwall", id, a); }
    public static void localNotification(String date, String msg, int classId, Activity a) {
        fail("localNotification", date, msg, classId, a);
    }
    public static void cancellocalNotification(boolean all, Activity a) { fail("cancellocalNotification", all, a); }
}
