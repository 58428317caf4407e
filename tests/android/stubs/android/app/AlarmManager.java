package android.app;
public class AlarmManager {
  public static final int ELAPSED_REALTIME_WAKEUP = 2;
  public void set(int type, long at, PendingIntent operation) {}
  public void setExact(int type, long at, PendingIntent operation) {}
  public void setExactAndAllowWhileIdle(int type, long at, PendingIntent operation) {}
  public void setRepeating(int type, long at, long interval, PendingIntent operation) {}
  public void cancel(PendingIntent operation) {}
  public boolean canScheduleExactAlarms() { return false; }
}
