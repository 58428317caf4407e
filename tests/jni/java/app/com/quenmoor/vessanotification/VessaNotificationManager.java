package com.quenmoor.vessanotification;

import hvtest.Calls;

// Test double of the notification class.
public final class VessaNotificationManager {
    private VessaNotificationManager() {}

    public static void SetNotification(int id, long delayMs, String title, String message, String ticker, int sound,
                                       int vibrate, int lights, String bigIcon, String smallIcon, int colour,
                                       int executeMode, String activityClass) {
        Calls.add("SetNotification", id, delayMs, title, message, ticker, sound, vibrate, lights, bigIcon, smallIcon,
                  colour, executeMode, activityClass);
    }

    public static void SetRepeatingNotification(int id, long delayMs, String title, String message, String ticker,
                                                long repeatMs, int sound, int vibrate, int lights, String bigIcon,
                                                String smallIcon, int colour, String activityClass) {
        Calls.add("SetRepeatingNotification", id, delayMs, title, message, ticker, repeatMs, sound, vibrate, lights,
                  bigIcon, smallIcon, colour, activityClass);
    }

    public static void CancelNotification(int id) { Calls.add("CancelNotification", id); }
}
