package com.quenmoor.vessanotification;

import android.app.Notification;
import android.app.NotificationChannel;
import android.app.NotificationManager;
import android.app.PendingIntent;
import android.content.BroadcastReceiver;
import android.content.Context;
import android.content.Intent;
import android.graphics.Bitmap;
import android.graphics.Canvas;
import android.graphics.drawable.Drawable;
import android.os.Build;
import android.util.Log;

import com.tolvric.hoopvane.R;

/** Shows a notification when its alarm fires; a tap opens the game's activity. */
public final class NotificationReceiver extends BroadcastReceiver {
    private static final String TAG = "Hoopvane.Notifications";
    private static final String CHANNEL = "hoopvane_reminders";

    @Override
    public void onReceive(Context context, Intent intent) {
        NotificationManager manager = (NotificationManager) context.getSystemService(Context.NOTIFICATION_SERVICE);
        if (manager == null) return;
        if (Build.VERSION.SDK_INT >= 26) {
            NotificationChannel channel = new NotificationChannel(
                    CHANNEL, context.getString(R.string.notification_channel), NotificationManager.IMPORTANCE_DEFAULT);
            manager.createNotificationChannel(channel);
        }
        int id = intent.getIntExtra(VessaNotificationManager.EXTRA_ID, 0);
        Notification.Builder builder = Build.VERSION.SDK_INT >= 26
                ? new Notification.Builder(context, CHANNEL)
                : new Notification.Builder(context);
        builder.setContentTitle(intent.getStringExtra(VessaNotificationManager.EXTRA_TITLE))
                .setContentText(intent.getStringExtra(VessaNotificationManager.EXTRA_MESSAGE))
                .setTicker(intent.getStringExtra(VessaNotificationManager.EXTRA_TICKER))
                .setSmallIcon(icon(context, intent.getStringExtra(VessaNotificationManager.EXTRA_SMALL_ICON)))
                .setColor(0xFF000000 | intent.getIntExtra(VessaNotificationManager.EXTRA_COLOUR, 0))
                .setAutoCancel(true);
        Bitmap large = bitmap(context, intent.getStringExtra(VessaNotificationManager.EXTRA_LARGE_ICON));
        if (large != null) builder.setLargeIcon(large);
        int defaults = 0;
        if (intent.getBooleanExtra(VessaNotificationManager.EXTRA_SOUND, false)) defaults |= Notification.DEFAULT_SOUND;
        if (intent.getBooleanExtra(VessaNotificationManager.EXTRA_VIBRATE, false)) defaults |= Notification.DEFAULT_VIBRATE;
        if (intent.getBooleanExtra(VessaNotificationManager.EXTRA_LIGHTS, false)) defaults |= Notification.DEFAULT_LIGHTS;
        builder.setDefaults(defaults);
        Intent open = openIntent(context, intent.getStringExtra(VessaNotificationManager.EXTRA_ACTIVITY));
        if (open != null) {
            builder.setContentIntent(PendingIntent.getActivity(context, id, open,
                    PendingIntent.FLAG_UPDATE_CURRENT | PendingIntent.FLAG_IMMUTABLE));
        }
        try {
            manager.notify(id, builder.build());
        } catch (SecurityException e) {
            Log.w(TAG, "notification " + id + " not shown: " + e.getMessage());
        }
    }

    private static int icon(Context context, String name) {
        int id = name == null ? 0 : context.getResources().getIdentifier(name, "drawable", context.getPackageName());
        return id != 0 ? id : R.drawable.app_icon_s;
    }

    private static Bitmap bitmap(Context context, String name) {
        int id = name == null ? 0 : context.getResources().getIdentifier(name, "drawable", context.getPackageName());
        if (id == 0) return null;
        Drawable drawable = context.getDrawable(id);
        if (drawable == null) return null;
        int w = Math.max(1, drawable.getIntrinsicWidth()), h = Math.max(1, drawable.getIntrinsicHeight());
        Bitmap bitmap = Bitmap.createBitmap(w, h, Bitmap.Config.ARGB_8888);
        drawable.setBounds(0, 0, w, h);
        drawable.draw(new Canvas(bitmap));
        return bitmap;
    }

    // The activity class the game named; the launcher's activity when it names none we have.
    private static Intent openIntent(Context context, String activityClass) {
        if (activityClass != null && !activityClass.isEmpty()) {
            try {
                return new Intent(context, Class.forName(activityClass)).addFlags(Intent.FLAG_ACTIVITY_NEW_TASK);
            } catch (ClassNotFoundException e) {
                Log.w(TAG, "no activity " + activityClass);
            }
        }
        return context.getPackageManager().getLaunchIntentForPackage(context.getPackageName());
    }
}
