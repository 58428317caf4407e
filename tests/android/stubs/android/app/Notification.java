package android.app;
public class Notification {
  public static final int DEFAULT_SOUND = 1;
  public static final int DEFAULT_VIBRATE = 2;
  public static final int DEFAULT_LIGHTS = 4;
  public static class Builder {
    public Builder(android.content.Context context, String channelId) {}
    /** @deprecated */
    @Deprecated public Builder(android.content.Context context) {}
    public Builder setContentTitle(CharSequence title) { return this; }
    public Builder setContentText(CharSequence text) { return this; }
    public Builder setTicker(CharSequence text) { return this; }
    public Builder setSmallIcon(int icon) { return this; }
    public Builder setColor(int argb) { return this; }
    public Builder setAutoCancel(boolean auto) { return this; }
    public Builder setLargeIcon(android.graphics.Bitmap icon) { return this; }
    /** @deprecated */
    @Deprecated public Builder setDefaults(int defaults) { return this; }
    public Builder setContentIntent(PendingIntent intent) { return this; }
    public Notification build() { return new Notification(); }
  }
}
