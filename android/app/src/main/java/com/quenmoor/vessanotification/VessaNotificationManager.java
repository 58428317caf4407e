package com.quenmoor.vessanotification;

import android.Manifest;
import android.app.Activity;
import android.app.AlarmManager;
import android.app.PendingIntent;
import android.content.Context;
import android.content.Intent;
import android.content.SharedPreferences;
import android.content.pm.PackageManager;
import android.os.Build;
import android.os.SystemClock;
import android.util.Log;

import com.tolvric.hoopvane.HoopvaneActivity;

import java.util.HashSet;
import java.util.Set;

/**
 * Local notifications the game schedules: an alarm per id wakes {@link NotificationReceiver},
 * which shows the notification. Delays and repeat times are in milliseconds.
 */
public final class VessaNotificationManager {
    private static final String TAG = "Hoopvane.Notifications";
    private static final String STORE = "hoopvane.notifications";
    private static final String IDS = "ids";

    static final String EXTRA_ID = "id";
    static final String EXTRA_TITLE = "title";
    static final String EXTRA_MESSAGE = "message";
    static final String EXTRA_TICKER = "ticker";
    static final String EXTRA_SOUND = "sound";
    static final String EXTRA_VIBRATE = "vibrate";
    static final String EXTRA_LIGHTS = "lights";
    static final String EXTRA_LARGE_ICON = "largeIcon";
    static final String EXTRA_SMALL_ICON = "smallIcon";
    static final String EXTRA_COLOUR = "colour";
    static final String EXTRA_ACTIVITY = "activityClass";

    private VessaNotificationManager() {}

    private static Context context() {
        Activity activity = HoopvaneActivity.currentActivity;
        return activity == null ? null : activity.getApplicationContext();
    }

    public static void SetNotification(int id, long delayMs, String title, String message, String ticker, int sound,
                                       int vibrate, int lights, String largeIcon, String smallIcon, int colour,
                                       int executeMode, String activityClass) {
        schedule(id, delayMs, 0, title, message, ticker, sound, vibrate, lights, largeIcon, smallIcon, colour,
                 executeMode, activityClass);
    }

    public static void SetRepeatingNotification(int id, long delayMs, String title, String message, String ticker,
                                                long repeatMs, int sound, int vibrate, int lights, String largeIcon,
                                                String smallIcon, int colour, String activityClass) {
        schedule(id, delayMs, repeatMs, title, message, ticker, sound, vibrate, lights, largeIcon, smallIcon, colour,
                 0, activityClass);
    }

    public static void CancelNotification(int id) {
        Context context = context();
        if (context == null) return;
        AlarmManager alarms = (AlarmManager) context.getSystemService(Context.ALARM_SERVICE);
        PendingIntent pending = pendingIntent(context, id, new Intent(context, NotificationReceiver.class),
                                              PendingIntent.FLAG_NO_CREATE);
        if (alarms != null && pending != null) {
            alarms.cancel(pending);
            pending.cancel();
        }
        android.app.NotificationManager shown =
                (android.app.NotificationManager) context.getSystemService(Context.NOTIFICATION_SERVICE);
        if (shown != null) shown.cancel(id);
        remember(context, id, false);
    }

    public static void CancelAll() {
        Context context = context();
        if (context == null) return;
        for (String id : context.getSharedPreferences(STORE, Context.MODE_PRIVATE).getStringSet(IDS, new HashSet<>())) {
            try {
                CancelNotification(Integer.parseInt(id));
            } catch (NumberFormatException ignored) {
                // a stray entry: nothing was scheduled under it
            }
        }
    }

    private static void schedule(int id, long delayMs, long repeatMs, String title, String message, String ticker,
                                 int sound, int vibrate, int lights, String largeIcon, String smallIcon, int colour,
                                 int executeMode, String activityClass) {
        Context context = context();
        if (context == null) {
            Log.w(TAG, "no activity; notification " + id + " not scheduled");
            return;
        }
        askForPermission();
        Intent intent = new Intent(context, NotificationReceiver.class)
                .putExtra(EXTRA_ID, id).putExtra(EXTRA_TITLE, title).putExtra(EXTRA_MESSAGE, message)
                .putExtra(EXTRA_TICKER, ticker).putExtra(EXTRA_SOUND, sound != 0).putExtra(EXTRA_VIBRATE, vibrate != 0)
                .putExtra(EXTRA_LIGHTS, lights != 0).putExtra(EXTRA_LARGE_ICON, largeIcon)
                .putExtra(EXTRA_SMALL_ICON, smallIcon).putExtra(EXTRA_COLOUR, colour)
                .putExtra(EXTRA_ACTIVITY, activityClass);
        PendingIntent pending = pendingIntent(context, id, intent, PendingIntent.FLAG_UPDATE_CURRENT);
        AlarmManager alarms = (AlarmManager) context.getSystemService(Context.ALARM_SERVICE);
        if (alarms == null || pending == null) return;
        long at = SystemClock.elapsedRealtime() + Math.max(0, Math.min(delayMs, Long.MAX_VALUE / 2));
        int clock = AlarmManager.ELAPSED_REALTIME_WAKEUP;
        if (repeatMs > 0) {
            alarms.setRepeating(clock, at, repeatMs, pending);
        } else {
            boolean exactAllowed = Build.VERSION.SDK_INT < 31 || alarms.canScheduleExactAlarms();
            if (executeMode == 2 && exactAllowed && Build.VERSION.SDK_INT >= 23) {
                alarms.setExactAndAllowWhileIdle(clock, at, pending);
            } else if (executeMode == 1 && exactAllowed) {
                alarms.setExact(clock, at, pending);
            } else {
                alarms.set(clock, at, pending);
            }
        }
        remember(context, id, true);
        Log.i(TAG, "notification " + id + " in " + delayMs + " ms" + (repeatMs > 0 ? ", every " + repeatMs + " ms" : ""));
    }

    static PendingIntent pendingIntent(Context context, int id, Intent intent, int flags) {
        return PendingIntent.getBroadcast(context, id, intent, flags | PendingIntent.FLAG_IMMUTABLE);
    }

    private static void remember(Context context, int id, boolean scheduled) {
        SharedPreferences store = context.getSharedPreferences(STORE, Context.MODE_PRIVATE);
        Set<String> ids = new HashSet<>(store.getStringSet(IDS, new HashSet<>()));
        if (scheduled) ids.add(Integer.toString(id));
        else ids.remove(Integer.toString(id));
        store.edit().putStringSet(IDS, ids).apply();
    }

    // Android 13 and later show notifications only with the player's permission.
    private static void askForPermission() {
        Activity activity = HoopvaneActivity.currentActivity;
        if (activity == null || Build.VERSION.SDK_INT < 33) return;
        if (activity.checkSelfPermission(Manifest.permission.POST_NOTIFICATIONS) == PackageManager.PERMISSION_GRANTED) return;
        activity.runOnUiThread(() -> activity.requestPermissions(new String[] {Manifest.permission.POST_NOTIFICATIONS}, 1));
    }
}
